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
#include "search/tform5.h"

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

QString footerCodeTip(const TForm5 &form)
{
    QStringList parts;
    const QString typed = Icd9CodeTip(form.Edit1->text());
    if (!typed.isEmpty())
        parts << typed;
    const QString mapped = MappedIcd9Tip(form.DBText1->text());
    if (!mapped.isEmpty())
        parts << mapped;
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace

void AddSearchWindowAids(TForm5 &form)
{
    auto *cells = new ResultCellDelegate(form.DBGrid1);
    form.DBGrid1->setItemDelegate(cells);
    QObject::connect(form.ADOQuery1, &QAbstractItemModel::modelReset, cells,
                     [&form, cells] { cells->newResult(WordsSearchedFor(form.criteria())); });
    setSelectionColours(form.DBGrid1);
    new ResultGridControl(form.DBGrid1, form.ADOQuery1, !form.Image18->isHidden());

    LeadDownIntoGrid({form.Edit2, form.Edit1, form.Edit3, form.Edit5, form.Edit4}, form.DBGrid1);
    ShowIcd9OriginOnRows(form.DBGrid1, [&form] { return form.criteria(); });

    QObject::connect(new QShortcut(Qt::Key_Escape, &form), &QShortcut::activated, &form,
                     [&form] { ClearSearchWindow(form); });

    SetComputedToolTip(form.Edit1, [&form] { return Icd9CodeTip(form.Edit1->text()); });
    SetComputedToolTip(form.DBText1, [&form] { return footerCodeTip(form); });

    form.Image1->setToolTip(PictureTip::Search);
    form.Image13->setToolTip(PictureTip::Close);
    form.Image18->setToolTip(PictureTip::HandOff);
}

void ClearSearchWindow(TForm5 &form)
{
    for (QLineEdit *field : {form.Edit2, form.Edit1, form.Edit3, form.Edit5, form.Edit4})
        field->clear();
    for (RadioGroup *group : {form.RadioGroup1, form.RadioGroup2, form.RadioGroup3, form.RadioGroup4,
                              form.RadioGroup5, form.RadioGroup6, form.RadioGroup7})
        group->setItemIndex(0);
    form.ADOQuery1->close();
    form.Edit2->setFocus();
}
