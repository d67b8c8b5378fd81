#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// What a build of the code database took in, for the validation report.
struct ImportReport {
    QSet<QString> icd10Codes;
    QSet<QString> icd9Codes;
    QSet<QString> mappingPairs;
    QMap<int, int> icd10ByLength;
    int icd10WithoutChinese = 0;
    int icd10WithoutEnglish = 0;
    int icd9WithoutChinese = 0;
    int icd9WithoutEnglish = 0;
    int mappingRows = 0;
    QSet<QString> mappingTargets;
    int duplicatesDropped = 0;
    int codesNormalised = 0;
    QStringList sources;

    QString text() const;
};

// Progress of a long step: the file and the lines read so far.
using Progress = std::function<void(const QString &file, qint64 lines)>;

// An input the tool cannot read or understand: the file, the line (0 for
// the file as a whole) and what is wrong.
struct InputError {
    QString file;
    qint64 line = 0;
    QString message;
    QString text() const;
};
