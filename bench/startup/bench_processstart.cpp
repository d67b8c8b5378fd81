// Start-up as a user sees it: from starting the process until its main
// window is viewable on the X server, for the program on the full database
// and for a bare Qt program that shows one window, in the same run. Run
// under an X server (xvfb-run).

#include "app/consultationwindow.h"
#include "app/titles.h"
#include "bench/support/ratios.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <X11/Xlib.h>

namespace {

const QString fullDatabase = QStringLiteral(ICD_FULL_DATABASE);

// The program looks for its files beside the executable, so it runs from a
// folder of its own with the full database there.
QString programCopy()
{
    static QTemporaryDir dir;
    static const QString program = [] {
        const QString copy = dir.filePath(QStringLiteral("icd10tw"));
        QFile::copy(QStringLiteral(ICD_BIN_DIR "/icd10tw"), copy);
        QFile::link(fullDatabase, dir.filePath(QStringLiteral("icd9.mdb")));
        QFile::copy(QStringLiteral(ICD_BIN_DIR "/qa.txt"), dir.filePath(QStringLiteral("qa.txt")));
        return copy;
    }();
    return program;
}

// Mapped, with every window above it mapped too.
bool viewable(WindowHandle window)
{
    static Display *display = XOpenDisplay(nullptr);
    XWindowAttributes attributes{};
    return display && XGetWindowAttributes(display, Window(window), &attributes)
           && attributes.map_state == IsViewable;
}

void timeUntilShown(benchmark::State &state, const QString &program, const QString &caption)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return state.SkipWithError("needs an X server: run under xvfb-run");
    for (auto _ : state) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(program, {});
        bool shown = false;
        while (timer.elapsed() < 20000) {
            const std::optional<WindowHandle> window = FindTopLevelWindow(caption);
            if (window && viewable(*window)) {
                shown = true;
                break;
            }
            QThread::usleep(500);
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        process.kill();
        process.waitForFinished();
        if (!shown)
            return state.SkipWithError("the window never appeared");
    }
}

void BM_BareQtProgram(benchmark::State &state)
{
    timeUntilShown(state, QStringLiteral(ICD_BENCH_DIR "/bare_window"), QStringLiteral("bare Qt window"));
}

void BM_ProgramOnFullDatabase(benchmark::State &state)
{
    if (!QFile::exists(fullDatabase))
        return state.SkipWithError("the full database was not built");
    timeUntilShown(state, programCopy(), ProgramTitle + QStringLiteral(" 2023年中文版"));
}

BENCHMARK(BM_BareQtProgram)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramOnFullDatabase)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    return RunBenchmarksWithRatios(argc, argv, {{"BM_ProgramOnFullDatabase/iterations:20/manual_time",
                                                 "BM_BareQtProgram/iterations:20/manual_time"}});
}
