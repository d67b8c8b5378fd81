#pragma once

#include "tools/textinput.h"

#include <QStringList>

// Calls row(cells, line) for every record of a comma-separated file, with
// line the number of the line the record ends on. Quoted cells may hold
// commas, quotes and line breaks. Throws InputError, naming the line, on
// malformed quoting.
void ReadCsvRows(const TextInput &input, const Progress &progress,
                 const std::function<void(const QStringList &, qint64)> &row);
