// The question bank file: decoding, lines, the question index and every
// text the quiz window reads from a block.

#include "fuzz/fuzzsupport.h"
#include "core/error.h"
#include "quiz/questionbank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QuestionBank bank(WriteFuzzFile(data, size, QStringLiteral(".txt")));
    try {
        bank.LoadQuestionBank();
    } catch (const icd::Error &) {
        return 0;
    }
    for (qsizetype position = 0; position < bank.QuestionIndex.size(); ++position) {
        try {
            const int q = bank.questionLine(position);
            bank.questionText(q);
            bank.keyLine(q);
            for (int k = 1; k <= 4; ++k)
                bank.screenAnswerText(q, k);
            bank.rightAnswerNumber(q);
        } catch (const icd::Error &) {
            // a short or malformed block is reported to the user as such
        }
    }
    return 0;
}
