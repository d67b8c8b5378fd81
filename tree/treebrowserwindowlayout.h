#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The tree browser's geometry, in pixels, each relative to the panel that
// holds the component. The client area is 712 x 513 so that a frame of 4
// pixels and a caption of 23 give the designed outer 720 x 540.
namespace TreeBrowserLayout {

inline constexpr QSize ClientSize{712, 513};

// Button strip.
inline constexpr QRect ButtonStrip{0, 0, 69, 513};
inline constexpr QRect HomeButton{4, 4, 60, 60};
inline constexpr QRect BackButton{4, 68, 60, 60};
inline constexpr QRect ExpandAllButton{4, 132, 60, 60};
inline constexpr QRect CollapseAllButton{4, 196, 60, 60};
inline constexpr QRect ExpandedMarker{22, 294, 21, 21};
inline constexpr QRect CollapsedMarker{20, 338, 21, 21};
inline constexpr QRect CloseButton{4, 441, 60, 60};

// Tree panel: the code box above the two trees, which share one place.
inline constexpr QRect TreePanel{69, 0, 643, 513};
inline constexpr QRect CodeBox{0, 0, 643, 37};
inline constexpr QPoint CodeLabel{8, 8};
inline constexpr QRect CodeField{70, 6, 117, 24};
inline constexpr QRect ShowButton{190, 6, 75, 25};
inline constexpr QRect SimpleViewButton{268, 6, 75, 25};
inline constexpr QRect HandOffButton{349, 3, 30, 30};
inline constexpr QRect TreeViews{0, 37, 643, 476};

} // namespace TreeBrowserLayout
