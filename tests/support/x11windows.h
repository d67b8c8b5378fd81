#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// What the X server says of a window, and helpers that run the other
// programs of the hand-off tests (a window manager, a consultation window,
// a clipboard reader).

struct X11WindowState {
    bool active = false;    // the window manager's active window, or the input focus
    bool minimised = false; // iconic, or hidden by the window manager
    bool maximised = false; // maximised in either direction
};

X11WindowState WindowState(unsigned long window);
bool WindowManagerRuns();

struct ProcessStopper {
    void operator()(QProcess *process) const;
};
using RunningProcess = std::unique_ptr<QProcess, ProcessStopper>;

// Starts openbox and waits until it manages the screen.
RunningProcess StartWindowManager();

// Starts the stand-in consultation program with a window of that caption
// and state ("normal", "maximized", "minimized"); waits until the window
// is there and in that state.
RunningProcess StartConsultationStub(const QString &caption, const QString &state = QStringLiteral("normal"));

// The clipboard's text as another program (xclip) reads it; the event
// loop runs meanwhile, so that this program can answer as the owner.
QString ClipboardSeenElsewhere();
