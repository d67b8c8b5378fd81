/*
 * Checks the index search against the engine on random criteria built from the open database's own
 * codes and names. RandomCriteria reads five columns when constructed, so the database must be
 * open first. Each call to next then fills every text field and radio group independently by
 * chance, with values cut, recased, dotted, padded or given wildcard, quote and look-alike
 * characters. CompareWithTheEngine composes each draw into a statement, compares the rows from
 * IndexRows and EngineRows, and stops at the first difference. The same seed over the same data
 * gives the same draws, so a failing seed can be rerun.
 */
#pragma once

#include "db/rowreader.h"
#include "tests/support/enginereference.h"
#include "tests/support/searchsql.h"

#include <QStringList>
#include <QTest>
#include <random>

// Random criteria over the open database, every field and radio group:
// words and codes cut from its own rows, in either letter case, with and
// without dots, with wildcards, quotes, spaces and look-alike characters.
class RandomCriteria final {
public:
    // The generator is seeded once here; every later draw depends only on this seed and on the
    // column values read below.
    explicit RandomCriteria(unsigned seed)
        : m_random(seed)
    {
        m_codes = column(QStringLiteral("SELECT ICD10_NO FROM ICD10"));
        m_chinese = column(QStringLiteral("SELECT ICD10_CNAME FROM ICD10"));
        m_english = column(QStringLiteral("SELECT ICD10_ENAME FROM ICD10"));
        // UNION ALL keeps duplicates, so a code present in both tables is drawn more often.
        m_icd9Codes = column(QStringLiteral("SELECT ICD9_NO FROM CM UNION ALL SELECT ICD9_NO FROM ICD9"));
        // Both name columns of ICD9 go into one list.
        m_icd9Names = column(QStringLiteral("SELECT ICD9_NAME FROM ICD9 UNION ALL SELECT ICD9_NAME2 FROM ICD9"));
    }

