#pragma once

#include <QString>
#include <QAnyStringView>

namespace icd {

// The ICD10_FLAG value of a most-specific code (one with no subdivisions).
inline const QString MostSpecificFlag = QStringLiteral("Y");

// Whether a stored ICD10_FLAG marks a most-specific code: "Y" in either
// letter case, as the engine compares the column (COLLATE NOCASE); any other
// value marks a code with subdivisions.
bool IsMostSpecificFlag(QAnyStringView flag);

} // namespace icd
