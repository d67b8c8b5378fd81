/*
 * Reads the question bank file into lines and indexes the lines that hold questions. Each block
 * accessor works from a question's line number q: the key is at q + 1 and answers 1 to 4 are at q
 * + 2 to q + 5. A line number or index position out of range raises the list index error.
 * Displayed texts are cut by Big5 byte counts.
 */
#include "quiz/questionbank.h"

#include "core/error.h"
#include "core/big5text.h"
#include "core/inputfile.h"
#include "core/textdecoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Question and answer texts start at the third byte and hold at most this many.
constexpr int shownTextStart = 2;
// For example, a question line shows bytes 2 to 251, so the leading "Q:" is never shown.
constexpr int shownTextBytes = 250;

} // namespace

QString DecodeQuestionBank(const QByteArray &bytes)
{
    QByteArrayView text(bytes);
    // Everything from the first NUL on is dropped before decoding.
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text = text.first(nul);

    return icd::DecodeText(text, icd::LegacyEncoding::Big5);
}

QStringList SplitBankLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start).toString();
        // A CR followed by LF ends one line, not two. For example, "a\r\n\nb" splits into "a", ""
        // and "b".
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last line end is still a line, while a final line end opens none.
    if (start < size)
        lines << text.mid(start).toString();
    return lines;
}

QList<int> IndexQuestionLines(const QStringList &lines)
{
    QList<int> index;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QLatin1String("Q:")))
            index << int(i);
    }
    return index;
}

void RaiseListIndexError(qsizetype index)
{
    icd::RaiseError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

QuestionBank::QuestionBank(QString path)
    : m_path(std::move(path))
{
}

void QuestionBank::LoadQuestionBank()
{
    // A pipe or a device of that name is named for what it is, never opened
    // (a pipe would wait for ever).
    if (const QFileInfo info(m_path); info.exists() && !info.isDir())
        icd::CheckInputFile(m_path);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        icd::RaiseError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(m_path)));
    const QByteArray bytes = file.readAll();
    // A read that fails after the open raises the same message as an open that fails.
    if (file.error() != QFileDevice::NoError)
        icd::RaiseError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(m_path)));

    // Both members are replaced only after the whole file has been read, so an error above leaves
    // the loaded bank as it was.
    BankLines = SplitBankLines(DecodeQuestionBank(bytes));
    QuestionIndex = IndexQuestionLines(BankLines);
}

int QuestionBank::questionLine(qsizetype position) const
{
    // QList's operator[] does no range check, so the range is checked here and raises instead.
    if (position < 0 || position >= QuestionIndex.size())
        RaiseListIndexError(position);
    return QuestionIndex[position];
}

QString QuestionBank::line(qsizetype number) const
{
    if (number < 0 || number >= BankLines.size())
        RaiseListIndexError(number);
    return BankLines[number];
}

QString QuestionBank::questionText(int q) const
{
    return icd::Big5Mid(line(q), shownTextStart, shownTextBytes);
}

QString QuestionBank::screenAnswerText(int q, int k) const
{
    return icd::Big5Mid(answerLine(q, k), shownTextStart, shownTextBytes);
}

QString QuestionBank::answerLine(int q, int k) const
{
    return line(qsizetype(q) + 1 + k);
}

QString QuestionBank::keyLine(int q) const
{
    return line(qsizetype(q) + 1);
}

int QuestionBank::rightAnswerNumber(int q) const
{
    // The character at byte 2 of a key "A:3" is "3", which gives 3. A two-byte character, an empty
    // string past the end, or a non-digit fails the check and raises.
    const QString digit = icd::Big5CharAt(keyLine(q), 2);
    if (digit.size() != 1 || digit[0] < u'0' || digit[0] > u'9')
        icd::RaiseError(QStringLiteral("'%1' is not a valid integer value").arg(digit));
    return digit[0].unicode() - u'0';
}
