// icd9db: builds the program's code database (icd9.mdb, SQLite) from
// public source files.

#include "core/inputfile.h"
#include "db/accessreader.h"
#include "tools/commandline.h"
#include "tools/databasebuild.h"
#include "tools/databasewriter.h"
#include "tools/findcommand.h"
#include "tools/importreport.h"
#include "tools/outputpath.h"
#include "tools/storedindexes.h"
#include "tools/storednames.h"
#include "tools/termstable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {

// The progress line on standard error, rewritten in place while a file is
// read; whatever comes after it starts on a line of its own.
class ProgressLine final {
public:
    // \r returns to the start of the line, so each call overwrites the last count. When a new file
    // starts, a line break comes first, which keeps the previous file's final count on screen.
    void show(const QString &file, qint64 lines)
    {
        if (m_open && file != m_file)
            std::fputs("\n", stderr);
        m_file = file;
        m_open = true;
        std::fprintf(stderr, "\r%s:%lld 行", qPrintable(file), static_cast<long long>(lines));
        std::fflush(stderr);
    }
    void end()
    {
        // Only ends a line that show opened, so calling it twice prints a single break.
        if (m_open)
            std::fputs("\n", stderr);
        m_open = false;
    }

private:
    QString m_file;
    bool m_open = false;
};

int build(const BuildRequest &request, ProgressLine &progress)
{
    const ImportReport report = BuildCodeDatabase(
        request, [&](const QString &file, qint64 lines) { progress.show(file, lines); });
    // Ends the progress line so that the report starts on a line of its own.
    progress.end();
    QTextStream(stdout) << QStringLiteral("已建立 ") << request.output << "\n" << report.text() << '\n';
    return 0;
}

int fromSql(const QString &database, const QString &path)
{
    icd::CheckInputFile(path);
    CheckOutputPath(database, {path}, false);
    QFile script(path);
    if (!script.open(QIODevice::ReadOnly))
        throw InputError{path, 0, QStringLiteral("無法開啟檔案:") + script.errorString()};
    DatabaseWriter writer(database);
    // The script's statements run first. Then the stored names are folded and the entry terms and
    // stored indexes are written, all on the writer's own handle, before finish.
    writer.begin();
    writer.execute(script.readAll());
    const int folded = FoldStoredNames(writer.handle());
    WriteEntryTerms(writer.handle());
    WriteStoredIndexes(writer.handle());
    writer.finish();
    // Only the folded-names line of a report follows, since no ImportReport is built from a
    // script.
    QTextStream(stdout) << QStringLiteral("已建立 ") << database << '\n' << FoldedNamesLine(folded) << '\n';
    return 0;
}

int run(const ToolCommand &command, ProgressLine &progress)
{
    switch (command.action) {
    case ToolCommand::Action::Help:
        QTextStream(stdout) << ToolUsage();
        return 0;
    case ToolCommand::Action::Build:
        return build(command.build, progress);
    case ToolCommand::Action::Sql:
        return fromSql(command.database, command.script);
    case ToolCommand::Action::Find:
        return RunFind(command.database, command.query, command.readQueries, stdin, stdout);
    // Wrong breaks out of the switch to the error and usage below.
    case ToolCommand::Action::Wrong:
        break;
    }
    std::fprintf(stderr, "icd9db: %s\n%s", qPrintable(command.error), qPrintable(ToolUsage()));
    // Exit status 2 marks a command line that could not be used, distinct from the 1 that main
    // returns on errors.
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Started by itself to read an Access file.
    if (const std::optional<int> copied = RunAccessReaderMode(argc, argv))
        return *copied;
    QCoreApplication application(argc, argv);
    ProgressLine progress;
    try {
        // mid(1) drops the program's own name.
        return run(ParseToolCommand(QCoreApplication::arguments().mid(1)), progress);
    } catch (const InputError &error) {
        // Each handler ends the progress line first, so the error starts on a line of its own.
        progress.end();
        std::fprintf(stderr, "icd9db: %s\n", qPrintable(error.text()));
    } catch (const std::exception &error) {
        progress.end();
        std::fprintf(stderr, "icd9db: %s\n", error.what());
    }
    // Reached only after an error was caught.
    return 1;
}
