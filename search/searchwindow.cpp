/*
 * Builds the code search window and runs its searches. The constructor lays out the criteria
 * fields and radio groups, the result grid and the footer. It then hands criterion changes to a
 * SearchFollower that calls runSearch, and asks the index service to start preparing the code
 * index. runSearch reads criteria(), composes a search and opens the result model on the index;
 * showCurrentRow copies the grid's current row into the row indicator and the footer labels. Enter
 * in any criterion control or in the grid runs a search through eventFilter, and the three picture
 * buttons share onPictureReleased.
 */
#include "search/searchwindow.h"

#include "gui/guarded.h"

#include "gui/artwork.h"
#include "gui/codehandoff.h"
#include "gui/imagebutton.h"
#include "gui/inputmethod.h"
#include "gui/radiogroup.h"
#include "gui/titles.h"
#include "gui/windowstyle.h"
#include "search/resultrowactions.h"
#include "db/codedatabase.h"
#include "search/codeindexservice.h"
#include "search/resultstatus.h"
#include "search/rowindicator.h"
#include "search/searchfollower.h"
#include "search/searchresultmodel.h"
#include "search/searchcompose.h"
#include "search/quicksearchline.h"
#include "search/searchwindowaids.h"
#include "search/searchwindowlayout.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>


namespace L = SearchWindowLayout;

namespace {

// A criterion field, typed with the phonetic input method, as long as any
// field may be (TextFieldLimit).
QLineEdit *field(QWidget *parent, const QRect &geometry)
{
    QLineEdit *edit = NewField(parent, geometry);
    AskForPhoneticInput(edit);
    return edit;
}

RadioGroup *radioGroup(QWidget *parent, const QString &caption, const QStringList &items, int columns,
                       const QRect &geometry)
{
    auto *group = new RadioGroup(caption, items, columns, parent);
    group->setGeometry(geometry);
    return group;
}

} // namespace

SearchWindow::SearchWindow(const CodeDatabase &database, CodeIndexService &codeIndex, const MessageSink &messages,
                           QWidget *parent)
    : ModuleWindow(Module::CodeSearch, CodeSearchTitle, L::ClientSize, messages, parent)
    , m_database(database)
    , m_codeIndex(codeIndex)
{
    setFont(MingFont(L::WindowFontHeight));
    SetTextColour(this, Navy);

    // The criteria and footer panels sit inside the body panel, so all three are built before
    // their contents.
    m_body = NewRaisedPanel(this, L::Body);
    m_criteriaPanel = NewRaisedPanel(m_body, L::CriteriaPanel);
    m_footerPanel = NewRaisedPanel(m_body, L::FooterPanel);
    // The build order matters: buildFooter connects the search and close buttons made in
    // buildCriteria, and setKeyboardOrder chains the fields, groups and grid that the earlier
    // steps create.
    buildCriteria();
    buildGrid();
    buildFooter();
    setKeyboardOrder();
    m_codePrefixField->setFocus();
    // With no consultation window to receive a code, the hand-off button is hidden; this must come
    // before AddSearchWindowAids, which reads whether the button is hidden.
    if (!FindConsultationWindow())
        m_handOffButton->hide();
    AddSearchWindowAids(*this);

    // Results follow the criteria. The index is built on its own thread from
    // now on, so that it is ready when the first search needs it.
    new SearchFollower(
        {m_codePrefixField, m_icd9CodeField, m_chineseWordsField, m_icd9WordsField, m_englishWordsField},
        {m_sexGroup, m_sideGroup, m_dominantSideGroup, m_bodyPartGroup, m_injuryKindGroup, m_mostSpecificGroup,
         m_careEpisodeGroup},
        m_resultModel, [this] { Guarded(this->messages(), [this] { runSearch(); }); }, this);
    // ResultStatus gets the criteria through a callback, so it reads the fields as they stand when
    // it asks, not as they were at construction.
    new ResultStatus(this, CodeSearchTitle, m_resultGrid, m_resultModel, [this] { return criteria(); });
    // Preparation is keyed by the database's address and generation, and runSearch asks for the
    // index with the same pair.
    m_codeIndex.prepare(m_database.address(), m_database.generation());
}

SearchWindow::SearchWindow(const CodeDatabase &database, CodeIndexService &codeIndex, const MessageSink &messages,
                           QuickSearchService &quickSearch, QWidget *parent)
    : SearchWindow(database, codeIndex, messages, parent)
{
    // The delegated constructor has already built the whole window; without this constructor
    // m_quickSearchLine stays null.
    m_quickSearchLine = new QuickSearchLine(*this, quickSearch);
}

