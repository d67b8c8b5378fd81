// Start-up as a user sees it: from starting the process until its main
// window's first picture is on the X server, for the program on the full
// database and for a bare Qt program that shows one window, in the same
// run. Run under an X server (xvfb-run).

#include "gui/consultationwindow.h"
#include "gui/titles.h"

#include "bench/support/targetline.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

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

Display *display()
{
    static Display *connection = XOpenDisplay(nullptr);
    return connection;
}

// Milliseconds from starting program until its window of that caption is
// first drawn on the X server, that is until the user sees its picture; or
// a negative number when it never is. The window is found as soon as it
// exists, long before the program can draw in it, and watched from then on.
double timeUntilPainted(const QString &program, const QString &caption)
{
    int damageEvents = 0;
    int damageErrors = 0;
    if (!display() || !XDamageQueryExtension(display(), &damageEvents, &damageErrors))
        return -1;
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    Damage damage = 0;
    double painted = -1;
    while (painted < 0 && timer.elapsed() < 20000) {
        if (!damage) {
            if (const std::optional<WindowHandle> window = FindTopLevelWindow(caption)) {
                damage = XDamageCreate(display(), Window(*window), XDamageReportNonEmpty);
                XSync(display(), False);
            }
        }
        while (damage && XPending(display())) {
            XEvent event;
            XNextEvent(display(), &event);
            if (event.type == damageEvents + XDamageNotify)
                painted = double(timer.nsecsElapsed()) / 1e6;
        }
        if (painted < 0)
            QThread::usleep(250);
    }
    process.kill();
    process.waitForFinished();
    if (damage) {
        XDamageDestroy(display(), damage);
        XSync(display(), True); // and drop what is left of its events
    }
    return painted;
}

// The machine's load (one-minute average), said beside the figures: the
// ratio holds only on a quiet machine.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine()).section(u' ', 0, 0)
                                          : QStringLiteral("unknown");
}

// Start-up may take at most this much longer than the bare window's.
constexpr double TargetRatio = 1.1;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The two programs start in turns, so a slow spell of the machine falls on
// both alike; the figures are medians. The iteration time is the program's.
void BM_StartUpAgainstBareQt(benchmark::State &state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return state.SkipWithError("needs an X server: run under xvfb-run");
    if (!QFile::exists(fullDatabase))
        return state.SkipWithError("the full database was not built");
    const QString caption = ProgramTitle + QStringLiteral(" 2023年中文版");
    std::vector<double> bare;
    std::vector<double> program;
    const QString loadBefore = loadAverage();
    for (auto _ : state) {
        const double bareTime = timeUntilPainted(QStringLiteral(ICD_BENCH_DIR "/bare_window"),
                                                  QStringLiteral("bare Qt window"));
        const double programTime = timeUntilPainted(programCopy(), caption);
        if (bareTime < 0 || programTime < 0)
            return state.SkipWithError("a window never appeared");
        bare.push_back(bareTime);
        program.push_back(programTime);
        state.SetIterationTime(programTime / 1000);
    }
    state.counters["bare_ms"] = median(bare);
    state.counters["program_ms"] = median(program);
    state.counters["ratio"] = median(program) / median(bare);
    const double ratio = median(program) / median(bare);
    std::printf("median start-up of %zu: program %.1f ms, bare Qt window %.1f ms (reference), ratio %.2f, target "
                "%.2f or less: %s; machine load %s before, %s after\n",
                program.size(), median(program), median(bare), ratio, TargetRatio,
                ratio <= TargetRatio ? "met" : "not met", qPrintable(loadBefore), qPrintable(loadAverage()));
    PrintTargetLine("start-up to the first picture", QByteArray::number(median(program), 'f', 1) + " ms = "
                        + QByteArray::number(ratio, 'f', 2) + "x",
                    QByteArray::number(TargetRatio, 'f', 2) + "x",
                    "bare Qt window " + QByteArray::number(median(bare), 'f', 1) + " ms", ratio <= TargetRatio);
}

BENCHMARK(BM_StartUpAgainstBareQt)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
