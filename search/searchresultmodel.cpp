#include "search/searchresultmodel.h"

#include "db/codetext.h"

#include <QSqlRecord>

QString SearchResultModel::text(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return TrimControl(record(row).value(field).toString());
}

int SearchResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QSqlQueryModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return {}; // the row indicator draws the current row only
    static const QString titles[] = {QStringLiteral("ICD-10"), QStringLiteral("中文名稱"),
                                     QStringLiteral("英文名稱")};
    return section >= 0 && section < 3 ? QVariant(titles[section]) : QVariant();
}
