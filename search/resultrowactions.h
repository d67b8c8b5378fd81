#pragma once

#include "gui/handoffnotice.h"

#include <QString>

class QMenu;
class QWidget;
class SearchResultModel;

// What the user can do with one row of the search result, from the grid's
// keys, its context menu or the hand-off picture.

enum class ResultField { Code, ChineseName, EnglishName };

// The trimmed text of a field of the row; empty without such a row.
QString ResultFieldText(const SearchResultModel &model, int row, ResultField field);

// Puts the field's text on the clipboard; nothing for an empty text.
void CopyResultField(const SearchResultModel &model, int row, ResultField field);

// Hands the row's code off to the consultation window; nothing without a
// code. A code that is not most specific is named in the caption of from;
// an absent consultation window is named there when asked.
void HandOffResultRow(QWidget *from, const CodeDatabase &database, const SearchResultModel &model, int row,
                      WhenAbsent whenAbsent);

// The context menu of a row: 複製代碼, 複製中文名稱, 複製英文名稱, when the
// hand-off is offered the hand-off, then the window's own actions (those of
// the visit list). Its actions act on that row.
QMenu *NewResultRowMenu(const CodeDatabase &database, const SearchResultModel &model, int row, bool offerHandOff,
                        QWidget *parent);
