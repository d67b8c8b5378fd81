#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace quick {

// A word or phrase that leads to a code other than through the code's own
// name: a lay or Chinese-medicine term, an abbreviation, an older name.
// source says where it comes from and is shown with it (縮寫, 同義詞).
struct EntryTerm {
    QString term;
    QString code; // upper case, without the dot
    QString source;
};

// Labels of the term sources, as the terms table stores them.
inline const QString AbbreviationSource = QStringLiteral("縮寫");
inline const QString SynonymSource = QStringLiteral("同義詞");
inline const QString ClinicSource = QStringLiteral("診所詞彙");
QString Icd9Source(const QString &icd9Code); // "ICD-9-CM 401.9"
// True for an ICD-9-CM name, which the mapping leads to the codes it names;
// a term of a list leads to its code's family as well.
bool IsIcd9Source(const QString &source);

// The lines of a term list: TERM <tab> CODE [<tab> where the row comes
// from], UTF-8, an optional header line starting "term", '#' lines and
// empty lines skipped. Every line that cannot be used (a missing column,
// a code of the wrong shape or not known, text that is not UTF-8, a term
// over 100 characters) is named in problems as "file:line: what", the
// first 20 of them and then how many more; the rest are kept.
struct TermFile {
    QList<EntryTerm> terms;
    QStringList problems;
};
TermFile ParseTermList(const QString &fileName, const QByteArray &content, const QString &source,
                       const std::function<bool(const QString &code)> &known);

// The same for a file on the disk; a file that is missing gives no terms
// and no problem, one that cannot be read or is larger than 4 MB one
// problem (only its first 4 MB are read).
TermFile ReadTermFile(const QString &path, const QString &source,
                      const std::function<bool(const QString &code)> &known);

// The clinic's own term file, read beside the program at start.
QString ClinicTermFileName(); // "clinic-terms.tsv"

} // namespace quick
