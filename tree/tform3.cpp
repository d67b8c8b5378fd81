/*
 * Builds and runs the tree browser under its designed component names. The window has a strip of
 * picture buttons, and a panel holding a code field with its show button above two tree views that
 * share one place. TreeView2 holds the chapter tree and TreeView1 the code tree, and only one of
 * them is shown at a time. The first activation builds the chapter tree from the outline. A click
 * on a chapter leaf copies that leaf's range into Edit1 and clicks Button1, whose slot queries the
 * database and fills the code tree. OutlineLines is read once and feeds both tree builders, and
 * ExpandGuard with m_windowExpands keeps a click that only toggled a node from opening a block.
 */
#include "tree/tform3.h"

#include "gui/artwork.h"
#include "gui/codehandoff.h"
#include "gui/handoffnotice.h"
#include "gui/imagebutton.h"
#include "gui/messagebox.h"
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
#include "tree/tform3layout.h"
#include "tree/treemarkers.h"
#include "tree/treewindowaids.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QToolTip>

namespace Layout = Form3Layout;

namespace {

// Pixel sizes of the window's own text and of the larger text in both trees.
constexpr int WindowFontPixels = 16;
constexpr int TreeFontPixels = 19;

// A label created hidden, kept only as the store from which NewTreeView takes a marker picture.
QLabel *NewMarker(QWidget *parent, const QRect &geometry, bool expanded)
{
    auto *marker = new QLabel(parent);
    marker->setGeometry(geometry);
    marker->setPixmap(TreeMarkerPicture(expanded));
    marker->hide();
    return marker;
}

// Both trees get the same geometry, Layout::TreeViews, so they overlap exactly and the window
// switches between them by hiding one.
NodeTreeView *NewTreeView(QWidget *parent, const QLabel *expanded, const QLabel *collapsed)
{
    auto *view = new NodeTreeView(parent);
    view->setGeometry(Layout::TreeViews);
    view->setFont(MingFont(TreeFontPixels));
    view->setMarkers(expanded->pixmap(), collapsed->pixmap());
    return view;
}

} // namespace

TForm3::TForm3(QWidget *parent)
    : ModuleWindow(Module::TreeBrowser, TreeBrowserTitle, Layout::ClientSize, parent)
{
    setFont(MingFont(WindowFontPixels));

    Panel2 = NewRaisedPanel(this, Layout::Panel2);
    Image3 = NewGlyphButton(Panel2, Layout::Image3, Glyph::House, ButtonColor::Blue);
    Image4 = NewGlyphButton(Panel2, Layout::Image4, Glyph::BackArrow, ButtonColor::Green);
    // The back picture is shown only together with the code tree, by showCodeView, and hidden
    // again by showChapterView.
    Image4->hide();
    Image5 = NewGlyphButton(Panel2, Layout::Image5, Glyph::Plus, ButtonColor::Orange);
    Image6 = NewGlyphButton(Panel2, Layout::Image6, Glyph::Minus, ButtonColor::Orange);
    // Image2 holds the expanded marker and Image1 the collapsed one; NewTreeView takes them in
    // that order.
    Image2 = NewMarker(Panel2, Layout::Image2, true);
    Image1 = NewMarker(Panel2, Layout::Image1, false);
    Image13 = NewGlyphButton(Panel2, Layout::Image13, Glyph::Cross, ButtonColor::Red);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(Layout::Panel1);
    Panel3 = NewRaisedPanel(Panel1, Layout::Panel3);
    Label1 = NewLabel(Panel3, QStringLiteral("ICD10碼"), Layout::Label1);
    Edit1 = NewField(Panel3, Layout::Edit1);
    Button1 = new QPushButton(QStringLiteral("顯示"), Panel3);
    Button1->setGeometry(Layout::Button1);
    Button2 = new QPushButton(QStringLiteral("簡化顯示"), Panel3);
    Button2->setGeometry(Layout::Button2);
    Button2->hide();
    Image18 = NewGlyphButton(Panel3, Layout::Image18, Glyph::HandOff, ButtonColor::Red);

    // TreeView1 is the code tree and starts hidden; TreeView2, the chapter tree, is the one
    // visible until a lookup.
    TreeView1 = NewTreeView(Panel1, Image2, Image1);
    TreeView1->hide();
    TreeView1->setMarksNonSpecificCodes(true);
    TreeView2 = NewTreeView(Panel1, Image2, Image1);

    Image3->setToolTip(PictureTip::Home);
    Image4->setToolTip(PictureTip::Back);
    Image5->setToolTip(PictureTip::ExpandAll);
    Image6->setToolTip(PictureTip::CollapseAll);
    Image13->setToolTip(PictureTip::Close);
    Image18->setToolTip(PictureTip::HandOff);

    // All six pictures share one slot, Image3MouseUp, which tells them apart by comparing the
    // released picture with each member.
    for (ImageButton *picture : {Image3, Image4, Image5, Image6, Image13, Image18})
        connect(picture, &ImageButton::released, this, &TForm3::Image3MouseUp);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(TreeView2, &NodeTreeView::clickedAnywhere, this, &TForm3::TreeView2Click);
    connect(TreeView2, &QTreeView::expanded, this, &TForm3::TreeView2Expanding);
    connect(TreeView2, &QTreeView::collapsed, this, &TForm3::TreeView2Collapsing);

    FormCreate();
    AddTreeWindowAids(*this);
}

void TForm3::FormCreate()
{
    // The hand-off picture has somewhere to send a code only when a consultation window exists, so
    // without one it is hidden from the start.
    if (!FindConsultationWindow())
        Image18->hide();
}

