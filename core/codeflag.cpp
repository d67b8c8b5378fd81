/*
 * Compares a stored flag with MostSpecificFlag, ignoring letter case.
 */
#include "core/codeflag.h"

namespace icd {

bool IsMostSpecificFlag(QAnyStringView flag)
{
    return QAnyStringView::compare(flag, MostSpecificFlag, Qt::CaseInsensitive) == 0;
}

} // namespace icd
