/*
 * Carries out what a user can do with one result row: copy a field, hand the code off, or pick
 * from a context menu. Fields are read from the model by their column names through
 * ResultFieldText, and the copy and hand-off functions build on it. NewResultRowMenu ties the same
 * functions to menu actions for one row and adds the window's own actions after them.
 */
#include "search/resultrowactions.h"

#include "gui/codehandoff.h"
#include "gui/picturetips.h"
#include "search/searchresultmodel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace {

// The model's names for each field's column.
QString fieldName(ResultField field)
{
    switch (field) {
    case ResultField::Code:
        return QStringLiteral("ICD10_NO");
    case ResultField::ChineseName:
        return QStringLiteral("ICD10_CNAME");
    case ResultField::EnglishName:
        return QStringLiteral("ICD10_ENAME");
    }
    return {};
}

} // namespace

QString ResultFieldText(const SearchResultModel &model, int row, ResultField field)
{
    return model.text(row, fieldName(field));
}

void CopyResultField(const SearchResultModel &model, int row, ResultField field)
{
    const QString text = ResultFieldText(model, row, field);
    // An empty text, as for a row that does not exist, leaves the clipboard as it was.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void HandOffResultRow(QWidget *from, const CodeDatabase &database, const SearchResultModel &model, int row,
                      WhenAbsent whenAbsent)
{
    // The hand-off goes from the top-level window that holds from, whichever widget it was asked
    // from.
    HandOffCodeFrom(from->window(), database, ResultFieldText(model, row, ResultField::Code), whenAbsent);
}

QMenu *NewResultRowMenu(const CodeDatabase &database, const SearchResultModel &model, int row, bool offerHandOff,
                        QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const std::pair<QString, ResultField> copies[] = {
        {QStringLiteral("複製代碼\tCtrl+C"), ResultField::Code},
        {QStringLiteral("複製中文名稱"), ResultField::ChineseName},
        {QStringLiteral("複製英文名稱"), ResultField::EnglishName},
    };
    const SearchResultModel *rows = &model;
    for (const auto &[text, field] : copies)
        menu->addAction(text, menu, [rows, row, field = field] { CopyResultField(*rows, row, field); });
    if (offerHandOff) {
        menu->addSeparator();
        menu->addAction(PictureTip::HandOff + QStringLiteral("\tCtrl+Enter"), menu,
                        [&database, rows, row, parent] { HandOffResultRow(parent, database, *rows, row, WhenAbsent::SaySo); });
    }
    if (const QList<QAction *> own = parent->window()->actions(); !own.isEmpty()) {
        menu->addSeparator();
        // The window's own QAction objects are added as they are, so they keep their shortcuts and
        // act as they do elsewhere, not on this row.
        menu->addActions(own);
    }
    return menu;
}
