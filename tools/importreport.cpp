#include "tools/importreport.h"

QString ImportReport::text() const
{
    QStringList lines;
    lines << QStringLiteral("Sources: %1").arg(sources.join(QStringLiteral(", ")));
    lines << QStringLiteral("ICD10 rows: %1").arg(icd10Codes.size());
    QStringList lengths;
    for (auto it = icd10ByLength.cbegin(); it != icd10ByLength.cend(); ++it)
        lengths << QStringLiteral("%1 chars: %2").arg(it.key()).arg(it.value());
    lines << QStringLiteral("ICD10 codes by length: %1").arg(lengths.join(QStringLiteral(", ")));
    lines << QStringLiteral("ICD10 codes without a Chinese name: %1, without an English name: %2")
                 .arg(icd10WithoutChinese)
                 .arg(icd10WithoutEnglish);
    lines << QStringLiteral("ICD9 rows: %1 (without a Chinese name: %2, without an English name: %3)")
                 .arg(icd9Codes.size())
                 .arg(icd9WithoutChinese)
                 .arg(icd9WithoutEnglish);
    int missingTargets = 0;
    for (const QString &target : mappingTargets) {
        if (!icd10Codes.contains(target))
            ++missingTargets;
    }
    lines << QStringLiteral("CM rows: %1 (distinct ICD-10 targets not in ICD10: %2)")
                 .arg(mappingRows)
                 .arg(missingTargets);
    lines << QStringLiteral("Duplicates dropped: %1").arg(duplicatesDropped);
    lines << QStringLiteral("Codes normalised: %1").arg(codesNormalised);
    return lines.join(u'\n');
}

QString InputError::text() const
{
    if (line > 0)
        return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message);
    return QStringLiteral("%1: %2").arg(file, message);
}
