#include "tools/tsvimport.h"

#include "db/codetext.h"
#include "tools/databasewriter.h"

#include <QFile>
#include <QFileInfo>

QString NormalIcd10Code(const QString &code)
{
    QString normal = code.trimmed().toUpper();
    normal.remove(u'.');
    return normal;
}

QString NormalIcd9Code(const QString &code)
{
    QString bare = code.trimmed().toUpper();
    bare.remove(u'.');
    return InsertCodeDot(bare);
}

namespace {

// Calls row(fields, lineNumber) for every line after the header.
template <typename Row>
void readTsv(const QString &path, int columns, const Progress &progress, Row row)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw InputError{path, 0, QStringLiteral("cannot open the file: ") + file.errorString()};
    qint64 lineNumber = 0;
    bool header = true;
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine();
        ++lineNumber;
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        if (header) {
            header = false;
            if (bytes.startsWith("\xEF\xBB\xBF"))
                bytes.remove(0, 3);
            if (bytes.split('\t').size() < columns)
                throw InputError{path, lineNumber, QStringLiteral("the header line has fewer than %1 columns").arg(columns)};
            continue;
        }
        if (bytes.isEmpty())
            continue;
        const QString line = QString::fromUtf8(bytes);
        if (line.contains(QChar::ReplacementCharacter))
            throw InputError{path, lineNumber, QStringLiteral("the line is not UTF-8 text")};
        const QStringList fields = line.split(u'\t');
        if (fields.size() < columns)
            throw InputError{path, lineNumber,
                             QStringLiteral("expected %1 tab-separated columns, found %2").arg(columns).arg(fields.size())};
        row(fields, lineNumber);
        if (progress && lineNumber % 10000 == 0)
            progress(name, lineNumber);
    }
    if (lineNumber == 0)
        throw InputError{path, 0, QStringLiteral("the file is empty")};
    if (progress)
        progress(name, lineNumber);
}

} // namespace

void ImportIcd10Tsv(const QString &path, DatabaseWriter &writer, ImportReport &report, const Progress &progress)
{
    readTsv(path, 4, progress, [&](const QStringList &f, qint64 line) {
        const QString code = NormalIcd10Code(f[0]);
        if (code.isEmpty() || code.size() > 7)
            throw InputError{path, line, QStringLiteral("'%1' is not an ICD-10-CM code").arg(f[0])};
        if (code != f[0])
            ++report.codesNormalised;
        if (report.icd10Codes.contains(code)) {
            ++report.duplicatesDropped;
            return;
        }
        const QString valid = f[3].trimmed().toUpper();
        if (valid != u"Y" && valid != u"N")
            throw InputError{path, line, QStringLiteral("the valid column must be Y or N, not '%1'").arg(f[3])};
        report.icd10Codes.insert(code);
        report.icd10ByLength[int(code.size())]++;
        const QString chinese = f[1].trimmed();
        const QString english = f[2].trimmed();
        report.icd10WithoutChinese += chinese.isEmpty();
        report.icd10WithoutEnglish += english.isEmpty();
        writer.addIcd10(code, chinese, english, valid == u"Y");
    });
    report.sources << QFileInfo(path).fileName();
}

void ImportIcd9Tsv(const QString &path, DatabaseWriter &writer, ImportReport &report, const Progress &progress)
{
    readTsv(path, 3, progress, [&](const QStringList &f, qint64 line) {
        const QString code = NormalIcd9Code(f[0]);
        if (code.isEmpty())
            throw InputError{path, line, QStringLiteral("the ICD-9-CM code is empty")};
        if (code != f[0])
            ++report.codesNormalised;
        if (report.icd9Codes.contains(code)) {
            ++report.duplicatesDropped;
            return;
        }
        report.icd9Codes.insert(code);
        const QString english = f[1].trimmed();
        const QString chinese = f[2].trimmed();
        report.icd9WithoutChinese += chinese.isEmpty();
        report.icd9WithoutEnglish += english.isEmpty();
        writer.addIcd9(code, english, chinese);
    });
    report.sources << QFileInfo(path).fileName();
}

void ImportMappingTsv(const QString &path, DatabaseWriter &writer, ImportReport &report, const Progress &progress)
{
    readTsv(path, 2, progress, [&](const QStringList &f, qint64 line) {
        const QString icd9 = NormalIcd9Code(f[0]);
        const QString icd10 = NormalIcd10Code(f[1]);
        if (icd9.isEmpty() || icd10.isEmpty())
            throw InputError{path, line, QStringLiteral("a mapping needs an ICD-9-CM and an ICD-10-CM code")};
        if (icd9 != f[0] || icd10 != f[1])
            ++report.codesNormalised;
        const QString pair = icd9 + u'\t' + icd10;
        if (report.mappingPairs.contains(pair)) {
            ++report.duplicatesDropped;
            return;
        }
        report.mappingPairs.insert(pair);
        report.mappingTargets.insert(icd10);
        ++report.mappingRows;
        writer.addMapping(icd9, icd10);
    });
    report.sources << QFileInfo(path).fileName();
}
