#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "db/codedatabase.h"

// A code database in a temporary folder that lives as long as the test
// process: the program's schema, then the given SQL statements.
QString FixtureDatabase(const QByteArray &sql);

// The test's code database, as the program owns its own: one for the test
// process.
CodeDatabase &TestDatabase();
// The built program, which reads Access files in its reader mode.
QString BuiltProgramPath();

// Opens the test's database on a fixture database; fails the test's
// QVERIFY when it does not open.
bool OpenFixtureDatabase(const QByteArray &sql);

// Opens the test's database on the file: empty when it opened, else what
// the error said.
QString DatabaseOpenError(const QString &path);

// The sample database and question bank beside the built program.
QString SampleDatabasePath();
QString SampleQuestionBankPath();

// The database built from the reference data, or empty when the reference
// data was not there at build time.
QString FullDatabasePath();

// A copy in folder of the reference Jet 4 test file with one byte changed,
// found by fuzzing, on which libmdb reads the catalogue for ever (or, in
// some builds, to its end), printing a warning at every turn. Empty when
// the reference files are not there.
QString AccessFileLibmdbCannotFinish(const QString &folder);
