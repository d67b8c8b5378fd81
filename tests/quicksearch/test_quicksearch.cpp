// The quick search on a small table of codes and terms: every form of a
// code, words in any order and with other characters between them, the
// folds of variants, simplified characters, spelling and typos, sides that
// narrow, the ranking rules, and input that is no query at all.
#include "quicksearch/quicksearch.h"

#include "core/storedindex.h"
#include "db/codetexts.h"

#include <QTest>
#include <memory>
#include <sqlite3.h>

using namespace quick;

namespace {

// The fourth field is true for the codes the tests treat as billable and false for categories such
// as L40 and M545.
QList<CodeRow> rows()
{
    return {
        {"L40", "乾癬", "Psoriasis", false},
        {"L400", "尋常性乾癬", "Psoriasis vulgaris", true},
        {"L401", "全身性膿疱性乾癬", "Generalized pustular psoriasis", true},
        {"L402", "連續性肢端皮膚炎", "Acrodermatitis continua", true},
        {"L404", "滴狀乾癬", "Guttate psoriasis", true},
        {"L405", "關節病性乾癬", "Arthropathic psoriasis", false},
        {"L409", "乾癬", "Psoriasis, unspecified", true},
        {"L209", "異位性皮膚炎", "Atopic dermatitis, unspecified", true},
        {"L219", "脂漏性皮膚炎", "Seborrheic dermatitis, unspecified", true},
        {"E11", "第二型糖尿病", "Type 2 diabetes mellitus", false},
        {"E119", "第二型糖尿病，未伴有併發症", "Type 2 diabetes mellitus without complications", true},
        {"J189", "肺炎", "Pneumonia, unspecified organism", true},
        {"J449", "慢性阻塞性肺病", "Chronic obstructive pulmonary disease, unspecified", true},
        {"C3490", "未明示側性支氣管或肺惡性腫瘤", "Malignant neoplasm of unspecified part of unspecified bronchus or lung", true},
        {"M545", "下背痛", "Low back pain", false},
        {"M5450", "下背痛", "Low back pain, unspecified", true},
        {"M2556", "膝部關節痛", "Pain in knee", false},
        {"M25561", "右側膝部關節痛", "Pain in right knee", true},
        {"M25562", "左側膝部關節痛", "Pain in left knee", true},
        {"M25569", "未明示側性膝部關節痛", "Pain in unspecified knee", true},
        {"M750", "肩部粘連性囊炎", "Adhesive capsulitis of shoulder", false},
        {"M7500", "未明示側性肩部粘連性囊炎", "Adhesive capsulitis of unspecified shoulder", true},
        {"M7501", "右側肩部粘連性囊炎", "Adhesive capsulitis of right shoulder", true},
        {"M7502", "左側肩部粘連性囊炎", "Adhesive capsulitis of left shoulder", true},
        {"R519", "頭痛", "Headache, unspecified", true},
        {"G44209", "緊縮型頭痛", "Tension-type headache, unspecified, not intractable", true},
        {"S72001A", "右側股骨未明示部位骨折之初期照護", "Fracture of unspecified part of neck of right femur, initial encounter", true},
    };
}

// Terms with their sources; only terms whose code is in rows are kept, which termCount checks as
// 2.
QList<EntryTerm> terms()
{
    return {
        {"五十肩", "M7500", SynonymSource},
        {"COPD", "J449", AbbreviationSource},
        {"本態性高血壓", "I10", Icd9Source("401.9")}, // a code the table lacks: left out
    };
}

const QuickSearch &search()
{
    // Built once, on first use, and shared by every test function below.
    static const QuickSearch instance(rows(), terms());
    return instance;
}

// The codes of the hits in ranked order, for comparing whole lists.
QStringList codes(const QList<QuickHit> &hits)
{
    QStringList list;
    for (const QuickHit &hit : hits)
        list << hit.code;
    return list;
}

// The search written to a stored index and read back, as the program reads
// it; none when it cannot be read back.
std::shared_ptr<const QuickSearch> storedAndLoaded(const QuickSearch &search, const std::shared_ptr<const CodeTexts> &texts)
{
    icd::StoredIndexWriter writer;
    search.store(writer);
    sqlite3 *db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        return nullptr;
    // Closes the in-memory database on every return after a successful open, including the one
    // that passes on load's result.
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> closer(db, sqlite3_close);
    // The index is written under a name and numbers and read back under the same ones.
    icd::WriteStoredIndex(db, "quick", 1, 0, writer.body());
    icd::StoredIndexReader reader(db, "quick", 1, 0);
    // The loader is given the texts the search was built on, so a loaded search can be compared
    // hit for hit with a built one.
    return QuickSearch::load(reader, [&] { return texts; });
}

} // namespace

