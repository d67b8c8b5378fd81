#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

struct SearchStatement;
class RowReader;

// The database engine's answer to a composed search statement: the
// reference the code index is measured against. The ICD-9 lookups run on
// the engine too, and their codes, as a JSON array, fill the IN lines.
// Calls row for each row (all, or the first limit when limit >= 0) and
// returns what went wrong: the engine's message, or a lookup whose rows
// disagree with the statement about whether it has an IN line.
// The statement's values with the IN lines' lists, as the engine's lookups
// give them; error tells what went wrong, as for RunOnEngine.
QVariantList EngineValues(const SearchStatement &statement, QString &error);

QString RunOnEngine(const SearchStatement &statement, int limit, const std::function<void(RowReader &)> &row);

// The rows of a search as code, Chinese name and English name, one line
// each with tabs between: as the code index finds them, and as the engine
// does (with its message when it failed).
QStringList IndexRows(const SearchStatement &statement);
QStringList EngineRows(const SearchStatement &statement);
