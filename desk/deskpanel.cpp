/*
 * Builds the floating tool window that shows the visit list, the recent and starred codes and a
 * status line, and turns its buttons, keys and list activations into signals. Reordering and
 * removing act on the VisitList model here; adding, starring, hand-off, copying and clearing the
 * shelf are only asked for by signal, for the Desk to carry out. The two shelf lists are rebuilt
 * from the CodeShelf whenever it emits changed, when a database arrives, and when a hidden panel
 * is placed, and the code selected before each rebuild stays selected.
 */
#include "desk/deskpanel.h"

#include "core/codetext.h"
#include "desk/codeshelf.h"
#include "desk/visitcopy.h"
#include "desk/visitlist.h"

#include <QAction>
#include <QDropEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Each shelf item keeps its stored code under this role, apart from the dotted code and name it
// displays.
constexpr int ShelfCodeRole = Qt::UserRole;
// Used both for the first size and in every placement by showBeside.
constexpr int PanelWidth = 280;
// Pixels left between the window's frame and the panel.
constexpr int Gap = 2;

// Drops within the list move the dragged code to the place shown; nothing
// is taken out afterwards, as a move between models would.
class VisitListView final : public QListView {
public:
    VisitListView(VisitList &visit, QWidget *parent)
        : QListView(parent)
        , m_visit(visit)
    {
        setDragDropMode(QAbstractItemView::InternalMove);
        setDefaultDropAction(Qt::MoveAction);
        setDropIndicatorShown(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }

protected:
    // The row is moved through VisitList::move, so the model itself reorders it and announces the
    // move.
    void dropEvent(QDropEvent *event) override
    {
        // Takes the dragged row to be the current one, which single selection makes it.
        const int from = currentIndex().row();
        const QModelIndex over = indexAt(event->position().toPoint());
        // A drop below the last row goes to the end; with an empty list this gives -1, which move
        // refuses.
        int to = over.isValid() ? over.row() : m_visit.rowCount() - 1;
        // Adjusts for where the row lands once it leaves its old place: dragging row 4 below row 1
        // gives 2, and dragging row 1 above row 4 gives 3.
        if (over.isValid() && dropIndicatorPosition() == BelowItem && to < from)
            ++to;
        if (over.isValid() && dropIndicatorPosition() == AboveItem && to > from)
            --to;
        if (m_visit.move(from, to))
            setCurrentIndex(m_visit.index(to));
        // Reporting a copy keeps the view from removing the source row itself after the model has
        // already moved it.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

private:
    VisitList &m_visit;
};

QPushButton *newButton(const QString &text, const QString &tip, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setToolTip(tip);
    // The panel is narrow: buttons share its width rather than widen it.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Without auto-default, Enter in a list activates the item rather than pressing a button.
    button->setAutoDefault(false);
    return button;
}

void addKey(QWidget *owner, const QKeySequence &key, const std::function<void()> &action)
{
    // WidgetWithChildrenShortcut makes the key act only while the focus is inside owner, so keys
    // given to the visit view do nothing in the shelf lists.
    auto *shortcut = new QShortcut(key, owner, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, owner, action);
}

} // namespace

// Qt::Tool gives a tool window rather than an ordinary top-level one.
DeskPanel::DeskPanel(VisitList &visit, CodeShelf &shelf, QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , m_visit(visit)
    , m_shelf(shelf)
{
    setWindowTitle(QStringLiteral("看診清單"));
    // show() then leaves the focus where it was; openPanel activates the panel when it is wanted.
    setAttribute(Qt::WA_ShowWithoutActivating);

    // The buddy makes Alt+V put the focus on the visit list.
    auto *visitTitle = new QLabel(QStringLiteral("本次看診代碼(&V)　第一個為主診斷"), this);
    m_visitView = new VisitListView(visit, this);
    // The view shows the Desk's own VisitList, so its changes appear here directly.
    m_visitView->setModel(&visit);
    visitTitle->setBuddy(m_visitView);

    auto *addCurrent = newButton(QStringLiteral("加入目前代碼"),
                                 QStringLiteral("加入查詢視窗目前選取的代碼 (Ctrl+D)"), this);
    auto *up = newButton(QStringLiteral("上移"), QStringLiteral("上移 (Ctrl+Up)"), this);
    auto *down = newButton(QStringLiteral("下移"), QStringLiteral("下移 (Ctrl+Down)"), this);
    auto *remove = newButton(QStringLiteral("移除"), QStringLiteral("移除 (Delete)"), this);
    auto *clear = newButton(QStringLiteral("清除"), QStringLiteral("清除清單 (Ctrl+Shift+Delete)"), this);
    m_handOff = newButton(QStringLiteral("全部傳送"), QStringLiteral("全部傳送至問診作業 (Ctrl+Enter)"), this);
    m_copy = newButton(QStringLiteral("複製"), QStringLiteral("複製清單"), this);
    auto *copies = new QMenu(m_copy);
    // Each entry gives a menu text, its key and the form it copies; the form travels as an int in
    // copyAsked.
    const std::tuple<QString, QKeySequence, VisitCopyForm> forms[] = {
        {QStringLiteral("每行一碼"), QKeySequence(Qt::CTRL | Qt::Key_C), VisitCopyForm::OnePerLine},
        {QStringLiteral("逗號分隔"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), VisitCopyForm::CommaSeparated},
        {QStringLiteral("代碼與名稱"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), VisitCopyForm::CodeAndName},
    };
    QStringList copyTips;
    for (const auto &[text, key, form] : forms) {
        QAction *action = copies->addAction(text, this, [this, form = form] { emit copyAsked(int(form)); });
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Added to the panel too, so the key works while the menu is closed.
        addAction(action);
        copyTips << text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')';
    }
    m_copy->setMenu(copies);
    m_copy->setToolTip(QStringLiteral("複製清單：") + copyTips.join(QStringLiteral("、")));

    auto *recentTitle = new QLabel(QStringLiteral("最近使用(&R)"), this);
    m_recentView = new QListWidget(this);
    recentTitle->setBuddy(m_recentView);
    auto *favouriteTitle = new QLabel(QStringLiteral("常用代碼(&F)"), this);
    m_favouriteView = new QListWidget(this);
    favouriteTitle->setBuddy(m_favouriteView);
    for (QListWidget *view : {m_recentView, m_favouriteView})
        view->setToolTip(QStringLiteral("Enter 或按兩下：加入本次看診；Ctrl+Shift+D：設為或取消常用"));
    auto *star = newButton(QStringLiteral("常用 ☆"), QStringLiteral("設為或取消常用 (Ctrl+Shift+D)"), this);
    auto *clearRecent = newButton(QStringLiteral("清除最近"), QStringLiteral("清除最近使用 (Ctrl+Shift+R)"), this);
    auto *clearFavourites = newButton(QStringLiteral("清除常用"), QStringLiteral("清除常用代碼 (Ctrl+Shift+F)"), this);

    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    // Leaves room for a message that wraps onto two lines.
    m_status->setMinimumHeight(2 * fontMetrics().height());

    auto *moves = new QGridLayout;
    moves->addWidget(up, 0, 0);
    moves->addWidget(down, 0, 1);
    moves->addWidget(remove, 0, 2);
    moves->addWidget(clear, 0, 3);
    // Row 0 holds the four move buttons; add and hand-off share row 1 at two columns each, and
    // copy sits under hand-off.
    moves->addWidget(addCurrent, 1, 0, 1, 2);
    moves->addWidget(m_handOff, 1, 2, 1, 2);
    moves->addWidget(m_copy, 2, 2, 1, 2);
    auto *shelfButtons = new QHBoxLayout;
    shelfButtons->addWidget(star);
    shelfButtons->addWidget(clearRecent);
    shelfButtons->addWidget(clearFavourites);
    auto *column = new QVBoxLayout(this);
    column->addWidget(visitTitle);
    // The visit list gets three shares of spare height, each shelf list two.
    column->addWidget(m_visitView, 3);
    column->addLayout(moves);
    column->addWidget(recentTitle);
    column->addWidget(m_recentView, 2);
    column->addWidget(favouriteTitle);
    column->addWidget(m_favouriteView, 2);
    column->addLayout(shelfButtons);
    column->addWidget(m_status);
    // A first size only; showBeside sets the real geometry.
    resize(PanelWidth, 520);

    connect(addCurrent, &QPushButton::clicked, this, &DeskPanel::addCurrentAsked);
    // Asks the Desk for the current code of the window last used, as the button does.
    addKey(this, QKeySequence(Qt::CTRL | Qt::Key_D), [this] { emit addCurrentAsked(); });
    connect(up, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    connect(remove, &QPushButton::clicked, this, &DeskPanel::removeCurrent);
    // Clearing acts on the model directly and puts no message in the status line.
    connect(clear, &QPushButton::clicked, this, [this] { m_visit.clear(); });
    connect(m_handOff, &QPushButton::clicked, this, &DeskPanel::handOffAsked);
    // These keys live on the visit view only, so Delete in a shelf list removes nothing from the
    // visit.
    addKey(m_visitView, QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { moveCurrent(-1); });
    addKey(m_visitView, QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { moveCurrent(1); });
    addKey(m_visitView, QKeySequence(Qt::Key_Delete), [this] { removeCurrent(); });
    addKey(this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), [this] { m_visit.clear(); });
    // Both keys are bound so the main Enter and the keypad Enter each hand off.
    addKey(this, QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { emit handOffAsked(); });
    addKey(this, QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { emit handOffAsked(); });
    // Escape asks the Desk to bring back the window last used; the panel stays open.
    addKey(this, QKeySequence(Qt::Key_Escape), [this] { emit backAsked(); });

    for (QListWidget *view : {m_recentView, m_favouriteView}) {
        // itemActivated covers Enter and double-click; the code comes from the item's role, not
        // from its text.
        connect(view, &QListWidget::itemActivated, this,
                [this](QListWidgetItem *item) { emit reuseAsked(item->data(ShelfCodeRole).toString()); });
        addKey(view, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), [this, view] {
            if (const QString code = shelfCode(view); !code.isEmpty())
                emit starAsked(code);
        });
    }
    // The button stars the code last picked in either shelf list, else the
    // visit list's current code.
    for (QListWidget *view : {m_recentView, m_favouriteView})
        connect(view, &QListWidget::currentItemChanged, this, [this, view](QListWidgetItem *item) {
            // A null item, as when a list is cleared for a refresh, leaves the last view
            // unchanged.
            if (item)
                m_lastShelfView = view;
        });
    connect(star, &QPushButton::clicked, this, [this] {
        // Example: with nothing picked in the shelf lists, the star button stars the visit list's
        // current code.
        QString code = m_lastShelfView ? shelfCode(m_lastShelfView) : QString();
        if (code.isEmpty())
            code = m_visitView->currentIndex().data(Qt::UserRole).toString();
        if (!code.isEmpty())
            emit starAsked(code);
    });
    connect(clearRecent, &QPushButton::clicked, this, &DeskPanel::clearRecentAsked);
    connect(clearFavourites, &QPushButton::clicked, this, &DeskPanel::clearFavouritesAsked);
    addKey(this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), [this] { emit clearRecentAsked(); });
    addKey(this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), [this] { emit clearFavouritesAsked(); });

    // Connected before the first fill, so later shelf changes reach the lists.
    connect(&m_shelf, &CodeShelf::changed, this, &DeskPanel::refreshShelf);
    refreshShelf();
    // loadMessage is empty when the settings were read, so the status line starts blank; otherwise
    // the message shows once, when the panel is built.
    say(m_shelf.loadMessage());
}

