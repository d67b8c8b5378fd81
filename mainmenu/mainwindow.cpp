#include "mainmenu/tform1.h"

#include "gui/imagebutton.h"
#include "mainmenu/mainmenuartwork.h"
#include "mainmenu/tform1layout.h"
#include "gui/messagebox.h"
#include "gui/modulewindow.h"
#include "gui/picturebox.h"
#include "gui/titles.h"
#include "core/error.h"
#include "gui/picturetips.h"
#include "db/codedatabase.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>

namespace L = Form1Layout;

TForm1::TForm1(const QString &programDir, ModuleSource &modules, QWidget *parent)
    : QWidget(parent)
    , m_modules(modules)
    , m_databasePath(programDir + QStringLiteral("/icd9.mdb"))
{
    setWindowTitle(ProgramTitle);
    SetFixedDialogFrame(this, L::ClientSize);

    Image1 = new PictureBox(this);
    Image1->setGeometry(L::Image1);
    Image1->setPicture(MainMenuPixmap(MainMenuPicture::Background));
    Image1->setAttribute(Qt::WA_OpaquePaintEvent); // the window needs no fill beneath it

    const QPoint menuPositions[] = {L::Image2, L::Image3, L::Image4, L::Image5};
    const MainMenuPicture menuPictures[] = {MainMenuPicture::ChapterMenu, MainMenuPicture::TreeMenu,
                                            MainMenuPicture::QuizMenu, MainMenuPicture::SearchMenu};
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

    for (ImageButton *picture : {Image2, Image3, Image4, Image5, Image6})
        connect(picture, &ImageButton::released, this, &TForm1::Image2MouseUp);

    FormCreate();
}

void TForm1::FormCreate()
{
    const QString shownPath = QDir::toNativeSeparators(m_databasePath);
    // A folder of that name exists too; it is for the opening to report.
    if (!QFileInfo::exists(m_databasePath)) {
        ShowMessage(QStringLiteral("找不到檔案:") + shownPath);
        m_terminationRequested = true;
        return;
    }
    try {
        OpenCodeDatabase(m_databasePath);
    } catch (const icd::Error &error) {
        ShowMessage(QStringLiteral("無法開啟資料庫:") + error.message());
        m_terminationRequested = true;
        return;
    }
    const QString edition = CodeDatabaseEdition();
    if (!edition.isEmpty())
        setWindowTitle(ProgramTitle + QStringLiteral(" ") + edition);
}

bool TForm1::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TForm1::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        m_placed = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(event);
}

void TForm1::FormActivate()
{
    if (QWidget *module = m_modules.moduleWindow(m_modules.activeModule()))
        ShowWindowInFront(module);
}

void TForm1::Image2MouseUp(ImageButton *picture)
{
    if (picture == Image6) {
        close();
        return;
    }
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
