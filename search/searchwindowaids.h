#pragma once

class SearchWindow;

// The everyday choices of the search window beyond its designed ones: the
// result grid's keys, context menu, double-click and marks (non-specific
// codes in grey, the searched words shown), Down from a field into the
// grid, Escape to start afresh, the ICD-9 tips (on the rows too, after a
// search through ICD-9) and the pictures' tips. Run once the window is
// built.
void AddSearchWindowAids(SearchWindow &form);

// Empties the five fields, puts every radio group back to 不分, empties
// the grid and gives the code prefix field the focus.
void ClearSearchWindow(SearchWindow &form);
