#pragma once

#include <QRect>
#include <QSize>

// The chapter browser's geometry, in pixels, each relative to the panel that
// holds the component.
namespace ChapterBrowserLayout {

inline constexpr QSize ClientSize{711, 523};

// Button strip.
inline constexpr QRect ButtonStrip{0, 0, 69, 523};
inline constexpr QRect HomeButton{4, 4, 60, 60};
inline constexpr QRect BackButton{4, 68, 60, 60};
inline constexpr QRect CloseButton{4, 446, 60, 60};

// The list panel with its scrolled list: chapter tiles in two columns, then
// path bars and entries.
inline constexpr QRect ListPanel{69, 0, 314, 523};
inline constexpr QRect ListArea{1, 1, 312, 521};
inline constexpr QSize TileSize{140, 43};
inline constexpr QSize BarSize{280, 30};
inline constexpr int TileColumn2Left = 148;
inline constexpr int TileRowPitch = 47;
inline constexpr int WheelStep = 8;

// The five selection slots and their hand-off arrows.
inline constexpr int SlotLeft = 390;
inline constexpr int SendLeft = 672;
inline constexpr int SlotTop = 10;
inline constexpr int SlotPitch = 34;
inline constexpr QSize SendSize{30, 30};

} // namespace ChapterBrowserLayout
