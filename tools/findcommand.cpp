/*
 * Runs the quick search from the command line. It loads the database together with the clinic's
 * term file beside the executable, and names each term line it could not use on standard error. It
 * then answers either a single query or one query per input line, with each answer capped at
 * shownCodes codes.
 */
#include "tools/findcommand.h"

#include "core/codetext.h"
#include "core/error.h"
#include "core/inputfile.h"
#include "quicksearch/quicksearchload.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The most codes any one answer lists.
constexpr int shownCodes = 20;

void write(std::FILE *output, const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), output);
    std::fputc('\n', output);
}

// One line of input, however long, without its line break.
bool readLine(std::FILE *input, QByteArray &line)
{
    line.clear();
    int c;
    while ((c = std::fgetc(input)) != EOF) {
        if (c == '\n')
            return true;
        line += char(c);
    }
    // End of input stops the loop only when nothing was read. A final line without a line break
    // still counts, and a blank line that ends in one returns true with line empty.
    return !line.isEmpty();
}

} // namespace

int RunFind(const QString &database, const QString &query, bool readQueries, std::FILE *input, std::FILE *output)
{
    icd::CheckInputFile(database);
    const QString clinic = QDir(QCoreApplication::applicationDirPath()).filePath(quick::ClinicTermFileName());
    const quick::LoadedQuickSearch loaded = quick::LoadQuickSearch(database, clinic);
    for (const QString &problem : loaded.problems)
        std::fprintf(stderr, "icd9db: %s\n", qPrintable(problem));
    if (!readQueries) {
        for (const quick::QuickHit &hit : loaded.search->find(query, shownCodes)) {
            // Tab-separated, with the how column added only when the hit says how it was found.
            QString line = icd::InsertCodeDot(hit.code) + u'\t' + hit.chineseName + u'\t' + hit.englishName;
            if (!hit.how.isEmpty())
                line += u'\t' + hit.how;
            write(output, line);
        }
        return 0;
    }
    QByteArray line;
    while (readLine(input, line)) {
        // Handles input whose lines end in CRLF.
        if (line.endsWith('\r'))
            line.chop(1);
        QStringList codes;
        for (const quick::QuickHit &hit : loaded.search->find(QString::fromUtf8(line), shownCodes))
            codes << icd::InsertCodeDot(hit.code);
        write(output, codes.join(u' '));
        // Flushed after each answer, so a program feeding queries through a pipe gets each answer
        // before it sends the next.
        std::fflush(output);
    }
    return 0;
}
