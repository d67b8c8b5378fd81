#pragma once

#include "tools/databasebuild.h"

#include <QString>
#include <QStringList>

// What the data tool's command line asks for.
struct ToolCommand {
    enum class Action { Help, Build, Sql, Find, Wrong };
    Action action = Action::Wrong;
    BuildRequest build;  // Build
    QString database;    // Sql, Find
    QString script;      // Sql
    QString query;       // Find: empty with readQueries
    bool readQueries = false; // Find: one query a line from standard input
    QString error;       // Wrong: what is wrong, in one line
};

// The arguments after the program's name.
ToolCommand ParseToolCommand(const QStringList &args);

QString ToolUsage();
