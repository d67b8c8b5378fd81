#include "gui/consultationwindow.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <vector>

// X11: the top-level windows are the window manager's clients (or, without a
// window manager, the children of the root window). A window manager that
// follows the EWMH activates, restores and un-maximises on request; without
// one the window is mapped, raised and given the focus directly.

namespace {

struct DisplayCloser {
    void operator()(Display *display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// The windows belong to other programs and may go away at any moment: an
// error about one of them must not end this program, as Xlib's default
// handler would.
int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

class ErrorGuard final {
public:
    ErrorGuard()
        : m_previous(XSetErrorHandler(ignoreError))
    {
    }
    ~ErrorGuard() { XSetErrorHandler(m_previous); }
    ErrorGuard(const ErrorGuard &) = delete;
    ErrorGuard &operator=(const ErrorGuard &) = delete;

private:
    XErrorHandler m_previous;
};

// Another program's windows are only reachable on a real X server; on any
// other Qt platform (offscreen, wayland) nothing is found. One connection
// serves the whole run: opening one costs more than the lookup itself.
Display *display()
{
    static const DisplayPtr shared = [] {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return DisplayPtr();
        return DisplayPtr(XOpenDisplay(nullptr));
    }();
    return shared.get();
}

Atom atom(Display *display, const char *name)
{
    return XInternAtom(display, name, False);
}

// A property of 32-bit items (windows, atoms, cardinals) as a list.
std::vector<unsigned long> listProperty(Display *display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, type, &actualType, &format, &count,
                           &remaining, &data) == Success
        && data && format == 32) {
        const auto *values = reinterpret_cast<const unsigned long *>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

std::optional<QString> utf8NameProperty(Display *display, Window window)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    std::optional<QString> name;
    if (XGetWindowProperty(display, window, atom(display, "_NET_WM_NAME"), 0, 1 << 16, False,
                           atom(display, "UTF8_STRING"), &actualType, &format, &count, &remaining, &data)
            == Success
        && data && format == 8 && actualType == atom(display, "UTF8_STRING")) {
        name = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(count));
    }
    if (data)
        XFree(data);
    return name;
}

// WM_NAME in whatever encoding the window gave it (STRING, COMPOUND_TEXT,
// UTF8_STRING).
std::optional<QString> legacyName(Display *display, Window window)
{
    XTextProperty text{};
    if (!XGetWMName(display, window, &text) || !text.value)
        return std::nullopt;
    std::optional<QString> name;
    char **list = nullptr;
    int count = 0;
    if (text.encoding == atom(display, "UTF8_STRING")) {
        name = QString::fromUtf8(reinterpret_cast<const char *>(text.value), qsizetype(text.nitems));
    } else if (Xutf8TextPropertyToTextList(display, &text, &list, &count) >= Success && list && count > 0) {
        name = QString::fromUtf8(list[0]);
    }
    if (list)
        XFreeStringList(list);
    XFree(text.value);
    return name;
}

std::optional<QString> caption(Display *display, Window window)
{
    if (std::optional<QString> name = utf8NameProperty(display, window))
        return name;
    return legacyName(display, window);
}

bool hasWmState(Display *display, Window window)
{
    return !listProperty(display, window, atom(display, "WM_STATE"), atom(display, "WM_STATE")).empty();
}

std::vector<Window> childrenOf(Display *display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> list;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children)
        list.assign(children, children + count);
    if (children)
        XFree(children);
    return list;
}

// The windows below a root child down to a few levels: a window manager's
// frame holds its client there, and a client being taken into a frame has
// no WM_STATE yet.
void addDescendants(Display *display, Window window, int depth, std::vector<Window> &windows)
{
    if (depth == 0)
        return;
    for (Window child : childrenOf(display, window)) {
        windows.push_back(child);
        addDescendants(display, child, depth - 1, windows);
    }
}

// The top-level windows: the window manager's client list where there is
// one, then the children of the root, and what their frames hold.
std::vector<Window> topLevelWindows(Display *display)
{
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    for (unsigned long client : listProperty(display, root, atom(display, "_NET_CLIENT_LIST"), XA_WINDOW))
        windows.push_back(Window(client));
    for (Window child : childrenOf(display, root)) {
        windows.push_back(child);
        if (!hasWmState(display, child))
            addDescendants(display, child, 3, windows);
    }
    return windows;
}

bool windowManagerRuns(Display *display)
{
    const Window root = DefaultRootWindow(display);
    return !listProperty(display, root, atom(display, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW).empty();
}

void sendToRoot(Display *display, Window window, const char *message, std::initializer_list<long> data)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(display, message);
    event.xclient.format = 32;
    int i = 0;
    for (long value : data)
        event.xclient.data.l[i++] = value;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

} // namespace

std::optional<WindowHandle> FindTopLevelWindow(const QString &wanted)
{
    Display *d = display();
    if (!d)
        return std::nullopt;
    const ErrorGuard guard;
    std::optional<WindowHandle> found;
    for (Window window : topLevelWindows(d)) {
        if (caption(d, window) == wanted) {
            found = WindowHandle(window);
            break;
        }
    }
    XSync(d, False); // every error of this lookup arrives while the guard stands
    return found;
}

void BringToFrontRestored(WindowHandle handle)
{
    Display *d = display();
    if (!d)
        return;
    const ErrorGuard guard;
    const Window window = Window(handle);
    // A minimised window comes back when it is mapped again (ICCCM).
    XMapRaised(d, window);
    if (windowManagerRuns(d)) {
        constexpr long remove = 0;
        constexpr long sourcePager = 2; // a direct user request: no focus-stealing guard
        sendToRoot(d, window, "_NET_WM_STATE",
                   {remove, long(atom(d, "_NET_WM_STATE_MAXIMIZED_VERT")),
                    long(atom(d, "_NET_WM_STATE_MAXIMIZED_HORZ")), sourcePager});
        sendToRoot(d, window, "_NET_ACTIVE_WINDOW", {sourcePager, CurrentTime, 0});
    } else {
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
    }
    XSync(d, False);
}
