/*
 * Runs a build. First every input path is checked, and the output is checked and locked, before
 * any input is read. Then each input's format is detected, and its importer fills one GatheredRows
 * in request order. Only once all inputs are read are the rows, entry terms and stored indexes
 * written through a DatabaseWriter and committed. A failing input therefore throws before the
 * writer has created its temporary file.
 */
#include "tools/databasebuild.h"

#include "core/codetables.h"
#include "core/inputfile.h"
#include "tools/accessimport.h"
#include "tools/cmsimport.h"
#include "tools/gatheredrows.h"
#include "tools/databasewriter.h"
#include "tools/nhiatable.h"
#include "tools/outputpath.h"
#include "tools/storedindexes.h"
#include "tools/termstable.h"
#include "tools/tsvimport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Reads at most 4096 bytes, so a longer first line is cut there; an unreadable file gives an empty
// line.
QByteArray firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096).split('\n').first();
}

} // namespace

SourceFormat DetectSourceFormat(BuildInput::Kind kind, const QString &path)
{
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(32) : QByteArray();
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Access is detected from the first 32 bytes as well as from the option. An .mdb given under
    // --icd9 is caught here and refused in BuildCodeDatabase.
    if (kind == BuildInput::Kind::Access || icd::DatabaseFileKindOf(head) == icd::DatabaseFileKind::Access)
        return SourceFormat::Access;
    const bool tabs = firstLine(path).contains('\t');
    switch (kind) {
    case BuildInput::Kind::Icd10:
        // A workbook is known by its suffix or by the ZIP signature that .xlsx files start with.
        if (suffix == u"xlsx" || head.startsWith("PK\x03\x04"))
            return SourceFormat::Xlsx;
        // A tab in the first line or a .tsv suffix means this program's own TSV. Otherwise each
        // kind falls to its public format: CSV for ICD-10, the CMS titles for ICD-9 and the GEM
        // for a mapping.
        return suffix == u"tsv" || tabs ? SourceFormat::Tsv : SourceFormat::Csv;
    case BuildInput::Kind::Icd9:
        return suffix == u"tsv" || tabs ? SourceFormat::Tsv : SourceFormat::CmsDescriptions;
    case BuildInput::Kind::Mapping:
    case BuildInput::Kind::Access:
        break;
    }
    return suffix == u"tsv" || tabs ? SourceFormat::Tsv : SourceFormat::Gem;
}

QString EditionFromFileName(const QString &path)
{
    // Spaces around 年 are allowed and dropped: "2023 年 中文版.xlsx" gives 2023年中文版.
    static const QRegularExpression pattern(QStringLiteral("(\\d{4})\\s*年\\s*中文版"));
    const QRegularExpressionMatch match = pattern.match(QFileInfo(path).fileName());
    return match.hasMatch() ? match.captured(1) + QStringLiteral("年中文版") : QString();
}

ImportReport BuildCodeDatabase(const BuildRequest &request, const Progress &progress)
{
    QStringList inputs;
    for (const BuildInput &input : request.inputs)
        inputs << input.path;
    // What each path is, before anything opens it: a named pipe or a device
    // would keep the tool waiting for ever.
    for (const QString &input : inputs)
        icd::CheckInputFile(input);
    CheckOutputPath(request.output, inputs, request.force);
    DatabaseWriter writer(request.output);
    GatheredRows tables;
    for (const BuildInput &input : request.inputs) {
        const SourceFormat format = DetectSourceFormat(input.kind, input.path);
        // An edition on the command line applies to every input; otherwise each file's own name is
        // tried.
        const QString edition = request.edition.isEmpty() ? EditionFromFileName(input.path) : request.edition;
        if (format == SourceFormat::Access && input.kind != BuildInput::Kind::Access)
            throw InputError{input.path, 0, QStringLiteral("這是 Access 資料庫,請用 --access 指定")};
        switch (format) {
        case SourceFormat::Access:
            ImportAccessDatabase(input.path, edition, tables, progress);
            break;
        case SourceFormat::Xlsx:
            ImportIcd10Workbook(input.path, edition, tables, progress);
            break;
        case SourceFormat::Csv:
            ImportIcd10Csv(input.path, edition, tables, progress);
            break;
        case SourceFormat::CmsDescriptions:
            ImportCmsDescriptions(input.path, tables, progress);
            break;
        case SourceFormat::Gem:
            ImportGemMapping(input.path, tables, progress);
            break;
        // For TSV input the source row is added here, named after the file; only the ICD-10 table
        // carries an edition.
        case SourceFormat::Tsv:
            if (input.kind == BuildInput::Kind::Icd10) {
                ImportIcd10Tsv(input.path, tables, progress);
                tables.addSource(QStringLiteral("ICD10"), QFileInfo(input.path).fileName(), edition, QString());
            } else if (input.kind == BuildInput::Kind::Icd9) {
                ImportIcd9Tsv(input.path, tables, progress);
                tables.addSource(QStringLiteral("ICD9"), QFileInfo(input.path).fileName(), QString(), QString());
            } else {
                ImportMappingTsv(input.path, tables, progress);
                tables.addSource(QStringLiteral("CM"), QFileInfo(input.path).fileName(), QString(), QString());
            }
            break;
        }
    }
    // The terms and indexes are built from the rows already written, inside the same transaction,
    // so finish commits and moves them together.
    writer.begin();
    tables.write(writer);
    WriteEntryTerms(writer.handle());
    WriteStoredIndexes(writer.handle());
    writer.finish();
    return tables.report();
}
