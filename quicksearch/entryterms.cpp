/*
 * Reads a clinic's term list into entry terms plus a list of problems. ReadTermFile checks the
 * path, reads at most 4 MB of whole lines and passes the bytes to ParseTermList. ParseTermList
 * splits them into lines, decodes and checks each one, and keeps only the lines that pass every
 * check. An optional known function rejects codes the caller does not have, and every kept term is
 * given the source passed in.
 */
#include "quicksearch/entryterms.h"

#include "core/inputfile.h"
#include "core/textdecoding.h"
#include "quicksearch/searchtext.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace quick {

namespace {

// Problems after the 20th are only counted, then summed up in one closing line.
constexpr int namedProblems = 20;
// 4 << 20 is 4194304 bytes, 4 MB.
constexpr qint64 fileLimit = 4 << 20;
constexpr int termLimit = 100;

} // namespace

QString Icd9Source(const QString &icd9Code)
{
    return QStringLiteral("ICD-9-CM ") + icd9Code;
}

bool IsIcd9Source(const QString &source)
{
    return source.startsWith(u"ICD-9-CM ");
}

QString ClinicTermFileName()
{
    return QStringLiteral("clinic-terms.tsv");
}

TermFile ParseTermList(const QString &fileName, const QByteArray &content, const QString &source,
                       const std::function<bool(const QString &code)> &known)
{
    // Matched after the dot is removed and the text is upper-cased: a letter, a digit and 1 to 5
    // letters or digits. For example, "s72.001a" becomes "S72001A", which matches.
    static const QRegularExpression codeShape(QStringLiteral("^[A-Z][0-9][0-9A-Z]{1,5}$"));
    TermFile file;
    int unnamed = 0;
    auto problem = [&](qint64 line, const QString &what) {
        if (file.problems.size() < namedProblems)
            file.problems << QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(what);
        else
            ++unnamed;
    };
    qint64 number = 0;
    qsizetype start = icd::ByteOrderMarkLength(content);
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        QByteArrayView bytes(content.constData() + start, end - start);
        // On the last line, end equals the size, so start goes past it and the loop ends.
        start = end + 1;
        ++number;
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // A new decoder for each line, so an error in one line is not carried into the next.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder(bytes);
        // NUL bytes are rejected even though they are valid UTF-8.
        if (decoder.hasError() || bytes.contains('\0')) {
            problem(number, QStringLiteral("not UTF-8 text"));
            continue;
        }
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList columns = line.split(u'\t');
        // A header is recognised only on the first line.
        if (number == 1 && columns.value(0).trimmed().compare(u"term", Qt::CaseInsensitive) == 0)
            continue;
        if (columns.size() < 2) {
            problem(number, QStringLiteral("needs a term, a tab and a code"));
            continue;
        }
        const QString term = columns[0].trimmed();
        // Normalised the same way as the shape check, so "L40.0" and "l400" both give "L400".
        const QString code = columns[1].trimmed().remove(u'.').toUpper();
        bool control = false;
        for (const QChar c : term)
            control = control || c.category() == QChar::Other_Control;
        if (term.isEmpty() || term.size() > termLimit || control) {
            problem(number, term.isEmpty() ? QStringLiteral("the term is empty")
                                           : QStringLiteral("the term is not one line of up to %1 characters").arg(termLimit));
            continue;
        }
        if (!codeShape.match(code).hasMatch()) {
            // Shows the code as typed, cut to 20 characters.
            problem(number, QStringLiteral("'%1' is not an ICD-10-CM code").arg(columns[1].trimmed().left(20)));
            continue;
        }
        // With no known function, any code of the right shape is kept.
        if (known && !known(code)) {
            problem(number, QStringLiteral("the database has no code %1").arg(code));
            continue;
        }
        // Columns after the second are ignored.
        file.terms.append({term, code, source});
    }
    if (unnamed > 0)
        file.problems << QStringLiteral("%1: %2 more lines like these were left out").arg(fileName).arg(unnamed);
    return file;
}

TermFile ReadTermFile(const QString &path, const QString &source,
                      const std::function<bool(const QString &code)> &known)
{
    QFile input(path);
    // A missing file gives no terms and no problem.
    if (!input.exists())
        return {};
    const QString name = QFileInfo(path).fileName();
    // A pipe or a device of that name is never opened: it would hold the
    // build, and the program's end, for ever.
    if (const QString problem = icd::InputFileProblem(path); !problem.isEmpty()) {
        TermFile file;
        file.problems << QStringLiteral("%1: cannot be read: %2").arg(name, problem);
        return file;
    }
    if (!input.open(QIODevice::ReadOnly)) {
        TermFile file;
        file.problems << QStringLiteral("%1: cannot be read: %2").arg(name, input.errorString());
        return file;
    }
    QByteArray content = input.read(fileLimit);
    // If bytes remain after the limit, the file was cut.
    const bool cut = !input.atEnd();
    if (cut) {
        // Only whole lines.
        const qsizetype lastBreak = content.lastIndexOf('\n');
        // If the first 4 MB hold no newline, nothing is parsed.
        content.truncate(lastBreak < 0 ? 0 : lastBreak + 1);
    }
    TermFile file = ParseTermList(name, content, source, known);
    // The size note comes after the problems found in the lines.
    if (cut)
        file.problems << QStringLiteral("%1: larger than %2 MB; only its first %2 MB were read").arg(name).arg(fileLimit >> 20);
    return file;
}

} // namespace quick
