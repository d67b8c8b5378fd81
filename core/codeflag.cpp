#include "core/codeflag.h"

namespace icd {

bool IsMostSpecificFlag(QStringView flag)
{
    return flag.compare(MostSpecificFlag, Qt::CaseInsensitive) == 0;
}

} // namespace icd
