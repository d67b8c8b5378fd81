#pragma once

#include <QRect>
#include <QSize>

// The assessment window's geometry, in pixels, each relative to the panel
// that holds the component.
namespace AssessmentLayout {

inline constexpr QSize ClientSize{712, 514};

// Button strip.
inline constexpr QRect ButtonStrip{0, 0, 69, 514};
inline constexpr QRect NewTestButton{4, 4, 60, 60};
inline constexpr QRect PreviousButton{4, 68, 60, 60};
inline constexpr QRect WholeBankBox{24, 152, 17, 25};
inline constexpr QRect WholeBankLabel{6, 176, 56, 73};
inline constexpr QRect CloseButton{4, 446, 60, 60};

// Question panel; its bevel (1) and inner border (20) frame the texts.
inline constexpr QRect QuestionPanel{69, 0, 643, 514};
inline constexpr QRect QuestionLabel{21, 21, 601, 99};
inline constexpr QRect Report{21, 120, 601, 373};

// The four answer rows, each a picture and a label.
inline constexpr int AnswerRowLeft = 21;
inline constexpr int AnswerRowTops[4] = {120, 198, 276, 354};
inline constexpr QSize AnswerRowSize{601, 78};
inline constexpr QRect AnswerButton{9, 9, 60, 60};
inline constexpr QRect AnswerLabel{78, 2, 514, 74};

} // namespace AssessmentLayout
