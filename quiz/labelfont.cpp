/*
 * Maps the Big5 byte length of a label's text to a point size in fixed steps, and makes the quiz
 * face at a size.
 */
#include "quiz/labelfont.h"

#include "gui/windowstyle.h"

// For example, 150 bytes gives 18 points and 151 gives 16.
int QuestionFontPoints(int length)
{
    if (length <= 100)
        return 20;
    if (length <= 150)
        return 18;
    if (length <= 200)
        return 16;
    return 14;
}

int AnswerFontPoints(int length)
{
    // Answers shrink sooner than questions: 71 bytes already gives 14 points.
    if (length <= 70)
        return 20;
    if (length <= 150)
        return 14;
    if (length <= 200)
        return 12;
    return 10;
}

QFont QuizFont(int points)
{
    return KaiFont(PointsAsPixels(points));
}
