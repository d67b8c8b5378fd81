/*
 * readTsv reads a file through TextInput and refuses it unless it decoded as UTF-8. It checks the
 * header's field count, skips blank lines and hands each later line's fields to the importer. The
 * importer passes those fields to SourceRows in the order its format lists.
 */
#include "tools/tsvimport.h"

#include "tools/sourcerows.h"
#include "tools/textinput.h"

namespace {

// Calls row(fields, lineNumber) for every line after the header.
template <typename Row>
void readTsv(const QString &path, int columns, const Progress &progress, Row row)
{
    const TextInput input(path, icd::LegacyEncoding::Windows1252);
    // Windows-1252 is never used here: a file not taken as UTF-8 is refused.
    if (!input.isUtf8())
        throw InputError{path, 0, QStringLiteral("檔案不是 UTF-8 文字")};
    input.forEachLine(progress, [&](const QString &line, qint64 number) {
        const QStringList fields = line.split(u'\t');
        if (number == 1) {
            if (fields.size() < columns)
                throw InputError{path, number, QStringLiteral("標題行不到 %1 欄").arg(columns)};
            return;
        }
        if (line.trimmed().isEmpty())
            return;
        // Extra fields are allowed; only too few fail.
        if (fields.size() < columns)
            throw InputError{path, number,
                             QStringLiteral("應有 %1 個以 Tab 分隔的欄位,卻有 %2 個").arg(columns).arg(fields.size())};
        row(fields, number);
    });
}

} // namespace

void ImportIcd10Tsv(const QString &path, GatheredRows &tables, const Progress &progress)
{
    const SourceRows rows(path, tables);
    readTsv(path, 4, progress, [&](const QStringList &f, qint64 line) {
        // The code is checked before the valid field, so a bad code is reported first.
        rows.icd10Code(line, f[0]);
        const QString valid = f[3].trimmed().toUpper();
        // Trimmed and upper-cased first, so "y " is accepted as Y.
        if (valid != u"Y" && valid != u"N")
            rows.fail(line, QStringLiteral("有效欄必須是 Y 或 N,不是「%1」").arg(f[3]));
        rows.takeIcd10(line, f[0], f[1], f[2], valid == u"Y");
    });
}

void ImportIcd9Tsv(const QString &path, GatheredRows &tables, const Progress &progress)
{
    const SourceRows rows(path, tables);
    readTsv(path, 3, progress, [&](const QStringList &f, qint64 line) { rows.takeIcd9(line, f[0], f[1], f[2]); });
}

void ImportMappingTsv(const QString &path, GatheredRows &tables, const Progress &progress)
{
    const SourceRows rows(path, tables);
    readTsv(path, 2, progress, [&](const QStringList &f, qint64 line) { rows.takeMapping(line, f[0], f[1]); });
}
