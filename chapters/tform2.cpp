/*
 * Builds the chapter browser window, where five template pictures are copied and drawn on to make
 * the tiles, path bars and slots. Every image button's release goes to Image1MouseUp, which
 * dispatches by which picture was released. Choosing a chapter tile hides the tiles and starts the
 * path at depth 1. Choosing a listed code either collects it into a slot or descends one bar
 * deeper, and back and home climb out again. PathDepth is the count of path bars in use and the
 * state every handler reads. listChanged fits the scroll content to what is shown after each
 * change.
 */
#include "chapters/tform2.h"

#include "gui/artwork.h"
#include "gui/codehandoff.h"
#include "gui/handoffnotice.h"
#include "gui/imagebutton.h"
#include "gui/titles.h"
#include "gui/windowstyle.h"
#include "gui/picturetips.h"
#include "chapters/chapterartwork.h"
#include "outline/chapteroutline.h"
#include "chapters/codebar.h"
#include "chapters/tform2layout.h"

#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

namespace Layout = Form2Layout;

namespace {

// Tile n (from 1) of the chapter tiles, two to a row.
QPoint tilePosition(int n)
{
    // Odd tiles go to the left column and even tiles to the second. For example, n = 3 lands in
    // row (3-1)/2 = 1 in the left column, and n = 4 in row 1 in the second.
    return QPoint(n % 2 == 1 ? CodeEntries::Left : Layout::TileColumn2Left, Layout::TileRowPitch * ((n - 1) / 2));
}

} // namespace

TForm2::TForm2(QWidget *parent)
    : ModuleWindow(Module::ChapterBrowser, ChapterBrowserTitle, Layout::ClientSize, parent)
{
    Image3 = BarPicture(BarStyle::MostSpecific, Layout::BarSize);
    Image4 = ChapterTilePicture(Layout::TileSize);
    Image5 = BarPicture(BarStyle::Path, Layout::BarSize);
    Image6 = BarPicture(BarStyle::Plain, Layout::BarSize);
    Image7 = BarPicture(BarStyle::Chapter, Layout::BarSize);
    // Image6 becomes the free-slot picture, replacing the default-constructed member before any
    // slot is drawn.
    m_selected = SelectedCodes(Image6);

    Panel2 = NewRaisedPanel(this, Layout::Panel2);
    Image1 = NewGlyphButton(Panel2, Layout::Image1, Glyph::House, ButtonColor::Blue);
    Image2 = NewGlyphButton(Panel2, Layout::Image2, Glyph::BackArrow, ButtonColor::Green);
    Image13 = NewGlyphButton(Panel2, Layout::Image13, Glyph::Cross, ButtonColor::Red);
    Image1->setToolTip(PictureTip::Home);
    Image2->setToolTip(PictureTip::Back);
    Image13->setToolTip(PictureTip::Close);

    Panel1 = NewRaisedPanel(this, Layout::Panel1);
    ScrollBox1 = new QScrollArea(Panel1);
    ScrollBox1->setGeometry(Layout::ScrollBox1);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->verticalScrollBar()->setSingleStep(Layout::WheelStep);
    m_listContent = new QWidget;
    ScrollBox1->setWidget(m_listContent);
    // The filter lets eventFilter take wheel events on the viewport.
    ScrollBox1->viewport()->installEventFilter(this);

    const QPixmap sendArrow = ButtonPicture(Glyph::HandOff, ButtonColor::Red, Layout::SendSize);
    for (int k = 1; k <= SlotCount; ++k) {
        const int y = Layout::SlotTop + Layout::SlotPitch * (k - 1);
        // Slot k sits (k-1) pitches below SlotTop, so slot 3 is two pitches down. Each slot
        // picture starts as the free bar.
        m_slotPictures[size_t(k - 1)] = NewImageButton(this, QRect(QPoint(Layout::SlotLeft, y), Layout::BarSize), Image6);
        m_sendPictures[size_t(k - 1)] = NewImageButton(this, QRect(QPoint(Layout::SendLeft, y), Layout::SendSize), sendArrow);
        m_sendPictures[size_t(k - 1)]->setToolTip(PictureTip::HandOff);
    }
    // The keys of the back and home pictures.
    connect(new QShortcut(Qt::Key_Backspace, this), &QShortcut::activated, this, &TForm2::Image2Click);
    connect(new QShortcut(Qt::Key_Home, this), &QShortcut::activated, this, &TForm2::Image1Click);

    // FormCreate makes the tile, path bar and entry buttons, and it runs before the loop below so
    // that those buttons are connected too.
    FormCreate();

    // Every image button existing at this point, including those inside the scroll content,
    // reports its release to the one dispatcher.
    for (ImageButton *picture : findChildren<ImageButton *>())
        connect(picture, &ImageButton::released, this, &TForm2::Image1MouseUp);
}

