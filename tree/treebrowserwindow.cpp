/*
 * Runs the tree browser. A strip of picture buttons sits beside a panel with the code field above
 * two overlapping tree views: the chapter tree, shown first, and the code tree, shown after a
 * lookup. goHome builds the chapter tree from the outline, which is read once into m_outline. A
 * click on a chapter leaf puts the leaf's range into the code field and clicks the show button,
 * and buildCodeTree then runs the code query on the database connection and fills the code tree
 * from its rows. Every slot the constructor connects is wrapped by GuardedSlot with the message
 * sink.
 */
#include "tree/treebrowserwindow.h"

#include "gui/artwork.h"
#include "gui/codehandoff.h"
#include "gui/handoffnotice.h"
#include "gui/imagebutton.h"
#include "gui/guarded.h"
#include "core/error.h"
#include "gui/titles.h"
#include "gui/windowstyle.h"
#include "outline/chapteroutline.h"
#include "gui/picturetips.h"
#include "db/codedatabase.h"
#include "db/enginefailure.h"
#include "core/codetext.h"
#include "tree/chaptertree.h"
#include "tree/codetree.h"
#include "tree/nodetreeview.h"
#include "tree/treebrowserwindowlayout.h"
#include "tree/treemarkers.h"
#include "tree/treewindowaids.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QToolTip>

namespace Layout = TreeBrowserLayout;

namespace {

// Pixel sizes of the window's text and of the trees' larger text.
constexpr int WindowFontPixels = 16;
constexpr int TreeFontPixels = 19;

// The label is created hidden and serves as the source of a marker picture for NewTreeView.
QLabel *NewMarker(QWidget *parent, const QRect &geometry, bool expanded)
{
    auto *marker = new QLabel(parent);
    marker->setGeometry(geometry);
    marker->setPixmap(TreeMarkerPicture(expanded));
    marker->hide();
    return marker;
}

// Both views take the same rectangle, so showing one tree and hiding the other swaps them in
// place.
NodeTreeView *NewTreeView(QWidget *parent, const QLabel *expanded, const QLabel *collapsed)
{
    auto *view = new NodeTreeView(parent);
    view->setGeometry(Layout::TreeViews);
    view->setFont(MingFont(TreeFontPixels));
    view->setMarkers(expanded->pixmap(), collapsed->pixmap());
    return view;
}

} // namespace

