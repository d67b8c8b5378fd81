/*
 * Holds a table's text cells column by column, each column one run of NUL-terminated cells, with a
 * NULL flag per cell and a malformed flag per row. TableSizeStatement and MeasureTable give a row
 * count and per-column byte totals that read uses to reserve memory before stepping a RowReader
 * through the rows; every row goes through append, which folds the named columns where needed.
 * size, addTo and memoryUse report on what was read, and releaseColumn frees one column while
 * keeping its byte count for size.
 */
#include "db/indextexts.h"

#include "core/contentdigest.h"
#include "core/textfold.h"
#include "db/rowreader.h"

#include <algorithm>
#include <memory>

namespace {

// How many rows are read between two looks at the cancel flag.
constexpr qsizetype rowsBetweenChecks = 4096;

bool isWellFormed(QByteArrayView text)
{
    // A cell counts as well-formed only if it is valid UTF-8 with no NUL inside, as each stored
    // cell ends at a NUL.
    return !text.contains('\0') && text.isValidUtf8();
}

} // namespace

IndexTexts::IndexTexts(int columns)
    : m_columns(columns)
    , m_cells(std::size_t(columns))
{
}

void IndexTexts::read(sqlite3 *db, const QString &statement, std::initializer_list<int> names, const TableSize &size,
                      const BuildCancelFlag &cancelled)
{
    // Room for every cell at once: memory grown step by step is copied
    // and touched again at every step.
    if (size.size() == std::size_t(m_columns) + 1) {
        // Room is made only when size holds the row count plus one total per column; an empty
        // TableSize skips it. Each column reserves its bytes plus one terminator per row, e.g.
        // 1000 rows totalling 5000 bytes reserve 6000, and starts needs rows + 1 entries; negative
        // values count as zero.
        const qsizetype rows = std::max<qint64>(0, size[0]);
        for (int column = 0; column < m_columns; ++column) {
            m_cells[std::size_t(column)].bytes.reserve(std::size_t(std::max<qint64>(0, size[std::size_t(column) + 1]) + rows));
            m_cells[std::size_t(column)].starts.reserve(std::size_t(rows + 1));
        }
        m_nulls.reserve(std::size_t(rows * m_columns));
        m_malformed.reserve(std::size_t(rows));
    }
    RowReader reader(db, statement, {});
    std::vector<QByteArrayView> cells(static_cast<std::size_t>(m_columns));
    std::unique_ptr<bool[]> nulls(new bool[std::size_t(m_columns)]);
    for (qsizetype row = 0; reader.next(); ++row) {
        // The cancel flag is checked at rows 0, 4096, 8192 and so on, not on every row.
        if (row % rowsBetweenChecks == 0)
            StopIfCancelled(cancelled);
        for (int column = 0; column < m_columns; ++column) {
            cells[std::size_t(column)] = reader.text(column);
            nulls[std::size_t(column)] = reader.isNull(column);
        }
        append(cells.data(), nulls.get(), names);
    }
}

void IndexTexts::append(const QByteArrayView *cells, const bool *nulls, std::initializer_list<int> names)
{
    bool wellFormed = true;
    for (int column = 0; column < m_columns; ++column) {
        QByteArrayView text = cells[column];
        QByteArray folded;
        // Only listed columns holding compatibility ideographs are folded; folded keeps the new
        // bytes alive while text views them.
        if (std::find(names.begin(), names.end(), column) != names.end() && icd::HoldsCompatibilityIdeographs(text)) {
            folded = icd::FoldUtf8(text);
            text = folded;
        }
        // One bad cell marks the whole row; every column is still stored.
        wellFormed = wellFormed && isWellFormed(text);
        Column &texts = m_cells[std::size_t(column)];
        texts.bytes.append(text.data(), std::size_t(text.size()));
        texts.bytes.push_back('\0');
        // Each entry is the offset just past a terminator, so a cell runs from starts[row] to
        // starts[row + 1] less its NUL.
        texts.starts.push_back(quint32(texts.bytes.size()));
        m_nulls.push_back(nulls[column]);
    }
    m_malformed.push_back(!wellFormed);
}

TableSize IndexTexts::size() const
{
    TableSize size{rows()};
    for (const Column &texts : m_cells)
        size.push_back(texts.releasedBytes >= 0 ? texts.releasedBytes : qint64(texts.bytes.size()) - rows());
    return size;
}

void IndexTexts::releaseColumn(int column)
{
    Column &texts = m_cells[std::size_t(column)];
    if (texts.releasedBytes < 0)
        texts.releasedBytes = qint64(texts.bytes.size()) - rows();
    // Swapped with empty ones: assigning {} would keep the room.
    std::string().swap(texts.bytes);
    std::vector<quint32>().swap(texts.starts);
}

void IndexTexts::addTo(icd::ContentDigest &digest) const
{
    // The column count and each column's offsets go in with its bytes, so where columns and cells
    // split is part of the digest.
    digest.addValue(quint64(m_columns));
    for (const Column &texts : m_cells) {
        digest.addArray(texts.starts);
        digest.add(texts.bytes.data(), texts.bytes.size());
    }
    quint64 word = 0;
    // NULL flags are packed 64 to a word, the last partly filled: 130 flags give three words, the
    // third holding two bits.
    for (std::size_t i = 0; i < m_nulls.size(); ++i) {
        word |= quint64(m_nulls[i]) << (i % 64);
        if (i % 64 == 63 || i + 1 == m_nulls.size()) {
            digest.addValue(word);
            word = 0;
        }
    }
}

std::size_t IndexTexts::memoryUse() const
{
    // vector<bool> capacities count one bit per flag, hence the division by 8.
    std::size_t bytes = (m_nulls.capacity() + m_malformed.capacity()) / 8;
    for (const Column &texts : m_cells)
        bytes += texts.bytes.capacity() + texts.starts.capacity() * sizeof(quint32);
    return bytes;
}

QString TableSizeStatement(const char *table, std::initializer_list<const char *> columns)
{
    QString sums;
    for (const char *column : columns)
        sums += QStringLiteral(", SUM(IFNULL(LENGTH(CAST(%1 AS BLOB)), 0))").arg(QLatin1String(column));
    return QStringLiteral("SELECT COUNT(*)%1 FROM %2").arg(sums, QLatin1String(table));
}

TableSize MeasureTable(sqlite3 *db, const QString &sizeStatement)
{
    RowReader measure(db, sizeStatement, {});
    TableSize size;
    // No row leaves size empty, which read takes as no room to make.
    if (measure.next()) {
        for (int column = 0; column < measure.columnCount(); ++column)
            size.push_back(measure.text(column).toLongLong());
    }
    return size;
}