void SearchWindow::buildCriteria()
{
    m_codePrefixLabel = NewLabel(m_criteriaPanel, QStringLiteral("ICD10碼"), L::CodePrefixLabel);
    m_codePrefixField = field(m_criteriaPanel, L::CodePrefixField);
    m_icd9CodeLabel = NewLabel(m_criteriaPanel, QStringLiteral("ICD9碼"), L::Icd9CodeLabel);
    m_icd9CodeField = field(m_criteriaPanel, L::Icd9CodeField);
    m_chineseWordsLabel = NewLabel(m_criteriaPanel, QStringLiteral("ICD10中文名稱"), L::ChineseWordsLabel);
    m_chineseWordsField = field(m_criteriaPanel, L::ChineseWordsField);
    m_icd9WordsLabel = NewLabel(m_criteriaPanel, QStringLiteral("ICD9名稱"), L::Icd9WordsLabel);
    m_icd9WordsField = field(m_criteriaPanel, L::Icd9WordsField);
    m_englishWordsLabel = NewLabel(m_criteriaPanel, QStringLiteral("ICD10英文名稱"), L::EnglishWordsLabel);
    m_englishWordsField = field(m_criteriaPanel, L::EnglishWordsField);

    m_searchButton = NewGlyphButton(m_criteriaPanel, L::SearchButton, Glyph::Magnifier, ButtonColor::Green);
    m_closeButton = NewGlyphButton(m_criteriaPanel, L::CloseButton, Glyph::Cross, ButtonColor::Red);

    m_mostSpecificGroup = radioGroup(m_criteriaPanel, QStringLiteral("最細碼"), MostSpecificItems,
                                     L::MostSpecificGroupColumns, L::MostSpecificGroup);
    m_sexGroup = radioGroup(m_criteriaPanel, QStringLiteral("性別專用"), SexItems, L::SexGroupColumns, L::SexGroup);
    m_sideGroup = radioGroup(m_criteriaPanel, QStringLiteral("左右側位"), SideItems, L::SideGroupColumns, L::SideGroup);
    m_dominantSideGroup = radioGroup(m_criteriaPanel, QStringLiteral("慣用側"), DominantSideItems,
                                     L::DominantSideGroupColumns, L::DominantSideGroup);
    m_bodyPartGroup = radioGroup(m_criteriaPanel, QStringLiteral("身體部位"), BodyPartItems, L::BodyPartGroupColumns,
                                 L::BodyPartGroup);
    m_injuryKindGroup = radioGroup(m_criteriaPanel, QStringLiteral("傷病類別"), InjuryKindItems,
                                   L::InjuryKindGroupColumns, L::InjuryKindGroup);
    // Only the injury-kind group sets its own item font height.
    m_injuryKindGroup->setItemFont(MingFont(L::InjuryKindItemFontHeight));
    m_careEpisodeGroup = radioGroup(m_criteriaPanel, QStringLiteral("照護病程"), CareEpisodeItems,
                                    L::CareEpisodeGroupColumns, L::CareEpisodeGroup);
}

void SearchWindow::buildGrid()
{
    // The model is parented to the window rather than the grid; setModel must run before the
    // selection-model connection below, since the grid makes its selection model there.
    m_resultModel = new SearchResultModel(this);
    m_resultGrid = new QTableView(m_body);
    m_resultGrid->setGeometry(L::ResultGrid);
    // The row indicator replaces the grid's vertical header and is told the current row by
    // showCurrentRow.
    m_indicator = new RowIndicator(m_resultGrid);
    m_resultGrid->setVerticalHeader(m_indicator);
    m_resultGrid->setModel(m_resultModel);
    m_resultGrid->setFont(MingFont(L::GridCellFontHeight));
    // Rows are read-only and selected whole, one at a time, to match the footer's single current
    // row.
    m_resultGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_resultGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_resultGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_resultGrid->setTabKeyNavigation(true);
    m_resultGrid->setShowGrid(true);
    m_resultGrid->setWordWrap(false);
    m_resultGrid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView *titles = m_resultGrid->horizontalHeader();
    titles->setFont(MingFont(L::GridTitleFontHeight));
    titles->setSectionsMovable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    // Column widths are counted in digit widths: with a '0' 8 pixels wide, a 10-character column
    // gets 10 × 8 + 4 = 84 pixels.
    const int charWidth = QFontMetrics(m_resultGrid->font()).horizontalAdvance(u'0');
    const int columnChars[] = {L::CodeColumnChars, L::ChineseColumnChars, L::EnglishColumnChars};
    for (int column = 0; column < 3; ++column)
        m_resultGrid->setColumnWidth(column, columnChars[column] * charWidth + 4);
    // Row height is the font's line height plus 4 pixels, e.g. 16 + 4 = 20.
    m_indicator->setDefaultSectionSize(QFontMetrics(m_resultGrid->font()).height() + 4);

    // A changed current row and a model reset both refresh the indicator and the footer, so
    // closing or replacing the result updates them too.
    connect(m_resultGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrentRow(); });
    connect(m_resultModel, &QAbstractItemModel::modelReset, this, [this] { showCurrentRow(); });
}

