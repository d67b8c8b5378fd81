#pragma once

#include <QString>
#include <optional>

// What the desk shows of a code: its Chinese name, and whether a claim can
// use it. Read from the shared connection.
struct CodeFacts {
    QString code;
    QString name;
    bool mostSpecific = false;
};

// The code as stored (trimmed, without a dot); none when the table does not
// hold it.
std::optional<CodeFacts> LookUpCode(const QString &code);
