/*
 * Runs a composed search statement on the database engine itself, giving the reference answers the
 * code index is compared against. EngineValues first runs each ICD-9 lookup of the statement on
 * the engine, gathers the ICD-10 codes it leads to as a JSON array, and puts that text at the
 * lookup's value slot. RunOnEngine then runs the statement with those values and hands each row to
 * a callback. IndexRows and EngineRows give the same three-column lines from the index and from
 * the engine, and engine errors come back as message strings.
 */
#include "tests/support/enginereference.h"

#include "core/error.h"
#include "db/rowreader.h"
#include "search/codeindex.h"
#include "search/codelists.h"
#include "tests/support/searchsql.h"

#include <string>

namespace {

// A list of codes written as a JSON array of strings from the engine's
// UTF-8 text, as rows are read.
class JsonCodeList final {
public:
    void add(QByteArrayView code)
    {
        // The first code opens the array and each later one adds a comma; the closing bracket is
        // added only in text(), so more codes can follow at any time.
        m_json += m_count++ == 0 ? '[' : ',';
        m_json += '"';
        for (const char c : code) {
            if (c == '"' || c == '\\') {
                m_json += '\\';
                m_json += c;
            } else if (uchar(c) < 0x20) {
                m_json += "\\u00";
                m_json += "0123456789abcdef"[uchar(c) >> 4];
                m_json += "0123456789abcdef"[uchar(c) & 15];
            } else {
                m_json += c;
            }
        }
        m_json += '"';
    }
    bool isEmpty() const { return m_count == 0; }
    // With no codes the text is "[]", an empty JSON array.
    QString text() const { return isEmpty() ? QStringLiteral("[]") : QString::fromStdString(m_json + ']'); }

private:
    std::string m_json;
    qsizetype m_count = 0;
};

// Reads column 0 of every row of a statement into codes, each one as the
// codes a mapping target stands for when mapped is set.
QString collect(const SqlText &statement, bool mapped, JsonCodeList &codes)
{
    try {
        RowReader reader(statement.text, statement.values);
        while (reader.next()) {
            if (!mapped) {
                codes.add(reader.text(0));
                continue;
            }
            // In mapped mode column 0 is a mapping target, and each code MappedCodes gives for it
            // is added in turn.
            for (const QByteArray &code : MappedCodes(reader.text(0)))
                codes.add(code);
        }
    } catch (const icd::Error &error) {
        // The message is returned rather than thrown; codes added before the failure stay in the
        // list.
        return error.message();
    }
    return {};
}

} // namespace

QVariantList EngineValues(const SearchStatement &statement, QString &error)
{
    QVariantList values = statement.values;
    for (const Icd9Lookup &lookup : statement.lookups) {
        JsonCodeList codes;
        if (lookup.byName) {
            JsonCodeList icd9Codes;
            // By name, the first query gives ICD-9 codes, which go as a JSON array into
            // MappingByIcd9Codes; when it finds none, the second query is skipped and codes stays
            // empty.
            error = collect(lookup.first, false, icd9Codes);
            if (error.isEmpty() && !icd9Codes.isEmpty())
                error = collect({MappingByIcd9Codes, {icd9Codes.text()}}, true, codes);
        } else {
            error = collect(lookup.first, true, codes);
        }
        if (!error.isEmpty())
            return values;
        // Engine and index must agree: a lookup with mapping rows needs an IN line (valueIndex of
        // 0 or more), one without must have none; a mismatch becomes the error.
        if (codes.isEmpty() != (lookup.valueIndex < 0)) {
            error = QStringLiteral("the lookup %1 found %2 mapping rows on the engine, the index did not agree")
                        .arg(lookup.first.text, codes.isEmpty() ? QStringLiteral("no") : QStringLiteral("some"));
            return values;
        }
        if (lookup.valueIndex >= 0)
            values[lookup.valueIndex] = codes.text();
    }
    return values;
}

QString RunOnEngine(const SearchStatement &statement, int limit, const std::function<void(RowReader &)> &row)
{
    QString error;
    const QVariantList values = EngineValues(statement, error);
    if (!error.isEmpty())
        return error;
    try {
        RowReader reader(statement.text(), values);
        // A negative limit reads every row; otherwise at most limit rows reach the callback.
        for (int n = 0; (limit < 0 || n < limit) && reader.next(); ++n)
            row(reader);
    } catch (const icd::Error &error) {
        return error.message();
    }
    return {};
}

QStringList IndexRows(const SearchStatement &statement)
{
    QStringList rows;
    const CodeIndex &index = *statement.index;
    for (const quint32 row : index.find(statement.search).value_or(std::vector<quint32>{}))
        rows << QString::fromUtf8(index.cell(int(row), 0)) + u'\t' + QString::fromUtf8(index.cell(int(row), 1)) + u'\t'
                    + QString::fromUtf8(index.cell(int(row), 2));
    return rows;
}

QStringList EngineRows(const SearchStatement &statement)
{
    QStringList rows;
    const QString error = RunOnEngine(statement, -1, [&rows](RowReader &reader) {
        rows << QString::fromUtf8(reader.text(0)) + u'\t' + QString::fromUtf8(reader.text(1)) + u'\t'
                    + QString::fromUtf8(reader.text(2));
    });
    if (!error.isEmpty())
        rows << QStringLiteral("engine error: ") + error;
    return rows;
}
