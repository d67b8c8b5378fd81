/*
 * Tests the chapter browser window against a small fixture of ICD-10 rows. One window serves the
 * whole run, and init sends it home before each test. Tests click pictures at (5,5), walk from
 * tile 1 down through entries named by code, and check the path depth, the path bars, the listed
 * codes and their positions, the scroll bar and the selection slots. Slots are not cleared by
 * going home, so each test that fills a slot releases it again before it ends. The last test
 * drives SelectedCodes directly with plain coloured pixmaps.
 */
#include "gui/modulewindow.h"
#include "gui/imagebutton.h"
#include "chapters/selectedcodes.h"
#include "chapters/chapterbrowserwindow.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowtestsupport.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// The columns are code, Chinese name, English name and a flag, where 'Y' marks a most-specific
// code. A022 is 'N' but has children. A01 is 'N' and has none, which the asterisk test relies on.
const QByteArray fixtureRows = R"sql(
INSERT INTO ICD10 VALUES ('A00', '霍亂', 'Cholera', 'N');
INSERT INTO ICD10 VALUES ('A000', '血清型01霍亂弧菌所致之霍亂', '', 'Y');
INSERT INTO ICD10 VALUES ('A001', '血清型01 eltor霍亂弧菌所致之霍亂', '', 'Y');
INSERT INTO ICD10 VALUES ('A009', '霍亂', '', 'Y');
INSERT INTO ICD10 VALUES ('A01', '傷寒及副傷寒', '', 'N');
INSERT INTO ICD10 VALUES ('A02', '其他沙門氏菌感染', '', 'N');
INSERT INTO ICD10 VALUES ('A020', '沙門氏菌腸炎', '', 'Y');
INSERT INTO ICD10 VALUES ('A021', '沙門氏菌敗血症', '', 'Y');
INSERT INTO ICD10 VALUES ('A022', '局部沙門氏菌感染', '', 'N');
INSERT INTO ICD10 VALUES ('A0220', '局部沙門氏菌感染', '', 'Y');
INSERT INTO ICD10 VALUES ('A0221', '沙門氏菌腦膜炎', '', 'Y');
INSERT INTO ICD10 VALUES ('A03', '志賀桿菌病', '', 'N');
INSERT INTO ICD10 VALUES ('A030', '痢疾志賀桿菌所致之志賀桿菌病', '', 'Y');
INSERT INTO ICD10 VALUES ('A031', '弗氏志賀桿菌所致之志賀桿菌病', '', 'Y');
)sql";

// A failing QVERIFY here returns only from this helper. The calling test goes on until a later
// check notices the wrong state.
void release(ImageButton *picture)
{
    QVERIFY(picture);
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(5, 5));
}

// Scans the top-right 10×10 logical pixels, scaled by the pixmap's device pixel ratio (at ratio 2,
// a 20×20 block). Returns true on the first strongly red pixel.
bool isRedCorner(const QPixmap &bar)
{
    // The asterisk of the most-specific background, top right.
    const QImage image = bar.toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = bar.devicePixelRatio();
    for (int y = 0; y < int(10 * scale); ++y)
        for (int x = image.width() - int(10 * scale); x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
                return true;
        }
    return false;
}

} // namespace

class TestChapterBrowserWindow final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void startsOnTheTiles();
    void tileOpensTheChapter();
    void walksDownAndBack();
    void pathBarListsItsChildrenAgain();
    void entryWithoutChildrenBecomesAnAsteriskBar();
    void homeAndBackOnTheTiles();
    void backspaceAndHomeKeys();
    void wheelScrollsByOneStep();
    void closingKeepsPageAndSlots();
    void mostSpecificEntriesFillTheSlots();
    void slotsKeepTheHighlight();
    void slotLogic();

private:
    // Entries are numbered from 1.
    ImageButton *entryPicture(int n) const { return m_window->codeEntries().entry(n).picture; }
    QStringList shownCodes() const;
    void walkTo(const QStringList &codes);

    std::unique_ptr<ChapterBrowserWindow> m_window;
};

