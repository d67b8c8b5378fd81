/*
 * Loads the rows of one query into column-wise byte buffers for the index. Each cell is stored
 * followed by a NUL, and starts records where the next cell begins. A null flag is kept per cell
 * and a malformed flag per row. read first runs a size statement, as TableSizeStatement builds, to
 * reserve the buffers. It then reads the rows, folds name columns that hold compatibility
 * ideographs, and checks the cancel flag every rowsBetweenChecks rows.
 */
#include "search/indextexts.h"

#include "core/textfold.h"
#include "db/rowreader.h"

#include <algorithm>

namespace {

// How many rows are read between two looks at the cancel flag.
constexpr qsizetype rowsBetweenChecks = 4096;

// A NUL or invalid UTF-8 marks the row malformed, which sends the matchers to the engine's own
// comparison.
bool isWellFormed(QByteArrayView text)
{
    return !text.contains('\0') && text.isValidUtf8();
}

} // namespace

IndexTexts::IndexTexts(int columns)
    : m_columns(columns)
    , m_cells(std::size_t(columns))
{
}

void IndexTexts::read(sqlite3 *db, const QString &statement, std::initializer_list<int> names, const QString &size,
                      const BuildCancelFlag &cancelled)
{
    // Room for every cell at once: memory grown step by step is copied
    // and touched again at every step.
    RowReader measure(db, size, {});
    if (measure.next()) {
        // The size row gives the row count and then the byte total of each column. Each cell also
        // needs its NUL, hence the rows added to each total.
        const qsizetype rows = measure.text(0).toLongLong();
        for (int column = 0; column < m_columns; ++column) {
            m_cells[std::size_t(column)].bytes.reserve(std::size_t(measure.text(column + 1).toLongLong() + rows));
            m_cells[std::size_t(column)].starts.reserve(std::size_t(rows + 1));
        }
        m_nulls.reserve(std::size_t(rows * m_columns));
        m_malformed.reserve(std::size_t(rows));
    }
    measure.finish();
    RowReader reader(db, statement, {});
    for (qsizetype row = 0; reader.next(); ++row) {
        // The check runs at row 0 as well, so a cancel is noticed before any row is stored.
        if (row % rowsBetweenChecks == 0)
            StopIfCancelled(cancelled);
        bool wellFormed = true;
        for (int column = 0; column < m_columns; ++column) {
            QByteArrayView text = reader.text(column);
            QByteArray folded;
            if (std::find(names.begin(), names.end(), column) != names.end()
                && icd::HoldsCompatibilityIdeographs(text)) {
                folded = icd::FoldUtf8(text);
                text = folded;
            }
            wellFormed = wellFormed && isWellFormed(text);
            Column &texts = m_cells[std::size_t(column)];
            texts.bytes.append(text.data(), std::size_t(text.size()));
            texts.bytes.push_back('\0');
            // The offset recorded is past the NUL, so it marks where the next cell starts.
            texts.starts.push_back(quint32(texts.bytes.size()));
            m_nulls.push_back(reader.isNull(column));
        }
        m_malformed.push_back(!wellFormed);
    }
}

std::size_t IndexTexts::memoryUse() const
{
    // The two flag vectors count their capacity in bits, hence the division by 8.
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
