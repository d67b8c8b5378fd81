/*
 * Builds the code search window and runs its search cycle. The constructor makes three raised
 * panels, then fills the criteria panel with five text fields and seven radio groups, the grid
 * with a SearchResultModel, and the footer with three labels and the hand-off picture. criteria()
 * reads every field and group into one SearchCriteria. Button1Click closes the model, composes a
 * statement from those criteria, reopens the model and makes row 0 current. A change of current
 * row or a model reset calls showCurrentRow, which copies that row's code and both names into the
 * footer. Enter in a listed control, the magnifier picture and the SearchFollower's callback all
 * end in Button1Click.
 */
#include "search/tform5.h"

#include "gui/artwork.h"
#include "gui/codehandoff.h"
#include "gui/imagebutton.h"
#include "gui/inputmethod.h"
#include "gui/radiogroup.h"
#include "gui/titles.h"
#include "gui/windowstyle.h"
#include "search/resultrowactions.h"
#include "search/codeindex.h"
#include "search/resultstatus.h"
#include "search/rowindicator.h"
#include "search/searchfollower.h"
#include "search/searchresultmodel.h"
#include "search/searchstatement.h"
#include "search/searchwindowaids.h"
#include "search/tform5layout.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include <limits>

namespace L = Form5Layout;

namespace {

// A criterion field: any length of text, typed with the phonetic input
// method.
QLineEdit *field(QWidget *parent, const QRect &geometry)
{
    QLineEdit *edit = NewField(parent, geometry);
    edit->setMaxLength(std::numeric_limits<int>::max());
    AskForPhoneticInput(edit);
    return edit;
}

// Makes a radio group with the caption and items laid out in the given number of columns, and
// places it at geometry inside parent.
RadioGroup *radioGroup(QWidget *parent, const QString &caption, const QStringList &items, int columns,
                       const QRect &geometry)
{
    auto *group = new RadioGroup(caption, items, columns, parent);
    group->setGeometry(geometry);
    return group;
}

} // namespace

// The order of steps matters. The panels must exist before the builders place widgets in them.
// buildFooter connects Image1 and Image13, so buildCriteria must run first. setKeyboardOrder needs
// every field, group and the grid to exist already.
TForm5::TForm5(QWidget *parent)
    : ModuleWindow(Module::CodeSearch, CodeSearchTitle, L::ClientSize, parent)
{
    setFont(MingFont(L::WindowFontHeight));
    SetTextColour(this, Navy);

    // Panel3 (criteria) and Panel2 (footer) are children of Panel1, so their rectangles are
    // measured from Panel1.
    Panel1 = NewRaisedPanel(this, L::Panel1);
    Panel3 = NewRaisedPanel(Panel1, L::Panel3);
    Panel2 = NewRaisedPanel(Panel1, L::Panel2);
    buildCriteria();
    buildGrid();
    buildFooter();
    setKeyboardOrder();
    // Edit2 is the ICD10 code field, so the window opens ready for a code prefix.
    Edit2->setFocus();
    // Hides the hand-off picture when no consultation window is found. It runs after buildFooter
    // has created Image18.
    FormCreate();
    AddSearchWindowAids(*this);

    // Results follow the criteria. The index is built on its own thread from
    // now on, so that it is ready when the first search needs it.
    new SearchFollower({Edit2, Edit1, Edit3, Edit5, Edit4},
                       {RadioGroup1, RadioGroup2, RadioGroup7, RadioGroup4, RadioGroup5, RadioGroup6, RadioGroup3},
                       ADOQuery1, [this] { Button1Click(); }, this);
    // The lambda reads the criteria each time it is called, so ResultStatus always sees the fields
    // as they are then.
    new ResultStatus(this, CodeSearchTitle, DBGrid1, ADOQuery1, [this] { return criteria(); });
    PrepareCodeIndex();
}