    SearchCriteria next()
    {
        SearchCriteria c;
        if (chance(0.3)) c.codePrefix = code(m_codes);
        if (chance(0.3)) c.chineseWords = words(m_chinese, true);
        if (chance(0.25)) c.englishWords = words(m_english, false);
        if (chance(0.15)) c.icd9Code = code(m_icd9Codes);
        // ICD-9 names are cut by characters half of the time and by words the other half.
        if (chance(0.15)) c.icd9Words = words(m_icd9Names, chance(0.5));
        // Each group gets a choice from 0 to its item count minus one, such as 0 to 27 for
        // bodyPart, and is left unset four times in five.
        for (auto [group, items] : {std::pair{&c.sex, 3}, {&c.side, 4}, {&c.dominantSide, 3},
                                    {&c.bodyPart, 28}, {&c.injuryKind, 15}, {&c.mostSpecific, 2},
                                    {&c.careEpisode, 4}}) {
            if (chance(0.2))
                *group = pick(items);
        }
        return c;
    }

private:
    static QStringList column(const QString &statement)
    {
        QStringList values;
        RowReader reader(statement, {});
        // NULL values are skipped, and the text is read as UTF-8.
        while (reader.next()) {
            if (!reader.isNull(0))
                values << QString::fromUtf8(reader.text(0));
        }
        return values;
    }

    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }
    // For n of zero or less, pick returns 0, since the distribution would otherwise be built with
    // a maximum of -1.
    int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    const QString &any(const QStringList &list)
    {
        // An empty list yields a reference to a static empty string, so at() is never called on an
        // empty list.
        static const QString none;
        return list.isEmpty() ? none : list.at(pick(int(list.size())));
    }

    QString flipCase(QString text)
    {
        for (QChar &c : text) {
            // Only ASCII characters may change case, each with chance 0.3; other characters are
            // left as they are.
            if (c.unicode() < 0x80 && chance(0.3))
                c = c.isUpper() ? c.toLower() : c.toUpper();
        }
        return text;
    }

    // A wildcard, quote or look-alike character somewhere in the text.
    QString spoil(QString text)
    {
        static const QString extras[] = {QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("'"),
                                         QStringLiteral("\""), QStringLiteral("%%"), QString(QChar(0xF9D0)),
                                         QStringLiteral("\\"), QStringLiteral("類")};
        const QString &extra = extras[pick(int(std::size(extras)))];
        // Replacing uses only the first character of the extra, so "%%" becomes a single "%".
        // Inserting puts the whole extra at any position from 0 to the length, which includes
        // appending it. Empty text always takes the insert.
        if (chance(0.5) && !text.isEmpty())
            text[pick(int(text.size()))] = extra.at(0);
        else
            text.insert(pick(int(text.size()) + 1), extra);
        return text;
    }

    QString code(const QStringList &codes)
    {
        // One draw in twelve returns an empty code, and another returns one to three spaces only.
        switch (pick(12)) {
        case 0: return QString();
        case 1: return QString(1 + pick(3), u' ');
        default: break;
        }
        QString text = any(codes);
        text.remove(u'.');
        // The cut keeps 1 to size + 1 characters. For example, "S52501A" with 7 characters keeps 1
        // to 8, and 8 keeps the whole code.
        text = text.left(1 + pick(int(text.size()) + 1));
        // The dot goes back after the third character only when more remains, so "S5250" becomes
        // "S52.50".
        if (chance(0.4) && text.size() > 3)
            text.insert(3, u'.');
        if (chance(0.3))
            text = flipCase(text);
        if (chance(0.15))
            text = spoil(text);
        if (chance(0.15))
            text = QString(pick(3), u' ') + text + QString(pick(3), u' ');
        return text;
    }

    // One to three pieces of names, Chinese by characters, English by words.
    QString words(const QStringList &names, bool chinese)
    {
        if (chance(0.08))
            return QString(1 + pick(3), u' ');
        QStringList parts;
        // Seven draws in ten give one piece; the rest give one to three.
        for (int n = 1 + pick(chance(0.7) ? 1 : 3); n > 0; --n) {
            const QString name = any(names);
            QString part;
            if (chinese || chance(0.3)) {
                // Picks a start in the name and takes 1 to 4 characters from there. An empty name
                // gives start 0 and an empty piece.
                const int from = pick(int(name.size()));
                part = name.mid(from, 1 + pick(4));
            } else {
                const QStringList inName = name.split(u' ', Qt::SkipEmptyParts);
                part = any(inName);
                // Sometimes the word is cut down to a 2 to 6 character slice.
                if (chance(0.3))
                    part = part.mid(pick(int(part.size())), 2 + pick(5));
            }
            part = flipCase(part);
            if (chance(0.1))
                part = spoil(part);
            parts << part;
        }
        // The pieces are joined by one or two spaces.
        return parts.join(QString(1 + pick(2), u' '));
    }

    std::mt19937 m_random;
    QStringList m_codes, m_chinese, m_english, m_icd9Codes, m_icd9Names;
};

// Draws count criteria and fails at the first whose rows differ.
inline void CompareWithTheEngine(int count, unsigned seed)
{
    RandomCriteria random(seed);
    int withRows = 0;
    for (int n = 0; n < count; ++n) {
        const SearchCriteria criteria = random.next();
        const SearchStatement statement = ComposeStatement(criteria);
        // A draw with no criteria yields an empty statement, which is skipped but still counts
        // toward count.
        if (statement.isEmpty())
            continue;
        const QStringList expected = EngineRows(statement);
        const QStringList rows = IndexRows(statement);
        withRows += !rows.isEmpty();
        if (rows != expected) {
            // Prints the statement and its bound values, so the failing draw can be read without
            // rerunning it.
            qWarning("criteria %d: %s\nvalues: %s", n, qPrintable(statement.text()),
                     qPrintable(QVariant(statement.values).toStringList().join(QStringLiteral(" | "))));
            // The first 20 rows, then the sizes, then the full lists are compared. The first
            // QCOMPARE that fails returns from the function, so the report shows the smallest
            // difference.
            QCOMPARE(rows.mid(0, 20), expected.mid(0, 20));
            QCOMPARE(rows.size(), expected.size());
            QCOMPARE(rows, expected);
        }
    }
    qInfo("%d criteria, %d with rows", count, withRows);
    // With a count of 1000, more than 100 draws must find rows.
    QVERIFY(withRows > count / 10); // the draws find codes, not only nothing
}
