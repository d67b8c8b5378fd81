#include "tools/importreport.h"

QString ImportReport::text() const
{
    QStringList lines;
    lines << QStringLiteral("Sources: %1").arg(sources.join(QStringLiteral(", ")));
    lines << QStringLiteral("ICD10 rows: %1 (valid for claims, Y: %2; not valid, N: %3)")
                 .arg(icd10Rows)
                 .arg(icd10Valid)
                 .arg(icd10Rows - icd10Valid);
    QStringList lengths;
    for (auto it = icd10ByLength.cbegin(); it != icd10ByLength.cend(); ++it)
        lengths << QStringLiteral("%1 characters: %2").arg(it.key()).arg(it.value());
    lines << QStringLiteral("ICD10 codes by length without the dot: %1").arg(lengths.join(QStringLiteral(", ")));
    lines << QStringLiteral("ICD10 codes without a Chinese name: %1; without an English name: %2")
                 .arg(icd10WithoutChinese)
                 .arg(icd10WithoutEnglish);
    lines << QStringLiteral("ICD9 rows: %1 (without a Chinese name: %2; without an English name: %3)")
                 .arg(icd9Rows)
                 .arg(icd9WithoutChinese)
                 .arg(icd9WithoutEnglish);
    lines << QStringLiteral("CM rows: %1").arg(mappingRows);
    QString examples;
    if (!missingTargets.isEmpty())
        examples = QStringLiteral(", e.g. %1").arg(missingTargets.mid(0, 5).join(QStringLiteral(", ")));
    lines << QStringLiteral("CM rows whose ICD-10-CM code is not in ICD10: %1 (%2 distinct codes%3)")
                 .arg(mappingRowsWithoutTarget)
                 .arg(missingTargetCount)
                 .arg(examples);
    lines << QStringLiteral("Distinct ICD-9-CM codes in CM that are not in ICD9: %1").arg(mappingIcd9NotInIcd9);
    lines << QStringLiteral("Input rows left out as repeats of a code or mapping already read: %1")
                 .arg(duplicatesDropped);
    lines << QStringLiteral("Codes whose letter case, spaces or dot were corrected: %1").arg(codesNormalised);
    lines << QStringLiteral("Names whose look-alike characters were folded to NFC: %1").arg(namesFolded);
    if (withdrawnRows > 0)
        lines << QStringLiteral("Input rows marked deleted, left out: %1").arg(withdrawnRows);
    if (noMapRows > 0)
        lines << QStringLiteral("Mapping rows that map to nothing (NoDx), left out: %1").arg(noMapRows);
    if (undecodableLines > 0)
        lines << QStringLiteral("Lines with bytes their encoding has no character for: %1 (first at %2)")
                     .arg(undecodableLines)
                     .arg(undecodableExamples.join(QStringLiteral(", ")));
    return lines.join(u'\n');
}

namespace {

QString located(const QString &file, qint64 line, const QString &what)
{
    if (file.isEmpty())
        return what;
    if (line > 0)
        return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what);
    return QStringLiteral("%1: %2").arg(file, what);
}

} // namespace

InputError::InputError(const QString &file, qint64 line, const QString &what)
    : icd::Error(located(file, line, what))
{
}
