// icd9db: builds the program's code database (icd9.mdb, SQLite) from
// public source files.

#include "tools/databasebuild.h"
#include "tools/databasewriter.h"
#include "tools/outputpath.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {

void usage()
{
    std::fputs("usage:\n"
               "  icd9db build OUT.mdb [--icd10 FILE] [--icd9 FILE] [--map FILE] [--access FILE.mdb]\n"
               "                       [--edition TEXT] [--force]\n"
               "  icd9db sql OUT.mdb SCRIPT.sql\n"
               "\n"
               "  --icd10   NHIA ICD-10-CM table (.xlsx, or .csv in UTF-8 or Big5) or our .tsv\n"
               "  --icd9    CMS ICD-9-CM titles (CMS32_DESC_LONG_DX.txt) or our .tsv\n"
               "  --map     CMS GEM (2018_I9gem.txt) or our .tsv\n"
               "  --access  an Access icd9.mdb with the tables ICD10, ICD9 and CM\n"
               "  --edition the ICD-10-CM edition shown in the program's caption, e.g. 2023年中文版\n"
               "  --force   replace an output that is not a code database\n"
               "Each option may be repeated; the first file that gives a code decides its row.\n",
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
    BuildRequest request;
    request.output = args[0];
    for (int i = 1; i < args.size(); ++i) {
        const QString &option = args[i];
        if (option == u"--force") {
            request.force = true;
            continue;
        }
        if (i + 1 >= args.size())
            return usage(), 2;
        const QString value = args[++i];
        if (option == u"--icd10")
            request.inputs.append({BuildInput::Kind::Icd10, value});
        else if (option == u"--icd9")
            request.inputs.append({BuildInput::Kind::Icd9, value});
        else if (option == u"--map")
            request.inputs.append({BuildInput::Kind::Mapping, value});
        else if (option == u"--access")
            request.inputs.append({BuildInput::Kind::Access, value});
        else if (option == u"--edition")
            request.edition = value;
        else
            return usage(), 2;
    }
    if (request.inputs.isEmpty())
        return usage(), 2;
    QString lastFile;
    const ImportReport report = BuildCodeDatabase(request, [&](const QString &file, qint64 lines) {
        if (!lastFile.isEmpty() && file != lastFile)
            std::fputs("\n", stderr);
        lastFile = file;
        showProgress(file, lines);
    });
    std::fputs("\n", stderr);
    QTextStream(stdout) << "Built " << request.output << "\n" << report.text() << '\n';
    return 0;
}

int fromSql(const QStringList &args)
{
    if (args.size() != 2)
        return usage(), 2;
    QFile script(args[1]);
    if (!script.open(QIODevice::ReadOnly))
        throw InputError{args[1], 0, QStringLiteral("cannot open the file: ") + script.errorString()};
    CheckOutputPath(args[0], {args[1]}, false);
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
