/*
 * Builds and drives the chapter browser. It has a scrolled list that starts as chapter tiles, path
 * bars that record the descent, a pool of child entries below the last bar, and selection slots
 * with hand-off arrows beside it. Every picture's release goes to onPictureReleased, which opens a
 * chapter, path bar or entry, goes back or home, or sends or empties a slot. m_pathDepth is the
 * shared state: 0 means the tiles are shown, and k means path bars 1 to k are shown with bar k's
 * children listed beneath them. Each change of what the list shows ends in listChanged.
 */
#include "chapters/chapterbrowserwindow.h"

#include "core/codeflag.h"
#include "gui/guarded.h"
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
#include "chapters/chapterbrowserwindowlayout.h"

#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

namespace Layout = ChapterBrowserLayout;

namespace {

// Tile n (from 1) of the chapter tiles, two to a row.
QPoint tilePosition(int n)
{
    // Odd n takes the left column and even n the right, so n = 1 is at (CodeEntries::Left, 0), n =
    // 2 at (TileColumn2Left, 0) and n = 3 at (CodeEntries::Left, TileRowPitch).
    return QPoint(n % 2 == 1 ? CodeEntries::Left : Layout::TileColumn2Left, Layout::TileRowPitch * ((n - 1) / 2));
}

} // namespace

ChapterBrowserWindow::ChapterBrowserWindow(const CodeDatabase &database, const MessageSink &messages, QWidget *parent)
    : ModuleWindow(Module::ChapterBrowser, ChapterBrowserTitle, Layout::ClientSize, messages, parent)
    , m_database(database)
{
    // Tiles and path bars draw their text on copies of these templates, so the templates
    // themselves stay blank for reuse.
    m_mostSpecificBar = BarPicture(BarStyle::MostSpecific, Layout::BarSize);
    m_chapterTile = ChapterTilePicture(Layout::TileSize);
    m_pathBar = BarPicture(BarStyle::Path, Layout::BarSize);
    m_plainBar = BarPicture(BarStyle::Plain, Layout::BarSize);
    m_chapterBar = BarPicture(BarStyle::Chapter, Layout::BarSize);
    m_selected = SelectedCodes(m_plainBar);

    m_buttonStrip = NewRaisedPanel(this, Layout::ButtonStrip);
    m_homeButton = NewGlyphButton(m_buttonStrip, Layout::HomeButton, Glyph::House, ButtonColor::Blue);
    m_backButton = NewGlyphButton(m_buttonStrip, Layout::BackButton, Glyph::BackArrow, ButtonColor::Green);
    m_closeButton = NewGlyphButton(m_buttonStrip, Layout::CloseButton, Glyph::Cross, ButtonColor::Red);
    m_homeButton->setToolTip(PictureTip::Home);
    m_backButton->setToolTip(PictureTip::Back);
    m_closeButton->setToolTip(PictureTip::Close);

    m_listPanel = NewRaisedPanel(this, Layout::ListPanel);
    m_listArea = new QScrollArea(m_listPanel);
    m_listArea->setGeometry(Layout::ListArea);
    // Not widget-resizable: listChanged sizes the content itself to the bounding box of its
    // visible children.
    m_listArea->setWidgetResizable(false);
    // Each wheel notch moves the list by exactly this step, whatever the wheel's delta, because
    // eventFilter routes viewport wheel events to scrollByWheel.
    m_listArea->verticalScrollBar()->setSingleStep(Layout::WheelStep);
    m_listContent = new QWidget;
    m_listArea->setWidget(m_listContent);
    // The filter sits on the viewport, where wheel events arrive, so it sees them before the
    // scroll area would scroll by its own amount.
    m_listArea->viewport()->installEventFilter(this);

    const QPixmap sendArrow = ButtonPicture(Glyph::HandOff, ButtonColor::Red, Layout::SendSize);
    // Slot k and its send arrow share a row, SlotPitch apart from the next; all arrows show the
    // same picture.
    for (int k = 1; k <= SlotCount; ++k) {
        const int y = Layout::SlotTop + Layout::SlotPitch * (k - 1);
        m_slotPictures[size_t(k - 1)]
            = NewImageButton(this, QRect(QPoint(Layout::SlotLeft, y), Layout::BarSize), m_plainBar);
        m_sendPictures[size_t(k - 1)]
            = NewImageButton(this, QRect(QPoint(Layout::SendLeft, y), Layout::SendSize), sendArrow);
        m_sendPictures[size_t(k - 1)]->setToolTip(PictureTip::HandOff);
    }
    // The keys of the back and home pictures.
    connect(new QShortcut(Qt::Key_Backspace, this), &QShortcut::activated, this,
            GuardedSlot(messages, this, &ChapterBrowserWindow::goBack));
    connect(new QShortcut(Qt::Key_Home, this), &QShortcut::activated, this,
            GuardedSlot(messages, this, &ChapterBrowserWindow::goHome));

    // buildList creates the tiles, path bars and entry pool, so it must run before the loop below,
    // which connects only the ImageButtons that already exist.
    buildList();

    // findChildren searches recursively, so this one loop reaches the buttons in the button strip
    // and in the list content as well.
    for (ImageButton *picture : findChildren<ImageButton *>())
        connect(picture, &ImageButton::released, this, GuardedSlot(messages, this, &ChapterBrowserWindow::onPictureReleased));
}

