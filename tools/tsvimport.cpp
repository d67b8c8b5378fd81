#include "tools/tsvimport.h"

#include "tools/codeforms.h"
#include "tools/codetables.h"
#include "tools/textinput.h"

namespace {

// Calls row(fields, lineNumber) for every line after the header.
template <typename Row>
void readTsv(const QString &path, int columns, const Progress &progress, Row row)
{
    const TextInput input(path, TextInput::Legacy::Windows1252);
    if (!input.isUtf8())
        throw InputError{path, 0, QStringLiteral("the file is not UTF-8 text")};
    input.forEachLine(progress, [&](const QString &line, qint64 number) {
        const QStringList fields = line.split(u'\t');
        if (number == 1) {
            if (fields.size() < columns)
                throw InputError{path, number, QStringLiteral("the header line has fewer than %1 columns").arg(columns)};
            return;
        }
        if (line.trimmed().isEmpty())
            return;
        if (fields.size() < columns)
            throw InputError{path, number,
                             QStringLiteral("expected %1 tab-separated columns, found %2").arg(columns).arg(fields.size())};
        row(fields, number);
    });
}

} // namespace

void ImportIcd10Tsv(const QString &path, CodeTables &tables, const Progress &progress)
{
    readTsv(path, 4, progress, [&](const QStringList &f, qint64 line) {
        const QString code = NormalIcd10Code(f[0]);
        if (!IsIcd10Code(code))
            throw InputError{path, line, QStringLiteral("'%1' is not an ICD-10-CM code").arg(f[0])};
        if (Icd10CodeChanged(f[0], code))
            tables.countNormalised();
        const QString valid = f[3].trimmed().toUpper();
        if (valid != u"Y" && valid != u"N")
            throw InputError{path, line, QStringLiteral("the valid column must be Y or N, not '%1'").arg(f[3])};
        tables.addIcd10(code, f[1].simplified(), f[2].simplified(), valid == u"Y");
    });
}

void ImportIcd9Tsv(const QString &path, CodeTables &tables, const Progress &progress)
{
    readTsv(path, 3, progress, [&](const QStringList &f, qint64 line) {
        const QString code = NormalIcd9Code(f[0]);
        if (!IsIcd9Code(code))
            throw InputError{path, line, QStringLiteral("'%1' is not an ICD-9-CM code").arg(f[0])};
        if (Icd9CodeChanged(f[0], code))
            tables.countNormalised();
        tables.addIcd9(code, f[1].simplified(), f[2].simplified());
    });
}

void ImportMappingTsv(const QString &path, CodeTables &tables, const Progress &progress)
{
    readTsv(path, 2, progress, [&](const QStringList &f, qint64 line) {
        const QString icd9 = NormalIcd9Code(f[0]);
        const QString icd10 = NormalIcd10Code(f[1]);
        if (!IsIcd9Code(icd9))
            throw InputError{path, line, QStringLiteral("'%1' is not an ICD-9-CM code").arg(f[0])};
        if (!IsIcd10Code(icd10))
            throw InputError{path, line, QStringLiteral("'%1' is not an ICD-10-CM code").arg(f[1])};
        if (Icd9CodeChanged(f[0], icd9) || Icd10CodeChanged(f[1], icd10))
            tables.countNormalised();
        tables.addMapping(icd9, icd10);
    });
}