void TForm3::FormActivate()
{
    // The chapter tree is built on the first activation only; later activations keep whatever tree
    // and expansion the user left.
    if (FirstActivation)
        Image3Click();
    FirstActivation = false;
}

void TForm3::showChapterView()
{
    Image4->hide();
    TreeView1->hide();
    TreeView2->show();
}

void TForm3::showCodeView()
{
    // Hiding the focused chapter tree would pass the focus on to the code
    // tree; the code tree gets it only from the user.
    if (TreeView2->hasFocus())
        Button1->setFocus();
    TreeView2->hide();
    Image4->show();
    TreeView1->show();
}

// The outline is read only while OutlineLines is empty; each later home click rebuilds the chapter
// view from the kept lines.
void TForm3::Image3Click()
{
    showChapterView();
    if (OutlineLines.isEmpty())
        OutlineLines = ChapterOutline();
    // The view is emptied before BuildChapterTree runs, since the builder's call is evaluated only
    // after this line.
    TreeView2->setNodes({});
    TreeView2->setNodes(BuildChapterTree(OutlineLines));
    // The flag brackets the expansion so that the chapter tree's expanded signal does not set
    // ExpandGuard; otherwise the user's next leaf click would only clear the guard.
    m_windowExpands = true;
    TreeView2->topLevelItem(0)->setExpanded(true);
    m_windowExpands = false;
}

// When CodeTreeKeyFrom rejects the text, ShortKeyMessage is shown and both trees stay as they
// were.
void TForm3::Button1Click()
{
    const std::optional<CodeTreeKey> key = CodeTreeKeyFrom(Edit1->text());
    if (!key) {
        ShowMessage(ShortKeyMessage);
        return;
    }
    // The view switches before the query runs, so the code tree is shown even when the result has
    // no rows.
    showCodeView();
    TreeView1->setNodes({});
    // The previous query is finished and replaced by a fresh one on the database, so no rows of an
    // earlier key can reach the new tree.
    ADOQuery1.finish();
    ADOQuery1 = QSqlQuery(CodeDatabase());
    RunCodeTreeQuery(ADOQuery1, *key);
    // BuildCodeTree pulls rows through this lambda. Each call advances ADOQuery1 and hands back
    // column 0 as the code and column 1 as the name. It returns false once NextRow finds no more
    // rows, which ends the build.
    const BuiltTree tree = BuildCodeTree(*key, OutlineLines, [this](QString &code, QString &name) {
        if (!NextRow(ADOQuery1))
            return false;
        code = ADOQuery1.value(0).toString();
        name = ADOQuery1.value(1).toString();
        return true;
    });
    TreeView1->setNodes(tree);
    // No m_windowExpands is needed here, because the code tree's expanded and collapsed signals
    // are not connected to the guard slots.
    if (QTreeWidgetItem *first = TreeView1->topLevelItem(0))
        first->setExpanded(true);
}

std::optional<QString> TForm3::HandOffCode() const
{
    // A selection alone is not enough; the code tree must also hold the focus.
    if (!TreeView1->hasFocus())
        return std::nullopt;
    const QTreeWidgetItem *node = TreeView1->selectedNode();
    if (!node)
        return std::nullopt;
    return icd::FirstWord(node->text(0));
}

void TForm3::Image3MouseUp(ImageButton *picture)
{
    if (picture == Image3) {
        Image3Click();
    } else if (picture == Image4) {
        showChapterView();
    } else if (picture == Image5 || picture == Image6) {
        // Expand and collapse act on the tree that is shown, checking the code tree first; when
        // neither is shown, nothing happens.
        NodeTreeView *view = !TreeView1->isHidden() ? TreeView1 : !TreeView2->isHidden() ? TreeView2 : nullptr;
        if (!view)
            return;
        // Expanding or collapsing all nodes emits a signal per node; the flag keeps those signals
        // from setting ExpandGuard.
        m_windowExpands = true;
        if (picture == Image5)
            view->expandAll();
        else
            view->collapseAll();
        m_windowExpands = false;
    } else if (picture == Image13) {
        close();
    } else if (picture == Image18) {
        // An empty code (the lone node of a query without rows) sends nothing.
        if (const std::optional<QString> code = HandOffCode())
            HandOffCodeFrom(this, *code, WhenAbsent::StaySilent);
        else
            QToolTip::showText(Image18->mapToGlobal(QPoint(0, Image18->height())), NoCodeToHandOffMessage, Image18);
    }
}

// Runs on every left click in the chapter tree. A user toggle sets ExpandGuard through
// TreeView2Expanding or TreeView2Collapsing; while the guard is set, a click only clears it.
// Otherwise a selected node with no children opens its block. For example, a leaf with childCount
// 0 and the guard clear opens, while a node with 3 children never does.
void TForm3::TreeView2Click()
{
    const QTreeWidgetItem *node = TreeView2->selectedNode();
    const bool openBlock = node && node->childCount() == 0 && !ExpandGuard;
    ExpandGuard = false;
    if (openBlock) {
        // The text before the colon of the leaf becomes the key in Edit1.
        Edit1->setText(icd::TextBeforeColon(node->text(0)));
        // click() is used instead of a direct call, so every slot connected to clicked runs, in
        // the order of connection.
        Button1->click();
    }
}

void TForm3::TreeView2Expanding()
{
    // Only a toggle the user made sets the guard; the window's own expansions run with
    // m_windowExpands set.
    if (!m_windowExpands)
        ExpandGuard = true;
}

void TForm3::TreeView2Collapsing()
{
    if (!m_windowExpands)
        ExpandGuard = true;
}
