#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The tree browser's geometry, in pixels, each relative to the panel that
// holds the component. The client area is 712 x 513 so that a frame of 4
// pixels and a caption of 23 give the designed outer 720 x 540.
namespace Form3Layout {

inline constexpr QSize ClientSize{712, 513};

// Button strip (Panel2).
inline constexpr QRect Panel2{0, 0, 69, 513};
inline constexpr QRect Image3{4, 4, 60, 60};
inline constexpr QRect Image4{4, 68, 60, 60};
inline constexpr QRect Image5{4, 132, 60, 60};
inline constexpr QRect Image6{4, 196, 60, 60};
inline constexpr QRect Image2{22, 294, 21, 21};
inline constexpr QRect Image1{20, 338, 21, 21};
inline constexpr QRect Image13{4, 441, 60, 60};

// Tree area (Panel1): the code box (Panel3) above the two trees, which
// share one place.
inline constexpr QRect Panel1{69, 0, 643, 513};
inline constexpr QRect Panel3{0, 0, 643, 37};
inline constexpr QPoint Label1{8, 8};
inline constexpr QRect Edit1{70, 6, 117, 24};
inline constexpr QRect Button1{190, 6, 75, 25};
inline constexpr QRect Button2{268, 6, 75, 25};
inline constexpr QRect Image18{349, 3, 30, 30};
inline constexpr QRect TreeViews{0, 37, 643, 476};

} // namespace Form3Layout
