#pragma once

#include <QString>

namespace icd {

// Why the file at path cannot be read as an input (a database, a question
// bank, a source table), in words for the user; empty when it is a
// readable regular file. Never waits: a named pipe or a device is named
// for what it is, never opened, so that no reader blocks on it for ever.
QString InputFileProblem(const QString &path);

// Throws icd::Error with that message when there is one.
void CheckInputFile(const QString &path);

} // namespace icd
