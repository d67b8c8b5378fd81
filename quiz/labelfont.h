#pragma once

#include <QFont>

// Label fonts of the quiz window shrink as their texts grow; lengths are
// Big5 bytes of the whole label text.
int QuestionFontPoints(int length);
int AnswerFontPoints(int length);

// The window's face "標楷體" in navy at a size in points, as pixels of a
// 96-dpi screen so that texts fit the fixed layout on any screen.
QFont QuizFont(int points);
