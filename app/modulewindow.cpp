/*
 * Gives module windows and the main window a fixed frame with only a title, system menu and close
 * box, and centres them when first shown. ModuleWindow writes its number into ActiveModule on each
 * activation and sets it to 0 on close. It calls the FormActivate and FormClose hooks afterwards,
 * so subclasses see the new value.
 */
#include "app/modulewindow.h"

#include "app/activemodule.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>

void SetFixedDialogFrame(QWidget *window, QSize clientSize)
{
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(clientSize);
}

void CentreOnScreen(QWidget *window)
{
    // A window not yet on a screen falls back to the primary one; with no screen at all it stays
    // where it is.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Centres the frame geometry rather than only the client area.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

ModuleWindow::ModuleWindow(int number, const QString &caption, QSize clientSize, QWidget *parent)
    : QWidget(parent)
    , m_number(number)
{
    setWindowTitle(caption);
    SetFixedDialogFrame(this, clientSize);
}

bool ModuleWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        ActiveModule = m_number;
        FormActivate();
    }
    return QWidget::event(event);
}

void ModuleWindow::closeEvent(QCloseEvent *event)
{
    ActiveModule = 0;
    FormClose();
    event->accept(); // hides; Qt::WA_DeleteOnClose is never set
}

void ModuleWindow::showEvent(QShowEvent *event)
{
    // m_placed limits centring to the first show, so a window reopened after hiding keeps its last
    // position.
    if (!m_placed) {
        m_placed = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(event);
}

QFrame *NewRaisedPanel(QWidget *parent, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(geometry);
    return panel;
}
