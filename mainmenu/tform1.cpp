/*
 * Builds the fixed-size main menu: Image1 shows the background, Image2 to Image5 are the module
 * buttons and Image6 exits. Each picture comes from MainMenuPixmap and sits at a place from
 * Form1Layout. Every release goes to Image2MouseUp, which closes the form for Image6, or else
 * makes the matching module active and brings its window forward. FormActivate brings the active
 * module's window forward whenever the form is activated; both handlers are wrapped by Guarded or
 * GuardedSlot with the message sink.
 */
#include "mainmenu/tform1.h"

#include "gui/imagebutton.h"
#include "mainmenu/mainmenuartwork.h"
#include "mainmenu/tform1layout.h"
#include "gui/guarded.h"
#include "gui/modulewindow.h"
#include "gui/picturebox.h"
#include "gui/titles.h"
#include "gui/picturetips.h"

#include <QEvent>

namespace L = Form1Layout;

TForm1::TForm1(const QString &edition, ModuleSource &modules, const MessageSink &messages, QWidget *parent)
    : QWidget(parent)
    , m_modules(modules)
    , m_messages(messages)
{
    // Without an edition the caption is only the program title; otherwise a space and the edition
    // follow it.
    setWindowTitle(edition.isEmpty() ? ProgramTitle : ProgramTitle + QStringLiteral(" ") + edition);
    SetFixedDialogFrame(this, L::ClientSize);

    Image1 = new PictureBox(this);
    Image1->setGeometry(L::Image1);
    Image1->setPicture(MainMenuPixmap(MainMenuPicture::Background));
    Image1->setAttribute(Qt::WA_OpaquePaintEvent); // the window needs no fill beneath it

    const QPoint menuPositions[] = {L::Image2, L::Image3, L::Image4, L::Image5};
    const MainMenuPicture menuPictures[] = {MainMenuPicture::ChapterMenu, MainMenuPicture::TreeMenu,
                                            MainMenuPicture::QuizMenu, MainMenuPicture::SearchMenu};
    // Pointers to the members let one loop create the four buttons and, further down, set their
    // tips.
    ImageButton **pictures[] = {&Image2, &Image3, &Image4, &Image5};
    for (int i = 0; i < 4; ++i)
        *pictures[i] = NewImageButton(this, QRect(menuPositions[i], MainMenuPictureSize(menuPictures[i])),
                                      MainMenuPixmap(menuPictures[i]));
    Image6 = NewImageButton(this, QRect(L::Image6, MainMenuPictureSize(MainMenuPicture::Exit)),
                            MainMenuPixmap(MainMenuPicture::Exit));

    const QString *tips[] = {&ChapterBrowserTitle, &TreeBrowserTitle, &AssessmentTitle, &CodeSearchTitle};
    for (int i = 0; i < 4; ++i)
        (*pictures[i])->setToolTip(*tips[i]);
    Image6->setToolTip(PictureTip::Exit);

    // Image6 shares the module buttons' slot; Image2MouseUp tells them apart by the button it is
    // given.
    for (ImageButton *picture : {Image2, Image3, Image4, Image5, Image6})
        connect(picture, &ImageButton::released, this, GuardedSlot(messages, this, &TForm1::Image2MouseUp));
}

bool TForm1::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Guarded(m_messages, [this] { FormActivate(); });
    return QWidget::event(event);
}

void TForm1::showEvent(QShowEvent *event)
{
    // Centres only on the first show, so a form the user has moved keeps its place when shown
    // again.
    if (!m_placed) {
        m_placed = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(event);
}

void TForm1::FormActivate()
{
    // A null window from the source, as for no active module, brings nothing forward.
    if (QWidget *module = m_modules.moduleWindow(m_modules.activeModule()))
        ShowWindowInFront(module);
}

void TForm1::Image2MouseUp(ImageButton *picture)
{
    if (picture == Image6) {
        close();
        return;
    }
    // Image2 to Image5 stand in order for AllModules[0] to AllModules[3]; a button not listed here
    // is ignored.
    const ImageButton *menu[] = {Image2, Image3, Image4, Image5};
    for (size_t i = 0; i < std::size(menu); ++i) {
        if (picture != menu[i])
            continue;
        m_modules.setActiveModule(AllModules[i]);
        if (QWidget *module = m_modules.moduleWindow(AllModules[i]))
            ShowWindowInFront(module);
        return;
    }
}
