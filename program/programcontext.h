#pragma once

#include "db/codedatabase.h"
#include "gui/messagebox.h"
#include "quicksearch/entryterms.h"
#include "quicksearch/quicksearchservice.h"
#include "search/codeindexservice.h"

#include <QDir>
#include <QString>

// What the program's windows share, owned by the program for its whole run
// and handed to each window as the pieces it uses: the folder the program
// reads its files from, the code database, the code index of the open
// database, its quick search with the clinic's own terms, and where
// messages go.
struct ProgramContext {
    // accessReader: the program itself, which reads Access files in its
    // reader mode.
    ProgramContext(const QString &folder, const QString &accessReader)
        : programDir(folder)
        , database(accessReader)
        , quickSearch(QDir(folder).filePath(quick::ClinicTermFileName()))
    {
    }
    // The builds are told to stop together, then each is waited for.
    ~ProgramContext()
    {
        codeIndex.cancel();
        quickSearch.cancel();
    }
    ProgramContext(const ProgramContext &) = delete;
    ProgramContext &operator=(const ProgramContext &) = delete;

    QString databasePath() const { return programDir + QStringLiteral("/icd9.mdb"); }
    QString questionBankPath() const { return programDir + QStringLiteral("/qa.txt"); }

    const QString programDir;
    MessageSink messages;
    CodeDatabase database;
    // Made after the database and gone before it.
    CodeIndexService codeIndex;
    QuickSearchService quickSearch;
};