ChapterBrowserWindow::~ChapterBrowserWindow() = default;

void ChapterBrowserWindow::buildList()
{
    // Without a consultation window to receive codes, the send arrows are hidden; nothing in this
    // window shows them again.
    if (!FindConsultationWindow())
        for (ImageButton *send : m_sendPictures)
            send->hide();

    m_outline = ChapterOutline();

    // Every tile gets a picture, even past the number of chapters the outline yields; those keep
    // the blank template face.
    for (int n = 1; n <= TileCount; ++n) {
        m_chapterTiles[size_t(n - 1)].picture
            = NewImageButton(m_listContent, QRect(tilePosition(n), Layout::TileSize), m_chapterTile);
        m_chapterTiles[size_t(n - 1)].picture->setToolTip(PictureTip::OpenLevel);
    }
    // Path bar k sits on list row k − 1, hidden until a descent reaches it; entries go at row
    // depth + n − 1, directly under the shown bars.
    for (int k = 1; k <= PathBarCount; ++k) {
        PathBar &bar = m_pathBars[size_t(k - 1)];
        bar.bar = m_pathBar;
        bar.picture = NewImageButton(m_listContent,
                                     QRect(QPoint(CodeEntries::Left, (k - 1) * CodeEntries::RowPitch), Layout::BarSize),
                                     m_pathBar);
        bar.picture->hide();
        bar.picture->setCursor(Qt::PointingHandCursor);
        bar.picture->setToolTip(PictureTip::BackToLevel);
    }
    m_codeEntries = std::make_unique<CodeEntries>(m_listContent, m_database, messages(), m_outline, m_plainBar, m_mostSpecificBar);

    const QList<OutlineNode> chapters = ChapterList(m_outline);
    // Stops at whichever is fewer, the tile pictures or the outline's chapters.
    for (int n = 1; n <= TileCount && n <= chapters.size(); ++n) {
        ChapterTile &tile = m_chapterTiles[size_t(n - 1)];
        tile.title = chapters[n - 1].title;
        tile.code = chapters[n - 1].range;
        QPixmap face = m_chapterTile.copy();
        DrawTextRuns(face, ChapterTileRuns(Layout::TileSize, n, tile.code, tile.title));
        tile.picture->setPicture(face);
    }
    // The tiles are visible from the start, and listChanged sizes the content to them.
    listChanged();
}

