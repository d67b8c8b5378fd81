#include "search/searchwindowaids.h"

#include "gui/computedtooltip.h"
#include "gui/imagebutton.h"
#include "gui/picturetips.h"
#include "gui/radiogroup.h"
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

QString footerCodeTip(const SearchWindow &form)
{
    QStringList parts;
    const QString typed = Icd9CodeTip(form.icd9CodeField()->text());
    if (!typed.isEmpty())
        parts << typed;
    const QString mapped = MappedIcd9Tip(form.footerCode()->text());
    if (!mapped.isEmpty())
        parts << mapped;
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace

void AddSearchWindowAids(SearchWindow &form)
{
    auto *cells = new ResultCellDelegate(form.resultGrid());
    form.resultGrid()->setItemDelegate(cells);
    QObject::connect(form.resultModel(), &QAbstractItemModel::modelReset, cells,
                     [&form, cells] { cells->newResult(WordsSearchedFor(form.criteria())); });
    setSelectionColours(form.resultGrid());
    new ResultGridControl(form.resultGrid(), form.resultModel(), !form.handOffButton()->isHidden());

    QObject::connect(new QShortcut(Qt::Key_Escape, &form), &QShortcut::activated, &form,
                     [&form] { ClearSearchWindow(form); });

    SetComputedToolTip(form.icd9CodeField(), [&form] { return Icd9CodeTip(form.icd9CodeField()->text()); });
    SetComputedToolTip(form.footerCode(), [&form] { return footerCodeTip(form); });

    form.searchButton()->setToolTip(PictureTip::Search);
    form.closeButton()->setToolTip(PictureTip::Close);
    form.handOffButton()->setToolTip(PictureTip::HandOff);
}

void ClearSearchWindow(SearchWindow &form)
{
    for (QLineEdit *field : {form.codePrefixField(), form.icd9CodeField(), form.chineseWordsField(),
                             form.icd9WordsField(), form.englishWordsField()})
        field->clear();
    for (RadioGroup *group : {form.sexGroup(), form.sideGroup(), form.careEpisodeGroup(), form.bodyPartGroup(),
                              form.injuryKindGroup(), form.mostSpecificGroup(), form.dominantSideGroup()})
        group->setItemIndex(0);
    form.resultModel()->close();
    form.codePrefixField()->setFocus();
}