class TestQuickSearch final : public QObject {
    Q_OBJECT
private slots:
    void codeForms_data();
    void codeForms();
    void firstHit_data();
    void firstHit();
    void sideNarrows_data();
    void sideNarrows();
    void saysHowARowWasFound();
    void oddInputAnswersWithoutHarm_data();
    void oddInputAnswersWithoutHarm();
    void wordsPastTwoBytes();
    void oneTextUnderSeveralCodes_data();
    void oneTextUnderSeveralCodes();
};

void TestQuickSearch::codeForms_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("without the dot") << "L400" << QStringList{"L400"};
    // Lower case and the dot fold to the stored form.
    QTest::newRow("lower case with the dot") << "l40.0" << QStringList{"L400"};
    // Full-width letters, digits and dot fold the same way.
    QTest::newRow("full width") << "Ｌ４０．０" << QStringList{"L400"};
    QTest::newRow("seventh character") << "S72.001A" << QStringList{"S72001A"};
    // The category comes first, followed by the codes under it in code order.
    QTest::newRow("category then its codes")
        << "L40" << QStringList{"L40", "L400", "L401", "L402", "L404", "L405", "L409"};
    // Range ends are inclusive; L403 is not in the table, so four codes come back.
    QTest::newRow("range") << "L40.0-L40.4" << QStringList{"L400", "L401", "L402", "L404"};
    // Spaces around the ends are ignored and a tilde serves as the dash.
    QTest::newRow("range with spaces and a tilde") << " l40.1 ~ l40.2 " << QStringList{"L401", "L402"};
}

void TestQuickSearch::codeForms()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    QCOMPARE(codes(search().find(query)), expected);
}

void TestQuickSearch::firstHit_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("first");
    QTest::newRow("words in another order") << "dermatitis atopic" << "L209";
    // Characters of the name may be left out between those typed.
    QTest::newRow("characters left out between") << "全身乾癬" << "L401";
    QTest::newRow("variant character") << "全身性膿皰性乾癬" << "L401";
    QTest::newRow("simplified characters") << "肺恶性肿瘤" << "C3490";
    QTest::newRow("cancer for malignant neoplasm") << "肺癌" << "C3490";
    QTest::newRow("British spelling") << "seborrhoeic dermatitis" << "L219";
    QTest::newRow("typo") << "pnuemonia" << "J189";
    QTest::newRow("inflection") << "diabetic" << "E119";
    QTest::newRow("plural") << "psoriases" << "L409";
    QTest::newRow("abbreviation") << "copd" << "J449";
    QTest::newRow("lay term") << "五十肩" << "M7500";
    // M545 and M5450 share this name; the billable M5450 ranks first.
    QTest::newRow("billable row before its category") << "下背痛" << "M5450";
    // This is R519's whole name but only part of G44209's.
    QTest::newRow("exact name before a longer one") << "頭痛" << "R519";
    // L40 and L409 share this name; the code, not the category, comes first.
    QTest::newRow("exact name before its category") << "乾癬" << "L409";
}

