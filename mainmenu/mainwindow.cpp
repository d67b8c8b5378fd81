/*
 * Builds the fixed-size main menu window: a background picture, four module buttons and an exit
 * button, each picture from MainMenuPixmap at a place from MainWindowLayout. Releasing a module
 * button makes that module active in the ModuleSource and brings its window to the front;
 * releasing exit closes the menu. Each time the menu is activated, the active module's window is
 * brought to the front as well. Both handlers are wrapped by Guarded or GuardedSlot with the
 * message sink.
 */
#include "mainmenu/mainwindow.h"

#include "gui/imagebutton.h"
#include "mainmenu/mainmenuartwork.h"
#include "mainmenu/mainwindowlayout.h"
#include "gui/guarded.h"
#include "gui/modulewindow.h"
#include "gui/picturebox.h"
#include "gui/titles.h"
#include "gui/picturetips.h"

#include <QEvent>

namespace L = MainWindowLayout;

MainWindow::MainWindow(const QString &edition, ModuleSource &modules, const MessageSink &messages, QWidget *parent)
    : QWidget(parent)
    , m_modules(modules)
    , m_messages(messages)
{
    showEdition(edition);
    SetFixedDialogFrame(this, L::ClientSize);

    m_background = new PictureBox(this);
    m_background->setGeometry(L::Background);
    m_background->setPicture(MainMenuPixmap(MainMenuPicture::Background));
    m_background->setAttribute(Qt::WA_OpaquePaintEvent); // the window needs no fill beneath it

    const QPoint menuPositions[] = {L::ChapterBrowserButton, L::TreeBrowserButton, L::AssessmentButton,
                                    L::CodeSearchButton};
    const MainMenuPicture menuPictures[] = {MainMenuPicture::ChapterMenu, MainMenuPicture::TreeMenu,
                                            MainMenuPicture::QuizMenu, MainMenuPicture::SearchMenu};
    // Positions and pictures are parallel arrays in the order of AllModules, and each button takes
    // its picture's own size.
    for (int i = 0; i < 4; ++i)
        m_moduleButtons[size_t(i)] = NewImageButton(this, QRect(menuPositions[i], MainMenuPictureSize(menuPictures[i])),
                                                    MainMenuPixmap(menuPictures[i]));
    m_exitButton = NewImageButton(this, QRect(L::ExitButton, MainMenuPictureSize(MainMenuPicture::Exit)),
                                  MainMenuPixmap(MainMenuPicture::Exit));

    // The tips are the module windows' titles, so each button shows the name of the window it
    // opens.
    const QString *tips[] = {&ChapterBrowserTitle, &TreeBrowserTitle, &AssessmentTitle, &CodeSearchTitle};
    for (int i = 0; i < 4; ++i)
        m_moduleButtons[size_t(i)]->setToolTip(*tips[i]);
    m_exitButton->setToolTip(PictureTip::Exit);

    // All five buttons share one handler, which tells them apart by the button it is given.
    for (ImageButton *picture : m_moduleButtons)
        connect(picture, &ImageButton::released, this, GuardedSlot(messages, this, &MainWindow::onPictureReleased));
    connect(m_exitButton, &ImageButton::released, this, GuardedSlot(messages, this, &MainWindow::onPictureReleased));
}

void MainWindow::showEdition(const QString &edition)
{
    setWindowTitle(edition.isEmpty() ? ProgramTitle : ProgramTitle + QStringLiteral(" ") + edition);
}

bool MainWindow::event(QEvent *event)
{
    // The base handler still receives the event after the active module has been brought forward.
    if (event->type() == QEvent::WindowActivate)
        Guarded(m_messages, [this] { bringActiveModuleToFront(); });
    return QWidget::event(event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    // Centres only on the first show, so a window the user has moved keeps its place when shown
    // again.
    if (!m_placed) {
        m_placed = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(event);
}

void MainWindow::bringActiveModuleToFront()
{
    // With no active module the source gives null, and nothing is brought forward.
    if (QWidget *module = m_modules.moduleWindow(m_modules.activeModule()))
        ShowWindowInFront(module);
}

void MainWindow::onPictureReleased(ImageButton *picture)
{
    if (picture == m_exitButton) {
        close();
        return;
    }
    // The button at index i stands for AllModules[i], so m_moduleButtons must keep that order; an
    // unknown button is ignored.
    for (size_t i = 0; i < m_moduleButtons.size(); ++i) {
        if (picture != m_moduleButtons[i])
            continue;
        m_modules.setActiveModule(AllModules[i]);
        if (QWidget *module = m_modules.moduleWindow(AllModules[i]))
            ShowWindowInFront(module);
        return;
    }
}
