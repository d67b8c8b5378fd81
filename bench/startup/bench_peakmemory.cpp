// Peak memory of the program on the full database with every window open
// after a search of every code (the code index and the quick search built),
// beside the 100 MB target and the peak of a bare Qt window, each process's
// peak resident memory as the kernel counts it (VmHWM, what /usr/bin/time
// reports as its maximum resident set size). Run under an X server
// (xvfb-run). Arguments: [--database FILE]; by default the build's full
// database.

#include "gui/module.h"
#include "program/modulewindows.h"
#include "program/program.h"
#include "search/searchresultmodel.h"
#include "search/searchwindow.h"

#include "bench/support/machinestatus.h"
#include "bench/support/targetline.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {

// Starts the whole program on a scratch folder holding a link to the database, opens every module
// window, runs a search of every code by typing a space in the code field, and reads the process's
// peak and current resident memory. The same executable is then run again with --bare, where it
// only shows an empty window and prints its own peak on stdout, which the parent parses as the
// reference beside the 100 MB target.
constexpr double targetMb = 100;

// Child mode: after exposure a 500 ms pause gives the window time to paint before the peak is
// read, and the only output is that number.
int bareWindow(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(700, 500);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(500);
    std::printf("%.1f\n", ProcessStatusMb("VmHWM:"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Checked before any QApplication exists, since bareWindow creates its own.
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return bareWindow(argc, argv);
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype given = args.indexOf(QStringLiteral("--database"));
    // given must be past index 0, which holds the program's own path.
    const QString database = given > 0 && given + 1 < args.size() ? args[given + 1] : QStringLiteral(ICD_FULL_DATABASE);
    if (!QFile::exists(database)) {
        std::printf("No full database at %s: nothing measured.\n", qPrintable(database));
        return 0;
    }
    std::printf("Machine load (1, 5, 15 min): %s\n", MachineLoad().constData());
    QTemporaryDir folder;
    // The program is given the folder, so the database is linked in under the name icd9.mdb and
    // qa.txt is copied beside it.
    QFile::link(database, folder.filePath(QStringLiteral("icd9.mdb")));
    QFile::copy(QStringLiteral(ICD_BIN_DIR "/qa.txt"), folder.filePath(QStringLiteral("qa.txt")));
    double peak = 0, resident = 0;
    int rows = 0;
    {
        // Program lives only in this block, so all its windows are gone before the bare child
        // starts.
        Program program(folder.path(), CreateModuleWindow);
        if (program.terminationRequested()) {
            std::printf("The full database did not open: nothing measured.\n");
            return 0;
        }
        program.start();
        QTest::qWait(200);
        std::printf("  resident after the main window: %.1f MB\n", ProcessStatusMb("VmRSS:"));
        for (const Module module : AllModules) {
            QWidget *window = program.moduleWindow(module);
            window->show();
            if (!QTest::qWaitForWindowExposed(window)) {
                std::printf("A window was not shown: nothing measured.\n");
                return 0;
            }
            QTest::qWait(200);
            std::printf("  resident after %s: %.1f MB\n", window->metaObject()->className(), ProcessStatusMb("VmRSS:"));
        }
        auto *search = qobject_cast<SearchWindow *>(program.moduleWindow(Module::CodeSearch));
        search->activateWindow();
        search->codePrefixField()->setFocus();
        QTest::keyClick(search->codePrefixField(), ' ');
        // Waits up to 20 s for more than 90000 rows, then 1 s more; the memory is read even if the
        // wait timed out.
        if (!QTest::qWaitFor([&] { return search->resultModel()->rowCount() > 90000; }, 20000))
            std::printf("The search of every code did not finish in 20 s.\n");
        QTest::qWait(1000);
        rows = search->resultModel()->rowCount();
        // Read while every window is still open; VmHWM keeps the highest figure since the process
        // started.
        peak = ProcessStatusMb("VmHWM:");
        resident = ProcessStatusMb("VmRSS:");
    }
    QProcess bare;
    bare.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")});
    bare.waitForFinished(30000);
    // If the child fails or prints nothing, the figure parses as 0.
    const double barePeak = bare.readAllStandardOutput().trimmed().toDouble();
    std::printf("Every window open, %d rows found by a search of every code:\n"
                "  peak resident memory %6.1f MB (now %.1f MB)   target %.0f MB: %s\n"
                "  reference: a bare Qt window's peak %6.1f MB\n",
                rows, peak, resident, targetMb, peak <= targetMb ? "met" : "NOT met", barePeak);
    PrintTargetLine("peak memory, every window open", QByteArray::number(peak, 'f', 1) + " MB", "100 MB",
                    "bare Qt window " + QByteArray::number(barePeak, 'f', 1) + " MB", peak <= targetMb);
    std::printf("Machine load (1, 5, 15 min): %s\n", MachineLoad().constData());
    return 0;
}
