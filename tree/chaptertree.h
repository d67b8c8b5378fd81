#pragma once

#include "tree/treenodes.h"

#include <QStringList>

inline const QString ChapterTreeRoot = QStringLiteral("ICD-10-CM");

// 1-based position of the first character that is not a space (only the
// space counts); 1 for an empty line, length + 1 for a line of spaces.
int FirstNonSpace(const QString &line);

// The chapter tree: the root "ICD-10-CM" with the outline lines nested by
// their indentation; every node's text is its line as stored. An outline
// indented 20 spaces or more, or one that dedents to an indentation the
// current path never had, is refused with icd::Error.
BuiltTree BuildChapterTree(const QStringList &outlineLines);
