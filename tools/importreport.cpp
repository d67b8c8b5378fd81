#include "tools/importreport.h"

QString ImportReport::text() const
{
    QStringList lines;
    lines << QStringLiteral("Sources: %1").arg(sources.join(QStringLiteral(", ")));
    lines << QStringLiteral("ICD10 rows: %1 (valid for claims Y: %2, N: %3)")
                 .arg(icd10Rows)
                 .arg(icd10Valid)
                 .arg(icd10Rows - icd10Valid);
    QStringList lengths;
    for (auto it = icd10ByLength.cbegin(); it != icd10ByLength.cend(); ++it)
        lengths << QStringLiteral("%1 chars: %2").arg(it.key()).arg(it.value());
    lines << QStringLiteral("ICD10 codes by length: %1").arg(lengths.join(QStringLiteral(", ")));
    lines << QStringLiteral("ICD10 codes without a Chinese name: %1, without an English name: %2")
                 .arg(icd10WithoutChinese)
                 .arg(icd10WithoutEnglish);
    lines << QStringLiteral("ICD9 rows: %1 (without a Chinese name: %2, without an English name: %3)")
                 .arg(icd9Rows)
                 .arg(icd9WithoutChinese)
                 .arg(icd9WithoutEnglish);
    QString examples;
    if (!missingTargets.isEmpty())
        examples = QStringLiteral(", e.g. %1").arg(missingTargets.mid(0, 5).join(QStringLiteral(", ")));
    lines << QStringLiteral("CM rows: %1 (rows whose target is not in ICD10: %2, distinct targets: %3%4; "
                            "ICD-9 codes not in ICD9: %5)")
                 .arg(mappingRows)
                 .arg(mappingRowsWithoutTarget)
                 .arg(missingTargetCount)
                 .arg(examples)
                 .arg(mappingIcd9NotInIcd9);
    lines << QStringLiteral("Duplicates dropped: %1").arg(duplicatesDropped);
    lines << QStringLiteral("Codes normalised: %1").arg(codesNormalised);
    if (withdrawnRows > 0)
        lines << QStringLiteral("Rows marked deleted, left out: %1").arg(withdrawnRows);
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
    if (line > 0)
        return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what);
    return QStringLiteral("%1: %2").arg(file, what);
}

} // namespace

InputError::InputError(const QString &file, qint64 line, const QString &what)
    : icd::Error(located(file, line, what))
{
}
