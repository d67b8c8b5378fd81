#pragma once

#include <QRect>
#include <QSize>

// The code search window's geometry, in pixels, each relative to the panel
// that holds the component.
namespace SearchWindowLayout {

inline constexpr QSize ClientSize{712, 533};

// The window is one raised panel; its areas sit inside its 1-pixel bevel.
inline constexpr QRect Body{0, 0, 712, 533};
inline constexpr QRect CriteriaPanel{1, 1, 710, 236};
inline constexpr QRect ResultGrid{1, 237, 710, 254};
inline constexpr QRect FooterPanel{1, 491, 710, 41};

// Criteria panel.
inline constexpr QRect CodePrefixLabel{64, 14, 56, 16};
inline constexpr QRect CodePrefixField{124, 12, 135, 24};
inline constexpr QRect Icd9CodeLabel{282, 14, 48, 16};
inline constexpr QRect Icd9CodeField{334, 12, 87, 24};
inline constexpr QRect ChineseWordsLabel{16, 42, 104, 16};
inline constexpr QRect ChineseWordsField{124, 40, 135, 24};
inline constexpr QRect Icd9WordsLabel{268, 42, 64, 16};
inline constexpr QRect Icd9WordsField{334, 40, 87, 24};
inline constexpr QRect EnglishWordsLabel{16, 72, 104, 16};
inline constexpr QRect EnglishWordsField{124, 68, 297, 24};
inline constexpr QRect SearchButton{436, 6, 60, 60};
inline constexpr QRect MostSpecificGroup{536, 5, 89, 64};
inline constexpr QRect CloseButton{640, 6, 60, 60};
inline constexpr QRect SexGroup{10, 100, 159, 39};
inline constexpr QRect SideGroup{10, 139, 159, 54};
inline constexpr QRect DominantSideGroup{10, 194, 159, 39};
inline constexpr QRect BodyPartGroup{180, 100, 273, 131};
inline constexpr QRect InjuryKindGroup{456, 82, 159, 149};
inline constexpr QRect CareEpisodeGroup{618, 82, 79, 149};

// Radio group columns.
inline constexpr int SexGroupColumns = 3;
inline constexpr int SideGroupColumns = 2;
inline constexpr int DominantSideGroupColumns = 3;
inline constexpr int BodyPartGroupColumns = 5;
inline constexpr int InjuryKindGroupColumns = 2;
inline constexpr int CareEpisodeGroupColumns = 1;
inline constexpr int MostSpecificGroupColumns = 1;

// Footer panel.
inline constexpr QRect FooterCode{2, 2, 65, 17};
inline constexpr QRect FooterChineseName{66, 2, 597, 17};
inline constexpr QRect FooterEnglishName{2, 20, 665, 17};
inline constexpr QRect HandOffButton{671, 5, 30, 30};

// The quick-search line: a strip below the window's panel, which grows the
// window by its height and moves nothing above it.
inline constexpr QRect QuickPanel{0, 533, 712, 32};
inline constexpr QSize QuickClientSize{712, 565};
inline constexpr QRect QuickField{6, 4, 700, 24};
inline constexpr int QuickOfferHeight = 28; // at the foot of the grid
inline constexpr int QuickHowColumnChars = 24;

// Fonts, by character height in pixels.
inline constexpr int WindowFontHeight = 16;
inline constexpr int InjuryKindItemFontHeight = 13;
inline constexpr int GridCellFontHeight = 13;
inline constexpr int GridTitleFontHeight = 16;
inline constexpr int FooterEnglishNameFontHeight = 13;

// Result columns: width in characters of the cell font.
inline constexpr int CodeColumnChars = 7;
inline constexpr int ChineseColumnChars = 48;
inline constexpr int EnglishColumnChars = 100;

} // namespace SearchWindowLayout
