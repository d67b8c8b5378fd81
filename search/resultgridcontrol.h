#pragma once

#include <QObject>

class CodeDatabase;
class QKeyEvent;
class QPoint;
class QTableView;
class SearchResultModel;

// The keys and mouse of the result grid beyond Qt's own:
// - Ctrl+Home and Ctrl+End go to the first and the last row of the result
//   (the model holds every row), keeping the current column;
// - Ctrl+C copies the current row's code;
// - Ctrl+Enter and a double-click hand the row's code off, when the
//   hand-off is offered; Ctrl+Enter names a consultation window that has
//   gone since, or that was not there at start, in the caption;
// - the context menu of a row (NewResultRowMenu).
class ResultGridControl final : public QObject {
    Q_OBJECT
public:
    ResultGridControl(QTableView *grid, SearchResultModel *model, const CodeDatabase &database, bool offerHandOff);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(const QKeyEvent &key);
    void goToRow(int row);
    void showMenu(int row, const QPoint &globalPos);
    int currentRow() const;

    QTableView *m_grid;
    SearchResultModel *m_model;
    const CodeDatabase &m_database;
    bool m_offerHandOff;
};
