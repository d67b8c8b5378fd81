#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The main window's geometry, in pixels. The menu pictures take the sizes
// their artwork is painted at; only their places are fixed here.
namespace Form1Layout {

inline constexpr QSize ClientSize{700, 500};
inline constexpr QRect Image1{0, 0, 700, 500};
inline constexpr QPoint Image2{108, 140};
inline constexpr QPoint Image3{376, 140};
inline constexpr QPoint Image4{108, 270};
inline constexpr QPoint Image5{376, 270};
inline constexpr QPoint Image6{630, 430};

} // namespace Form1Layout