void TForm5::buildCriteria()
{
    // Each field is named by its own number, not its label's: Edit2 holds the ICD10 code, Edit1
    // the ICD9 code, Edit3 the ICD10 Chinese name, Edit5 the ICD9 name and Edit4 the ICD10 English
    // name.
    Label2 = NewLabel(Panel3, QStringLiteral("ICD10碼"), L::Label2);
    Edit2 = field(Panel3, L::Edit2);
    Label1 = NewLabel(Panel3, QStringLiteral("ICD9碼"), L::Label1);
    Edit1 = field(Panel3, L::Edit1);
    Label3 = NewLabel(Panel3, QStringLiteral("ICD10中文名稱"), L::Label3);
    Edit3 = field(Panel3, L::Edit3);
    Label5 = NewLabel(Panel3, QStringLiteral("ICD9名稱"), L::Label5);
    Edit5 = field(Panel3, L::Edit5);
    Label4 = NewLabel(Panel3, QStringLiteral("ICD10英文名稱"), L::Label4);
    Edit4 = field(Panel3, L::Edit4);

    // The green magnifier searches and the red cross closes the window. buildFooter routes both
    // through Image13MouseUp.
    Image1 = NewGlyphButton(Panel3, L::Image1, Glyph::Magnifier, ButtonColor::Green);
    Image13 = NewGlyphButton(Panel3, L::Image13, Glyph::Cross, ButtonColor::Red);

    // The groups are numbered apart from their places on screen. criteria() and the SearchFollower
    // list each group by its number, so a new group must be added to both.
    RadioGroup6 = radioGroup(Panel3, QStringLiteral("最細碼"), MostSpecificItems, L::RadioGroup6Columns,
                             L::RadioGroup6);
    RadioGroup1 = radioGroup(Panel3, QStringLiteral("性別專用"), SexItems, L::RadioGroup1Columns, L::RadioGroup1);
    RadioGroup2 = radioGroup(Panel3, QStringLiteral("左右側位"), SideItems, L::RadioGroup2Columns, L::RadioGroup2);
    RadioGroup7 = radioGroup(Panel3, QStringLiteral("慣用側"), DominantSideItems, L::RadioGroup7Columns,
                             L::RadioGroup7);
    RadioGroup4 = radioGroup(Panel3, QStringLiteral("身體部位"), BodyPartItems, L::RadioGroup4Columns,
                             L::RadioGroup4);
    RadioGroup5 = radioGroup(Panel3, QStringLiteral("傷病類別"), InjuryKindItems, L::RadioGroup5Columns,
                             L::RadioGroup5);
    // Only the injury-kind group uses the smaller item font, which fits its longer items into its
    // two columns.
    RadioGroup5->setItemFont(MingFont(L::RadioGroup5ItemFontHeight));
    RadioGroup3 = radioGroup(Panel3, QStringLiteral("照護病程"), CareEpisodeItems, L::RadioGroup3Columns,
                             L::RadioGroup3);
}

void TForm5::buildGrid()
{
    // The model's parent is the window, not the grid, so it lives exactly as long as the window
    // does.
    ADOQuery1 = new SearchResultModel(this);
    DBGrid1 = new QTableView(Panel1);
    DBGrid1->setGeometry(L::DBGrid1);
    // Replaces the grid's row header with the indicator. showCurrentRow tells it which row to
    // mark.
    m_indicator = new RowIndicator(DBGrid1);
    DBGrid1->setVerticalHeader(m_indicator);
    DBGrid1->setModel(ADOQuery1);
    DBGrid1->setFont(MingFont(L::GridCellFontHeight));
    // The grid is read-only, and a click selects exactly one whole row.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves between the grid's cells instead of leaving the grid.
    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->setShowGrid(true);
    DBGrid1->setWordWrap(false);
    DBGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView *titles = DBGrid1->horizontalHeader();
    titles->setFont(MingFont(L::GridTitleFontHeight));
    titles->setSectionsMovable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    // Column widths follow the cell font. For example, if '0' is 7 px wide, the code column is 7 ×
    // 7 + 4 = 53 px and the Chinese column is 48 × 7 + 4 = 340 px.
    const int charWidth = QFontMetrics(DBGrid1->font()).horizontalAdvance(u'0');
    const int columnChars[] = {L::CodeColumnChars, L::ChineseColumnChars, L::EnglishColumnChars};
    // Sets the first three columns, in the order code, Chinese name, English name.
    for (int column = 0; column < 3; ++column)
        DBGrid1->setColumnWidth(column, columnChars[column] * charWidth + 4);
    // Each row is the font's line height plus 4 px.
    m_indicator->setDefaultSectionSize(QFontMetrics(DBGrid1->font()).height() + 4);

    // selectionModel() exists only after setModel, so this connection must come after the model is
    // set.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrentRow(); });
    // After a new search the grid's current index may not have changed, so a reset alone must also
    // refresh the footer.
    connect(ADOQuery1, &QAbstractItemModel::modelReset, this, [this] { showCurrentRow(); });
}

