#pragma once

#include "core/buildcancel.h"
#include "search/searchconditions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <optional>
#include <vector>

// The code tables of the open database held in memory, to answer the
// search without the engine: the ICD10 rows in the engine's order of
// ICD10_NO, a posting list of the characters (and the three-byte runs of
// English text) in their names, and the mapping rows by ICD-9 code. It
// gives exactly the rows, and in the order, that the engine gives for the
// same conditions on a database whose names are folded; the names of a
// file that still holds compatibility ideographs are folded as they are
// read. Read-only once built.
class IndexTexts;
class RunPostings;
struct CodeTexts;
struct PreparedTest;
struct sqlite3;

class CodeIndex final {
public:
    // Reads the code tables through a connection of its own (any thread),
    // and takes the orders and lists the data tool stored for these very
    // rows, working them out when it stored none. The ICD10 texts are
    // shared with the other builds of the database at address, the one db
    // was opened on (see SharedCodeTexts); an empty address reads them
    // alone. Raises an icd::Error with the engine's message when the tables
    // cannot be read, BuildCancelled once cancelled is set.
    static std::shared_ptr<const CodeIndex> build(sqlite3 *db, const QString &address,
                                                  const BuildCancelFlag &cancelled);
    ~CodeIndex();

    // Stores the orders and lists in the database, for build to take them
    // next time (the data tool, on the database it writes). Throws
    // icd::Error when it cannot.
    void store(sqlite3 *db) const;
    // Whether build took them from the database.
    bool wasStored() const { return m_wasStored; }

    int rowCount() const;
    // Column 0 to 2 of a row: code, Chinese name, English name, as UTF-8.
    QByteArrayView cell(int row, int column) const;

    // The search with its ICD-9 criteria looked up: each becomes the one
    // test that the row is among those its mapping rows stand for, and is
    // left out when no mapping row matches. Nothing is left to search for
    // when only such criteria were set.
    ComposedSearch lookUpIcd9(const ComposedSearch &search) const;
    // The rows, in order, for which every condition of a looked-up search
    // holds.
    std::vector<quint32> rows(const ComposedSearch &lookedUp) const;

    // The rows, in order, that the search finds, its ICD-9 criteria looked
    // up first; nothing when no criterion is left to search for.
    std::optional<std::vector<quint32>> find(const ComposedSearch &search) const;

    // Bytes held, for the benchmark's report.
    std::size_t memoryUse() const;

private:
    CodeIndex();
    void readTables(sqlite3 *db, const QString &address, const BuildCancelFlag &cancelled);
    // Takes the orders and lists stored for these rows; false when there
    // are none that fit.
    bool loadStored(sqlite3 *db);
    void workOut(const BuildCancelFlag &cancelled);
    void buildMapping(const BuildCancelFlag &cancelled);

    // The rows mapped from the mapping rows whose ICD-9 code is LIKE the
    // pattern; nothing when no mapping row is.
    std::optional<RowBits> mappedFromCode(const QByteArray &pattern) const;
    // The rows mapped from the ICD-9 codes whose English name passes the
    // one clause or whose Chinese name passes the other; nothing when no
    // mapping row has such a code.
    std::optional<RowBits> mappedFromNames(const SearchClause &english, const SearchClause &chinese) const;
    RowBits targetsOf(const std::vector<qsizetype> &mappingRows) const;

    // The rows whose code equals code, or begins with it, in the engine's
    // NOCASE comparison.
    std::pair<qsizetype, qsizetype> codeRange(QByteArrayView code, bool prefix) const;
    // The rows a test can hold for, found without checking each row, and
    // whether they are exactly those; nothing when the test cannot narrow
    // them.
    struct Narrowing {
        RowBits rows;
        bool exact;
    };
    std::optional<Narrowing> narrowing(const PreparedTest &test) const;
    // The rows whose text in a column (code or Chinese name, with its
    // order of endings) ends with suffix, ASCII letters of either case
    // alike.
    Narrowing endingNarrowing(const std::vector<quint32> &endings, int column, QByteArrayView suffix) const;

    // ICD10 in the engine's order of ICD10_NO: code, Chinese name, English
    // name, flag; m_table points into m_codeTexts.
    std::shared_ptr<const CodeTexts> m_codeTexts;
    const IndexTexts *m_table = nullptr;
    qsizetype m_firstCode = 0; // rows before it have a NULL code
    std::vector<quint32> m_malformedRows;
    std::vector<std::pair<QByteArray, RowBits>> m_flags; // the rows of each flag value
    // The rows in the order of their codes and of their Chinese names read
    // from the end: the rows that end with a text lie together.
    std::vector<quint32> m_codeEndings;
    std::vector<quint32> m_chineseEndings;
    std::unique_ptr<RunPostings> m_chinese;
    std::unique_ptr<RunPostings> m_english;
    // ICD9: code, English name, Chinese name; the runs of the names.
    std::unique_ptr<IndexTexts> m_icd9;
    std::unique_ptr<RunPostings> m_icd9English;
    std::unique_ptr<RunPostings> m_icd9Chinese;
    // CM in the engine's order of ICD9_NO: ICD-9 code, ICD-10 code; and
    // the ICD10 rows each mapping row stands for.
    std::unique_ptr<IndexTexts> m_mapping;
    std::vector<quint32> m_targetEnds;
    std::vector<quint32> m_targets;
    std::optional<RowBits> m_everyTarget; // of every mapping row with a code; none without one
    quint64 m_rowsDigest = 0; // of the three tables' texts
    bool m_wasStored = false;
};
