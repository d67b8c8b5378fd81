// Posting lists coded as varint gaps: ids come back as they went in across
// the byte boundaries of the coding, and a stored list that is cut short,
// runs on, repeats an id or points past the entries is refused before any
// search reads it.
#include "quicksearch/postinglists.h"

#include <QTest>

using namespace quick;

using Ids = std::vector<uint32_t>;
using Bytes = std::vector<uint8_t>;

class TestPostingLists final : public QObject {
    Q_OBJECT

private slots:
    void idsComeBack_data();
    void idsComeBack();
    void damagedListsAreRefused_data();
    void damagedListsAreRefused();
};

void TestPostingLists::idsComeBack_data()
{
    QTest::addColumn<Ids>("ids");
    QTest::addColumn<int>("bytes"); // the count's varint included
    QTest::newRow("empty") << Ids{} << 1;
    // A count of 1 takes one byte and the id 0 another.
    QTest::newRow("first id 0") << Ids{0} << 2;
    QTest::newRow("first id 127") << Ids{127} << 2;
    // 128 needs a second varint byte, as it passes the seven bits one byte holds.
    QTest::newRow("first id 128") << Ids{128} << 3;
    // Ids are stored as gaps from the one before: 0, then 1, then 127, one byte each after the
    // count.
    QTest::newRow("gaps 1, 127") << Ids{0, 1, 128} << 4;
    QTest::newRow("gap 128") << Ids{5, 133} << 4;
    QTest::newRow("gap 16383") << Ids{1, 16384} << 4;
    // A gap of 16384 needs 15 bits, so three bytes: 1 + 1 + 3 = 5.
    QTest::newRow("gap 16384") << Ids{1, 16385} << 5;
    QTest::newRow("gap 2^21") << Ids{0, 1u << 21} << 6;
    // A gap of 4294967294 takes 32 bits, five varint bytes: 1 + 1 + 5 = 7.
    QTest::newRow("largest ids") << Ids{0, UINT32_MAX - 1} << 7;
    Ids many(300);
    for (uint32_t i = 0; i < many.size(); ++i)
        many[i] = i * 3;
    // A count of 300 takes two bytes, id 0 takes one, and each of the 299 gaps of 3 takes one.
    QTest::newRow("300 ids, count of two bytes") << many << 2 + 1 + 299;
}

void TestPostingLists::idsComeBack()
{
    QFETCH(Ids, ids);
    QFETCH(int, bytes);
    // Each list between two others, so that a list read past its end shows.
    Bytes coded;
    // The lists before and after hold 7 and 9; a reader running past the tested list would take
    // these bytes as its own.
    const Ids around{7, 9};
    AppendPostings(coded, around.data(), around.size());
    const auto start = uint32_t(coded.size());
    AppendPostings(coded, ids.data(), ids.size());
    const auto end = uint32_t(coded.size());
    AppendPostings(coded, around.data(), around.size());
    QCOMPARE(int(end - start), bytes);
    // The starts mark three lists and end at the body's size; a limit of UINT32_MAX admits every
    // id used here.
    QVERIFY(PostingListsFit(coded, {0, start, end, uint32_t(coded.size())}, UINT32_MAX));
    QCOMPARE(PostingCount(coded.data() + start), uint32_t(ids.size()));
    Ids read;
    ForEachPosting(coded.data() + start, [&](uint32_t id) { read.push_back(id); });
    QCOMPARE(read, ids);
    // With the largest id as the limit the list must be refused: ids have to lie below the limit,
    // not at it.
    if (!ids.empty())
        QVERIFY(!PostingListsFit(coded, {0, start, end, uint32_t(coded.size())}, ids.back()));
}

void TestPostingLists::damagedListsAreRefused_data()
{
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<std::vector<uint32_t>>("starts");
    QTest::addColumn<bool>("fits");
    using Starts = std::vector<uint32_t>;
    // Body {2, 5, 1, 0} holds a count of 2, id 5 and gap 1 to id 6, then a count of 0 for the
    // empty list ending at byte 4.
    QTest::newRow("whole: ids 5, 6 and none") << Bytes{2, 5, 1, 0} << Starts{0, 3, 4} << true;
    // One start and no body means zero lists, which fits.
    QTest::newRow("no lists at all") << Bytes{} << Starts{0} << true;
    QTest::newRow("varint runs past the body") << Bytes{2, 5, 0x81} << Starts{0, 3} << false;
    // 0x85 has the continuation bit set, so the id's varint would run into the byte where the next
    // list starts.
    QTest::newRow("varint runs into the next list") << Bytes{1, 0x85, 1, 0} << Starts{0, 2, 4} << false;
    QTest::newRow("fewer ids than counted") << Bytes{3, 5, 1} << Starts{0, 3} << false;
    QTest::newRow("bytes after the last id") << Bytes{1, 5, 1} << Starts{0, 3} << false;
    // A gap of 0 repeats id 5.
    QTest::newRow("an id twice") << Bytes{2, 5, 0} << Starts{0, 3} << false;
    QTest::newRow("an id past the entries") << Bytes{1, 10} << Starts{0, 2} << false;
    // Id 9 plus gap 1 gives 10, which is not below the limit of 10 used below.
    QTest::newRow("ids adding up past the entries") << Bytes{2, 9, 1} << Starts{0, 3} << false;
    QTest::newRow("varint of six bytes") << Bytes{1, 0x80, 0x80, 0x80, 0x80, 0x80, 0} << Starts{0, 7} << false;
    // Four full bytes and 0x7f make 35 bits, more than 32.
    QTest::newRow("varint past 32 bits") << Bytes{1, 0xff, 0xff, 0xff, 0xff, 0x7f} << Starts{0, 6} << false;
    // A list of zero bytes has no room for its count.
    QTest::newRow("no count") << Bytes{} << Starts{0, 0} << false;
    // The last start must equal the body size; here it stops at 2 of 4.
    QTest::newRow("starts short of the body") << Bytes{1, 5, 1, 6} << Starts{0, 2} << false;
    QTest::newRow("starts past the body") << Bytes{1, 5} << Starts{0, 3} << false;
    QTest::newRow("starts going back") << Bytes{1, 5, 1, 6} << Starts{0, 4, 2, 4} << false;
    QTest::newRow("no starts") << Bytes{} << Starts{} << false;
}

void TestPostingLists::damagedListsAreRefused()
{
    QFETCH(Bytes, bytes);
    QFETCH(std::vector<uint32_t>, starts);
    QFETCH(bool, fits);
    // Every case uses 10 as the limit the ids must stay below.
    QCOMPARE(PostingListsFit(bytes, starts, 10), fits);
}

QTEST_GUILESS_MAIN(TestPostingLists)
#include "test_postinglists.moc"
