/*
 * Turns InputFileProblem's message into a thrown icd::Error; an empty message passes.
 */
#include "core/inputfile.h"

#include "core/error.h"

namespace icd {

void CheckInputFile(const QString &path)
{
    if (const QString problem = InputFileProblem(path); !problem.isEmpty())
        RaiseError(problem);
}

} // namespace icd
