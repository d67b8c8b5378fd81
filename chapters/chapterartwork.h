#pragma once

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include "chapters/codebar.h"

// The chapter browser's own pictures: the chapter tile and the four bars,
// painted at PictureScale() so that they stay crisp.

enum class BarStyle {
    Chapter,      // blue glossy bar: the chapter on top of the path
    Path,         // green glossy bar: the path below the chapter
    Plain,        // pale yellow bar: a code with subdivisions, an outline block, a free slot
    MostSpecific, // pale yellow bar with a red asterisk at the top right
};

QPixmap ChapterTilePicture(QSize size);
QPixmap BarPicture(BarStyle style, QSize size);

// The number, code range and title of chapter number on a tile of size;
// a title wider than the tile is cut into 16 and at most 100 more Big5 bytes.
QList<TextRun> ChapterTileRuns(QSize size, int number, const QString &code, const QString &title);

// The number, title and code range of a chapter on its path bar, one after
// the other, nothing shrunk or wrapped.
QList<TextRun> ChapterBarRuns(QSize size, int number, const QString &title, const QString &code);

// Paints runs over the picture, in the chapter browser's face.
void DrawTextRuns(QPixmap &picture, const QList<TextRun> &runs);
