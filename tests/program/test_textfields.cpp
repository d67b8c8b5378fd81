// Every text field of every window takes at most 1,000 characters: a paste
// of a whole document is cut there, and the field says so.

#include "gui/textlimit.h"
#include "program/modulewindows.h"
#include "program/program.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowtestsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

class TestTextFields final : public QObject {
    Q_OBJECT
private slots:
    void aLongPasteIsCutAndSaidSo();
};

void TestTextFields::aLongPasteIsCutAndSaidSo()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(SampleDatabasePath(), dir.filePath("icd9.mdb")));
    QVERIFY(QFile::copy(SampleQuestionBankPath(), dir.filePath("qa.txt")));
    CapturedMessages boxes;
    // The program is constructed but never started; each module window is made when asked for
    // below.
    Program program(dir.path(), CreateModuleWindow, boxes.receiver());
    QVERIFY(!program.terminationRequested());

    // A million copies of one character, far past the limit; each is a single UTF-16 unit, so text
    // sizes count characters.
    const QString pasted(1000000, u'痛');
    QApplication::clipboard()->setText(pasted);
    int fields = 0;
    // Every module is visited, whatever its window holds.
    for (const Module module : AllModules) {
        QWidget *window = program.moduleWindow(module);
        QVERIFY(window);
        for (QLineEdit *field : window->findChildren<QLineEdit *>()) {
            // Read-only fields take no paste and are not counted.
            if (field->isReadOnly())
                continue;
            ++fields;
            // The tip is hidden first, so the one checked below must come from this paste.
            QToolTip::hideText();
            field->clear();
            field->paste();
            // Names the window class and the field's position, printed when the size check fails.
            const QString where = QStringLiteral("%1 at %2,%3")
                                      .arg(QLatin1String(window->metaObject()->className()))
                                      .arg(field->x())
                                      .arg(field->y());
            QVERIFY2(field->text().size() <= TextFieldLimit, qPrintable(where));
            // The paste is cut, not refused: the field keeps text.
            QVERIFY(!field->text().isEmpty());
            // The tip may appear after the paste returns, so it is polled.
            QTRY_COMPARE(QToolTip::text(), TextFieldLimitNote());
            field->clear();
        }
        for (QPlainTextEdit *box : window->findChildren<QPlainTextEdit *>()) {
            if (box->isReadOnly())
                continue;
            ++fields;
            QToolTip::hideText();
            // Two characters already in the box, with the cursor after them, show how the limit
            // treats text that was there before.
            box->setPlainText(QStringLiteral("報告"));
            box->moveCursor(QTextCursor::End);
            box->paste();
            // The box grows by exactly the limit: the paste is cut to TextFieldLimit characters
            // and the two already there stay.
            QCOMPARE(box->toPlainText().size(), 2 + TextFieldLimit);
            QTRY_COMPARE(QToolTip::text(), TextFieldLimitNote());
        }
    }
    // The search window's five criteria, its quick search line, the tree's
    // code field and the quiz report at least.
    QVERIFY2(fields >= 8, qPrintable(QString::number(fields)));
    // Cutting a paste raises no message box.
    QVERIFY(boxes.messages.isEmpty());
}

QTEST_MAIN(TestTextFields)
#include "test_textfields.moc"
