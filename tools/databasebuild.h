#pragma once

#include "tools/importreport.h"

#include <QList>
#include <QString>

// One source file of a build and what it holds.
struct BuildInput {
    enum class Kind { Icd10, Icd9, Mapping, Access };
    Kind kind;
    QString path;
};

struct BuildRequest {
    QString output;
    QList<BuildInput> inputs; // taken in this order; the first source of a code wins
    QString edition;          // of the ICD-10-CM table; empty: taken from its file name when it has one
    bool force = false;       // replace an output that is no code database
};

// The format of an input, from its name and first bytes.
enum class SourceFormat { Xlsx, Csv, Tsv, CmsDescriptions, Gem, Access };
SourceFormat DetectSourceFormat(BuildInput::Kind kind, const QString &path);

// Builds the database at request.output from the inputs and returns what
// went in. Throws icd::Error on an input path that is no readable file
// (looked at before anything is opened), InputError on an input it cannot
// read or understand and when the database cannot be written; either way
// the output is left as it was. An output CheckOutputPath refuses, or one
// that another build is writing (DatabaseWriter's lock), is refused before
// any input is read.
ImportReport BuildCodeDatabase(const BuildRequest &request, const Progress &progress);

// "2023年中文版" from a file name such as "2023年中文版ICD-10-CM.xlsx"; empty
// when the name tells no edition.
QString EditionFromFileName(const QString &path);
