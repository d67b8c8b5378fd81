/*
 * Runs the quick search from a single line and shows its hits in a grid of its own. The
 * constructor builds that grid on the criteria grid's parent with the same geometry, so showGrid
 * swaps the two by visibility alone. Typing reaches runSearch through the follower; Enter or Down
 * either run it at once or move into the grid. Each reset of the criteria results puts their grid
 * back and, when they are empty, offerForEmptyResult asks the quick search for the same words and
 * shows a button that acceptOffer turns into a quick search.
 */
#include "search/quicksearchline.h"

#include "core/error.h"
#include "db/codedatabase.h"
#include "gui/inputmethod.h"
#include "gui/titles.h"
#include "gui/windowstyle.h"
#include "quicksearch/quicksearchservice.h"
#include "search/quickhitmodel.h"
#include "search/searchfollower.h"
#include "search/searchresultmodel.h"
#include "search/searchsummary.h"
#include "search/searchwindow.h"
#include "search/searchwindowlayout.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>


namespace L = SearchWindowLayout;

namespace {

// How many hits the offer over an empty criteria result names.
constexpr int offeredHits = 3;

} // namespace

QuickSearchLine::QuickSearchLine(SearchWindow &window, QuickSearchService &service)
    : QObject(&window)
    , m_window(window)
    , m_service(service)
{
    window.setFixedSize(L::QuickClientSize);
    // A Tab key is not enough to reach the line.
    QFrame *panel = NewRaisedPanel(&window, L::QuickPanel);
    m_field = NewField(panel, L::QuickField);
    m_field->setPlaceholderText(QStringLiteral("快速搜尋：代碼、中英文、俗名、縮寫、錯字… (Ctrl+F)"));
    // Reached by a click or Ctrl+F: the criteria keep their Tab order.
    m_field->setFocusPolicy(Qt::ClickFocus);
    // Asking for phonetic input lets the line take Chinese words as typed.
    AskForPhoneticInput(m_field);
    m_field->installEventFilter(this);

    // The quick grid copies the criteria grid's place, fonts and row height, so switching between
    // them moves nothing on screen.
    QTableView *fieldsGrid = window.resultGrid();
    m_model = new QuickHitModel(this);
    m_grid = new QTableView(fieldsGrid->parentWidget());
    m_grid->setGeometry(fieldsGrid->geometry());
    m_grid->setModel(m_model);
    m_grid->setFont(fieldsGrid->font());
    m_grid->horizontalHeader()->setFont(fieldsGrid->horizontalHeader()->font());
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setDefaultSectionSize(fieldsGrid->verticalHeader()->defaultSectionSize());
    m_grid->verticalHeader()->hide();
    // Each column is sized in widths of the digit 0 plus 4 pixels: a column of 10 characters with
    // an 8-pixel 0 gets 84 pixels.
    const int charWidth = QFontMetrics(m_grid->font()).horizontalAdvance(u'0');
    const int columnChars[] = {L::CodeColumnChars, L::ChineseColumnChars, L::QuickHowColumnChars,
                               L::EnglishColumnChars};
    for (int column = 0; column < QuickHitModel::ColumnCount; ++column)
        m_grid->setColumnWidth(column, columnChars[column] * charWidth + 4);
    m_grid->hide();
    // Moving through the hits shows each current hit in the window's footer.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrentRow(); });

    // The message lies on the quick grid's viewport and lets mouse events through to the grid
    // below it.
    m_message = new QLabel(m_grid->viewport());
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_message->hide();

    // The offer lies on the criteria grid's viewport, which is the grid showing when the criteria
    // find nothing.
    m_offer = new QPushButton(fieldsGrid->viewport());
    m_offer->setFocusPolicy(Qt::NoFocus);
    m_offer->hide();
    connect(m_offer, &QPushButton::clicked, this, &QuickSearchLine::acceptOffer);

    auto *find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), &window);
    find->setContext(Qt::WindowShortcut);
    // Ctrl+F takes up a visible offer instead of only focusing the line.
    connect(find, &QShortcut::activated, this, [this] {
        if (m_offer->isVisible())
            acceptOffer();
        else
            focusLine();
    });

    // Results follow typing as the criteria's do.
    m_follower = new SearchFollower({m_field}, {}, m_model, [this] { runSearch(); }, this);

    // A search by the criteria brings their grid back.
    connect(window.resultModel(), &QAbstractItemModel::modelReset, this, [this] {
        // Any new criteria result hides the quick grid; offerForEmptyResult then decides whether
        // an offer goes with it.
        showGrid(false);
        offerForEmptyResult();
    });
    // Built from now on, so that it is ready for the first key.
    m_service.prepare(m_window.database().address(), m_window.database().generation());
}