void TForm5::buildFooter()
{
    // The footer labels start empty. showCurrentRow fills them with the code, the Chinese name and
    // the English name, in that order.
    DBText1 = NewLabel(Panel2, {}, L::DBText1);
    DBText2 = NewLabel(Panel2, {}, L::DBText2);
    DBText3 = NewLabel(Panel2, {}, L::DBText3);
    for (QLabel *text : {DBText1, DBText2, DBText3})
        text->setTextFormat(Qt::PlainText); // names hold "<" and "&"
    // The English name gets a serif face at its own smaller height. The style hint picks some
    // serif if that family is missing.
    QFont english(QStringLiteral("Times New Roman"));
    english.setStyleHint(QFont::Serif);
    english.setPixelSize(L::DBText3FontHeight);
    DBText3->setFont(english);
    Image18 = NewGlyphButton(Panel2, L::Image18, Glyph::HandOff, ButtonColor::Red);

    // All three pictures share one slot, which tells them apart by the pointer each one passes.
    for (ImageButton *button : {Image1, Image13, Image18})
        connect(button, &ImageButton::released, this, &TForm5::Image13MouseUp);
}

// Tab runs through the five fields, then through every radio button group by group in group-number
// order (not screen order), and then to the grid.
void TForm5::setKeyboardOrder()
{
    QList<QWidget *> order{Edit2, Edit1, Edit3, Edit5, Edit4};
    for (RadioGroup *group : {RadioGroup1, RadioGroup2, RadioGroup3, RadioGroup4, RadioGroup5, RadioGroup6,
                              RadioGroup7}) {
        for (QRadioButton *button : group->buttons())
            order << button;
    }
    order << DBGrid1;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // The window sees every key before the control with the focus.
    for (QWidget *control : std::as_const(order))
        control->installEventFilter(this);
}

void TForm5::FormCreate()
{
    if (!FindConsultationWindow())
        Image18->hide();
}

// Enter or Return without Ctrl starts a search. The event is not consumed, so the control still
// handles the key afterwards.
bool TForm5::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Enter types no carriage return: in the grid it hands off.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & Qt::ControlModifier))
            FormKeyPress(QChar(13));
    }
    return ModuleWindow::eventFilter(watched, event); // the control still gets the key
}

// Only a carriage return acts here; every other character is ignored.
void TForm5::FormKeyPress(QChar key)
{
    if (key == QChar(13))
        Button1Click();
}

void TForm5::Image13MouseUp(ImageButton *picture)
{
    if (picture == Image1) {
        Button1Click();
    } else if (picture == Image13) {
        close();
    } else if (picture == Image18) {
        // Hands off the grid's current row. Qt reports -1 when there is no current index.
        HandOffResultRow(this, *ADOQuery1, DBGrid1->currentIndex().row(), WhenAbsent::StaySilent);
    }
}

// The radio groups are stored by item index, not by their text, so reordering a group's items
// changes the criteria it sends.
SearchCriteria TForm5::criteria() const
{
    SearchCriteria c;
    c.codePrefix = Edit2->text();
    c.chineseWords = Edit3->text();
    c.englishWords = Edit4->text();
    c.icd9Code = Edit1->text();
    c.icd9Words = Edit5->text();
    c.sex = RadioGroup1->itemIndex();
    c.side = RadioGroup2->itemIndex();
    c.dominantSide = RadioGroup7->itemIndex();
    c.bodyPart = RadioGroup4->itemIndex();
    c.injuryKind = RadioGroup5->itemIndex();
    c.mostSpecific = RadioGroup6->itemIndex();
    c.careEpisode = RadioGroup3->itemIndex();
    return c;
}

void TForm5::Button1Click()
{
    // Closing first clears the old results even when the new criteria compose no statement.
    ADOQuery1->close();
    const SearchStatement statement = ComposeSearch(criteria());
    // With an empty statement the grid stays empty and nothing is run.
    if (statement.isEmpty())
        return;
    ADOQuery1->open(statement);
    // Making row 0 current fills the footer and the indicator straight away. With no rows there is
    // no current row.
    if (ADOQuery1->rowCount() > 0)
        DBGrid1->setCurrentIndex(ADOQuery1->index(0, 0));
}

void TForm5::showCurrentRow()
{
    // The row is -1 when the grid has no current index.
    const int row = DBGrid1->currentIndex().row();
    m_indicator->setCurrentRow(row);
    // Cells are read by field name, so the column order in the grid does not matter here.
    DBText1->setText(ADOQuery1->text(row, QStringLiteral("ICD10_NO")));
    DBText2->setText(ADOQuery1->text(row, QStringLiteral("ICD10_CNAME")));
    DBText3->setText(ADOQuery1->text(row, QStringLiteral("ICD10_ENAME")));
}