QString DeskPanel::shelfCode(const QListWidget *view) const
{
    const QListWidgetItem *item = view->currentItem();
    return item ? item->data(ShelfCodeRole).toString() : QString();
}

void DeskPanel::refreshShelf()
{
    const auto fill = [this](QListWidget *view, const QStringList &codes) {
        // Read before the list is cleared, which drops the current item.
        const QString current = shelfCode(view);
        view->clear();
        for (const QString &code : codes) {
            // Before a database is given the name is left empty; readCodesFrom and the first
            // showBeside fill the list again with names.
            const std::optional<CodeFacts> facts = LookUpCode(m_database, code);
            QString text = icd::InsertCodeDot(code) + u' ' + (facts ? facts->name : QString());
            // The star marks starred codes only in the recent list, since every code in the
            // favourites list is starred.
            if (m_shelf.isFavourite(code) && view == m_recentView)
                text.prepend(QStringLiteral("★"));
            auto *item = new QListWidgetItem(text, view);
            item->setData(ShelfCodeRole, code);
            // A code no longer on the shelf leaves the list with nothing selected.
            if (code == current)
                view->setCurrentItem(item);
        }
    };
    fill(m_recentView, m_shelf.recent());
    fill(m_favouriteView, m_shelf.favourites());
}

void DeskPanel::moveCurrent(int by)
{
    const int row = m_visitView->currentIndex().row();
    // With no current row, or a move past either end, the model refuses and the selection stays
    // where it was.
    if (m_visit.move(row, row + by))
        m_visitView->setCurrentIndex(m_visit.index(row + by));
}

