#include "search/searchresultmodel.h"

#include "core/error.h"
#include "core/codetext.h"
#include "db/rowreader.h"
#include "gui/deferredmessage.h"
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
    recycleBatches();
    m_rows = 0;
    m_fields.clear();
    endResetModel();
}

void SearchResultModel::open(const SearchStatement &statement)
{
    auto reader = std::make_unique<RowReader>(statement.text(), statement.values);
    Batch first = read(*reader);
    QStringList fields;
    for (int column = 0; column < reader->columnCount(); ++column)
        fields << reader->columnName(column);

    beginResetModel();
    m_reader = std::move(reader);
    recycleBatches();
    m_rows = first.rows();
    m_batches.push_back(std::move(first));
    m_fields = fields;
    endResetModel();
}

int SearchResultModel::Batch::rows() const
{
    return int(ends.size() / columns);
}

void SearchResultModel::recycleBatches()
{
    for (Batch &batch : m_batches) {
        batch.text.clear();
        batch.ends.clear();
        m_spare.push_back(std::move(batch));
    }
    m_batches.clear();
}

SearchResultModel::Batch SearchResultModel::read(RowReader &reader)
{
    Batch batch;
    if (!m_spare.empty()) {
        batch = std::move(m_spare.back());
        m_spare.pop_back();
    } else {
        batch.text.reserve(batchRows * 128);
        batch.ends.reserve(batchRows * columns);
    }
    for (int n = 0; n < batchRows && reader.next(); ++n) {
        for (int column = 0; column < columns; ++column) {
            const QByteArrayView text = reader.text(column);
            if (!text.isEmpty())
                batch.text.append(text.data(), std::size_t(text.size()));
            batch.ends.push_back(quint32(batch.text.size()));
        }
    }
    return batch;
}

QByteArrayView SearchResultModel::cell(int row, int column) const
{
    const Batch &batch = m_batches[std::size_t(row / batchRows)];
    const std::size_t at = std::size_t(row % batchRows) * columns + std::size_t(column);
    const quint32 begin = at == 0 ? 0 : batch.ends[at - 1];
    return QByteArrayView(batch.text.data() + begin, qsizetype(batch.ends[at] - begin));
}

QString SearchResultModel::text(int row, const QString &field) const
{
    const qsizetype column = m_fields.indexOf(field);
    if (row < 0 || row >= m_rows || column < 0 || column >= columns)
        return {};
    return icd::TrimControl(QString::fromUtf8(cell(row, int(column))));
}

int SearchResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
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
    // A row that fails to read ends the rows; its message waits until the
    // grid has stopped asking for rows.
    Batch batch;
    try {
        batch = read(*m_reader);
    } catch (const icd::Error &error) {
        ShowMessageSoon(error.message());
        return;
    }
    const int more = batch.rows();
    if (more == 0)
        return;
    beginInsertRows({}, m_rows, m_rows + more - 1);
    m_batches.push_back(std::move(batch));
    m_rows += more;
    endInsertRows();
}
