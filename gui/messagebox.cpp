#include "gui/messagebox.h"

#include "gui/titles.h"

#include <QApplication>
#include <QMessageBox>

namespace {
MessageSink &sink()
{
    static MessageSink current;
    return current;
}
} // namespace

void ShowMessage(const QString &text)
{
    if (sink()) {
        sink()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ProgramTitle, text, QMessageBox::Ok);
    box.exec();
}

MessageSink SetMessageSink(MessageSink replacement)
{
    MessageSink previous = std::move(sink());
    sink() = std::move(replacement);
    return previous;
}
