#include "app/tform1.h"

#include "app/activemodule.h"
#include "app/artwork.h"
#include "app/imagebutton.h"
#include "app/mainmenuartwork.h"
#include "app/messagebox.h"
#include "app/modulewindow.h"
#include "app/programdir.h"
#include "app/titles.h"
#include "db/codedatabase.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>

namespace {

struct MenuPictureSpec {
    QRect geometry;
    MenuIcon icon;
    QString line1;
    QString line2;
};

} // namespace

TForm1::TForm1(const QString &programDir, QWidget *parent)
    : QWidget(parent)
    , m_programDir(programDir)
{
    setWindowTitle(ProgramTitle);
    SetFixedDialogFrame(this, QSize(700, 500));

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 700, 500);
    Image1->setScaledContents(true);
    Image1->setPixmap(MainBackgroundPicture(QSize(700, 500), ProgramTitle));

    const MenuPictureSpec menu[] = {
        {QRect(108, 140, 212, 93), MenuIcon::Outline, QStringLiteral("ICD10"), QStringLiteral("章節層次瀏覽")},
        {QRect(376, 140, 212, 93), MenuIcon::Tree, QStringLiteral("ICD10"), QStringLiteral("樹狀瀏覽")},
        {QRect(108, 270, 212, 93), MenuIcon::Pencil, QStringLiteral("ICD10"), QStringLiteral("評量測驗")},
        {QRect(376, 270, 212, 93), MenuIcon::Magnifier, QStringLiteral("ICD10"), QStringLiteral("編碼查詢")},
    };
    ImageButton **pictures[] = {&Image2, &Image3, &Image4, &Image5};
    for (int i = 0; i < 4; ++i) {
        auto *picture = new ImageButton(this);
        picture->setGeometry(menu[i].geometry);
        picture->setPicture(MenuButtonPicture(menu[i].icon, menu[i].line1, menu[i].line2, menu[i].geometry.size()));
        *pictures[i] = picture;
    }
    Image6 = new ImageButton(this);
    Image6->setGeometry(630, 430, 60, 60);
    Image6->setPicture(ButtonPicture(Glyph::Cross, ButtonColor::Red, Image6->size()));

    for (ImageButton *picture : {Image2, Image3, Image4, Image5, Image6})
        connect(picture, &ImageButton::released, this, &TForm1::Image2MouseUp);

    FormCreate();
}

void TForm1::FormCreate()
{
    SetProgramDir(m_programDir);
    m_databasePath = m_programDir + QStringLiteral("/icd9.mdb");
    const QString shownPath = QDir::toNativeSeparators(m_databasePath);
    // A folder of that name exists too; it is for the opening to report.
    if (!QFileInfo::exists(m_databasePath)) {
        ShowMessage(QStringLiteral("找不到檔案:") + shownPath);
        m_terminationRequested = true;
        return;
    }
    const DatabaseOpenResult opened = OpenCodeDatabase(m_databasePath);
    if (!opened.ok) {
        ShowMessage(QStringLiteral("無法開啟資料庫:") + opened.error);
        m_terminationRequested = true;
        return;
    }
    const QString edition = CodeDatabaseEdition();
    if (!edition.isEmpty())
        setWindowTitle(ProgramTitle + QStringLiteral(" ") + edition);
}

void TForm1::setModuleWindows(const std::array<QWidget *, 4> &windows)
{
    m_modules = windows;
}

QWidget *TForm1::moduleWindow(int number) const
{
    if (number < 2 || number > 5)
        return nullptr;
    return m_modules[size_t(number - 2)];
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
    if (QWidget *module = moduleWindow(ActiveModule))
        ShowWindowInFront(module);
}

void TForm1::Image2MouseUp(ImageButton *picture)
{
    if (picture == Image6) {
        close();
        return;
    }
    const ImageButton *menu[] = {Image2, Image3, Image4, Image5};
    for (int i = 0; i < 4; ++i) {
        if (picture != menu[i])
            continue;
        ActiveModule = i + 2;
        if (QWidget *module = moduleWindow(i + 2))
            ShowWindowInFront(module);
        return;
    }
}
