/*
 * Makes a text field request the phonetic input method each time it gains the focus, and
 * recognises phonetic engine names.
 */
#include "gui/inputmethod.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class FocusWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            RequestPhoneticInputMethod();
        // The event is passed on, never consumed, so the field still takes the focus.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void AskForPhoneticInput(QWidget *field)
{
    // The filter is a child of the field and is deleted with it.
    field->installEventFilter(new FocusWatcher(field));
}

bool IsPhoneticInputMethodName(const QString &name)
{
    // Matching is by lower-cased substring, so "fcitx-Chewing" matches "chewing".
    static const char *const engines[] = {"chewing", "zhuyin", "bopomofo", "phonetic"};
    const QString lower = name.toLower();
    for (const char *engine : engines) {
        if (lower.contains(QLatin1String(engine)))
            return true;
    }
    return false;
}