// m_database is held by reference and serves the code query, the hand-off and the code tree's grey
// marks, so the database must outlive the window.
TreeBrowserWindow::TreeBrowserWindow(const CodeDatabase &database, const MessageSink &messages, QWidget *parent)
    : ModuleWindow(Module::TreeBrowser, TreeBrowserTitle, Layout::ClientSize, messages, parent)
    , m_database(database)
{
    setFont(MingFont(WindowFontPixels));

    m_buttonStrip = NewRaisedPanel(this, Layout::ButtonStrip);
    m_homeButton = NewGlyphButton(m_buttonStrip, Layout::HomeButton, Glyph::House, ButtonColor::Blue);
    m_backButton = NewGlyphButton(m_buttonStrip, Layout::BackButton, Glyph::BackArrow, ButtonColor::Green);
    m_backButton->hide();
    m_expandAllButton = NewGlyphButton(m_buttonStrip, Layout::ExpandAllButton, Glyph::Plus, ButtonColor::Orange);
    m_collapseAllButton = NewGlyphButton(m_buttonStrip, Layout::CollapseAllButton, Glyph::Minus, ButtonColor::Orange);
    // ExpandedMarker holds the minus picture and CollapsedMarker the plus picture; both trees
    // receive the pair in that order.
    m_expandedMarker = NewMarker(m_buttonStrip, Layout::ExpandedMarker, true);
    m_collapsedMarker = NewMarker(m_buttonStrip, Layout::CollapsedMarker, false);
    m_closeButton = NewGlyphButton(m_buttonStrip, Layout::CloseButton, Glyph::Cross, ButtonColor::Red);

    m_treePanel = new QFrame(this);
    m_treePanel->setGeometry(Layout::TreePanel);
    m_codeBox = NewRaisedPanel(m_treePanel, Layout::CodeBox);
    m_codeLabel = NewLabel(m_codeBox, QStringLiteral("ICD10碼"), Layout::CodeLabel);
    m_codeField = NewField(m_codeBox, Layout::CodeField);
    m_showButton = new QPushButton(QStringLiteral("顯示"), m_codeBox);
    m_showButton->setGeometry(Layout::ShowButton);
    m_simpleViewButton = new QPushButton(QStringLiteral("簡化顯示"), m_codeBox);
    m_simpleViewButton->setGeometry(Layout::SimpleViewButton);
    m_simpleViewButton->hide();
    m_handOffButton = NewGlyphButton(m_codeBox, Layout::HandOffButton, Glyph::HandOff, ButtonColor::Red);

    // Only the code tree greys codes that are not most specific; the chapter tree gets no
    // database.
    m_codeTree = NewTreeView(m_treePanel, m_expandedMarker, m_collapsedMarker);
    m_codeTree->hide();
    m_codeTree->markNonSpecificCodes(database);
    m_chapterTree = NewTreeView(m_treePanel, m_expandedMarker, m_collapsedMarker);

    m_homeButton->setToolTip(PictureTip::Home);
    m_backButton->setToolTip(PictureTip::Back);
    m_expandAllButton->setToolTip(PictureTip::ExpandAll);
    m_collapseAllButton->setToolTip(PictureTip::CollapseAll);
    m_closeButton->setToolTip(PictureTip::Close);
    m_handOffButton->setToolTip(PictureTip::HandOff);

    // One slot serves all six pictures and tells them apart by the ImageButton it receives.
    for (ImageButton *picture :
         {m_homeButton, m_backButton, m_expandAllButton, m_collapseAllButton, m_closeButton, m_handOffButton})
        connect(picture, &ImageButton::released, this, GuardedSlot(messages, this, &TreeBrowserWindow::onPictureReleased));
    connect(m_showButton, &QPushButton::clicked, this, GuardedSlot(messages, this, &TreeBrowserWindow::buildCodeTree));
    connect(m_chapterTree, &NodeTreeView::clickedAnywhere, this,
            GuardedSlot(messages, this, &TreeBrowserWindow::onChapterTreeClicked));
    connect(m_chapterTree, &QTreeView::expanded, this, GuardedSlot(messages, this, &TreeBrowserWindow::onChapterTreeToggled));
    connect(m_chapterTree, &QTreeView::collapsed, this, GuardedSlot(messages, this, &TreeBrowserWindow::onChapterTreeToggled));

    // Without a consultation window the hand-off picture is hidden from the start.
    if (!FindConsultationWindow())
        m_handOffButton->hide();
    // The aids are added after every connection above, so their handlers on the show button run
    // after buildCodeTree.
    AddTreeWindowAids(*this);
}

void TreeBrowserWindow::onActivated()
{
    // Only the first activation builds the chapter tree; later ones keep the user's tree and
    // expansion.
    if (m_firstActivation)
        goHome();
    m_firstActivation = false;
}

void TreeBrowserWindow::showChapterView()
{
    m_backButton->hide();
    m_codeTree->hide();
    m_chapterTree->show();
}

void TreeBrowserWindow::showCodeView()
{
    // Hiding the focused chapter tree would pass the focus on to the code
    // tree; the code tree gets it only from the user.
    if (m_chapterTree->hasFocus())
        m_showButton->setFocus();
    m_chapterTree->hide();
    m_backButton->show();
    m_codeTree->show();
}

void TreeBrowserWindow::goHome()
{
    // The outline is read only while m_outline is empty and is then kept for both builders.
    showChapterView();
    if (m_outline.isEmpty())
        m_outline = ChapterOutline();
    // The view is emptied before BuildChapterTree runs, since the builder is called only after
    // this line.
    m_chapterTree->setNodes({});
    m_chapterTree->setNodes(BuildChapterTree(m_outline));
    // The expansion is bracketed by m_windowExpands, so the expanded signal leaves m_expandGuard
    // clear and the user's next leaf click can open a block.
    m_windowExpands = true;
    m_chapterTree->topLevelItem(0)->setExpanded(true);
    m_windowExpands = false;
}

