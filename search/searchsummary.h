#pragma once

#include "search/searchcriteria.h"

#include <QString>

// What the search window says about a result.

// "共 1,234 筆": the number of rows found.
QString RowCountText(int rows);

// The criteria that are set, by their labels: 「ICD10碼 S52」、「性別專用 男」.
QString CriteriaSummary(const SearchCriteria &criteria);

// The message shown in place of an empty result.
QString NothingFoundText(const SearchCriteria &criteria);
