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

void CodeTables::addIcd10(const QString &code, const QString &chinese, const QString &english, bool valid)
{
    const QString chineseName = folded(chinese, m_folded);
    const QString englishName = folded(english, m_folded);
    const auto found = m_icd10Index.constFind(code);
    if (found != m_icd10Index.cend()) {
        Icd10Row &row = m_icd10[*found];
        if (row.chinese.isEmpty())
            row.chinese = chineseName;
        if (row.english.isEmpty())
            row.english = englishName;
        ++m_duplicates;
        return;
    }
    m_icd10Index.insert(code, m_icd10.size());
    m_icd10.append({code, chineseName, englishName, valid});
}

void CodeTables::addIcd9(const QString &code, const QString &english, const QString &chinese)
{
    const QString englishName = folded(english, m_folded);
    const QString chineseName = folded(chinese, m_folded);
    const auto found = m_icd9Index.constFind(code);
    if (found != m_icd9Index.cend()) {
        Icd9Row &row = m_icd9[*found];
        if (row.english.isEmpty())
            row.english = englishName;
        if (row.chinese.isEmpty())
            row.chinese = chineseName;
        ++m_duplicates;
        return;
    }
    m_icd9Index.insert(code, m_icd9.size());
    m_icd9.append({code, englishName, chineseName});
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
    for (const Icd10Row &row : m_icd10)
        writer.addIcd10(row.code, row.chinese, row.english, row.valid);
    for (const Icd9Row &row : m_icd9)
        writer.addIcd9(row.code, row.english, row.chinese);
    for (const auto &pair : m_mapping)
        writer.addMapping(pair.first, pair.second);
    for (const SourceRow &row : m_sources)
        writer.addSource(row.kind, row.name, row.edition, row.date);
}

ImportReport CodeTables::report() const
{
    ImportReport report;
    report.icd10Rows = int(m_icd10.size());
    for (const Icd10Row &row : m_icd10) {
        report.icd10ByLength[int(row.code.size())]++;
        report.icd10Valid += row.valid;
        report.icd10WithoutChinese += row.chinese.isEmpty();
        report.icd10WithoutEnglish += row.english.isEmpty();
    }
    report.icd9Rows = int(m_icd9.size());
    for (const Icd9Row &row : m_icd9) {
        report.icd9WithoutChinese += row.chinese.isEmpty();
        report.icd9WithoutEnglish += row.english.isEmpty();
    }
    report.mappingRows = int(m_mapping.size());
    QSet<QString> missingTargets;
    QSet<QString> unknownSources;
    for (const auto &pair : m_mapping) {
        if (!m_icd10Index.contains(pair.second)) {
            ++report.mappingRowsWithoutTarget;
            missingTargets.insert(pair.second);
        }
        if (!m_icd9Index.contains(pair.first))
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
