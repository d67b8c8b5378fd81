/*
 * Reads the NHIA ICD-10-CM table from a workbook sheet or a comma-separated file. Both import
 * functions turn their rows into SheetRow cells keyed by column, so one TableRows object does the
 * header matching and the row checks for either source. It takes the first complete header row,
 * then treats each later row as a code, passing codes and errors through SourceRows. finish must
 * run after the last row: it refuses a table with no header or no codes, and records the source.
 */
#include "tools/nhiatable.h"

#include "tools/sourcerows.h"
#include "tools/gatheredrows.h"
#include "tools/csvreader.h"
#include "tools/xlsxreader.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Rows searched for the header before the file is taken for something else.
constexpr int headerSearchRows = 20;

// Column indexes found in the header, with -1 meaning not found; status and date are optional, so
// complete asks only for the other four.
struct Columns {
    int code = -1, use = -1, english = -1, chinese = -1, status = -1, date = -1;
    bool complete() const { return code >= 0 && use >= 0 && english >= 0 && chinese >= 0; }
};

// Each heading is upper-cased with spaces and line breaks removed, so "Use (1/0)" reads as
// "USE(1/0)". Keywords are tested in a fixed order, and the first match wins, so "ENGLISHCODE"
// becomes the English column rather than the code.
Columns headerColumns(const SheetRow &cells)
{
    Columns found;
    const auto take = [](int &slot, int column) {
        if (slot < 0)
            slot = column;
    };
    for (const SheetCell &cell : cells) {
        const int i = cell.column;
        QString h = cell.text.toUpper();
        h.remove(u' ');
        h.remove(u'\n');
        h.remove(u'\r');
        if (h.isEmpty())
            continue;
        if (h.contains(u"英文") || h.contains(u"ENGLISH"))
            take(found.english, i);
        else if (h.contains(u"中文") || h.contains(u"CHINESE"))
            take(found.chinese, i);
        else if (h == u"USE" || h.startsWith(u"USE("))
            take(found.use, i);
        else if (h.contains(u"狀態") || h.contains(u"STATUS"))
            take(found.status, i);
        else if (h.contains(u"日期") || h.contains(u"DATE"))
            take(found.date, i);
        else if (h.contains(u"代碼") || h.contains(u"CODE") || h.startsWith(u"ICD"))
            take(found.code, i);
    }
    return found;
}

// Takes the rows of the table one by one: first the header, then codes.
class TableRows final {
public:
    TableRows(const QString &path, const QString &where, GatheredRows &tables)
        : m_path(path)
        , m_tables(tables)
        , m_rows(path, tables, where)
    {
    }

    // width: how many columns a text row has, which must reach the
    // header's; -1 for a sheet row, whose cells are placed by reference.
    void operator()(const SheetRow &cells, qint64 line, qsizetype width)
    {
        bool blank = true;
        for (const SheetCell &cell : cells)
            blank = blank && cell.text.trimmed().isEmpty();
        if (blank)
            return;
        // Until all four required columns are found, each non-blank row is tried as the header on
        // its own, and a partial match is dropped rather than merged with the next row. The header
        // row itself is consumed here.
        if (!m_columns.complete()) {
            m_columns = headerColumns(cells);
            if (!m_columns.complete() && ++m_rowsBeforeHeader >= headerSearchRows)
                fail(line, noHeader());
            return;
        }
        // last is the highest required column index. Example: code, USE, English and Chinese in
        // columns 0–3 give last 3, so a text row of 3 fields fails with a message naming 3 and 4.
        // Sheet rows pass -1 and skip this, since an absent cell just reads empty.
        const int last = std::max({m_columns.code, m_columns.use, m_columns.english, m_columns.chinese});
        if (width >= 0 && width <= last)
            fail(line, QStringLiteral("這一列有 %1 欄,標題列有 %2 欄").arg(width).arg(last + 1));
        // Only the columns the table is read by are looked at, once each.
        QString found[6];
        const int wanted[6] = {m_columns.code, m_columns.use, m_columns.english, m_columns.chinese,
                               m_columns.status, m_columns.date};
        for (const SheetCell &cell : cells) {
            for (int i = 0; i < 6; ++i) {
                if (cell.column == wanted[i])
                    found[i] = cell.text;
            }
        }
        const auto cell = [&](int column) {
            for (int i = 0; i < 6; ++i) {
                if (column >= 0 && wanted[i] == column)
                    return found[i];
            }
            return QString();
        };
        const QString raw = cell(m_columns.code);
        // The code is checked before the status, so even a deleted row must hold a valid code;
        // this result is unused because takeIcd10 normalises again.
        m_rows.icd10Code(line, raw);
        const QString status = cell(m_columns.status).toUpper();
        if (status.contains(u"刪除") || status.contains(u"DELETE")) {
            m_tables.countWithdrawn();
            return;
        }
        const QString use = cell(m_columns.use).trimmed().toUpper();
        // After trimming and upper-casing, 1, 1.0 and Y make the code valid, while empty, 0 and N
        // leave it invalid; anything else stops the import with the value quoted.
        bool valid = false;
        if (use == u"1" || use == u"1.0" || use == u"Y")
            valid = true;
        else if (!use.isEmpty() && use != u"0" && use != u"N")
            fail(line, QStringLiteral("USE 必須是 1 或 0,不是「%1」").arg(use));
        const QString date = cell(m_columns.date).trimmed();
        // Dates compare as text, so the latest is the one sorting last character by character; an
        // empty date never replaces a stored one.
        if (date > m_latestDate)
            m_latestDate = date;
        m_rows.takeIcd10(line, raw, cell(m_columns.chinese), cell(m_columns.english), valid);
        ++m_codes;
    }

