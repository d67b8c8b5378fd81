#pragma once

#include "core/buildcancel.h"

#include <QByteArrayView>
#include <QString>
#include <initializer_list>
#include <string>
#include <vector>

struct sqlite3;
namespace icd {
class ContentDigest;
}

// How much room a table's texts take: its rows, then the text bytes of
// each column.
using TableSize = std::vector<qint64>;

// Texts of a table, column by column, row by row: each cell's bytes
// followed by a NUL, as the engine hands text to LIKE. A column's texts lie
// together, so that a search that reads one column reads no other.
class IndexTexts final {
public:
    explicit IndexTexts(int columns);

    qsizetype rows() const { return qsizetype(m_malformed.size()); }
    QByteArrayView cell(qsizetype row, int column) const
    {
        const Column &texts = m_cells[std::size_t(column)];
        const quint32 start = texts.starts[std::size_t(row)];
        return QByteArrayView(texts.bytes.data() + start, qsizetype(texts.starts[std::size_t(row) + 1] - start - 1));
    }
    bool isNull(qsizetype row, int column) const
    {
        return m_nulls[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)];
    }
    // A row with a cell that is not plain UTF-8 or holds a NUL.
    bool isMalformed(qsizetype row) const { return m_malformed[std::size_t(row)]; }

    // Gives back the memory of a column that is no longer read: its cells
    // must not be asked for after. Its size stays in size().
    void releaseColumn(int column);

    // Reads every row of a statement, with room made for size (a size that
    // is wrong costs time, not results); the names of the given columns are
    // folded where they hold compatibility ideographs.
    void read(sqlite3 *db, const QString &statement, std::initializer_list<int> names, const TableSize &size,
              const BuildCancelFlag &cancelled);
    // Adds one row, a cell and whether it is NULL for each column, as read
    // does.
    void append(const QByteArrayView *cells, const bool *nulls, std::initializer_list<int> names);
    // The size of what was read.
    TableSize size() const;

    // Adds every cell, and whether it is NULL, to a digest.
    void addTo(icd::ContentDigest &digest) const;

    std::size_t memoryUse() const;

private:
    struct Column {
        std::string bytes;
        std::vector<quint32> starts{0}; // one a row, and the end
        qint64 releasedBytes = -1;      // its text bytes, once released
    };

    int m_columns;
    std::vector<Column> m_cells;
    std::vector<bool> m_nulls;     // row by row, column by column
    std::vector<bool> m_malformed; // row by row
};

// The statement that measures a table for IndexTexts::read: its rows and
// the text bytes of each column.
QString TableSizeStatement(const char *table, std::initializer_list<const char *> columns);
// Runs it.
TableSize MeasureTable(sqlite3 *db, const QString &sizeStatement);
