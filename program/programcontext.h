#pragma once

#include "db/codedatabase.h"
#include "gui/messagebox.h"

#include <QString>

// What the program's windows share, owned by the program for its whole run
// and handed to each window as the pieces it uses: the folder the program
// reads its files from, the code database, and where messages go.
struct ProgramContext {
    explicit ProgramContext(const QString &folder)
        : programDir(folder)
    {
    }
    ProgramContext(const ProgramContext &) = delete;
    ProgramContext &operator=(const ProgramContext &) = delete;

    QString databasePath() const { return programDir + QStringLiteral("/icd9.mdb"); }
    QString questionBankPath() const { return programDir + QStringLiteral("/qa.txt"); }

    const QString programDir;
    MessageSink messages;
    CodeDatabase database;
};
