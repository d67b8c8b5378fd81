// icd9db: builds the program's code database (icd9.mdb, SQLite) from
// public source files.

#include "tools/databasewriter.h"
#include "tools/tsvimport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {

void usage()
{
    std::fputs("usage:\n"
               "  icd9db build OUT.mdb [--icd10 FILE.tsv] [--icd9 FILE.tsv] [--map FILE.tsv] [--edition TEXT]\n"
               "  icd9db sql OUT.mdb SCRIPT.sql\n",
               stderr);
}

void showProgress(const QString &file, qint64 lines)
{
    std::fprintf(stderr, "\r%s: %lld lines", qPrintable(file), static_cast<long long>(lines));
    std::fflush(stderr);
}

int build(const QStringList &args)
{
    if (args.isEmpty())
        return usage(), 2;
    const QString out = args[0];
    QString icd10, icd9, map, edition;
    for (int i = 1; i < args.size(); ++i) {
        const QString &option = args[i];
        if (i + 1 >= args.size())
            return usage(), 2;
        const QString value = args[++i];
        if (option == u"--icd10")
            icd10 = value;
        else if (option == u"--icd9")
            icd9 = value;
        else if (option == u"--map")
            map = value;
        else if (option == u"--edition")
            edition = value;
        else
            return usage(), 2;
    }
    DatabaseWriter writer(out);
    ImportReport report;
    writer.begin();
    const auto step = [&](const QString &path, auto import) {
        if (path.isEmpty())
            return;
        import(path, writer, report, showProgress);
        std::fputs("\n", stderr);
    };
    step(icd10, ImportIcd10Tsv);
    step(icd9, ImportIcd9Tsv);
    step(map, ImportMappingTsv);
    if (!icd10.isEmpty())
        writer.addSource(QStringLiteral("ICD10"), icd10.section(u'/', -1), edition, QString());
    writer.finish();
    QTextStream(stdout) << report.text() << '\n';
    return 0;
}

int fromSql(const QStringList &args)
{
    if (args.size() != 2)
        return usage(), 2;
    QFile script(args[1]);
    if (!script.open(QIODevice::ReadOnly))
        throw InputError{args[1], 0, QStringLiteral("cannot open the file: ") + script.errorString()};
    DatabaseWriter writer(args[0]);
    writer.begin();
    writer.execute(script.readAll());
    writer.finish();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage(), 2;
    const QString command = args.takeFirst();
    try {
        if (command == u"build")
            return build(args);
        if (command == u"sql")
            return fromSql(args);
    } catch (const InputError &error) {
        std::fprintf(stderr, "\nicd9db: %s\n", qPrintable(error.text()));
        return 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "\nicd9db: %s\n", error.what());
        return 1;
    }
    usage();
    return 2;
}
