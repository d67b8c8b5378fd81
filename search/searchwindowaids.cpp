/*
 * Adds the search window's extra behaviour from outside the class, using only its public
 * accessors. It adds a cell delegate that is given the searched words after each new result,
 * selection colours, grid helpers for keys and ICD-9 origin, Escape to clear the window, and
 * computed tool tips. ClearSearchWindow resets every criterion and closes the result.
 */
#include "search/searchwindowaids.h"

#include "gui/computedtooltip.h"
#include "gui/imagebutton.h"
#include "gui/picturetips.h"
#include "gui/radiogroup.h"
#include "search/fieldkeys.h"
#include "search/icd9rowtip.h"
#include "search/icd9tips.h"
#include "search/resultcelldelegate.h"
#include "search/resultgridcontrol.h"
#include "search/searchresultmodel.h"
#include "search/searchwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>

namespace {

// The selected row in white on navy, in and out of focus: the grey of a
// non-specific code and the searched words stay readable on it.
void setSelectionColours(QTableView *grid)
{
    QPalette colours = grid->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
        colours.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    grid->setPalette(colours);
}

QString footerCodeTip(const SearchWindow &window)
{
    // Joins the tip for the typed ICD-9 code and the tip for the ICD-9 codes mapped to the
    // footer's code with a blank line, leaving out either one when it is empty; when both are
    // empty the result is empty.
    QStringList parts;
    const QString typed = Icd9CodeTip(window.database(), window.icd9CodeField()->text());
    if (!typed.isEmpty())
        parts << typed;
    const QString mapped = MappedIcd9Tip(window.database(), window.footerCode()->text());
    if (!mapped.isEmpty())
        parts << mapped;
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace

void AddSearchWindowAids(SearchWindow &window)
{
    auto *cells = new ResultCellDelegate(window.database(), window.resultGrid());
    window.resultGrid()->setItemDelegate(cells);
    // On every model reset the delegate gets the words of the criteria as they stand at that
    // moment.
    QObject::connect(window.resultModel(), &QAbstractItemModel::modelReset, cells,
                     [&window, cells] { cells->newResult(WordsSearchedFor(window.criteria())); });
    setSelectionColours(window.resultGrid());
    // This must run after the constructor has hidden or kept the hand-off button, since the
    // button's visibility is taken only once, here.
    new ResultGridControl(window.resultGrid(), window.resultModel(), window.database(), !window.handOffButton()->isHidden());

    LeadDownIntoGrid({window.codePrefixField(), window.icd9CodeField(), window.chineseWordsField(),
                      window.icd9WordsField(), window.englishWordsField()},
                     window.resultGrid());
    ShowIcd9OriginOnRows(window.resultGrid(), window.database(), [&window] { return window.criteria(); });

    // Escape anywhere in the window clears it.
    QObject::connect(new QShortcut(Qt::Key_Escape, &window), &QShortcut::activated, &window,
                     [&window] { ClearSearchWindow(window); });

    SetComputedToolTip(window.icd9CodeField(), [&window] { return Icd9CodeTip(window.database(), window.icd9CodeField()->text()); });
    SetComputedToolTip(window.footerCode(), [&window] { return footerCodeTip(window); });

    window.searchButton()->setToolTip(PictureTip::Search);
    window.closeButton()->setToolTip(PictureTip::Close);
    window.handOffButton()->setToolTip(PictureTip::HandOff);
}

void ClearSearchWindow(SearchWindow &window)
{
    for (QLineEdit *field : {window.codePrefixField(), window.icd9CodeField(), window.chineseWordsField(),
                             window.icd9WordsField(), window.englishWordsField()})
        field->clear();
    for (RadioGroup *group : {window.sexGroup(), window.sideGroup(), window.careEpisodeGroup(), window.bodyPartGroup(),
                              window.injuryKindGroup(), window.mostSpecificGroup(), window.dominantSideGroup()})
        group->setItemIndex(0);
    // The model is closed directly, as runSearch does before composing.
    window.resultModel()->close();
    window.codePrefixField()->setFocus();
}
