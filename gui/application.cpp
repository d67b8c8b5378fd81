/*
 * Every event goes through QApplication::notify inside a try, so an exception from any handler is
 * shown in a message box and the event counts as not handled.
 */
#include "gui/application.h"

#include "gui/messagebox.h"

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowUncaughtError(error);
    } catch (...) {
        ShowMessage(QStringLiteral("發生未知的錯誤"));
    }
    return false;
}

void ShowUncaughtError(const std::exception &error)
{
    ShowMessage(QString::fromUtf8(error.what()));
}
