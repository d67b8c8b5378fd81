/*
 * Gathers code rows, mappings and source names into a private SQLite database on the disk, then
 * hands them on in arrival order to a DatabaseWriter and counts them for the import report. Each
 * add call runs a prepared statement that is kept for reuse. Codes go in with INSERT OR IGNORE on
 * a unique code, and when nothing is inserted the matching fill statement fills only the names
 * still empty. Plain counters kept alongside hold what the tables cannot tell, such as folded
 * names and undecodable lines. write and report read back over the same connection and change
 * nothing.
 */
#include "tools/gatheredrows.h"

#include "core/textfold.h"

#include "tools/databasewriter.h"
#include "tools/textinput.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace {

// Rows keep the order they came in (rowid); a code comes once.
const char *const stagingSchema = R"sql(
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
PRAGMA cache_size = -16384;
PRAGMA temp_store = FILE;
CREATE TABLE ICD10 (CODE TEXT NOT NULL UNIQUE, CHINESE TEXT NOT NULL, ENGLISH TEXT NOT NULL, VALID INTEGER NOT NULL);
CREATE TABLE ICD9 (CODE TEXT NOT NULL UNIQUE, CHINESE TEXT NOT NULL, ENGLISH TEXT NOT NULL, VALID INTEGER NOT NULL);
CREATE TABLE CM (ICD9 TEXT NOT NULL, ICD10 TEXT NOT NULL, UNIQUE (ICD9, ICD10));
BEGIN;
)sql";

// Indexed by Statement, so this order must match the enum: each fill statement sits right after
// its insert, which addCode relies on. A fill keeps a name that is already set and takes the new
// one only where the stored one is empty.
const char *const statementTexts[] = {
    "INSERT OR IGNORE INTO ICD10 (CODE, CHINESE, ENGLISH, VALID) VALUES (?1, ?2, ?3, ?4)",
    "UPDATE ICD10 SET CHINESE = CASE CHINESE WHEN '' THEN ?2 ELSE CHINESE END, "
    "ENGLISH = CASE ENGLISH WHEN '' THEN ?3 ELSE ENGLISH END WHERE CODE = ?1",
    "INSERT OR IGNORE INTO ICD9 (CODE, CHINESE, ENGLISH, VALID) VALUES (?1, ?2, ?3, ?4)",
    "UPDATE ICD9 SET CHINESE = CASE CHINESE WHEN '' THEN ?2 ELSE CHINESE END, "
    "ENGLISH = CASE ENGLISH WHEN '' THEN ?3 ELSE ENGLISH END WHERE CODE = ?1",
    "INSERT OR IGNORE INTO CM (ICD9, ICD10) VALUES (?1, ?2)",
};

void bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, since utf8 is freed when this returns.
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt *statement, int column)
{
    // The length comes from sqlite3_column_bytes, so a text is read in full rather than up to a
    // NUL.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// Calls row(statement) for every row of the query.
template <typename Row>
void forEachRow(sqlite3 *db, const char *sql, Row row)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw InputError({}, 0, QStringLiteral("無法讀取收集的資料:") + QString::fromUtf8(sqlite3_errmsg(db)));
    int result;
    // Only SQLITE_DONE after the last row means success. Any other result throws, once the
    // statement has been finalized.
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
        row(statement);
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE)
        throw InputError({}, 0, QStringLiteral("無法讀取收集的資料:") + QString::fromUtf8(sqlite3_errmsg(db)));
}

qint64 count(sqlite3 *db, const char *sql)
{
    qint64 value = 0;
    // The last row's first column wins; a count query has one row.
    forEachRow(db, sql, [&](sqlite3_stmt *statement) { value = sqlite3_column_int64(statement, 0); });
    return value;
}

} // namespace

