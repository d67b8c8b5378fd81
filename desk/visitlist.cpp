/*
 * Holds the visit's codes as a flat list model, without duplicates and with at most MaxCodes
 * entries, in which row 0 is the main diagnosis. Each change is wrapped in the model's begin and
 * end notifications so attached views stay in step, and changes that can alter which row is first
 * announce that row's data again so the main marker is redrawn.
 */
#include "desk/visitlist.h"

#include "core/codetext.h"
#include "gui/handoffnotice.h"

VisitList::VisitList(QObject *parent)
    : QAbstractListModel(parent)
{
}

bool VisitList::contains(const QString &code) const
{
    return std::any_of(m_codes.cbegin(), m_codes.cend(), [&code](const CodeFacts &c) { return c.code == code; });
}

VisitList::Added VisitList::add(const CodeFacts &code)
{
    // The duplicate check runs first, so a code already listed reports AlreadyThere even when the
    // list is full.
    if (contains(code.code))
        return Added::AlreadyThere;
    if (m_codes.size() >= MaxCodes)
        return Added::Full;
    const int row = int(m_codes.size());
    beginInsertRows({}, row, row);
    m_codes.append(code);
    endInsertRows();
    return Added::Added;
}

void VisitList::remove(int row)
{
    if (row < 0 || row >= m_codes.size())
        return;
    beginRemoveRows({}, row, row);
    m_codes.removeAt(row);
    endRemoveRows();
    // The next code may have become the main one.
    if (row == 0 && !m_codes.isEmpty())
        emit dataChanged(index(0), index(0));
}

bool VisitList::move(int from, int to)
{
    const int count = int(m_codes.size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        return false;
    if (from == to)
        return true;
    // beginMoveRows names the place before which the row lands.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_codes.move(from, to);
    endMoveRows();
    // Every row is announced because the first row, and with it the main marker, may have changed.
    emit dataChanged(index(0), index(count - 1));
    return true;
}

void VisitList::clear()
{
    if (m_codes.isEmpty())
        return;
    beginResetModel();
    m_codes.clear();
    endResetModel();
}

int VisitList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_codes.size());
}

QVariant VisitList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_codes.size())
        return {};
    const CodeFacts &code = m_codes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return VisitRowText(code, index.row() == 0);
    case Qt::ToolTipRole:
        return code.mostSpecific ? code.name : NonSpecificHandOffNotice(code.code);
    case Qt::UserRole:
        return code.code;
    default:
        return {};
    }
}

Qt::ItemFlags VisitList::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags base = QAbstractListModel::flags(index);
    // Rows can be dragged but only the empty area takes drops, so a drop never lands on an item as
    // a child.
    return index.isValid() ? base | Qt::ItemIsDragEnabled : base | Qt::ItemIsDropEnabled;
}

QString VisitRowText(const CodeFacts &code, bool main)
{
    return (main ? QStringLiteral("主　") : QStringLiteral("　　")) + icd::InsertCodeDot(code.code) + u' '
           + code.name;
}
