#pragma once

#include "gui/messagebox.h"
#include "gui/module.h"

#include <QWidget>

// A module window of the main menu: fixed client size, close box and system
// menu only, centred when first shown. It says when it is activated and
// when it is closed, so that the program knows the module in use; closing
// only hides it, so its inputs and results are there when it is opened
// again. An error raised while it is activated or closed goes to its
// messages, where its slots send theirs too (see Guarded).
class ModuleWindow : public QWidget {
    Q_OBJECT
public:
    ModuleWindow(Module module, const QString &caption, QSize clientSize, const MessageSink &messages,
                 QWidget *parent = nullptr);

    const MessageSink &messages() const { return m_messages; }

signals:
    void activated(Module module);
    void closed(Module module);
    // A code this window handed to the consultation window (HandOffCodeFrom).
    void codeSent(const QString &code);

protected:
    // Run after activated(); windows add their own work.
    virtual void onActivated() {}

    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    const MessageSink &m_messages;
    Module m_module;
    bool m_placed = false;
};

// Fixed size, close box and system menu only, centred on first show.
void SetFixedDialogFrame(QWidget *window, QSize clientSize);
void CentreOnScreen(QWidget *window);

// Makes a window visible and brings it to the front; a visible window is
// only brought to the front.
void ShowWindowInFront(QWidget *window);
