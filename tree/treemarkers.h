#pragma once

#include <QColor>
#include <QPixmap>

// The light yellow of both trees.
inline const QColor TreeBackground{255, 255, 192};

// The 21 x 21 markers of a node with children: a grey minus (expanded) or
// plus (collapsed) in a white square with a rounded grey frame, on the
// trees' light yellow.
QPixmap TreeMarkerPicture(bool expanded);
