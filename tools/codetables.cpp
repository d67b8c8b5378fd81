/*
 * Gathers the rows of every source before anything is written. Each code table keeps its rows in
 * arrival order in a list, with a hash from code to list position for finding duplicates. Mappings
 * keep a list for order beside a set for lookup. write hands everything to a DatabaseWriter in
 * that order, ICD-10 first. report derives its counts from the gathered rows and from the counters
 * the importers bump.
 */
#include "tools/codetables.h"

#include "tools/databasewriter.h"

#include "db/textfold.h"

namespace {

// The name in NFC; counts it when that changed it.
QString folded(const QString &name, int &changed)
{
    QString result = FoldText(name);
    changed += result != name;
    return result;
}

} // namespace

// Names are folded before the duplicate test, so a name filled into an earlier row is already
// folded. A duplicate's names count towards m_folded even when they are then dropped.
void CodeTables::add(CodeRows &table, CodeRow row)
{
    row.chinese = folded(row.chinese, m_folded);
    row.english = folded(row.english, m_folded);
    const auto found = table.index.constFind(row.code);
    if (found != table.index.cend()) {
        CodeRow &first = table.rows[*found];
        // Only empty names are filled: the first source's non-empty names stay, and a duplicate's
        // valid flag is ignored.
        if (first.chinese.isEmpty())
            first.chinese = row.chinese;
        if (first.english.isEmpty())
            first.english = row.english;
        ++m_duplicates;
        return;
    }
    // The position is taken before the append, so it is the new row's index.
    table.index.insert(row.code, table.rows.size());
    table.rows.append(std::move(row));
}

void CodeTables::addIcd10(const QString &code, const QString &chineseName, const QString &englishName, bool valid)
{
    add(m_icd10, {code, chineseName, englishName, valid});
}

void CodeTables::addIcd9(const QString &code, const QString &englishName, const QString &chineseName)
{
    add(m_icd9, {code, chineseName, englishName});
}

void CodeTables::addMapping(const QString &icd9, const QString &icd10)
{
    const QPair<QString, QString> pair(icd9, icd10);
    if (m_mappingPairs.contains(pair)) {
        ++m_duplicates;
        return;
    }
    m_mappingPairs.insert(pair);
    m_mapping.append(pair);
}

void CodeTables::addSource(const QString &kind, const QString &name, const QString &edition, const QString &date)
{
    m_sources.append({kind, name, edition, date});
}

void CodeTables::write(DatabaseWriter &writer) const
{
    for (const CodeRow &row : m_icd10.rows)
        writer.addIcd10(row.code, row.chinese, row.english, row.valid);
    for (const CodeRow &row : m_icd9.rows)
        writer.addIcd9(row.code, row.english, row.chinese);
    for (const auto &pair : m_mapping)
        writer.addMapping(pair.first, pair.second);
    for (const SourceRow &row : m_sources)
        writer.addSource(row.kind, row.name, row.edition, row.date);
}

ImportReport CodeTables::report() const
{
    ImportReport report;
    report.icd10Rows = int(m_icd10.rows.size());
    for (const CodeRow &row : m_icd10.rows) {
        // Keyed by code length, so A0100 counts under 5.
        report.icd10ByLength[int(row.code.size())]++;
        report.icd10Valid += row.valid;
        report.icd10WithoutChinese += row.chinese.isEmpty();
        report.icd10WithoutEnglish += row.english.isEmpty();
    }
    report.icd9Rows = int(m_icd9.rows.size());
    for (const CodeRow &row : m_icd9.rows) {
        report.icd9WithoutChinese += row.chinese.isEmpty();
        report.icd9WithoutEnglish += row.english.isEmpty();
    }
    report.mappingRows = int(m_mapping.size());
    QSet<QString> missingTargets;
    QSet<QString> unknownSources;
    for (const auto &pair : m_mapping) {
        // Checked only now, so an ICD-10 row from a source read after the mapping still counts as
        // a target. mappingRowsWithoutTarget counts rows, while missingTargets and
        // mappingIcd9NotInIcd9 count each code once.
        if (!m_icd10.index.contains(pair.second)) {
            ++report.mappingRowsWithoutTarget;
            missingTargets.insert(pair.second);
        }
        if (!m_icd9.index.contains(pair.first))
            unknownSources.insert(pair.first);
    }
    report.missingTargets = QStringList(missingTargets.cbegin(), missingTargets.cend());
    report.missingTargets.sort();
    report.mappingIcd9NotInIcd9 = int(unknownSources.size());
    report.duplicatesDropped = m_duplicates;
    report.codesNormalised = m_normalised;
    report.namesFolded = m_folded;
    report.withdrawnRows = m_withdrawn;
    report.noMapRows = m_noMap;
    for (const SourceRow &row : m_sources)
        report.sources << (row.edition.isEmpty() ? row.name : row.name + QStringLiteral(" (") + row.edition + u')');
    return report;
}
