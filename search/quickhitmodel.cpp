/*
 * Presents a list of quick-search hits as a flat, read-only table of four columns. setHits
 * replaces the whole list inside a model reset, so views drop their rows, selection and current
 * index and then read the new rows through data.
 */
#include "search/quickhitmodel.h"


void QuickHitModel::setHits(QList<quick::QuickHit> hits)
{
    // A reset rather than row insertions, because the new list shares nothing with the old one.
    beginResetModel();
    m_hits = std::move(hits);
    endResetModel();
}

int QuickHitModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_hits.size());
}

int QuickHitModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QuickHitModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_hits.size())
        return {};
    const quick::QuickHit &hit = m_hits.at(index.row());
    if (role == Qt::ToolTipRole)
        return hit.how.isEmpty() ? QVariant() : QVariant(hit.how);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Code:
        return hit.code; // as the criteria's grid shows it
    case ChineseName:
        return hit.chineseName;
    case How:
        return hit.how;
    case EnglishName:
        return hit.englishName;
    }
    return {};
}

QVariant QuickHitModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QString titles[ColumnCount] = {QStringLiteral("ICD-10"), QStringLiteral("中文名稱"),
                                                QStringLiteral("找到方式"), QStringLiteral("英文名稱")};
    return section >= 0 && section < ColumnCount ? titles[section] : QVariant();
}
