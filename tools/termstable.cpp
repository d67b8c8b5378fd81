/*
 * Builds the TERMS table from what the database already holds. ICD10 is read first, because the
 * known-code test and the has-this-name test depend on it. The two shipped lists are parsed with
 * that test. Each ICD-9 code's names are then led through the CM mapping to its ICD-10 targets,
 * folding a large fan-out to a category and dropping catch-all targets. All terms are written once
 * per term and code pair.
 */
#include "tools/termstable.h"

#include "tools/importreport.h"

#include "core/textfold.h"
#include "quicksearch/entryterms.h"
#include "quicksearch/searchtext.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// An ICD-9-CM code that maps to more codes than this names their common
// category instead (a 7th-character fan-out says nothing of each code).
constexpr int mappedCodeLimit = 8;
// A code that dozens of ICD-9-CM codes map to is a catch-all (an encounter
// for chemotherapy, an unspecified head injury); their names would bury it
// in every search for what they name.
constexpr int catchAllLimit = 60;

// SQLITE_DONE and SQLITE_ROW pass, so a step result can be checked like any other call.
void check(sqlite3 *db, int result, const char *what)
{
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
        throw InputError(QString(), 0, QString::fromUtf8(what) + QStringLiteral(":") + QString::fromUtf8(sqlite3_errmsg(db)));
}

QString text(sqlite3_stmt *statement, int column)
{
    // Text is read before bytes so the count matches the UTF-8 form; a NULL column reads as an
    // empty string.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

template <typename Row>
void forEachRow(sqlite3 *db, const char *sql, Row row)
{
    sqlite3_stmt *statement = nullptr;
    check(db, sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), "無法讀取代碼資料表");
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
        row(statement);
    // Finalized before the check, so the statement is freed even when stepping failed; result
    // holds the last step's code.
    sqlite3_finalize(statement);
    check(db, result, "無法讀取代碼資料表");
}

// Shrinks the first code to what every code shares: {"A1234", "A1235", "A129"} gives "A12"; an
// empty list gives an empty prefix.
QString commonPrefix(const QStringList &codes)
{
    QString prefix = codes.value(0);
    for (const QString &code : codes) {
        qsizetype n = 0;
        while (n < prefix.size() && n < code.size() && prefix[n] == code[n])
            ++n;
        prefix.truncate(n);
    }
    return prefix;
}

QByteArray shippedList(const QString &name)
{
    QFile file(QStringLiteral(":/terms/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw InputError(name, 0, QStringLiteral("程式裡缺少這份詞彙表"));
    return file.readAll();
}

} // namespace

int WriteEntryTerms(sqlite3 *db)
{
    check(db,
          sqlite3_exec(db,
                       "CREATE TABLE TERMS (TERM TEXT COLLATE NOCASE NOT NULL, ICD10_NO TEXT COLLATE NOCASE NOT NULL, "
                       "SOURCE TEXT NOT NULL);",
                       nullptr, nullptr, nullptr),
          "無法建立詞彙資料表");
    QHash<QString, QString> names; // code → folded Chinese and English name
    forEachRow(db, "SELECT ICD10_NO, ICD10_CNAME, ICD10_ENAME FROM ICD10", [&](sqlite3_stmt *row) {
        names.insert(text(row, 0), quick::FoldText(text(row, 1)) + u'\n' + quick::FoldText(text(row, 2)));
    });
    auto known = [&](const QString &code) { return names.contains(code); };

    QList<quick::EntryTerm> terms;
    for (const auto &[file, source] : {std::pair{QStringLiteral("abbreviations.tsv"), quick::AbbreviationSource},
                                       std::pair{QStringLiteral("lay-terms.tsv"), quick::SynonymSource}}) {
        const quick::TermFile list = quick::ParseTermList(file, shippedList(file), source, known);
        terms += list.terms;
    }

    QHash<QString, QStringList> targets; // ICD-9 code → the ICD-10 codes it maps to
    forEachRow(db, "SELECT ICD9_NO, ICD10_NO FROM CM", [&](sqlite3_stmt *row) {
        const QString code = text(row, 1);
        if (known(code))
            targets[text(row, 0)] << code;
    });
    QHash<QString, QStringList> led; // ICD-9 code → the codes its names lead to
    QHash<QString, int> leadingCodes; // ICD-10 code → how many ICD-9 codes lead to it
    for (auto entry = targets.cbegin(); entry != targets.cend(); ++entry) {
        QStringList codes = entry.value();
        // More than eight targets fold to their common prefix, kept only when it has at least 3
        // characters and is itself in ICD10; otherwise the ICD-9 names lead nowhere. leadingCodes
        // is counted after this fold.
        if (codes.size() > mappedCodeLimit) {
            const QString category = commonPrefix(codes);
            codes = category.size() >= 3 && known(category) ? QStringList{category} : QStringList();
        }
        for (const QString &code : codes)
            ++leadingCodes[code];
        led.insert(entry.key(), codes);
    }
    forEachRow(db, "SELECT ICD9_NO, ICD9_NAME2, ICD9_NAME FROM ICD9", [&](sqlite3_stmt *row) {
        const QString icd9 = text(row, 0);
        QStringList codes = led.value(icd9);
        // Targets reached from more than sixty ICD-9 codes are dropped for this row; an ICD-9 code
        // absent from CM has no targets.
        codes.removeIf([&](const QString &code) { return leadingCodes.value(code) > catchAllLimit; });
        for (const QString &name : {text(row, 1), text(row, 2)}) {
            // Names are compared folded but stored only trimmed; folding for storage happens at
            // insert.
            const QString folded = quick::FoldText(name).trimmed();
            if (folded.isEmpty())
                continue;
            for (const QString &code : codes) {
                // A name the code already has adds nothing.
                if (!names.value(code).split(u'\n').contains(folded))
                    terms.append({name.trimmed(), code, quick::Icd9Source(icd9)});
            }
        }
    });

    sqlite3_stmt *insert = nullptr;
    check(db, sqlite3_prepare_v2(db, "INSERT INTO TERMS (TERM, ICD10_NO, SOURCE) VALUES (?1, ?2, ?3)", -1, &insert, nullptr),
          "無法寫入詞彙資料表");
    QSet<QString> written;
    int count = 0;
    for (const quick::EntryTerm &term : terms) {
        // The first occurrence wins, so list entries, appended before ICD-9 names, keep their
        // source. The key uses the term before icd::FoldText.
        const QString key = term.term + u'\t' + term.code;
        if (written.contains(key))
            continue;
        written.insert(key);
        const QByteArray values[] = {icd::FoldText(term.term).toUtf8(), term.code.toUtf8(), term.source.toUtf8()};
        for (int i = 0; i < 3; ++i)
            sqlite3_bind_text(insert, i + 1, values[i].constData(), int(values[i].size()), SQLITE_TRANSIENT);
        const int result = sqlite3_step(insert);
        // Reset after every step so the statement can run again; on failure it is finalized before
        // check throws.
        sqlite3_reset(insert);
        if (result != SQLITE_DONE) {
            sqlite3_finalize(insert);
            check(db, result, "無法寫入詞彙資料表");
        }
        ++count;
    }
    sqlite3_finalize(insert);
    return count;
}
