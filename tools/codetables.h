#pragma once

#include "tools/importreport.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>

class DatabaseWriter;

// The rows of a database being built, gathered from every source in the
// order the sources are given. The first source of a code decides its row;
// a later source of the same code only fills in a name the row lacks, and
// counts as a duplicate dropped. Codes arrive in normal form; names are
// stored in NFC.
class CodeTables final {
public:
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

    qsizetype icd10Count() const { return m_icd10.rows.size(); }

    void write(DatabaseWriter &writer) const;
    ImportReport report() const;

private:
    // A code with its names; valid only counts for ICD-10-CM.
    struct CodeRow {
        QString code, chinese, english;
        bool valid = false;
    };
    struct CodeRows {
        QList<CodeRow> rows;
        QHash<QString, qsizetype> index;
    };
    void add(CodeRows &table, CodeRow row);

    struct SourceRow {
        QString kind, name, edition, date;
    };
    CodeRows m_icd10;
    CodeRows m_icd9;
    QList<QPair<QString, QString>> m_mapping;
    QSet<QPair<QString, QString>> m_mappingPairs;
    QList<SourceRow> m_sources;
    int m_duplicates = 0;
    int m_normalised = 0;
    int m_folded = 0; // names changed into NFC
    int m_withdrawn = 0;
    int m_noMap = 0;
};