void TreeBrowserWindow::buildCodeTree()
{
    // A key that CodeTreeKeyFrom rejects shows ShortKeyMessage through the message sink and leaves
    // both trees untouched.
    const std::optional<CodeTreeKey> key = CodeTreeKeyFrom(m_codeField->text());
    if (!key) {
        messages().show(ShortKeyMessage);
        return;
    }
    // The switch comes before the query, so a key with no rows still shows the code tree.
    showCodeView();
    m_codeTree->setNodes({});
    // The old query is finished and replaced by a new one on the connection, so no rows of an
    // earlier key remain.
    m_codeRows.finish();
    m_codeRows = QSqlQuery(m_database.connection());
    RunCodeTreeQuery(m_codeRows, *key);
    // The builder pulls rows through this lambda. Each call advances m_codeRows, copies column 0
    // into code and column 1 into name, and returns false when NextRow finds no further row.
    const BuiltTree tree = BuildCodeTree(*key, m_outline, [this](QString &code, QString &name) {
        if (!NextRow(m_codeRows))
            return false;
        code = m_codeRows.value(0).toString();
        name = m_codeRows.value(1).toString();
        return true;
    });
    m_codeTree->setNodes(tree);
    // The code tree's expanded signal goes to no guard slot, so this expansion needs no
    // m_windowExpands.
    if (QTreeWidgetItem *first = m_codeTree->topLevelItem(0))
        first->setExpanded(true);
}

std::optional<QString> TreeBrowserWindow::HandOffCode() const
{
    // Both the focus and a selection are required.
    if (!m_codeTree->hasFocus())
        return std::nullopt;
    const QTreeWidgetItem *node = m_codeTree->selectedNode();
    if (!node)
        return std::nullopt;
    return icd::FirstWord(node->text(0));
}

void TreeBrowserWindow::onPictureReleased(ImageButton *picture)
{
    if (picture == m_homeButton) {
        goHome();
    } else if (picture == m_backButton) {
        showChapterView();
    } else if (picture == m_expandAllButton || picture == m_collapseAllButton) {
        // The code tree wins when shown; with neither tree shown, the picture does nothing.
        NodeTreeView *view = !m_codeTree->isHidden() ? m_codeTree
            : !m_chapterTree->isHidden()             ? m_chapterTree
                                                     : nullptr;
        if (!view)
            return;
        // expandAll and collapseAll emit a signal per node; the flag keeps each of them from
        // setting m_expandGuard.
        m_windowExpands = true;
        if (picture == m_expandAllButton)
            view->expandAll();
        else
            view->collapseAll();
        m_windowExpands = false;
    } else if (picture == m_closeButton) {
        close();
    } else if (picture == m_handOffButton) {
        // An empty code (the lone node of a query without rows) sends nothing.
        if (const std::optional<QString> code = HandOffCode())
            HandOffCodeFrom(this, m_database, *code, WhenAbsent::StaySilent);
        else
            QToolTip::showText(m_handOffButton->mapToGlobal(QPoint(0, m_handOffButton->height())),
                               NoCodeToHandOffMessage, m_handOffButton);
    }
}

// Runs on every left click in the chapter tree. A click arriving while m_expandGuard is set only
// clears it, so a click that toggled a node opens nothing. A click with the guard clear on a
// selected node with no children fills the code field and clicks the show button.
void TreeBrowserWindow::onChapterTreeClicked()
{
    const QTreeWidgetItem *node = m_chapterTree->selectedNode();
    const bool openBlock = node && node->childCount() == 0 && !m_expandGuard;
    m_expandGuard = false;
    if (openBlock) {
        m_codeField->setText(icd::TextBeforeColon(node->text(0)));
        // click() runs every slot on the show button's clicked signal, the window aids' selection
        // included, not only buildCodeTree.
        m_showButton->click();
    }
}

// One slot serves both expanded and collapsed; only toggles the user makes set the guard.
void TreeBrowserWindow::onChapterTreeToggled()
{
    if (!m_windowExpands)
        m_expandGuard = true;
}