TForm2::~TForm2() = default;

void TForm2::FormCreate()
{
    // With no consultation window to receive codes, the hand-off arrows are hidden.
    if (!FindConsultationWindow())
        for (ImageButton *send : m_sendPictures)
            send->hide();

    m_outline = ChapterOutline();

    for (int n = 1; n <= TileCount; ++n) {
        ChapterTiles[size_t(n - 1)].picture
            = NewImageButton(m_listContent, QRect(tilePosition(n), Layout::TileSize), Image4);
        ChapterTiles[size_t(n - 1)].picture->setToolTip(PictureTip::OpenLevel);
    }
    for (int k = 1; k <= PathBarCount; ++k) {
        PathBar &bar = PathBars[size_t(k - 1)];
        bar.bar = Image5;
        // Path bar k occupies row k-1 of the list and stays hidden until the path reaches it.
        bar.picture = NewImageButton(m_listContent, QRect(QPoint(CodeEntries::Left, (k - 1) * CodeEntries::RowPitch), Layout::BarSize),
                                 Image5);
        bar.picture->hide();
        bar.picture->setCursor(Qt::PointingHandCursor);
        bar.picture->setToolTip(PictureTip::BackToLevel);
    }
    // The code entries are placed in the same scroll content and are handed Image6 and Image3 as
    // their pictures.
    m_codeEntries = std::make_unique<CodeEntries>(m_listContent, m_outline, Image6, Image3);

    const QList<OutlineNode> chapters = ChapterList(m_outline);
    // Only as many tiles as both TileCount and the outline's chapters allow get a title and code.
    // The rest keep the blank tile picture.
    for (int n = 1; n <= TileCount && n <= chapters.size(); ++n) {
        ChapterTile &tile = ChapterTiles[size_t(n - 1)];
        tile.title = chapters[n - 1].title;
        tile.code = chapters[n - 1].range;
        QPixmap face = Image4.copy();
        DrawTextRuns(face, ChapterTileRuns(Layout::TileSize, n, tile.code, tile.title));
        tile.picture->setPicture(face);
    }
    // Sizes the scroll content to the tiles now shown.
    listChanged();
}

void TForm2::Image1MouseUp(ImageButton *picture)
{
    const auto send = std::find(m_sendPictures.begin(), m_sendPictures.end(), picture);
    if (send != m_sendPictures.end()) {
        // The arrow's index gives its slot, counted from 1.
        SendSlot(int(send - m_sendPictures.begin()) + 1);
    } else if (picture == Image13) {
        close();
    } else if (picture == Image1) {
        Image1Click();
    } else if (picture == Image2) {
        Image2Click();
    } else {
        // A release may match a tile, a path bar or a code entry. indexOf gives 0 for no entry, so
        // Image6Click runs only for a matched entry.
        for (int n = 1; n <= TileCount; ++n)
            if (ChapterTiles[size_t(n - 1)].picture == picture)
                Image4Click(n);
        for (int k = 1; k <= PathBarCount; ++k)
            if (PathBars[size_t(k - 1)].picture == picture)
                Image5Click(k);
        if (const int n = m_codeEntries->indexOf(picture))
            Image6Click(n);
    }
    // Slot pictures are tested after the chain above. Releasing one frees that slot, and the slots
    // are redrawn after compaction.
    const auto slot = std::find(m_slotPictures.begin(), m_slotPictures.end(), picture);
    if (slot != m_slotPictures.end()) {
        m_selected.Remove(int(slot - m_slotPictures.begin()) + 1);
        showSlots();
    }
}

void TForm2::Image4Click(int n)
{
    const ChapterTile &tile = ChapterTiles[size_t(n - 1)];
    for (ChapterTile &each : ChapterTiles)
        each.picture->hide();
    // A tile click restarts the path at its first bar, whatever depth was shown.
    PathDepth = 1;
    PathBar &bar = PathBars[0];
    bar.code = tile.code;
    bar.depth = 1;
    bar.title = tile.title;
    bar.bar = Image7.copy();
    DrawTextRuns(bar.bar, ChapterBarRuns(Layout::BarSize, n, tile.title, tile.code));
    bar.picture->setPicture(bar.bar);
    bar.picture->show();
    // Image5Click(1) hides bars 2 and up and lists the chapter's children.
    Image5Click(1);
}

void TForm2::Image5Click(int k)
{
    // Clicking bar k cuts the path back to that bar's depth. The bars below are hidden but keep
    // their data until they are reused.
    PathDepth = PathBars[size_t(k - 1)].depth;
    for (int i = k + 1; i <= PathBarCount; ++i)
        PathBars[size_t(i - 1)].picture->hide();
    listChildren(PathBars[size_t(k - 1)].code);
}