void TestChapterBrowserWindow::initTestCase()
{
    QVERIFY(OpenFixtureDatabase(fixtureRows));
    m_window = std::make_unique<ChapterBrowserWindow>(TestDatabase(), TestMessages());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestChapterBrowserWindow::init()
{
    m_window->goHome();
}

QStringList TestChapterBrowserWindow::shownCodes() const
{
    QStringList codes;
    for (int n = 1; n <= m_window->codeEntries().shownCount(); ++n)
        codes << m_window->codeEntries().entry(n).code;
    return codes;
}

// From the tiles: tile 1, then the entries with these codes.
void TestChapterBrowserWindow::walkTo(const QStringList &codes)
{
    release(m_window->tile(1).picture);
    for (const QString &code : codes) {
        // indexOf gives -1 for a code not listed, so n becomes 0 and the check fails with that
        // code as its message.
        const int n = int(shownCodes().indexOf(code)) + 1;
        QVERIFY2(n > 0, qPrintable(code));
        release(entryPicture(n));
    }
}

// Tiles sit two to a row, 144 px apart, with a 47 px row pitch. For example, tile 22 is in row (22
// − 1) / 2 = 10, so its y is 10 × 47 = 470, and it is in the second column at x = 148.
void TestChapterBrowserWindow::startsOnTheTiles()
{
    QCOMPARE(m_window->pathDepth(), 0);
    QCOMPARE(m_window->tile(1).code, QStringLiteral("A00-B99"));
    QCOMPARE(m_window->tile(22).code, QStringLiteral("U00-U99"));
    QCOMPARE(m_window->tile(1).picture->geometry(), QRect(4, 0, 140, 43));
    QCOMPARE(m_window->tile(2).picture->geometry(), QRect(148, 0, 140, 43));
    QCOMPARE(m_window->tile(22).picture->geometry(), QRect(148, 470, 140, 43));
    for (int n = 1; n <= ChapterBrowserWindow::TileCount; ++n)
        QVERIFY(m_window->tile(n).picture->isVisible());
    // Without the consultation program the send arrows stay hidden.
    for (int k = 1; k <= ChapterBrowserWindow::SlotCount; ++k)
        QVERIFY(m_window->sendPicture(k)->isHidden());
}

// The list starts below the path bars: entry n sits at y = 32 × (depth + n − 1). At depth 1 that
// puts entry 1 at 32 and entry 2 at 64.
void TestChapterBrowserWindow::tileOpensTheChapter()
{
    release(m_window->tile(1).picture);
    QCOMPARE(m_window->pathDepth(), 1);
    QVERIFY(m_window->pathBar(1).picture->isVisible());
    QCOMPARE(m_window->pathBar(1).code, QStringLiteral("A00-B99"));
    QCOMPARE(m_window->pathBar(1).title, QStringLiteral("傳染病、寄生蟲"));
    QCOMPARE(shownCodes(), (QStringList{"A00-A99", "B00-B99"}));
    QCOMPARE(entryPicture(1)->pos(), QPoint(4, 32));
    QCOMPARE(entryPicture(2)->pos(), QPoint(4, 64));
    for (int n = 1; n <= ChapterBrowserWindow::TileCount; ++n)
        QVERIFY(m_window->tile(n).picture->isHidden());
}

void TestChapterBrowserWindow::walksDownAndBack()
{
    walkTo({"A00-A99", "A00-A09", "A02", "A022"});
    QCOMPARE(m_window->pathDepth(), 5);
    QCOMPARE(m_window->pathBar(5).code, QStringLiteral("A022"));
    QCOMPARE(m_window->pathBar(5).title, QStringLiteral("局部沙門氏菌感染"));
    // A022 is not most-specific, so its path bar has no asterisk corner.
    QVERIFY(!isRedCorner(m_window->pathBar(5).bar));
    QCOMPARE(shownCodes(), (QStringList{"A0220", "A0221"}));
    QCOMPARE(entryPicture(1)->pos(), QPoint(4, 5 * 32));

    release(m_window->backButton());
    QCOMPARE(m_window->pathDepth(), 4);
    QVERIFY(m_window->pathBar(5).picture->isHidden());
    QCOMPARE(shownCodes(), (QStringList{"A020", "A021", "A022"}));
    // Each further Back removes one level, down to depth 1.
    for (int depth = 3; depth >= 1; --depth) {
        release(m_window->backButton());
        QCOMPARE(m_window->pathDepth(), depth);
    }
    QCOMPARE(shownCodes(), (QStringList{"A00-A99", "B00-B99"}));
    release(m_window->backButton());
    QCOMPARE(m_window->pathDepth(), 0);
    QCOMPARE(m_window->codeEntries().shownCount(), 0);
    QVERIFY(m_window->pathBar(1).picture->isHidden());
    QVERIFY(m_window->tile(1).picture->isVisible());
    // At depth 0 no pooled entry picture stays visible, not just the ones that were last listed.
    for (int n = 1; n <= CodeEntries::PoolSize; ++n)
        QVERIFY(entryPicture(n)->isHidden());
}

// Clicking path bar 2 cuts the path back to depth 2 and lists that bar's children again. Clicking
// the same bar a second time changes neither the depth nor the bar's image.
void TestChapterBrowserWindow::pathBarListsItsChildrenAgain()
{
    walkTo({"A00-A99", "A00-A09", "A02", "A022"});
    release(m_window->pathBar(2).picture);
    QCOMPARE(m_window->pathDepth(), 2);
    for (int k = 3; k <= 5; ++k)
        QVERIFY(m_window->pathBar(k).picture->isHidden());
    QCOMPARE(shownCodes().first(), QStringLiteral("A00-A09"));
    QCOMPARE(entryPicture(1)->pos(), QPoint(4, 64));

    const QImage before = m_window->pathBar(2).bar.toImage();
    release(m_window->pathBar(2).picture);
    QCOMPARE(m_window->pathDepth(), 2);
    QCOMPARE(m_window->pathBar(2).bar.toImage(), before);
}

// A01 is flagged 'N' but has no rows, so opening it gives depth 4, an empty list and a bar with
// the red asterisk corner. Back then restores the same listing.
void TestChapterBrowserWindow::entryWithoutChildrenBecomesAnAsteriskBar()
{
    walkTo({"A00-A99", "A00-A09"});
    const QStringList listed = shownCodes();
    release(entryPicture(int(listed.indexOf("A01")) + 1));
    QCOMPARE(m_window->pathDepth(), 4);
    QCOMPARE(m_window->codeEntries().shownCount(), 0);
    QVERIFY(isRedCorner(m_window->pathBar(4).bar));
    release(m_window->backButton());
    QCOMPARE(m_window->pathDepth(), 3);
    QCOMPARE(shownCodes(), listed);
}

// Back and Home at depth 0 leave the window on the tiles.
void TestChapterBrowserWindow::homeAndBackOnTheTiles()
{
    release(m_window->backButton());
    QCOMPARE(m_window->pathDepth(), 0);
    release(m_window->homeButton());
    QCOMPARE(m_window->pathDepth(), 0);
    QVERIFY(m_window->tile(22).picture->isVisible());

    walkTo({"A00-A99", "A00-A09", "A00"});
    release(m_window->homeButton());
    QCOMPARE(m_window->pathDepth(), 0);
    for (int k = 1; k <= ChapterBrowserWindow::PathBarCount; ++k)
        QVERIFY(m_window->pathBar(k).picture->isHidden());
    QCOMPARE(m_window->codeEntries().shownCount(), 0);
    QVERIFY(m_window->tile(1).picture->isVisible());
}

// Key presses reach the window only while it is active. Backspace goes up one level and Home goes
// back to the tiles.
void TestChapterBrowserWindow::backspaceAndHomeKeys()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    walkTo({"A00-A99", "A00-A09", "A02"});
    QCOMPARE(m_window->pathDepth(), 4);
    QTest::keyClick(m_window.get(), Qt::Key_Backspace);
    QCOMPARE(m_window->pathDepth(), 3);
    QCOMPARE(shownCodes(), (QStringList{"A00", "A01", "A02", "A03"}));
    QTest::keyClick(m_window.get(), Qt::Key_Home);
    QCOMPARE(m_window->pathDepth(), 0);
    QVERIFY(m_window->tile(1).picture->isVisible());
    QVERIFY(m_window->pathBar(1).picture->isHidden());
}

