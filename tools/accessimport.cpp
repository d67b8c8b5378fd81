#include "tools/accessimport.h"

#include "db/accessreader.h"
#include "core/codetables.h"
#include "tools/codetables.h"
#include "tools/sourcerows.h"

#include <QFileInfo>

void ImportAccessDatabase(const QString &path, const QString &edition, CodeTables &tables, const Progress &progress)
{
    if (!QFileInfo(path).isFile())
        throw InputError{path, 0, QStringLiteral("cannot open the file: no such file")};
    if (QFileInfo(path).size() == 0)
        throw InputError{path, 0, QStringLiteral("the file is empty")};
    AccessFile file(path);
    if (!file.isOpen())
        throw InputError{path, 0, QStringLiteral("not an Access database that can be read")};
    const QString missing = MissingCodeTables(file);
    if (!missing.isEmpty())
        throw InputError{path, 0, missing};

    const QString name = QFileInfo(path).fileName();
    const auto read = [&](const icd::TableDefinition &table, const auto &take) {
        qint64 row = 0;
        const QString label = name + u':' + QLatin1String(table.name);
        const bool ok = file.readRows(QLatin1String(table.name), table.columns, [&](const AccessRow &values) {
            ++row;
            take(values, row);
            if (progress && row % 10000 == 0)
                progress(label, row);
        });
        if (!ok)
            throw InputError{path, 0, file.error()};
        if (progress)
            progress(label, row);
    };
    // Rows are numbered within their table.
    const auto rowsOf = [&](const icd::TableDefinition &table) {
        return SourceRows(path, tables, QStringLiteral("table %1").arg(QLatin1String(table.name)));
    };
    const SourceRows icd10Rows = rowsOf(icd::Icd10Table());
    read(icd::Icd10Table(), [&](const AccessRow &r, qint64 row) {
        icd10Rows.takeIcd10(row, r.text(0), r.text(1), r.text(2), r.text(3).trimmed().toUpper() == u"Y");
    });
    const SourceRows icd9Rows = rowsOf(icd::Icd9Table());
    read(icd::Icd9Table(), [&](const AccessRow &r, qint64 row) { icd9Rows.takeIcd9(row, r.text(0), r.text(1), r.text(2)); });
    const SourceRows mappingRows = rowsOf(icd::MappingTable());
    read(icd::MappingTable(), [&](const AccessRow &r, qint64 row) { mappingRows.takeMapping(row, r.text(0), r.text(1)); });

    // An edition given on the command line comes first: the program shows
    // the first ICD10 source's edition.
    bool recorded = !edition.isEmpty();
    if (recorded)
        tables.addSource(QStringLiteral("ICD10"), name, edition, QString());
    const QStringList present = file.columns(QLatin1String(icd::SourcesTable().name));
    bool complete = !present.isEmpty();
    for (const QString &column : icd::SourcesTable().columns)
        complete = complete && present.contains(column, Qt::CaseInsensitive);
    if (complete) {
        read(icd::SourcesTable(), [&](const AccessRow &r, qint64) {
            tables.addSource(r.text(0), r.text(1), r.text(2), r.text(3));
            recorded = recorded || r.text(0) == u"ICD10";
        });
    }
    if (!recorded)
        tables.addSource(QStringLiteral("ICD10"), name, QString(), QString());
}