void TForm2::Image6Click(int n)
{
    const CodeEntries::Entry &entry = m_codeEntries->entry(n);
    // An entry flagged "Y" is collected into a slot instead of being entered. Add ignores a
    // duplicate or a full set.
    if (entry.flag == QLatin1String("Y")) {
        m_selected.Add(entry.code, entry.bar);
        showSlots();
        return;
    }
    // The data needs at most 9 levels; a deeper descent has nowhere to go.
    if (PathDepth == PathBarCount)
        return;
    // Copied out of the entry before the listing is hidden and replaced.
    const QString code = entry.code;
    const QString name = entry.name;
    m_codeEntries->HideAll();
    ++PathDepth;
    PathBar &bar = PathBars[size_t(PathDepth - 1)];
    bar.depth = PathDepth;
    bar.title = name;
    bar.code = code;
    bar.picture->show();
    // The bar is drawn first on the path background. Only when the listing came from the database
    // is it redrawn, and a code with no children there gets the most-specific background.
    drawPathBar(bar, Image5);
    const CodeEntries::Listing listing = listChildren(code);
    if (listing.source == CodeEntries::Source::Database)
        drawPathBar(bar, listing.count == 0 ? Image3 : Image5);
}

void TForm2::Image2Click()
{
    // At depth 0 the tiles are already showing, so back does nothing.
    if (PathDepth == 0)
        return;
    m_codeEntries->HideAll();
    --PathDepth;
    for (int i = PathDepth + 1; i <= PathBarCount; ++i)
        PathBars[size_t(i - 1)].picture->hide();
    // Going back from depth 1 returns to the tiles. From deeper, it lists the children of the new
    // last bar.
    if (PathDepth == 0)
        showTiles();
    else
        Image5Click(PathDepth);
}

void TForm2::Image1Click()
{
    PathDepth = 0;
    m_codeEntries->HideAll();
    for (PathBar &bar : PathBars)
        bar.picture->hide();
    showTiles();
}

void TForm2::ScrollBox1MouseWheel(int delta)
{
    // A negative delta moves down by one single step, which the constructor set to WheelStep. A
    // positive delta moves up.
    ScrollBox1->verticalScrollBar()->triggerAction(delta < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                             : QAbstractSlider::SliderSingleStepSub);
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0)
            ScrollBox1MouseWheel(delta);
        // Every wheel event on the viewport is consumed, zero deltas included, so the scroll area
        // never scrolls by itself.
        return true;
    }
    return ModuleWindow::eventFilter(watched, event);
}

CodeEntries::Listing TForm2::listChildren(const QString &code)
{
    // A failed statement still leaves the entries read so far in view.
    struct Refresh {
        TForm2 *window;
        // The destructor runs both on return and when ListChildren throws, so the list is resized
        // either way.
        ~Refresh() { window->listChanged(); }
    } refresh{this};
    return m_codeEntries->ListChildren(code, PathDepth);
}

void TForm2::drawPathBar(PathBar &bar, const QPixmap &background)
{
    // Each draw starts from a fresh copy of the background, so earlier text never shows through.
    bar.bar = background.copy();
    DrawCodeBar(bar.bar, bar.code, bar.title, QStringLiteral("N"));
    bar.picture->setPicture(bar.bar);
}

void TForm2::showTiles()
{
    for (ChapterTile &tile : ChapterTiles)
        tile.picture->show();
    listChanged();
}

void TForm2::showSlots()
{
    for (int k = 1; k <= SlotCount; ++k) {
        m_slotPictures[size_t(k - 1)]->setPicture(m_selected.slot(k).picture);
        // Only occupied slots get the removal tip, and free ones get none.
        m_slotPictures[size_t(k - 1)]->setToolTip(m_selected.slot(k).occupied ? PictureTip::RemoveSelected : QString());
    }
}

// The list's extent follows what it shows, and every new page starts at its
// top.
void TForm2::listChanged()
{
    int bottom = 0;
    int right = 0;
    // Only visible direct children count. For example, a child at y 0 with height 20 has bottom()
    // 19, giving an extent of 20.
    for (const QWidget *child : m_listContent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        bottom = std::max(bottom, child->geometry().bottom() + 1);
        right = std::max(right, child->geometry().right() + 1);
    }
    m_listContent->resize(right, bottom);
    ScrollBox1->verticalScrollBar()->setValue(0);
}

void TForm2::SendSlot(int k)
{
    // Only the slot's first word is handed off.
    const QString code = m_selected.CodeToSend(k);
    // An empty slot sends nothing; it says so where the window is there to
    // receive, and stays as silent as any send when it is not.
    if (code.isEmpty()) {
        if (FindConsultationWindow())
            ShowCaptionNotice(this, EmptySlotNotice);
        return;
    }
    // When no receiver is there, the hand-off shows no message.
    HandOffCodeFrom(this, code, WhenAbsent::StaySilent);
}
