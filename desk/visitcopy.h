#pragma once

#include "desk/codefacts.h"

#include <QList>
#include <QString>

// The visit list as text for the clipboard or the consultation program.
// Codes go as stored, without a dot, as claims carry them.

enum class VisitCopyForm { OnePerLine, CommaSeparated, CodeAndName };

QString VisitCopyText(const QList<CodeFacts> &codes, VisitCopyForm form);

// Every code of the visit for the consultation program, in order, one
// hand-off text a line: the single-code form repeated, so that a reader of
// one code still finds the main diagnosis first.
QString VisitHandOffText(const QList<CodeFacts> &codes);