// Each notch of −120 scrolls 8 down: two notches give 16, and one notch of +120 brings it back to
// 8.
void TestChapterBrowserWindow::wheelScrollsByOneStep()
{
    release(m_window->tile(19).picture); // twenty blocks, more than the list shows
    QCOMPARE(m_window->codeEntries().shownCount(), 20);
    QScrollBar *bar = m_window->listArea()->verticalScrollBar();
    QVERIFY(bar->maximum() > 16);
    QCOMPARE(bar->value(), 0);
    m_window->scrollByWheel(-120);
    m_window->scrollByWheel(-120);
    QCOMPARE(bar->value(), 16);
    m_window->scrollByWheel(120);
    QCOMPARE(bar->value(), 8);
    // A new listing starts at its top.
    release(m_window->pathBar(1).picture);
    QCOMPARE(bar->value(), 0);
}

// Hiding and showing the window again keeps the page and the slot. The final release empties slot
// 1 for later tests.
void TestChapterBrowserWindow::closingKeepsPageAndSlots()
{
    walkTo({"A00-A99", "A00-A09", "A00"});
    release(entryPicture(1));
    QSignalSpy closed(m_window.get(), &ModuleWindow::closed);
    m_window->close();
    QCOMPARE(closed.count(), 1);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->pathDepth(), 4);
    QVERIFY(m_window->pathBar(4).picture->isVisible());
    QCOMPARE(shownCodes(), (QStringList{"A000", "A001", "A009"}));
    QCOMPARE(m_window->selectedCodes().slot(1).code, QStringLiteral("A000"));
    release(m_window->slotPicture(1));
}

