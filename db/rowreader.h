#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

class CodeDatabase;
struct sqlite3;
struct sqlite3_stmt;

// One statement, read row by row through the engine's own handle: a
// column's text comes as the engine's UTF-8 bytes, without a QVariant or a
// QString per value. Every value is bound. Finish (or destroy) a reader
// before its connection closes.
// A failure throws icd::Error with the engine's text after a Chinese
// sentence, so that no loop takes a failed read for the end of the rows.
class RowReader final {
public:
    // Prepares text on the database's connection (GUI thread only) and
    // binds values in order; throws when either fails.
    RowReader(const CodeDatabase &database, const QString &text, const QVariantList &values);
    // The same on a connection of the caller's (a ReaderConnection's).
    RowReader(sqlite3 *db, const QString &text, const QVariantList &values);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Steps to the next row: false at the end of the rows; throws when a
    // row cannot be read (a damaged file, a lock).
    bool next();
    // The current row's column as UTF-8, valid until the next step; empty
    // for NULL.
    QByteArrayView text(int column) const;
    bool isNull(int column) const;

    int columnCount() const;
    QString columnName(int column) const;
    bool atEnd() const { return m_atEnd; }
    void finish();

private:
    [[noreturn]] void fail(int resultCode, const QString &engineText);

    sqlite3_stmt *m_statement = nullptr;
    std::vector<QByteArray> m_bound; // the engine reads bound text in place
    bool m_atEnd = false;
};
