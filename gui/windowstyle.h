#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

// The look the windows share: their faces at pixel sizes (so that texts fit
// the fixed layouts on any screen), their colours, and the labels, fields and
// panels they are built of.

inline constexpr QColor Navy{0, 0, 128};
inline constexpr QColor FieldPink{255, 192, 192};

// 細明體, the face of the windows' texts and grids.
QFont MingFont(int pixels);
// 標楷體, the face of the menu pictures and the quiz.
QFont KaiFont(int pixels);
// Points of a 96-dpi screen as pixels.
constexpr int PointsAsPixels(int points)
{
    return (points * 96 + 36) / 72;
}

// Draws the widget's texts (window text, edit text and button text) in colour.
void SetTextColour(QWidget *widget, const QColor &colour);

// A label at geometry in parent.
QLabel *NewLabel(QWidget *parent, const QString &text, const QRect &geometry);
// A label whose top left is at position, as large as its text.
QLabel *NewLabel(QWidget *parent, const QString &text, const QPoint &position);
// A one-line field in the pink of the windows' entry fields, holding at
// most TextFieldLimit characters (see LimitTextField).
QLineEdit *NewField(QWidget *parent, const QRect &geometry);
// A raised panel at geometry in parent, as the windows' button strips are.
QFrame *NewRaisedPanel(QWidget *parent, const QRect &geometry);
