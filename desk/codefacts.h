#pragma once

#include <QString>
#include <optional>

class CodeDatabase;

// What the desk shows of a code: its Chinese name, and whether a claim can
// use it.
struct CodeFacts {
    QString code;
    QString name;
    bool mostSpecific = false;
};

// The code as stored (trimmed, without a dot); none when the table does not
// hold it, or when no database is given.
std::optional<CodeFacts> LookUpCode(const CodeDatabase *database, const QString &code);