void ChapterBrowserWindow::onPictureReleased(ImageButton *picture)
{
    // Send arrows are matched first, and their array index becomes the 1-based slot number that
    // sendSlot expects.
    const auto send = std::find(m_sendPictures.begin(), m_sendPictures.end(), picture);
    if (send != m_sendPictures.end()) {
        sendSlot(int(send - m_sendPictures.begin()) + 1);
    } else if (picture == m_closeButton) {
        close();
    } else if (picture == m_homeButton) {
        goHome();
    } else if (picture == m_backButton) {
        goBack();
    } else {
        // indexOf returns 0 for anything outside the entry pool, so the entry test below is false
        // for tiles, bars and slots.
        for (int n = 1; n <= TileCount; ++n)
            if (m_chapterTiles[size_t(n - 1)].picture == picture)
                openChapter(n);
        for (int k = 1; k <= PathBarCount; ++k)
            if (m_pathBars[size_t(k - 1)].picture == picture)
                openPathBar(k);
        if (const int n = m_codeEntries->indexOf(picture))
            openEntry(n);
    }
    // Slots are checked outside the chain above: a slot picture passes through the else branch
    // without matching anything, and its release then removes that slot's code.
    const auto slot = std::find(m_slotPictures.begin(), m_slotPictures.end(), picture);
    if (slot != m_slotPictures.end()) {
        m_selected.Remove(int(slot - m_slotPictures.begin()) + 1);
        showSlots();
    }
}

void ChapterBrowserWindow::openChapter(int n)
{
    // The tiles are hidden, and bar 1 is redrawn from the chapter template with the chapter's
    // number, title and range. It is then listed like any path bar.
    const ChapterTile &tile = m_chapterTiles[size_t(n - 1)];
    for (ChapterTile &each : m_chapterTiles)
        each.picture->hide();
    m_pathDepth = 1;
    PathBar &bar = m_pathBars[0];
    bar.code = tile.code;
    bar.depth = 1;
    bar.title = tile.title;
    bar.bar = m_chapterBar.copy();
    DrawTextRuns(bar.bar, ChapterBarRuns(Layout::BarSize, n, tile.title, tile.code));
    bar.picture->setPicture(bar.bar);
    bar.picture->show();
    openPathBar(1);
}

void ChapterBrowserWindow::openPathBar(int k)
{
    // The depth comes from the bar itself; openChapter and openEntry always set bar k's depth to
    // k. Bars below k are hidden and bar k's children relisted.
    m_pathDepth = m_pathBars[size_t(k - 1)].depth;
    for (int i = k + 1; i <= PathBarCount; ++i)
        m_pathBars[size_t(i - 1)].picture->hide();
    listChildren(m_pathBars[size_t(k - 1)].code);
}

void ChapterBrowserWindow::openEntry(int n)
{
    const CodeEntries::Entry &entry = m_codeEntries->entry(n);
    // A most-specific code is not descended into; it goes into the selection slots instead.
    if (icd::IsMostSpecificFlag(entry.flag)) {
        m_selected.Add(entry.code, entry.bar);
        showSlots();
        return;
    }
    // The data needs at most 9 levels; a deeper descent has nowhere to go.
    if (m_pathDepth == PathBarCount)
        return;
    // entry refers into the pool, which listChildren refills, so code and name are copied out
    // before the pool is touched.
    const QString code = entry.code;
    const QString name = entry.name;
    m_codeEntries->HideAll();
    ++m_pathDepth;
    PathBar &bar = m_pathBars[size_t(m_pathDepth - 1)];
    bar.depth = m_pathDepth;
    bar.title = name;
    bar.code = code;
    bar.picture->show();
    // The bar is drawn before listing, so if the listing raises a database error the bar already
    // shows its code and title.
    drawPathBar(bar, m_pathBar);
    const CodeEntries::Listing listing = listChildren(code);
    // Only a database listing recolours the bar: a database code with no children gets the
    // most-specific background, while outline blocks keep the path background.
    if (listing.source == CodeEntries::Source::Database)
        drawPathBar(bar, listing.count == 0 ? m_mostSpecificBar : m_pathBar);
}

void ChapterBrowserWindow::goBack()
{
    // At the tiles there is nothing to go back to.
    if (m_pathDepth == 0)
        return;
    m_codeEntries->HideAll();
    --m_pathDepth;
    // Hides the bar being left. It then shows the tiles when leaving depth 1, or relists the new
    // last bar's children; from depth 3, bar 3 is hidden and bar 2's children are listed.
    for (int i = m_pathDepth + 1; i <= PathBarCount; ++i)
        m_pathBars[size_t(i - 1)].picture->hide();
    if (m_pathDepth == 0)
        showTiles();
    else
        openPathBar(m_pathDepth);
}

