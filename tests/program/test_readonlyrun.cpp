/*
 * Runs the real program over a copy of the sample database and question bank and checks that
 * visiting every module leaves the files as they were. Each main-menu button is clicked, the
 * window it opens is activated, every line edit in it gets a code and Enter, and the window is
 * closed. Once the program is destroyed, the test compares the database hash and the folder's file
 * list with their earlier values and requires that no message box was raised.
 */
#include "gui/modulewindow.h"
#include "gui/imagebutton.h"
#include "program/program.h"
#include "mainmenu/mainwindow.h"
#include "program/modulewindows.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowtestsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// SHA-256 of the whole file, or an empty array when the file cannot be opened for reading.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestReadOnlyRun final : public QObject {
    Q_OBJECT
private slots:
    void aRunThroughEveryModuleLeavesTheDatabaseAlone();
};

void TestReadOnlyRun::aRunThroughEveryModuleLeavesTheDatabaseAlone()
{
    QTemporaryDir dir;
    const QString database = dir.filePath("icd9.mdb");
    QVERIFY(QFile::copy(SampleDatabasePath(), database));
    QVERIFY(QFile::copy(SampleQuestionBankPath(), dir.filePath("qa.txt")));
    // Both are taken before the program exists, so any change it makes to the database or any file
    // it adds shows in the comparison.
    const QByteArray before = fileHash(database);
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

    CapturedMessages boxes;
    {
        // The program lives only inside this block, so whatever it does while being destroyed is
        // done before the checks below.
        Program program(dir.path(), CreateModuleWindow, boxes.receiver());
        QVERIFY(!program.terminationRequested());
        program.start();
        MainWindow &main = program.mainWindow();
        for (ImageButton *picture : main.moduleButtons()) {
            QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(5, 5));
            // The click makes that module the active one; its window must exist and be shown.
            QWidget *module = program.moduleWindow(program.activeModule());
            QVERIFY(module && module->isVisible());
            QEvent activate(QEvent::WindowActivate);
            // Activation is sent by hand so the window's activation handling runs even where the
            // window system would not raise it.
            QApplication::sendEvent(module, &activate);
            // Type a code wherever the window takes one and press Enter.
            for (QLineEdit *field : module->findChildren<QLineEdit *>()) {
                field->setText(QStringLiteral("A0"));
                QTest::keyClick(field, Qt::Key_Return);
            }
            module->close();
        }
    }
    QVERIFY2(boxes.messages.isEmpty(), qPrintable(boxes.messages.join('\n')));
    QCOMPARE(fileHash(database), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), filesBefore);
}

QTEST_MAIN(TestReadOnlyRun)
#include "test_readonlyrun.moc"