// The second release of A001 is a duplicate and fills nothing, so A000 goes into slot 2. Each slot
// copies the entry's bar image.
void TestChapterBrowserWindow::mostSpecificEntriesFillTheSlots()
{
    walkTo({"A00-A99", "A00-A09", "A00"});
    release(entryPicture(2));
    release(entryPicture(2));
    release(entryPicture(1));
    QCOMPARE(m_window->pathDepth(), 4);
    const SelectedCodes &selected = m_window->selectedCodes();
    QCOMPARE(selected.slot(1).code, QStringLiteral("A001"));
    QCOMPARE(selected.slot(2).code, QStringLiteral("A000"));
    QVERIFY(!selected.slot(3).occupied);
    QCOMPARE(m_window->slotPicture(2)->picture().toImage(), m_window->codeEntries().entry(1).bar.toImage());

    // A slot released is emptied and the others close up; Moving on leaves
    // the slots alone.
    release(m_window->slotPicture(1));
    QCOMPARE(selected.slot(1).code, QStringLiteral("A000"));
    QVERIFY(!selected.slot(2).occupied);
    QCOMPARE(m_window->slotPicture(1)->picture().toImage(), m_window->codeEntries().entry(1).bar.toImage());
    release(m_window->homeButton());
    QCOMPARE(selected.slot(1).code, QStringLiteral("A000"));
    release(m_window->slotPicture(1));
    QVERIFY(!selected.slot(1).occupied);
}

// The test first confirms the entry bar carries a fuchsia pixel (red and blue above 200, green
// below 90), then checks that the slot shows that image unchanged.
void TestChapterBrowserWindow::slotsKeepTheHighlight()
{
    walkTo({"A00-A99", "A00-A09", "A00"});
    const QImage drawn = m_window->codeEntries().entry(1).bar.toImage();
    bool fuchsia = false;
    const QImage rgb = drawn.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height() && !fuchsia; ++y)
        for (int x = 0; x < rgb.width() && !fuchsia; ++x) {
            const QColor c = rgb.pixelColor(x, y);
            fuchsia = c.red() > 200 && c.blue() > 200 && c.green() < 90;
        }
    QVERIFY(fuchsia);
    release(entryPicture(1));
    QCOMPARE(m_window->slotPicture(1)->picture().toImage(), drawn);
    release(m_window->slotPicture(1));
}

// Add returns the slot it filled, or 0 for a duplicate or when every slot is full. CodeToSend
// gives an empty string for an empty slot.
void TestChapterBrowserWindow::slotLogic()
{
    QPixmap freePicture(4, 4);
    freePicture.fill(Qt::yellow);
    SelectedCodes selection(freePicture);
    const auto picture = [](Qt::GlobalColor colour) {
        QPixmap pixmap(4, 4);
        pixmap.fill(colour);
        return pixmap;
    };
    QCOMPARE(selection.Add("A000", picture(Qt::red)), 1);
    QCOMPARE(selection.Add("A000", picture(Qt::red)), 0);
    QCOMPARE(selection.Add("A001", picture(Qt::green)), 2);
    QCOMPARE(selection.Add("A009", picture(Qt::blue)), 3);
    QCOMPARE(selection.Add("B000", picture(Qt::cyan)), 4);
    QCOMPARE(selection.CodeToSend(1), QStringLiteral("A000"));
    QCOMPARE(selection.CodeToSend(5), QString());

    // Releasing a freePicture slot changes nothing.
    selection.Remove(5);
    QCOMPARE(selection.slot(4).code, QStringLiteral("B000"));

    // Removing slot 2 moves slots 3 and 4 up by one, and the freed last slots go back to the free
    // picture.
    selection.Remove(2);
    const QStringList expected{"A000", "A009", "B000", "", ""};
    for (int k = 1; k <= SelectedCodes::SlotCount; ++k) {
        QCOMPARE(selection.slot(k).code, expected[k - 1]);
        QCOMPARE(selection.slot(k).occupied, !expected[k - 1].isEmpty());
    }
    QCOMPARE(selection.slot(2).picture.toImage(), picture(Qt::blue).toImage());
    QCOMPARE(selection.slot(4).picture.toImage(), freePicture.toImage());

    QCOMPARE(selection.Add("C000", picture(Qt::red)), 4);
    QCOMPARE(selection.Add("D000", picture(Qt::red)), 5);
    // Slots 1 to 5 are full here, so a sixth code is refused with 0.
    QCOMPARE(selection.Add("E000", picture(Qt::red)), 0);
    QCOMPARE(selection.slot(5).code, QStringLiteral("D000"));
}

QTEST_MAIN(TestChapterBrowserWindow)
#include "test_chapterbrowserwindow.moc"
