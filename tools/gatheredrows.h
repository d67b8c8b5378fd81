#pragma once

#include "tools/importreport.h"

#include <QList>
#include <QString>
#include <QStringList>

class DatabaseWriter;
class TextInput;
struct sqlite3;
struct sqlite3_stmt;

// The rows of a database being built, gathered from every source in the
// order the sources are given. The first source of a code decides its row;
// a later source of the same code only fills in a name the row lacks, and
// counts as a duplicate dropped. Codes arrive in normal form; names are
// stored in NFC. The rows wait
// in a temporary database on the disk, so that a source of any size takes
// little memory; the engine removes it when the tables are destroyed.
// Throws InputError when the temporary database cannot be written.
class GatheredRows final {
public:
    GatheredRows();
    ~GatheredRows();
    GatheredRows(const GatheredRows &) = delete;
    GatheredRows &operator=(const GatheredRows &) = delete;

    void addIcd10(const QString &code, const QString &chineseName, const QString &englishName, bool valid);
    void addIcd9(const QString &code, const QString &englishName, const QString &chineseName);
    void addMapping(const QString &icd9, const QString &icd10);
    void addSource(const QString &kind, const QString &name, const QString &edition, const QString &date);
    // A code that had to be changed into its normal form.
    void countNormalised() { ++m_normalised; }
    // A row a source marks as withdrawn, left out.
    void countWithdrawn() { ++m_withdrawn; }
    // A mapping row that says the code maps to nothing, left out.
    void countNoMap() { ++m_noMap; }
    // The lines of a file read that held undecodable bytes.
    void noteUndecodable(const TextInput &input);

    void write(DatabaseWriter &writer) const;
    ImportReport report() const;

private:
    enum Statement { InsertIcd10, FillIcd10, InsertIcd9, FillIcd9, InsertMapping, StatementCount };
    void addCode(Statement insert, const QString &code, const QString &chinese, const QString &english, int valid);
    sqlite3_stmt *statement(Statement which);
    void check(int result, const char *what) const;

    struct SourceRow {
        QString kind, name, edition, date;
    };
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statements[StatementCount] = {};
    QList<SourceRow> m_sources;
    qint64 m_duplicates = 0;
    int m_normalised = 0;
    int m_withdrawn = 0;
    int m_noMap = 0;
    int m_folded = 0; // names changed into NFC
    qint64 m_undecodable = 0;
    QStringList m_undecodableExamples;
};
