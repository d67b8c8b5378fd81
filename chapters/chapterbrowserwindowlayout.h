#pragma once

#include <QRect>
#include <QSize>

// The chapter browser's geometry, in pixels, each relative to the panel that
// holds the component.
namespace Form2Layout {

inline constexpr QSize ClientSize{711, 523};

// Button strip (Panel2).
inline constexpr QRect Panel2{0, 0, 69, 523};
inline constexpr QRect Image1{4, 4, 60, 60};
inline constexpr QRect Image2{4, 68, 60, 60};
inline constexpr QRect Image13{4, 446, 60, 60};

// The list (Panel1 with ScrollBox1): chapter tiles (Image4) in two columns,
// then path bars and entries (Image3, Image5, Image6, Image7).
inline constexpr QRect Panel1{69, 0, 314, 523};
inline constexpr QRect ScrollBox1{1, 1, 312, 521};
inline constexpr QSize TileSize{140, 43};
inline constexpr QSize BarSize{280, 30};
inline constexpr int TileColumn2Left = 148;
inline constexpr int TileRowPitch = 47;
inline constexpr int WheelStep = 8;

// The five selection slots (Image8 to Image12) and their hand-off arrows
// (Image14 to Image18).
inline constexpr int SlotLeft = 390;
inline constexpr int SendLeft = 672;
inline constexpr int SlotTop = 10;
inline constexpr int SlotPitch = 34;
inline constexpr QSize SendSize{30, 30};

} // namespace Form2Layout
