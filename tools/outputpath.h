#pragma once

#include <QString>
#include <QStringList>

// Whether the data tool may put a new database at output. It never may when
// output is one of the inputs (by any spelling or link) or something other
// than a regular file (a folder, a device, a pipe); without force, only
// when nothing is there, an empty file, or an earlier code database (SQLite
// with the table ICD10, or Access). Throws InputError naming the output and
// the reason.
void CheckOutputPath(const QString &output, const QStringList &inputs, bool force);