void TestQuickSearch::firstHit()
{
    QFETCH(QString, query);
    QFETCH(QString, first);
    const QList<QuickHit> hits = search().find(query);
    QVERIFY2(!hits.isEmpty(), qPrintable(query));
    QCOMPARE(hits.first().code, first);
}

void TestQuickSearch::sideNarrows_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("notBefore"); // the other side ranks below the first
    QTest::newRow("Chinese, other characters between") << "左膝疼痛" << "M25562" << "M25561";
    QTest::newRow("English") << "right knee pain" << "M25561" << "M25562";
    QTest::newRow("side with a term") << "右肩五十肩" << "M7501" << "M7502";
    // With no side in the query, the unspecified side ranks first.
    QTest::newRow("no side asked: the unspecified side") << "knee pain" << "M25569" << "M25561";
}

void TestQuickSearch::sideNarrows()
{
    QFETCH(QString, query);
    QFETCH(QString, first);
    QFETCH(QString, notBefore);
    const QStringList found = codes(search().find(query));
    QVERIFY2(!found.isEmpty(), qPrintable(query));
    QCOMPARE(found.first(), first);
    // The other side may be missing from the hits; if it is present, it is not first.
    QVERIFY(!found.contains(notBefore) || found.indexOf(notBefore) > 0);
}

void TestQuickSearch::saysHowARowWasFound()
{
    const QList<QuickHit> lay = search().find(QStringLiteral("五十肩"));
    // A hit through a term says how: the source label, then the term.
    QCOMPARE(lay.first().how, QStringLiteral("同義詞：五十肩"));
    QCOMPARE(search().find(QStringLiteral("COPD")).first().how, QStringLiteral("縮寫：COPD"));
    // A hit on a code's own name or on the code itself gives an empty how.
    QVERIFY(search().find(QStringLiteral("尋常性乾癬")).first().how.isEmpty());
    QVERIFY(search().find(QStringLiteral("L40.0")).first().how.isEmpty());
    QCOMPARE(search().termCount(), 2); // the term whose code is missing was left out
}

void TestQuickSearch::oddInputAnswersWithoutHarm_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces") << QStringLiteral("   \t ");
    QTest::newRow("100,000 characters") << QString(100000, u'痛');
    QTest::newRow("LIKE wildcards") << QStringLiteral("%_%");
    QTest::newRow("control characters") << QStringLiteral("\x01\x07\x1b[0m\n乾癬");
    QTest::newRow("emoji") << QStringLiteral("😀🩺乾癬");
    // Unpaired surrogates sit on both sides of a real character.
    QTest::newRow("lone surrogates") << QString(QChar(0xD800)) + QStringLiteral("乾") + QChar(0xDC00);
    // A range from high to low.
    QTest::newRow("backwards range") << QStringLiteral("L40.4-L40.0");
    // Ninety words in all: psoriasis sixty times, then 乾癬 thirty times.
    QTest::newRow("sixty words") << QStringLiteral("psoriasis ").repeated(60) + QStringLiteral("乾癬 ").repeated(30);
}

void TestQuickSearch::oddInputAnswersWithoutHarm()
{
    QFETCH(QString, query);
    // The second argument caps the hits; each odd query must return within it, and every hit must
    // name a code.
    const QList<QuickHit> hits = search().find(query, 20);
    QVERIFY(hits.size() <= 20);
    for (const QuickHit &hit : hits)
        QVERIFY(!hit.code.isEmpty());
}

