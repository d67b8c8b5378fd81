#include "tools/accessimport.h"

#include "db/accessreader.h"
#include "tools/codeforms.h"
#include "tools/codetables.h"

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
    const auto read = [&](const char *table, const QStringList &columns, const auto &take) {
        qint64 row = 0;
        const QString label = name + u':' + QLatin1String(table);
        const bool ok = file.readRows(QLatin1String(table), columns, [&](const AccessRow &values) {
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
    const auto fail = [&](const char *table, qint64 row, const QString &message) {
        throw InputError{path, row, QStringLiteral("table %1, row %2: %3").arg(QLatin1String(table)).arg(row).arg(message)};
    };

    read("ICD10", {"ICD10_NO", "ICD10_CNAME", "ICD10_ENAME", "ICD10_FLAG"}, [&](const AccessRow &r, qint64 row) {
        const QString raw = r.text(0);
        const QString code = NormalIcd10Code(raw);
        if (!IsIcd10Code(code))
            fail("ICD10", row, QStringLiteral("'%1' is not an ICD-10-CM code").arg(raw));
        if (Icd10CodeChanged(raw, code))
            tables.countNormalised();
        tables.addIcd10(code, r.text(1).simplified(), r.text(2).simplified(), r.text(3).trimmed().toUpper() == u"Y");
    });
    read("ICD9", {"ICD9_NO", "ICD9_NAME", "ICD9_NAME2"}, [&](const AccessRow &r, qint64 row) {
        const QString raw = r.text(0);
        const QString code = NormalIcd9Code(raw);
        if (!IsIcd9Code(code))
            fail("ICD9", row, QStringLiteral("'%1' is not an ICD-9-CM code").arg(raw));
        if (Icd9CodeChanged(raw, code))
            tables.countNormalised();
        tables.addIcd9(code, r.text(1).simplified(), r.text(2).simplified());
    });
    read("CM", {"ICD9_NO", "ICD10_NO"}, [&](const AccessRow &r, qint64 row) {
        const QString icd9 = NormalIcd9Code(r.text(0));
        const QString icd10 = NormalIcd10Code(r.text(1));
        if (!IsIcd9Code(icd9))
            fail("CM", row, QStringLiteral("'%1' is not an ICD-9-CM code").arg(r.text(0)));
        if (!IsIcd10Code(icd10))
            fail("CM", row, QStringLiteral("'%1' is not an ICD-10-CM code").arg(r.text(1)));
        if (Icd9CodeChanged(r.text(0), icd9) || Icd10CodeChanged(r.text(1), icd10))
            tables.countNormalised();
        tables.addMapping(icd9, icd10);
    });

    // An edition given on the command line comes first: the program shows
    // the first ICD10 source's edition.
    bool recorded = !edition.isEmpty();
    if (recorded)
        tables.addSource(QStringLiteral("ICD10"), name, edition, QString());
    const QStringList sourceColumns{"KIND", "NAME", "EDITION", "DATE"};
    const QStringList present = file.columns(QStringLiteral("SOURCES"));
    bool complete = !present.isEmpty();
    for (const QString &column : sourceColumns)
        complete = complete && present.contains(column, Qt::CaseInsensitive);
    if (complete) {
        read("SOURCES", sourceColumns, [&](const AccessRow &r, qint64) {
            tables.addSource(r.text(0), r.text(1), r.text(2), r.text(3));
            recorded = recorded || r.text(0) == u"ICD10";
        });
    }
    if (!recorded)
        tables.addSource(QStringLiteral("ICD10"), name, QString(), QString());
}
