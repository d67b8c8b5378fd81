/*
 * Benchmarks the quiz on generated Big5 question banks of several sizes: loading a bank, starting
 * a test, and building the report of a whole-bank test. Each size's bank is written into one
 * temporary folder that lasts the whole run.
 */
#include "core/legacycodec.h"
#include "quiz/assessment.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A Big5 bank of `count` six-line blocks with a remark line between them.
QString writeBank(const QTemporaryDir &folder, int count)
{
    QString text;
    for (int n = 1; n <= count; ++n) {
        // The key cycles through the four choices; e.g. n = 5 writes A:2.
        text += QStringLiteral("Q:第%1題：右側踝部韌帶扭傷，病人在癒合期回診追蹤，應選哪個編碼？\r\nA:%2\r\n").arg(n).arg(n % 4 + 1);
        text += QStringLiteral("1.S93.401A\r\n2.S93.401D\r\n3.S93.401S\r\n4.S93.402D\r\n說明\r\n");
    }
    const QString path = folder.filePath(QStringLiteral("qa%1.txt").arg(count));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(icd::EncodeLegacy(text, icd::LegacyEncoding::Big5));
    return path;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_LoadQuestionBank(benchmark::State &state)
{
    // The bank file is written once, outside the timed loop; only the reload is timed.
    QuestionBank bank(writeBank(folder(), int(state.range(0))));
    for (auto _ : state) {
        bank.LoadQuestionBank();
        benchmark::DoNotOptimize(bank.QuestionIndex.size());
    }
    // One item per question, so the rate reads as questions loaded per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadQuestionBank)->Arg(60)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The house picture: reload, draw, and the first question's texts.
void BM_NewTest(benchmark::State &state)
{
    Assessment quiz(writeBank(folder(), int(state.range(0))));
    quiz.seed(1);
    for (auto _ : state) {
        quiz.startTest(false);
        benchmark::DoNotOptimize(quiz.questionLabelText());
    }
}
BENCHMARK(BM_NewTest)->Arg(60)->Arg(1000)->Unit(benchmark::kMillisecond);

// The report of a whole-bank test, half of it answered wrongly.
void BM_Report(benchmark::State &state)
{
    Assessment quiz(writeBank(folder(), int(state.range(0))));
    quiz.startTest(true);
    // Odd-numbered answers are the fixed line A:1, and even ones are the key line of the current
    // question.
    for (int k = 1; k <= quiz.TestLength; ++k)
        quiz.recordAnswer(k % 2 ? QStringLiteral("A:1") : quiz.bank().keyLine(quiz.currentQuestionLine()));
    for (auto _ : state)
        benchmark::DoNotOptimize(quiz.report().text.size());
}
BENCHMARK(BM_Report)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
