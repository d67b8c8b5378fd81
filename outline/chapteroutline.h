#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The built-in outline of the 22 ICD-10-CM chapters and their blocks. Each
// line is d leading spaces (the depth below the chapter level), a range of
// seven characters such as "A00-A09", a colon and the title.

struct OutlineNode {
    QString range; // e.g. "A00-A99"
    QString title; // e.g. "傳染病"
};

// The 311 outline lines in their order, leading and trailing spaces kept.
const QStringList &ChapterOutline();

// The chapters: the lines without leading space, at most 22 of them; the
// title is cut to 100 bytes (Big5), nothing is trimmed.
QList<OutlineNode> ChapterList(const QStringList &lines);

// The direct children of the outline node named by code (a range such as
// "A00-A99"), in outline order, with trimmed lines. Empty for a leaf block
// and for any code that names no outline node (a database code such as A09).
QList<OutlineNode> OutlineChildren(const QStringList &lines, const QString &code);
