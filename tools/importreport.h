#pragma once

#include "core/error.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

// What a build of the code database took in, for the validation report.
struct ImportReport {
    QStringList sources;
    int icd10Rows = 0;
    int icd10Valid = 0;
    QMap<int, int> icd10ByLength;
    int icd10WithoutChinese = 0;
    int icd10WithoutEnglish = 0;
    int icd9Rows = 0;
    int icd9WithoutChinese = 0;
    int icd9WithoutEnglish = 0;
    int mappingRows = 0;
    int mappingRowsWithoutTarget = 0;
    int missingTargetCount = 0; // distinct
    QStringList missingTargets; // the first few, sorted
    int mappingIcd9NotInIcd9 = 0;
    int duplicatesDropped = 0;
    int codesNormalised = 0;
    int namesFolded = 0; // names that held look-alike characters, stored in NFC
    int withdrawnRows = 0;
    int noMapRows = 0;
    // Lines with bytes their file's encoding has no character for, and the
    // first few as "file:line".
    qint64 undecodableLines = 0;
    QStringList undecodableExamples;

    QString text() const;
};

// The report's line on names stored in NFC, also printed after a build
// from an SQL script.
QString FoldedNamesLine(int folded);

// Progress of a long step: the file and the lines read so far.
using Progress = std::function<void(const QString &file, qint64 lines)>;

// The data tool's one error: an input it cannot read or understand, or an
// output it cannot write: the file, the line (0 for the file as a whole)
// and what is wrong, as "file 第 line 行:what" (just what, without a file).
class InputError final : public icd::Error {
public:
    InputError(const QString &file, qint64 line, const QString &what);
    QString text() const { return message(); }
};