// More words than two bytes can number: a word past the 65,536th is found
// by its own id, as built and as stored and loaded back.
void TestQuickSearch::wordsPastTwoBytes()
{
    // Builds a distinct word for each index: w followed by the index's base-26 digits, lowest
    // first, with at least one digit, so 0 gives wa and 27 gives wbb.
    auto wordOf = [](int i) {
        QString word = QStringLiteral("w");
        for (int n = i; n > 0 || word.size() == 1; n /= 26)
            word += QChar(u'a' + n % 26);
        return word;
    };
    // One table of texts in the CodeTexts column layout, filled row by row.
    IndexTexts table(CodeTexts::columns);
    // No cell is null.
    const bool nulls[CodeTexts::columns] = {};
    QStringList codes;
    for (int i = 0; i < 70000; ++i) {
        // Codes A00000 to A69999, the number zero-padded to five digits.
        codes << QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'));
        // Each row holds its code, an empty cell, its own word and Y.
        const QByteArray cells[] = {codes.last().toUtf8(), QByteArray(), wordOf(i).toUtf8(), QByteArray("Y")};
        const QByteArrayView views[] = {cells[0], cells[1], cells[2], cells[3]};
        table.append(views, nulls, {CodeTexts::ChineseName, CodeTexts::EnglishName});
    }
    const auto texts = DigestCodeTexts(std::move(table));
    const QuickSearch built(texts, {});
    // The same search stored in SQLite and loaded back, checked the same way as the built one.
    const auto loaded = storedAndLoaded(built, texts);
    QVERIFY(loaded);
    // Rows alike score alike: a word read back as another would not fit its own row.
    const double score = built.find(wordOf(3)).value(0).score;
    // Indexes 65535 and 65536 lie on either side of the two-byte limit; 69999 is the last row.
    for (const int i : {3, 65535, 65536, 69999}) {
        for (const QuickSearch *search : {&built, loaded.get()}) {
            const QuickHit hit = search->find(wordOf(i)).value(0);
            // The first hit must be the word's own row, both as built and as loaded.
            QCOMPARE(hit.code, codes[i]);
            QCOMPARE(hit.score, score);
        }
    }
}

void TestQuickSearch::oneTextUnderSeveralCodes_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found"); // among the hits
    QTest::newRow("the term") << QStringLiteral("牛皮癬") << QStringList{"L400", "L404"};
    QTest::newRow("the term and a name") << QStringLiteral("牛皮 尋常") << QStringList{"L400"};
    QTest::newRow("part of the term and a name") << QStringLiteral("牛皮 滴狀") << QStringList{"L404"};
}

// A text listed with one source under two codes is held once, yet finds
// and scores both codes as two texts of two sources do: each its own code,
// its characters as common as two rows make them; as built and as stored.
void TestQuickSearch::oneTextUnderSeveralCodes()
{
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    const auto texts = CodeTextsOf(rows());
    // The same text under L400 and L404 with one source is held as one term, which termCount
    // confirms.
    const QuickSearch once(texts, {{"牛皮癬", "L400", SynonymSource}, {"牛皮癬", "L404", SynonymSource}});
    // The reference gives the two listings different sources, so they stay two terms.
    const QuickSearch twice(rows(), {{"牛皮癬", "L400", SynonymSource}, {"牛皮癬", "L404", AbbreviationSource}});
    QCOMPARE(once.termCount(), 1);
    const auto loaded = storedAndLoaded(once, texts);
    QVERIFY(loaded);
    // The reference hits must contain the codes this row expects before they serve as the
    // yardstick.
    const QList<QuickHit> expected = twice.find(query);
    for (const QString &code : found)
        QVERIFY(codes(expected).contains(code));
    // The search holding the text once, built and loaded back, must match the reference code for
    // code and score for score.
    for (const QuickSearch *search : {&once, loaded.get()}) {
        const QList<QuickHit> hits = search->find(query);
        QCOMPARE(codes(hits), codes(expected));
        for (qsizetype i = 0; i < hits.size(); ++i) {
            QCOMPARE(hits[i].score, expected[i].score);
            // The reference labels its L404 listing with another source, so only whether a how is
            // given is taken from it; the single term always gives the synonym label.
            QCOMPARE(hits[i].how, expected[i].how.isEmpty() ? QString() : QStringLiteral("同義詞：牛皮癬"));
        }
    }
}

QTEST_GUILESS_MAIN(TestQuickSearch)
#include "test_quicksearch.moc"