    // A table whose rows were all deleted also fails here, since m_codes counts taken rows only.
    void finish(const QString &edition)
    {
        if (!m_columns.complete())
            fail(0, noHeader());
        if (m_codes == 0)
            fail(0, QStringLiteral("表格有標題列,卻沒有任何代碼"));
        m_tables.addSource(QStringLiteral("ICD10"), QFileInfo(m_path).fileName(), edition, m_latestDate);
    }

private:
    [[noreturn]] void fail(qint64 line, const QString &message) const { m_rows.fail(line, message); }
    static QString noHeader()
    {
        return QStringLiteral("找不到標題列(須有代碼、USE、英文名稱和中文名稱各欄)");
    }

    QString m_path;
    GatheredRows &m_tables;
    SourceRows m_rows;
    Columns m_columns;
    int m_rowsBeforeHeader = 0;
    qint64 m_codes = 0;
    QString m_latestDate;
};

QString simpleName(const QString &name)
{
    QString s = name.toUpper();
    s.remove(QRegularExpression(QStringLiteral("[^0-9A-Z]")));
    return s;
}

} // namespace

// Three passes, each returning the first fitting name in sheet order. The first pass wants exactly
// ICD10CM after simplifying. The second takes any name containing 10CM but not PCS, so "ICD-10-CM
// new" qualifies. The third takes the only sheet of a one-sheet workbook.
QString Icd10SheetName(const QStringList &sheetNames)
{
    for (const QString &name : sheetNames) {
        if (simpleName(name) == u"ICD10CM")
            return name;
    }
    for (const QString &name : sheetNames) {
        const QString s = simpleName(name);
        if (s.contains(u"10CM") && !s.contains(u"PCS"))
            return name;
    }
    return sheetNames.size() == 1 ? sheetNames.first() : QString();
}

void ImportIcd10Workbook(const QString &path, const QString &edition, GatheredRows &tables, const Progress &progress)
{
    const XlsxWorkbook workbook(path);
    const QString sheet = Icd10SheetName(workbook.sheetNames());
    if (sheet.isEmpty())
        throw InputError{path, 0,
                         QStringLiteral("這些工作表中沒有 ICD-10-CM 代碼表:%1")
                             .arg(workbook.sheetNames().join(QStringLiteral("、")))};
    TableRows rows(path, QStringLiteral("工作表「%1」").arg(sheet), tables);
    workbook.readSheet(sheet, progress, [&](const SheetRow &cells, qint64 line) { rows(cells, line, -1); });
    rows.finish(edition);
}

void ImportIcd10Csv(const QString &path, const QString &edition, GatheredRows &tables, const Progress &progress)
{
    const TextInput input(path, icd::LegacyEncoding::Big5);
    TableRows rows(path, QString(), tables);
    ReadCsvRows(input, progress, [&](const QStringList &cells, qint64 line) {
        SheetRow row;
        row.reserve(cells.size());
        for (qsizetype i = 0; i < cells.size(); ++i)
            row.append({int(i), cells[i]});
        rows(row, line, cells.size());
    });
    // Comes after reading because undecodable lines are counted as rows are decoded, and before
    // finish so they are noted even when finish refuses the table.
    tables.noteUndecodable(input);
    rows.finish(edition);
}