GatheredRows::GatheredRows()
{
    // An empty name: a private database in a temporary file, gone on close.
    check(sqlite3_open_v2("", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
          "無法建立暫存資料庫");
    // The schema turns off the journal and syncing, since the file is dropped on close and need
    // not outlive a crash. Its final BEGIN leaves one transaction open, so every row goes in
    // without a commit of its own, and the later reads on the same connection see the rows.
    check(sqlite3_exec(m_db, stagingSchema, nullptr, nullptr, nullptr), "無法建立暫存資料表");
}

GatheredRows::~GatheredRows()
{
    for (sqlite3_stmt *statement : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

void GatheredRows::check(int result, const char *what) const
{
    // SQLITE_DONE and SQLITE_ROW are results of a step, not errors, so this one check covers open,
    // exec, prepare and step. The message comes from the connection when there is one, otherwise
    // from the result code.
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
        throw InputError({}, 0,
                         QString::fromUtf8(what) + QStringLiteral(":")
                             + QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(result)));
}

sqlite3_stmt *GatheredRows::statement(Statement which)
{
    // Each statement is prepared on first use and kept until the destructor. Reset readies it to
    // run again, and each caller binds every parameter it uses, so values left from the previous
    // run are overwritten.
    if (!m_statements[which])
        check(sqlite3_prepare_v2(m_db, statementTexts[which], -1, &m_statements[which], nullptr),
              "無法準備暫存資料表");
    sqlite3_reset(m_statements[which]);
    return m_statements[which];
}

void GatheredRows::addCode(Statement insert, const QString &code, const QString &chineseName,
                         const QString &englishName, int valid)
{
    // Names are stored in NFC, each one changed counted for the report.
    const QString chinese = icd::FoldText(chineseName);
    const QString english = icd::FoldText(englishName);
    // Each bool adds 0 or 1, so one row adds 0, 1 or 2.
    m_folded += (chinese != chineseName) + (english != englishName);
    sqlite3_stmt *row = statement(insert);
    bindText(row, 1, code);
    bindText(row, 2, chinese);
    bindText(row, 3, english);
    sqlite3_bind_int(row, 4, valid);
    check(sqlite3_step(row), "無法暫存一列資料");
    // A change means the code was new. With INSERT OR IGNORE, no change means an earlier source
    // already gave this code.
    if (sqlite3_changes(m_db) > 0)
        return;
    ++m_duplicates;
    // Relies on the enum order: InsertIcd10 + 1 is FillIcd10 and InsertIcd9 + 1 is FillIcd9.
    // Example: an earlier source gave a code with an empty Chinese name and this one gives the
    // name. The row gains the Chinese name, keeps its English name, and counts once as a
    // duplicate.
    sqlite3_stmt *fill = statement(Statement(insert + 1));
    bindText(fill, 1, code);
    bindText(fill, 2, chinese);
    bindText(fill, 3, english);
    check(sqlite3_step(fill), "無法暫存一列資料");
}

void GatheredRows::addIcd10(const QString &code, const QString &chineseName, const QString &englishName, bool valid)
{
    addCode(InsertIcd10, code, chineseName, englishName, valid ? 1 : 0);
}

void GatheredRows::addIcd9(const QString &code, const QString &englishName, const QString &chineseName)
{
    // Takes the English name before the Chinese, unlike addIcd10. ICD9 rows carry no valid flag
    // and are stored with 0.
    addCode(InsertIcd9, code, chineseName, englishName, 0);
}

void GatheredRows::addMapping(const QString &icd9, const QString &icd10)
{
    sqlite3_stmt *row = statement(InsertMapping);
    bindText(row, 1, icd9);
    bindText(row, 2, icd10);
    check(sqlite3_step(row), "無法暫存一列資料");
    // The pair is already present, so it is dropped and counted.
    if (sqlite3_changes(m_db) == 0)
        ++m_duplicates;
}

void GatheredRows::noteUndecodable(const TextInput &input)
{
    m_undecodable += input.undecodableLines();
    const QString name = QFileInfo(input.path()).fileName();
    for (const qint64 line : input.firstUndecodableLines()) {
        // At most five examples over all files read, each written as the file's name without its
        // folder, then the line number.
        if (m_undecodableExamples.size() < 5)
            m_undecodableExamples << QStringLiteral("%1:%2").arg(name).arg(line);
    }
}

void GatheredRows::addSource(const QString &kind, const QString &name, const QString &edition, const QString &date)
{
    m_sources.append({kind, name, edition, date});
}

void GatheredRows::write(DatabaseWriter &writer) const
{
    // ORDER BY rowid yields the rows in the order they were first added.
    forEachRow(m_db, "SELECT CODE, CHINESE, ENGLISH, VALID FROM ICD10 ORDER BY rowid", [&](sqlite3_stmt *row) {
        writer.addIcd10(columnText(row, 0), columnText(row, 1), columnText(row, 2), sqlite3_column_int(row, 3) != 0);
    });
    // English comes before Chinese here, the same order addIcd9 takes them in.
    forEachRow(m_db, "SELECT CODE, ENGLISH, CHINESE FROM ICD9 ORDER BY rowid", [&](sqlite3_stmt *row) {
        writer.addIcd9(columnText(row, 0), columnText(row, 1), columnText(row, 2));
    });
    forEachRow(m_db, "SELECT ICD9, ICD10 FROM CM ORDER BY rowid",
               [&](sqlite3_stmt *row) { writer.addMapping(columnText(row, 0), columnText(row, 1)); });
    // Sources go last, in the order they were added.
    for (const SourceRow &row : m_sources)
        writer.addSource(row.kind, row.name, row.edition, row.date);
}

ImportReport GatheredRows::report() const
{
    ImportReport report;
    // total() sums the comparisons, each 1 or 0, so it counts the valid flags and the empty names.
    // It returns a real number, which is read back as an int.
    forEachRow(m_db,
               "SELECT count(*), total(VALID), total(CHINESE = ''), total(ENGLISH = '') FROM ICD10",
               [&](sqlite3_stmt *row) {
                   report.icd10Rows = sqlite3_column_int(row, 0);
                   report.icd10Valid = sqlite3_column_int(row, 1);
                   report.icd10WithoutChinese = sqlite3_column_int(row, 2);
                   report.icd10WithoutEnglish = sqlite3_column_int(row, 3);
               });
    // Keyed by the stored code's character count.
    forEachRow(m_db, "SELECT length(CODE), count(*) FROM ICD10 GROUP BY 1", [&](sqlite3_stmt *row) {
        report.icd10ByLength[sqlite3_column_int(row, 0)] = sqlite3_column_int(row, 1);
    });
    forEachRow(m_db, "SELECT count(*), total(CHINESE = ''), total(ENGLISH = '') FROM ICD9", [&](sqlite3_stmt *row) {
        report.icd9Rows = sqlite3_column_int(row, 0);
        report.icd9WithoutChinese = sqlite3_column_int(row, 1);
        report.icd9WithoutEnglish = sqlite3_column_int(row, 2);
    });
    report.mappingRows = int(count(m_db, "SELECT count(*) FROM CM"));
    // This counts rows, while missingTargetCount counts distinct codes: three rows pointing at the
    // same absent code give 3 and 1.
    report.mappingRowsWithoutTarget =
        int(count(m_db, "SELECT count(*) FROM CM WHERE ICD10 NOT IN (SELECT CODE FROM ICD10)"));
    report.missingTargetCount =
        int(count(m_db, "SELECT count(DISTINCT ICD10) FROM CM WHERE ICD10 NOT IN (SELECT CODE FROM ICD10)"));
    // Only the five smallest absent codes are kept, as examples.
    forEachRow(m_db,
               "SELECT DISTINCT ICD10 FROM CM WHERE ICD10 NOT IN (SELECT CODE FROM ICD10) ORDER BY ICD10 LIMIT 5",
               [&](sqlite3_stmt *row) { report.missingTargets << columnText(row, 0); });
    report.mappingIcd9NotInIcd9 =
        int(count(m_db, "SELECT count(DISTINCT ICD9) FROM CM WHERE ICD9 NOT IN (SELECT CODE FROM ICD9)"));
    report.duplicatesDropped = int(m_duplicates);
    report.codesNormalised = m_normalised;
    report.withdrawnRows = m_withdrawn;
    report.noMapRows = m_noMap;
    report.namesFolded = m_folded;
    report.undecodableLines = m_undecodable;
    report.undecodableExamples = m_undecodableExamples;
    for (const SourceRow &row : m_sources)
        report.sources << (row.edition.isEmpty() ? row.name : row.name + QStringLiteral(" (") + row.edition + u')');
    return report;
}
