#include "search/searchresultmodel.h"

#include "app/programerror.h"
#include "db/codetext.h"
#include "db/rowreader.h"
#include "search/searchstatement.h"

namespace {

constexpr int columns = 3;
// Rows read at a time: the first batch holds the grid's first screen.
constexpr int batchRows = 256;

} // namespace

SearchResultModel::SearchResultModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

SearchResultModel::~SearchResultModel() = default;

void SearchResultModel::close()
{
    beginResetModel();
    m_reader.reset();
    m_rows = {};
    m_fields.clear();
    endResetModel();
}

void SearchResultModel::open(const SearchStatement &statement)
{
    auto reader = std::make_unique<RowReader>(statement.text(), statement.values);
    Rows rows;
    rows.text.reserve(batchRows * 128);
    rows.ends.reserve(batchRows * columns);
    rows.count = read(*reader, rows);
    if (!reader->error().isEmpty() && rows.count == 0)
        RaiseError(reader->error());
    QStringList fields;
    for (int column = 0; column < reader->columnCount(); ++column)
        fields << reader->columnName(column);

    beginResetModel();
    m_reader = std::move(reader);
    m_rows = std::move(rows);
    m_fields = fields;
    endResetModel();
}

int SearchResultModel::read(RowReader &reader, Rows &rows)
{
    int n = 0;
    for (; n < batchRows && reader.next(); ++n) {
        for (int column = 0; column < columns; ++column) {
            const QByteArrayView text = reader.text(column);
            if (!text.isEmpty())
                rows.text.append(text.data(), std::size_t(text.size()));
            rows.ends.push_back(qsizetype(rows.text.size()));
        }
    }
    return n;
}

QByteArrayView SearchResultModel::cell(int row, int column) const
{
    const std::size_t at = std::size_t(row) * columns + column;
    const qsizetype begin = at == 0 ? 0 : m_rows.ends[at - 1];
    return QByteArrayView(m_rows.text.data() + begin, m_rows.ends[at] - begin);
}

QString SearchResultModel::text(int row, const QString &field) const
{
    const qsizetype column = m_fields.indexOf(field);
    if (row < 0 || row >= m_rows.count || column < 0 || column >= columns)
        return {};
    return TrimControl(QString::fromUtf8(cell(row, int(column))));
}

int SearchResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.count;
}

int SearchResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant SearchResultModel::data(const QModelIndex &index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return QString::fromUtf8(cell(index.row(), index.column()));
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return {}; // the row indicator draws the current row only
    static const QString titles[] = {QStringLiteral("ICD-10"), QStringLiteral("中文名稱"),
                                     QStringLiteral("英文名稱")};
    return section >= 0 && section < columns ? QVariant(titles[section]) : QVariant();
}

bool SearchResultModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_reader && !m_reader->atEnd();
}

void SearchResultModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // A row that fails to read ends the rows, as no message can be shown
    // while the grid scrolls.
    const int more = read(*m_reader, m_rows);
    if (more == 0)
        return;
    beginInsertRows({}, m_rows.count, m_rows.count + more - 1);
    m_rows.count += more;
    endInsertRows();
}