void DeskPanel::removeCurrent()
{
    const int row = m_visitView->currentIndex().row();
    // Out-of-range rows, such as -1 with nothing selected, are ignored by the model.
    m_visit.remove(row);
    // Keeps the selection at the same row or the new last one: removing row 2 of 3 leaves two rows
    // and selects row 1.
    if (m_visit.rowCount() > 0)
        m_visitView->setCurrentIndex(m_visit.index(std::min(row, m_visit.rowCount() - 1)));
}

void DeskPanel::say(const QString &message)
{
    m_status->setText(message);
}

QString DeskPanel::saying() const
{
    return m_status->text();
}

void DeskPanel::showBeside(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    // Falls back to the primary screen when the window has none yet.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen->availableGeometry();
    // At least 520 high but never taller than the screen's free area: a 400-high window on a
    // 900-high area gives 520.
    const int height = std::min(std::max(frame.height(), 520), room.height());
    int x = frame.right() + Gap;
    // Moves to the left only when the right side overflows and the left side fits: with free area
    // 0 to 1919, frame right 1800 and frame left 600, the right side gives 1802, which overflows,
    // so x becomes 318.
    if (x + PanelWidth > room.right() && frame.left() - Gap - PanelWidth >= room.left())
        x = frame.left() - Gap - PanelWidth;
    // The max keeps the upper bound at or above the lower one when the screen is narrower than the
    // panel.
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() - PanelWidth));
    // Aligns with the window's top, raised as far as needed for the whole height to fit.
    const int y = std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - height));
    // A panel already visible keeps the place it has, even if the user moved it.
    if (!isVisible()) {
        setGeometry(x, y, PanelWidth, height);
        // The names come from the database, open by now.
        refreshShelf();
    }
    show();
}

void DeskPanel::readCodesFrom(const CodeDatabase &database)
{
    // Only the address is kept; the lists are filled again so the codes get their names.
    m_database = &database;
    refreshShelf();
}
