#pragma once

#include <QRect>
#include <QSize>

// The assessment window's geometry, in pixels, each relative to the panel
// that holds the component.
namespace Form4Layout {

inline constexpr QSize ClientSize{712, 514};

// Button strip (Panel2).
inline constexpr QRect Panel2{0, 0, 69, 514};
inline constexpr QRect Image1{4, 4, 60, 60};
inline constexpr QRect Image2{4, 68, 60, 60};
inline constexpr QRect CheckBox1{24, 152, 17, 25};
inline constexpr QRect Label1{6, 176, 56, 73};
inline constexpr QRect Image13{4, 446, 60, 60};

// Question area (Panel1); its bevel (1) and inner border (20) frame the texts.
inline constexpr QRect Panel1{69, 0, 643, 514};
inline constexpr QRect LabelQ{21, 21, 601, 99};
inline constexpr QRect Memo1{21, 120, 601, 373};

// The four answer rows (Panel3 to Panel6), each a picture and a label.
inline constexpr int AnswerRowLeft = 21;
inline constexpr int AnswerRowTops[4] = {120, 198, 276, 354};
inline constexpr QSize AnswerRowSize{601, 78};
inline constexpr QRect ImageA{9, 9, 60, 60};
inline constexpr QRect LabelA{78, 2, 514, 74};

} // namespace Form4Layout
