#pragma once

#include <QRect>
#include <QSize>

// The code search window's geometry, in pixels, each relative to the panel
// that holds the component.
namespace Form5Layout {

inline constexpr QSize ClientSize{712, 533};

// The window is one raised panel; its areas sit inside its 1-pixel bevel.
inline constexpr QRect Panel1{0, 0, 712, 533};
inline constexpr QRect Panel3{1, 1, 710, 236};
inline constexpr QRect DBGrid1{1, 237, 710, 254};
inline constexpr QRect Panel2{1, 491, 710, 41};

// Criteria area (Panel3).
inline constexpr QRect Label2{64, 14, 56, 16};
inline constexpr QRect Edit2{124, 12, 135, 24};
inline constexpr QRect Label1{282, 14, 48, 16};
inline constexpr QRect Edit1{334, 12, 87, 24};
inline constexpr QRect Label3{16, 42, 104, 16};
inline constexpr QRect Edit3{124, 40, 135, 24};
inline constexpr QRect Label5{268, 42, 64, 16};
inline constexpr QRect Edit5{334, 40, 87, 24};
inline constexpr QRect Label4{16, 72, 104, 16};
inline constexpr QRect Edit4{124, 68, 297, 24};
inline constexpr QRect Image1{436, 6, 60, 60};
inline constexpr QRect RadioGroup6{536, 5, 89, 64};
inline constexpr QRect Image13{640, 6, 60, 60};
inline constexpr QRect RadioGroup1{10, 100, 159, 39};
inline constexpr QRect RadioGroup2{10, 139, 159, 54};
inline constexpr QRect RadioGroup7{10, 194, 159, 39};
inline constexpr QRect RadioGroup4{180, 100, 273, 131};
inline constexpr QRect RadioGroup5{456, 82, 159, 149};
inline constexpr QRect RadioGroup3{618, 82, 79, 149};

// Radio group columns.
inline constexpr int RadioGroup1Columns = 3;
inline constexpr int RadioGroup2Columns = 2;
inline constexpr int RadioGroup7Columns = 3;
inline constexpr int RadioGroup4Columns = 5;
inline constexpr int RadioGroup5Columns = 2;
inline constexpr int RadioGroup3Columns = 1;
inline constexpr int RadioGroup6Columns = 1;

// Footer (Panel2).
inline constexpr QRect DBText1{2, 2, 65, 17};
inline constexpr QRect DBText2{66, 2, 597, 17};
inline constexpr QRect DBText3{2, 20, 665, 17};
inline constexpr QRect Image18{671, 5, 30, 30};

// Fonts, by character height in pixels.
inline constexpr int WindowFontHeight = 16;
inline constexpr int RadioGroup5ItemFontHeight = 13;
inline constexpr int GridCellFontHeight = 13;
inline constexpr int GridTitleFontHeight = 16;
inline constexpr int DBText3FontHeight = 13;

// Result columns: width in characters of the cell font.
inline constexpr int CodeColumnChars = 7;
inline constexpr int ChineseColumnChars = 48;
inline constexpr int EnglishColumnChars = 100;

} // namespace Form5Layout