void ChapterBrowserWindow::goHome()
{
    // Needs no guard: at depth 0 it simply shows the tiles again.
    m_pathDepth = 0;
    m_codeEntries->HideAll();
    for (PathBar &bar : m_pathBars)
        bar.picture->hide();
    showTiles();
}

void ChapterBrowserWindow::scrollByWheel(int delta)
{
    // A negative delta adds one single step, moving the list down; any positive delta moves it up
    // one step.
    m_listArea->verticalScrollBar()->triggerAction(delta < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                             : QAbstractSlider::SliderSingleStepSub);
}

bool ChapterBrowserWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Viewport wheel events are always consumed, even with zero vertical delta, so the scroll
    // area's own wheel scrolling never runs.
    if (watched == m_listArea->viewport() && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0)
            scrollByWheel(delta);
        return true;
    }
    return ModuleWindow::eventFilter(watched, event);
}

CodeEntries::Listing ChapterBrowserWindow::listChildren(const QString &code)
{
    // A failed statement still leaves the entries read so far in view.
    struct Refresh {
        ChapterBrowserWindow *window;
        // The destructor runs whether ListChildren returns or throws, so the content is resized
        // and scrolled to the top in both cases.
        ~Refresh() { window->listChanged(); }
    } refresh{this};
    // The depth is passed so the entries are placed beneath the shown path bars.
    return m_codeEntries->ListChildren(code, m_pathDepth);
}

void ChapterBrowserWindow::drawPathBar(PathBar &bar, const QPixmap &background)
{
    // Starting from a fresh copy of the background means a redraw, as openEntry does twice, never
    // stacks text on old text.
    bar.bar = background.copy();
    DrawCodeBar(messages(), bar.bar, bar.code, bar.title, QStringLiteral("N"));
    bar.picture->setPicture(bar.bar);
}

void ChapterBrowserWindow::showTiles()
{
    // Only tiles are shown here; callers hide path bars and entries first.
    for (ChapterTile &tile : m_chapterTiles)
        tile.picture->show();
    listChanged();
}

void ChapterBrowserWindow::showSlots()
{
    for (int k = 1; k <= SlotCount; ++k) {
        // Every slot is redrawn from the selection after any add or remove, and only occupied
        // slots offer the remove tip.
        m_slotPictures[size_t(k - 1)]->setPicture(m_selected.slot(k).picture);
        m_slotPictures[size_t(k - 1)]->setToolTip(m_selected.slot(k).occupied ? PictureTip::RemoveSelected : QString());
    }
}

// The list's extent follows what it shows, and every new page starts at its
// top.
void ChapterBrowserWindow::listChanged()
{
    // QRect's bottom() and right() are inclusive, hence the + 1. With all 22 tiles the last row is
    // at 47 × 10 = 470, giving bottom 470 + 43 − 1 = 512 and height 513. The right column ends at
    // 148 + 140 = 288, so the content fits the 312 × 521 area.
    int bottom = 0;
    int right = 0;
    for (const QWidget *child : m_listContent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        bottom = std::max(bottom, child->geometry().bottom() + 1);
        right = std::max(right, child->geometry().right() + 1);
    }
    m_listContent->resize(right, bottom);
    m_listArea->verticalScrollBar()->setValue(0);
}

void ChapterBrowserWindow::sendSlot(int k)
{
    // CodeToSend gives an empty string for an empty slot.
    const QString code = m_selected.CodeToSend(k);
    // An empty slot sends nothing; it says so where the window is there to
    // receive, and stays as silent as any send when it is not.
    if (code.isEmpty()) {
        if (FindConsultationWindow())
            ShowCaptionNotice(this, EmptySlotNotice);
        return;
    }
    HandOffCodeFrom(this, m_database, code, WhenAbsent::StaySilent);
}
