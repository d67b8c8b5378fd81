/*
 * Gives module windows a fixed frame, centres them on their first show, and signals their
 * activation and closing. The free helpers also serve other windows.
 */
#include "gui/modulewindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

void SetFixedDialogFrame(QWidget *window, QSize clientSize)
{
    // CustomizeWindowHint drops the default decorations, leaving only the title, system menu and
    // close button: no minimise or maximise.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes stop the user from resizing the window.
    window->setFixedSize(clientSize);
}

void CentreOnScreen(QWidget *window)
{
    // A window not yet placed on a screen is centred on the primary one.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame includes the title bar, so the whole window is centred, not just its client area.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

ModuleWindow::ModuleWindow(Module module, const QString &caption, QSize clientSize, QWidget *parent)
    : QWidget(parent)
    , m_module(module)
{
    setWindowTitle(caption);
    SetFixedDialogFrame(this, clientSize);
}

bool ModuleWindow::event(QEvent *event)
{
    // Fires on every activation, not only the first.
    if (event->type() == QEvent::WindowActivate) {
        emit activated(m_module);
        onActivated();
    }
    return QWidget::event(event);
}

void ModuleWindow::closeEvent(QCloseEvent *event)
{
    emit closed(m_module);
    event->accept(); // hides; Qt::WA_DeleteOnClose is never set
}

void ModuleWindow::showEvent(QShowEvent *event)
{
    // Later shows keep wherever the user moved the window.
    if (!m_placed) {
        m_placed = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(event);
}

void ShowWindowInFront(QWidget *window)
{
    // The window is shown before it is raised and activated, since a hidden window cannot be
    // brought forward.
    window->show();
    window->raise();
    window->activateWindow();
}