void SearchWindow::buildFooter()
{
    m_footerCode = NewLabel(m_footerPanel, {}, L::FooterCode);
    m_footerChineseName = NewLabel(m_footerPanel, {}, L::FooterChineseName);
    m_footerEnglishName = NewLabel(m_footerPanel, {}, L::FooterEnglishName);
    for (QLabel *text : {m_footerCode, m_footerChineseName, m_footerEnglishName})
        text->setTextFormat(Qt::PlainText); // names hold "<" and "&"
    // Only the English name uses a serif Latin font; the style hint lets Qt pick another serif
    // face where Times New Roman is missing.
    QFont english(QStringLiteral("Times New Roman"));
    english.setStyleHint(QFont::Serif);
    english.setPixelSize(L::FooterEnglishNameFontHeight);
    m_footerEnglishName->setFont(english);
    m_handOffButton = NewGlyphButton(m_footerPanel, L::HandOffButton, Glyph::HandOff, ButtonColor::Red);

    // GuardedSlot wraps onPictureReleased with the window's message sink; the slot receives the
    // released button and dispatches on it.
    for (ImageButton *button : {m_searchButton, m_closeButton, m_handOffButton})
        connect(button, &ImageButton::released, this, GuardedSlot(messages(), this, &SearchWindow::onPictureReleased));
}

void SearchWindow::setKeyboardOrder()
{
    // Tab moves through the five text fields, then through every button of the radio groups in
    // this order (which differs from the build order), then to the grid.
    QList<QWidget *> order {m_codePrefixField, m_icd9CodeField, m_chineseWordsField, m_icd9WordsField,
                            m_englishWordsField};
    for (RadioGroup *group : {m_sexGroup, m_sideGroup, m_careEpisodeGroup, m_bodyPartGroup, m_injuryKindGroup,
                              m_mostSpecificGroup, m_dominantSideGroup}) {
        for (QRadioButton *button : group->buttons())
            order << button;
    }
    order << m_resultGrid;
    // Each control is chained to the next, e.g. order[0] to order[1]; Shift+Tab walks the chain
    // backward.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // The window sees every key before the control with the focus.
    for (QWidget *control : std::as_const(order))
        control->installEventFilter(this);
}

bool SearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Return and keypad Enter both count, from any control in the order, the grid included;
        // the search runs through Guarded with the window's message sink.
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Enter types no carriage return: in the grid it hands off.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & Qt::ControlModifier))
            Guarded(messages(), [this] { runSearch(); });
    }
    return ModuleWindow::eventFilter(watched, event); // the control still gets the key
}

void SearchWindow::onPictureReleased(ImageButton *picture)
{
    if (picture == m_searchButton) {
        runSearch();
    } else if (picture == m_closeButton) {
        close();
    } else if (picture == m_handOffButton) {
        // The grid's current row is -1 when nothing is current; WhenAbsent::StaySilent governs
        // what HandOffResultRow does in that case.
        HandOffResultRow(this, m_database, *m_resultModel, m_resultGrid->currentIndex().row(), WhenAbsent::StaySilent);
    }
}

SearchCriteria SearchWindow::criteria() const
{
    // The text is taken raw and untrimmed, and each group gives the index of its selected item.
    SearchCriteria c;
    c.codePrefix = m_codePrefixField->text();
    c.chineseWords = m_chineseWordsField->text();
    c.englishWords = m_englishWordsField->text();
    c.icd9Code = m_icd9CodeField->text();
    c.icd9Words = m_icd9WordsField->text();
    c.sex = m_sexGroup->itemIndex();
    c.side = m_sideGroup->itemIndex();
    c.dominantSide = m_dominantSideGroup->itemIndex();
    c.bodyPart = m_bodyPartGroup->itemIndex();
    c.injuryKind = m_injuryKindGroup->itemIndex();
    c.mostSpecific = m_mostSpecificGroup->itemIndex();
    c.careEpisode = m_careEpisodeGroup->itemIndex();
    return c;
}

void SearchWindow::runSearch()
{
    // The old result is closed first, so an empty criterion set, or a composition that throws,
    // leaves the grid empty instead of showing stale rows.
    m_resultModel->close();
    const ComposedSearch search = ComposeSearch(criteria());
    // When no criterion is set, no statement is run and the grid stays empty.
    if (search.isEmpty())
        return;
    m_resultModel->open(m_codeIndex.index(m_database.address(), m_database.generation()), search);
    // Making the first row current fires currentRowChanged, which fills the footer from that row.
    if (m_resultModel->rowCount() > 0)
        m_resultGrid->setCurrentIndex(m_resultModel->index(0, 0));
}

void SearchWindow::showCurrentRow()
{
    const int row = m_resultGrid->currentIndex().row();
    m_indicator->setCurrentRow(row);
    // The labels are filled by column name, so header sections the user has moved do not change
    // which field each label shows.
    m_footerCode->setText(m_resultModel->text(row, QStringLiteral("ICD10_NO")));
    m_footerChineseName->setText(m_resultModel->text(row, QStringLiteral("ICD10_CNAME")));
    m_footerEnglishName->setText(m_resultModel->text(row, QStringLiteral("ICD10_ENAME")));
}
