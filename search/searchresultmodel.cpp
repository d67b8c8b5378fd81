/*
 * A read-only table over the rows a CodeIndex finds. The model keeps the shared index and the
 * found row numbers, and reads each cell from the index only when asked, as UTF-8. open and close
 * swap both members inside a model reset, so views never see rows of one index read through
 * another.
 */
#include "search/searchresultmodel.h"

#include "core/error.h"
#include "core/codetext.h"
#include "db/rowreader.h"
#include "search/codeindex.h"

namespace {

constexpr int columns = 3;
const QStringList fields{QStringLiteral("ICD10_NO"), QStringLiteral("ICD10_CNAME"), QStringLiteral("ICD10_ENAME")};

} // namespace

SearchResultModel::SearchResultModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

SearchResultModel::~SearchResultModel() = default;

void SearchResultModel::close()
{
    beginResetModel();
    m_index.reset();
    m_rows.clear();
    endResetModel();
}

void SearchResultModel::open(std::shared_ptr<const CodeIndex> index, const ComposedSearch &search)
{
    // When find gives nothing, the model is left as it was, with no reset.
    std::optional<std::vector<quint32>> rows = index->find(search);
    if (!rows)
        return;
    beginResetModel();
    m_index = std::move(index);
    m_rows = std::move(*rows);
    endResetModel();
}

QString SearchResultModel::text(int row, const QString &field) const
{
    // The field names map to columns 0 to 2; "ICD10_CNAME" gives 1. An unknown name gives an empty
    // string.
    const qsizetype column = fields.indexOf(field);
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    // Only this path trims control characters; data() shows the cell untrimmed.
    return icd::TrimControl(QString::fromUtf8(m_index->cell(int(m_rows[std::size_t(row)]), int(column))));
}

int SearchResultModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no item has child rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SearchResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant SearchResultModel::data(const QModelIndex &index, int role) const
{
    // checkIndex keeps the row and column in range before m_rows is indexed.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return QString::fromUtf8(m_index->cell(int(m_rows[std::size_t(index.row())]), index.column()));
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // An empty vertical title leaves the row header blank.
    if (orientation == Qt::Vertical)
        return {}; // the row indicator draws the current row only
    static const QString titles[] = {QStringLiteral("ICD-10"), QStringLiteral("中文名稱"),
                                     QStringLiteral("英文名稱")};
    return section >= 0 && section < columns ? QVariant(titles[section]) : QVariant();
}
