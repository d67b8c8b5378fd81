/*
 * Gives the tests one shared CodeDatabase and the paths of the built program and its sample files,
 * and writes fixture databases from SQL into a temporary folder that lasts until the process ends.
 * Opening reports failure as the error's message, and an empty string on success.
 */
#include "tests/support/testsupport.h"

#include "core/error.h"
#include "db/codedatabase.h"
#include "tools/databasewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

namespace {
QTemporaryDir &fixtureFolder()
{
    // One folder holds every fixture; it is removed with its contents when static objects end.
    static QTemporaryDir folder;
    return folder;
}
} // namespace

CodeDatabase &TestDatabase()
{
    // Kept to the process's end, closed with the application object: the
    // engine's registry of connections is gone before static objects end.
    static CodeDatabase *database = [] {
        qAddPostRoutine([] { TestDatabase().close(); });
        return new CodeDatabase(BuiltProgramPath());
    }();
    return *database;
}

QString BuiltProgramPath()
{
    return QStringLiteral(ICD_BIN_DIR "/icd10tw");
}

QString FixtureDatabase(const QByteArray &sql)
{
    // A fresh UUID name means each call writes a new file, so fixtures never share a path.
    const QString path = fixtureFolder().filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".mdb");
    DatabaseWriter writer(path);
    writer.begin();
    writer.execute(sql);
    writer.finish();
    return path;
}

bool OpenFixtureDatabase(const QByteArray &sql)
{
    return DatabaseOpenError(FixtureDatabase(sql)).isEmpty();
}

QString DatabaseOpenError(const QString &path)
{
    try {
        TestDatabase().open(path);
    } catch (const icd::Error &error) {
        return error.message();
    }
    return {};
}

QString AccessFileLibmdbCannotFinish(const QString &folder)
{
    const QString original = QStringLiteral(ICD_SHARED_DATA "/mdb/DateTestDatabase.mdb");
    const QString damaged = QDir(folder).filePath(QStringLiteral("damaged.mdb"));
    if (!QFile::exists(original) || !QFile::copy(original, damaged))
        return {};
    // The copy keeps the source's permissions, so write access is granted before the file is
    // opened for writing.
    QFile::setPermissions(damaged, QFile::ReadOwner | QFile::WriteOwner);
    QFile file(damaged);
    // One byte at a fixed offset is overwritten; if the file cannot be opened, reached or written,
    // an empty path is returned.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(149730) || file.write("\x21", 1) != 1)
        return {};
    return damaged;
}

QString SampleDatabasePath()
{
    return QStringLiteral(ICD_BIN_DIR "/icd9.mdb");
}

QString SampleQuestionBankPath()
{
    return QStringLiteral(ICD_BIN_DIR "/qa.txt");
}

QString FullDatabasePath()
{
    const QString path = QStringLiteral(ICD_FULL_DATABASE);
    // Gives an empty path when the configured full database file does not exist.
    return QFileInfo::exists(path) ? path : QString();
}
