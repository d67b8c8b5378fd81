/*
 * Asks the X server, through Xlib, about a window's state and whether a window manager runs, and
 * starts and stops the helper programs that the hand-off tests need. Each query opens its own
 * display connection and closes it again, so callers hold no X state between calls. WindowState
 * weighs the window manager's _NET_WM_STATE atoms together with the older WM_STATE. Started
 * programs are held as RunningProcess, whose deleter stops and deletes the QProcess. A start
 * helper that gives up and returns nullptr therefore also stops the half-started program as its
 * local pointer goes out of scope.
 */
#include "tests/support/x11windows.h"

#include "gui/consultationwindow.h"

#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Reads up to 1024 items of the named property of the given type. A failed call, a missing
// property or a format other than 32 gives an empty list. With format 32, Xlib hands each item
// back as a C long, so it is copied as unsigned long.
std::vector<unsigned long> property(Display *display, Window window, const char *name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type,
                           &actualType, &format, &count, &remaining, &data)
            == Success
        && data && format == 32) {
        const auto *values = reinterpret_cast<const unsigned long *>(data);
        items.assign(values, values + count);
    }
    // The data pointer can be set even when the format test fails, so it is freed whenever it was
    // set, not only after a copy.
    if (data)
        XFree(data);
    return items;
}

bool contains(const std::vector<unsigned long> &list, unsigned long value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

X11WindowState WindowState(unsigned long window)
{
    X11WindowState state;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return state;
    const Window root = DefaultRootWindow(display);
    const auto atom = [display](const char *name) { return XInternAtom(display, name, False); };
    const auto netState = property(display, window, "_NET_WM_STATE", XA_ATOM);
    const auto wmState = property(display, window, "WM_STATE", atom("WM_STATE"));
    // Either the manager's hidden flag or an iconic WM_STATE counts as minimised, so the check
    // holds with or without a window manager that writes _NET_WM_STATE.
    state.minimised = contains(netState, atom("_NET_WM_STATE_HIDDEN")) || (!wmState.empty() && wmState[0] == IconicState);
    state.maximised = contains(netState, atom("_NET_WM_STATE_MAXIMIZED_VERT"))
                      || contains(netState, atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    // The supporting check window marks a running window manager: with one, activity is its
    // _NET_ACTIVE_WINDOW; without one, the input focus is compared instead.
    if (!property(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty()) {
        const auto active = property(display, root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
        state.active = !active.empty() && active[0] == window;
    } else {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        state.active = focus == window;
    }
    XCloseDisplay(display);
    return state;
}

bool WindowManagerRuns()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const bool runs = !property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
    XCloseDisplay(display);
    return runs;
}

// Asks for a clean exit first and kills only after 5 s without one; the second wait reaps the
// killed process before the QProcess is deleted.
void ProcessStopper::operator()(QProcess *process) const
{
    process->terminate();
    if (!process->waitForFinished(5000))
        process->kill();
    process->waitForFinished(5000);
    delete process;
}

RunningProcess StartWindowManager()
{
    RunningProcess openbox(new QProcess);
    openbox->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openbox->start(QStringLiteral("openbox"), {});
    // A started process is not yet a managing one, so the test also waits up to 10 s for the check
    // window to appear on the root.
    if (!openbox->waitForStarted(5000) || !QTest::qWaitFor(WindowManagerRuns, 10000))
        return nullptr;
    return openbox;
}

RunningProcess StartConsultationStub(const QString &caption, const QString &state)
{
    RunningProcess stub(new QProcess);
    stub->setProcessChannelMode(QProcess::ForwardedChannels);
    stub->start(QStringLiteral(ICD_STUB_PATH), {caption, state});
    if (!stub->waitForStarted(5000))
        return nullptr;
    // Polls for up to 10 s until a top-level window of that caption exists and, for "maximized" or
    // "minimized", shows that state; any other state counts as ready once the window exists.
    const bool ready = QTest::qWaitFor(
        [&] {
            const std::optional<WindowHandle> window = FindTopLevelWindow(caption);
            if (!window)
                return false;
            const X11WindowState now = WindowState(*window);
            if (state == QLatin1String("maximized"))
                return now.maximised;
            if (state == QLatin1String("minimized"))
                return now.minimised;
            return true;
        },
        10000);
    return ready ? std::move(stub) : nullptr;
}

QString ClipboardSeenElsewhere()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!xclip.waitForStarted(5000))
        return QStringLiteral("<xclip did not start>");
    // qWaitFor processes events while it polls, which lets this process answer xclip's request as
    // clipboard owner; the bracketed texts make a failed read show up in the comparison.
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000))
        return QStringLiteral("<xclip did not finish>");
    return QString::fromUtf8(xclip.readAllStandardOutput());
}
