#pragma once

#include <QString>

class GatheredRows;

// Takes the rows of one source file into the tables: each code into its
// normal form, counted when it had to be changed; names with their white
// space folded. A code that is no code of its classification stops the
// build with the file and line named.
class SourceRows final {
public:
    // where: the part of the file the lines count in, such as "sheet 'ICD-10-CM'".
    SourceRows(const QString &path, GatheredRows &tables, const QString &where = {});

    void takeIcd10(qint64 line, const QString &code, const QString &chineseName, const QString &englishName,
                   bool valid) const;
    void takeIcd9(qint64 line, const QString &code, const QString &englishName, const QString &chineseName) const;
    void takeMapping(qint64 line, const QString &icd9, const QString &icd10) const;

    [[noreturn]] void fail(qint64 line, const QString &message) const;
    // The normal form of a code, checked as the take functions check it.
    QString icd10Code(qint64 line, const QString &raw) const;
    QString icd9Code(qint64 line, const QString &raw) const;

private:
    QString m_path;
    GatheredRows &m_tables;
    QString m_where;
};
