#pragma once

#include <QString>
#include <cstdio>

// icd9db find DB [QUERY]: the quick search on the command line. With a
// query, its best codes, one a line: the code, its Chinese and English
// names and how it was found, tab-separated. Without one, every line of
// input is a query, answered by exactly one line: its best codes in rank
// order, separated by spaces, or an empty line. Lines the clinic's term
// file beside the tool could not use are named on standard error. Throws
// icd::Error when the database cannot be read. Returns the exit status.
int RunFind(const QString &database, const QString &query, bool readQueries, std::FILE *input, std::FILE *output);