// Gives the line focus with its text selected, so the next key replaces the last query.
void QuickSearchLine::focusLine()
{
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void QuickSearchLine::runSearch()
{
    const QString query = m_field->text();
    // A blank query clears the hits, gives the window back to the criteria grid and drops the
    // count from the caption.
    if (query.trimmed().isEmpty()) {
        m_model->setHits({});
        showGrid(false);
        m_window.setWindowTitle(CodeSearchTitle);
        return;
    }
    QString problem;
    try {
        // Asks the service for the search built on the database's current address and generation,
        // then runs the query for up to ShownHits hits.
        m_model->setHits(m_service.search(m_window.database().address(), m_window.database().generation())->find(query, ShownHits));
    } catch (const icd::Error &error) {
        m_model->setHits({});
        // The error's message is shown in the empty grid in place of the "not found" text.
        problem = error.message();
    }
    showGrid(true);
    const int rows = m_model->rowCount();
    m_window.setWindowTitle(CodeSearchTitle + QStringLiteral("　") + RowCountText(rows));
    if (rows > 0) {
        // Making the first row current also fills the footer through the currentRowChanged
        // connection.
        m_grid->setCurrentIndex(m_model->index(0, 0));
        m_grid->scrollToTop();
        m_message->hide();
    } else {
        // The query is cut to 100 characters so that a long paste does not fill the grid.
        m_message->setText(problem.isEmpty() ? QStringLiteral("快速搜尋沒有找到「%1」").arg(query.trimmed().left(100))
                                             : problem);
        // Placed now rather than in the constructor, because the grid has only just been shown and
        // its viewport size counts only from then.
        m_message->setGeometry(m_grid->viewport()->rect().adjusted(8, 8, -8, -8));
        m_message->show();
        // No row is current here, so this clears the footer of the last hit shown.
        showCurrentRow();
    }
}

void QuickSearchLine::showGrid(bool quick)
{
    // A visible offer would sit over the criteria grid only, so it goes when the quick grid takes
    // over.
    if (quick)
        m_offer->hide();
    m_grid->setVisible(quick);
    m_window.resultGrid()->setVisible(!quick);
    if (quick)
        m_grid->raise();
}

void QuickSearchLine::showCurrentRow()
{
    const int row = m_grid->currentIndex().row();
    const bool any = row >= 0 && row < m_model->rowCount();
    // Without a valid current row a default-constructed hit fills the footer.
    const quick::QuickHit hit = any ? m_model->hits().at(row) : quick::QuickHit();
    m_window.footerCode()->setText(hit.code);
    m_window.footerChineseName()->setText(hit.chineseName);
    m_window.footerEnglishName()->setText(hit.englishName);
}

QString QuickSearchLine::criteriaWords() const
{
    // Joins the trimmed, non-empty criteria texts with spaces: a code prefix "J45" and Chinese
    // words "氣喘" give "J45 氣喘".
    QStringList words;
    for (const QLineEdit *field : {m_window.codePrefixField(), m_window.chineseWordsField(),
                                   m_window.icd9WordsField(), m_window.englishWordsField()}) {
        if (!field->text().trimmed().isEmpty())
            words << field->text().trimmed();
    }
    return words.join(u' ');
}

void QuickSearchLine::offerForEmptyResult()
{
    m_offer->hide();
    const SearchResultModel *results = m_window.resultModel();
    // An offer needs a search that ran and found no row; a closed result, as before any search,
    // gets none.
    if (!results->isOpen() || results->rowCount() > 0)
        return;
    // Kept for acceptOffer, so that the offer searches the words it was made from even if the
    // criteria change later.
    m_offerWords = criteriaWords();
    if (m_offerWords.isEmpty())
        return;
    QList<quick::QuickHit> hits;
    try {
        hits = m_service.search(m_window.database().address(), m_window.database().generation())->find(m_offerWords, offeredHits);
    } catch (const icd::Error &) {
        return; // the line reports it when used
    }
    if (hits.isEmpty())
        return;
    QStringList shown;
    for (const quick::QuickHit &hit : std::as_const(hits))
        shown << hit.code + u' ' + hit.chineseName.left(16);
    m_offer->setText(QStringLiteral("快速搜尋找到：%1…（Ctrl+F 或點此）").arg(shown.join(QStringLiteral("、"))));
    const QRect area = m_window.resultGrid()->viewport()->rect();
    // Spans the viewport's width along its bottom, 8 pixels inside each edge.
    m_offer->setGeometry(8, area.height() - L::QuickOfferHeight - 8, area.width() - 16, L::QuickOfferHeight);
    m_offer->show();
}

void QuickSearchLine::acceptOffer()
{
    // runSearch is called at once, so the grid is filled before focus moves into it.
    m_field->setText(m_offerWords);
    runSearch();
    m_grid->setFocus(Qt::OtherFocusReason);
}

bool QuickSearchLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            // A pending search or a hidden grid means the grid does not yet hold hits for the text
            // as it stands, so the search runs now before focus can move.
            if (m_follower->isWaiting() || !m_grid->isVisible())
                runSearch();
            if (m_model->rowCount() > 0)
                m_grid->setFocus(Qt::OtherFocusReason);
            // The key is consumed even when nothing was found, so the line keeps the focus and the
            // line edit does not act on Enter or Down.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
