/*
 * Reads an Access file's ICD10, ICD9, mapping and sources tables into GatheredRows.
 * AccessTablesCopy, built from the path and this program's own executable path, yields a file that
 * ReaderConnection then opens. The shared read helper pulls each table's columns in rowid order
 * and hands every row to a per-table SourceRows with row numbers restarting at 1. Sources are
 * recorded last, so that an edition given by the caller can be put ahead of the file's own.
 */
#include "tools/accessimport.h"

#include "core/codeflag.h"
#include "db/accessreader.h"
#include "db/readerconnection.h"
#include "db/rowreader.h"
#include "core/error.h"
#include "core/codetables.h"
#include "tools/gatheredrows.h"
#include "tools/sourcerows.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <optional>

void ImportAccessDatabase(const QString &path, const QString &edition, GatheredRows &tables, const Progress &progress)
{
    // Missing and empty files are refused here with row 0, before any reader process is started.
    if (!QFileInfo(path).isFile())
        throw InputError{path, 0, QStringLiteral("找不到檔案")};
    if (QFileInfo(path).size() == 0)
        throw InputError{path, 0, QStringLiteral("檔案是空的")};
    // libmdb reads the file in a process of its own (this tool in its
    // reader mode): a damaged file that makes it crash or loop for ever is
    // refused, and the build goes on no further.
    std::optional<AccessTablesCopy> copy;
    try {
        copy.emplace(path, QCoreApplication::applicationFilePath());
    } catch (const icd::Error &error) {
        // Reader failures are reported against the input path, keeping the reader's message.
        throw InputError{path, 0, error.message()};
    }
    const ReaderConnection connection(copy->fileName());

    const QString name = QFileInfo(path).fileName();
    // Values are taken in table.columns order, which the take callbacks rely on when they index
    // r[0], r[1] and so on. Progress is reported every 10,000 rows and once more at the end with
    // the total, even when the total is 0.
    const auto read = [&](const icd::TableDefinition &table, const auto &take) {
        qint64 row = 0;
        const QString label = name + u':' + QLatin1String(table.name);
        RowReader rows(connection.handle(),
                       QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                           .arg(table.columns.join(QStringLiteral(", ")), QLatin1String(table.name)),
                       {});
        const int columns = int(table.columns.size());
        QStringList values;
        while (rows.next()) {
            ++row;
            values.clear();
            for (int column = 0; column < columns; ++column)
                values << QString::fromUtf8(rows.text(column));
            take(values, row);
            if (progress && row % 10000 == 0)
                progress(label, row);
        }
        if (progress)
            progress(label, row);
    };
    // Rows are numbered within their table.
    const auto rowsOf = [&](const icd::TableDefinition &table) {
        return SourceRows(path, tables, QStringLiteral("資料表 %1").arg(QLatin1String(table.name)));
    };
    const SourceRows icd10Rows = rowsOf(icd::Icd10Table());
    read(icd::Icd10Table(), [&](const QStringList &r, qint64 row) {
        // The flag column is trimmed before it is read as most-specific or not.
        icd10Rows.takeIcd10(row, r[0], r[1], r[2], icd::IsMostSpecificFlag(r[3].trimmed()));
    });
    const SourceRows icd9Rows = rowsOf(icd::Icd9Table());
    read(icd::Icd9Table(), [&](const QStringList &r, qint64 row) { icd9Rows.takeIcd9(row, r[0], r[1], r[2]); });
    const SourceRows mappingRows = rowsOf(icd::MappingTable());
    read(icd::MappingTable(), [&](const QStringList &r, qint64 row) { mappingRows.takeMapping(row, r[0], r[1]); });

    // An edition given on the command line comes first: the program shows
    // the first ICD10 source's edition.
    bool recorded = !edition.isEmpty();
    if (recorded)
        tables.addSource(QStringLiteral("ICD10"), name, edition, QString());
    read(icd::SourcesTable(), [&](const QStringList &r, qint64) {
        tables.addSource(r[0], r[1], r[2], r[3]);
        // Any SOURCES row naming ICD10 also counts as recorded.
        recorded = recorded || r[0] == u"ICD10";
    });
    // Without any ICD10 source, one is added under the file name with an empty edition.
    if (!recorded)
        tables.addSource(QStringLiteral("ICD10"), name, QString(), QString());
}
