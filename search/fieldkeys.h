#pragma once

#include <QList>

class QLineEdit;
class QTableView;

// Down in any of the fields moves the focus into the grid: onto the
// current row, or the first row when none is current. Nothing happens while
// the grid is empty. Other keys, Enter among them, keep their meaning.
void LeadDownIntoGrid(const QList<QLineEdit *> &fields, QTableView *grid);
