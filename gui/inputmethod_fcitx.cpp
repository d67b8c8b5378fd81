#include "gui/inputmethod.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

// Linux: fcitx5 switches input methods through its D-Bus controller. Every
// call is asynchronous, so a missing or slow fcitx5 never holds up a window.

namespace {

const QString service = QStringLiteral("org.fcitx.Fcitx5");
const QString path = QStringLiteral("/controller");
const QString controller = QStringLiteral("org.fcitx.Fcitx.Controller1");

// Without a session bus address the D-Bus library would try to start a bus
// of its own, which may block.
bool sessionBusReachable()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

template <typename Handler>
void callAsync(const QString &method, const QVariantList &arguments, Handler handler)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, controller, method);
    message.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, 2000),
                                                QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [handler](QDBusPendingCallWatcher *call) {
                         call->deleteLater();
                         if (!call->isError())
                             handler(call->reply());
                     });
}

// InputMethodGroupInfo answers (s name, a(ss) [input method, layout]).
QString phoneticInGroup(const QDBusMessage &reply)
{
    if (reply.arguments().size() < 2)
        return {};
    const QDBusArgument entries = reply.arguments().at(1).value<QDBusArgument>();
    QString found;
    entries.beginArray();
    while (!entries.atEnd()) {
        QString inputMethod;
        QString layout;
        entries.beginStructure();
        entries >> inputMethod >> layout;
        entries.endStructure();
        if (found.isEmpty() && IsPhoneticInputMethodName(inputMethod))
            found = inputMethod;
    }
    entries.endArray();
    return found;
}

} // namespace

void RequestPhoneticInputMethod()
{
    if (!QCoreApplication::instance() || !sessionBusReachable())
        return;
    if (!QDBusConnection::sessionBus().isConnected())
        return;
    // Only an input method of the current group can be made current.
    callAsync(QStringLiteral("CurrentInputMethodGroup"), {}, [](const QDBusMessage &groupReply) {
        if (groupReply.arguments().isEmpty())
            return;
        const QString group = groupReply.arguments().first().toString();
        callAsync(QStringLiteral("InputMethodGroupInfo"), {group}, [](const QDBusMessage &infoReply) {
            const QString phonetic = phoneticInGroup(infoReply);
            if (!phonetic.isEmpty())
                callAsync(QStringLiteral("SetCurrentIM"), {phonetic}, [](const QDBusMessage &) {});
        });
    });
}
