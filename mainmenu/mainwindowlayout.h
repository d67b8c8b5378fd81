#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The main window's geometry, in pixels. The menu pictures take the sizes
// their artwork is painted at; only their places are fixed here.
namespace MainWindowLayout {

inline constexpr QSize ClientSize{700, 500};
inline constexpr QRect Background{0, 0, 700, 500};
inline constexpr QPoint ChapterBrowserButton{108, 140};
inline constexpr QPoint TreeBrowserButton{376, 140};
inline constexpr QPoint AssessmentButton{108, 270};
inline constexpr QPoint CodeSearchButton{376, 270};
inline constexpr QPoint ExitButton{630, 430};

} // namespace MainWindowLayout
