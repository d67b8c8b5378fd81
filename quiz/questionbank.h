#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The question bank file: blocks of six lines (question "Q:...", key
// "A:n", four answers), separated by any other lines.

// The file's text: UTF-8 when it starts with a UTF-8 byte-order mark or is
// valid UTF-8, Big5 otherwise. A NUL byte ends the text.
QString DecodeQuestionBank(const QByteArray &bytes);

// Lines end at CR LF, LF or CR; a line end at the very end adds no line.
QStringList SplitBankLines(QStringView text);

// The numbers of the lines that hold "Q:" anywhere.
QList<int> IndexQuestionLines(const QStringList &lines);

// The platform's message for an index past the end of a list.
[[noreturn]] void RaiseListIndexError(qsizetype index);

class QuestionBank final {
public:
    explicit QuestionBank(QString path);

    const QString &path() const { return m_path; }

    // Reads the file into BankLines and rebuilds QuestionIndex. A file that
    // cannot be read raises "Cannot open file ..." and changes nothing.
    void LoadQuestionBank();

    QStringList BankLines;
    // Line numbers of the questions; a new test reorders it.
    QList<int> QuestionIndex;

    // Entry `position` of QuestionIndex.
    int questionLine(qsizetype position) const;
    QString line(qsizetype number) const;

    // Texts of the block whose question line is q; answers k = 1 to 4.
    QString questionText(int q) const;
    QString screenAnswerText(int q, int k) const;
    QString answerLine(int q, int k) const;
    QString keyLine(int q) const;
    // The key line's third byte as a decimal digit; raises the platform's
    // conversion error otherwise.
    int rightAnswerNumber(int q) const;

private:
    QString m_path;
};
