/*
 * Turns an ImportReport into the lines of the validation report, and builds the located message an
 * InputError carries. text writes its fixed lines in a set order. It adds the lines on withdrawn
 * rows, rows without a mapping and undecodable lines only when their counts are above zero, then
 * joins everything with line breaks.
 */
#include "tools/importreport.h"

QString FoldedNamesLine(int folded)
{
    return QStringLiteral("外觀相同、編碼不同的字改為 NFC 標準形式的名稱:%1").arg(folded);
}

QString ImportReport::text() const
{
    QStringList lines;
    lines << QStringLiteral("來源:%1").arg(sources.join(QStringLiteral("、")));
    lines << QStringLiteral("ICD10 列數:%1(可申報 Y:%2;不可申報 N:%3)")
                 .arg(icd10Rows)
                 .arg(icd10Valid)
                 .arg(icd10Rows - icd10Valid);
    QStringList lengths;
    // QMap iterates in ascending key order, so the lengths are listed shortest first.
    for (auto it = icd10ByLength.cbegin(); it != icd10ByLength.cend(); ++it)
        lengths << QStringLiteral("%1 碼:%2").arg(it.key()).arg(it.value());
    lines << QStringLiteral("ICD10 代碼依長度(不含小數點):%1").arg(lengths.join(QStringLiteral("、")));
    lines << QStringLiteral("ICD10 代碼沒有中文名稱:%1;沒有英文名稱:%2")
                 .arg(icd10WithoutChinese)
                 .arg(icd10WithoutEnglish);
    lines << QStringLiteral("ICD9 列數:%1(沒有中文名稱:%2;沒有英文名稱:%3)")
                 .arg(icd9Rows)
                 .arg(icd9WithoutChinese)
                 .arg(icd9WithoutEnglish);
    lines << QStringLiteral("CM 列數:%1").arg(mappingRows);
    QString examples;
    if (!missingTargets.isEmpty())
        examples = QStringLiteral(",例如 %1").arg(missingTargets.mid(0, 5).join(QStringLiteral("、")));
    lines << QStringLiteral("CM 中 ICD-10-CM 代碼不在 ICD10 的列數:%1(不同代碼 %2 個%3)")
                 .arg(mappingRowsWithoutTarget)
                 .arg(missingTargetCount)
                 .arg(examples);
    lines << QStringLiteral("CM 中不在 ICD9 的不同 ICD-9-CM 代碼:%1").arg(mappingIcd9NotInIcd9);
    lines << QStringLiteral("與已讀代碼或對照重複而略過的輸入列:%1").arg(duplicatesDropped);
    lines << QStringLiteral("修正了大小寫、空白或小數點的代碼:%1").arg(codesNormalised);
    lines << FoldedNamesLine(namesFolded);
    // The optional lines follow the fixed ones, in this order, each only when its count is above
    // zero.
    if (withdrawnRows > 0)
        lines << QStringLiteral("標示為刪除而略過的輸入列:%1").arg(withdrawnRows);
    if (noMapRows > 0)
        lines << QStringLiteral("沒有對應代碼(NoDx)而略過的對照列:%1").arg(noMapRows);
    if (undecodableLines > 0)
        lines << QStringLiteral("含有無法依其編碼解讀之位元組的行:%1(最早在 %2)")
                     .arg(undecodableLines)
                     .arg(undecodableExamples.join(QStringLiteral("、")));
    return lines.join(u'\n');
}

namespace {

// Three forms: just what when there is no file; file, line and what when line is above 0; file and
// what for the file as a whole.
QString located(const QString &file, qint64 line, const QString &what)
{
    if (file.isEmpty())
        return what;
    if (line > 0)
        return QStringLiteral("%1 第 %2 行:%3").arg(file).arg(line).arg(what);
    return QStringLiteral("%1:%2").arg(file, what);
}

} // namespace

// The located text becomes the base error's message, which text() returns.
InputError::InputError(const QString &file, qint64 line, const QString &what)
    : icd::Error(located(file, line, what))
{
}
