/*
 * Builds the main window: a full-size background picture, four menu buttons and an exit button,
 * all sending their release to Image2MouseUp. Construction also records the program folder and
 * opens the database; a failure sets terminationRequested instead of throwing. Module windows come
 * from a callback that the owner sets afterwards. Activating the main window brings the module in
 * ActiveModule back in front, and a menu click records its module and shows it.
 */
#include "app/tform1.h"

#include "app/activemodule.h"
#include "app/imagebutton.h"
#include "app/mainmenuartwork.h"
#include "app/messagebox.h"
#include "app/modulewindow.h"
#include "app/picturebox.h"
#include "app/picturetips.h"
#include "app/programdir.h"
#include "app/titles.h"
#include "db/codedatabase.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>

TForm1::TForm1(const QString &programDir, QWidget *parent)
    : QWidget(parent)
    , m_programDir(programDir)
{
    setWindowTitle(ProgramTitle);
    SetFixedDialogFrame(this, QSize(700, 500));

    Image1 = new PictureBox(this);
    Image1->setGeometry(0, 0, 700, 500);
    Image1->setPicture(MainMenuPixmap(MainMenuPicture::Background));
    Image1->setAttribute(Qt::WA_OpaquePaintEvent); // the window needs no fill beneath it

    // Parallel arrays: for index i, button Image(i+2) goes to menuPositions[i] with
    // menuPictures[i] and, below, tips[i].
    const QPoint menuPositions[] = {{108, 140}, {376, 140}, {108, 270}, {376, 270}};
    const MainMenuPicture menuPictures[] = {MainMenuPicture::ChapterMenu, MainMenuPicture::TreeMenu,
                                            MainMenuPicture::QuizMenu, MainMenuPicture::SearchMenu};
    ImageButton **pictures[] = {&Image2, &Image3, &Image4, &Image5};
    for (int i = 0; i < 4; ++i)
        *pictures[i] = NewImageButton(this, QRect(menuPositions[i], MainMenuPictureSize(menuPictures[i])),
                                      MainMenuPixmap(menuPictures[i]));
    Image6 = NewImageButton(this, QRect(QPoint(630, 430), MainMenuPictureSize(MainMenuPicture::Exit)),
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
    // Set before the database checks, so ProgramDir() gives this folder even after a failed start.
    SetProgramDir(m_programDir);
    m_databasePath = m_programDir + QStringLiteral("/icd9.mdb");
    const QString shownPath = QDir::toNativeSeparators(m_databasePath);
    // A folder of that name exists too; it is for the opening to report.
    if (!QFileInfo::exists(m_databasePath)) {
        ShowMessage(QStringLiteral("找不到檔案:") + shownPath);
        m_terminationRequested = true;
        return;
    }
    // Either failure shows one message and returns, so the title never gets an edition.
    const DatabaseOpenResult opened = OpenCodeDatabase(m_databasePath);
    if (!opened.ok) {
        ShowMessage(QStringLiteral("無法開啟資料庫:") + opened.error);
        m_terminationRequested = true;
        return;
    }
    // An empty edition leaves the plain program title.
    const QString edition = CodeDatabaseEdition();
    if (!edition.isEmpty())
        setWindowTitle(ProgramTitle + QStringLiteral(" ") + edition);
}

void TForm1::setModuleWindows(ModuleSource windows)
{
    m_modules = std::move(windows);
}

QWidget *TForm1::moduleWindow(int number) const
{
    // Before setModuleWindows the source is empty, so every number gives null.
    if (number < 2 || number > 5 || !m_modules)
        return nullptr;
    return m_modules(number);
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
    // ActiveModule 0, or any number outside 2 to 5, gives null, so only the main window comes
    // forward.
    if (QWidget *module = moduleWindow(ActiveModule))
        ShowWindowInFront(module);
}

void TForm1::Image2MouseUp(ImageButton *picture)
{
    // Closing the main window ends the program through RunProgram's close filter.
    if (picture == Image6) {
        close();
        return;
    }
    const ImageButton *menu[] = {Image2, Image3, Image4, Image5};
    for (int i = 0; i < 4; ++i) {
        if (picture != menu[i])
            continue;
        // Set before showing; the module's own activation then writes the same number.
        ActiveModule = i + 2;
        if (QWidget *module = moduleWindow(i + 2))
            ShowWindowInFront(module);
        return;
    }
}
