#pragma once

#include "search/searchcriteria.h"

#include <QObject>
#include <QString>
#include <functional>

class QLabel;
class QTableView;
class SearchResultModel;

// Shows how a search came out: the number of rows in the window's caption
// after its title, and, when nothing was found, a message in the grid that
// names the criteria set. Follows the result model.
class ResultStatus final : public QObject {
    Q_OBJECT
public:
    ResultStatus(QWidget *window, const QString &title, QTableView *grid, const SearchResultModel *results,
                 std::function<SearchCriteria()> criteria);

    QLabel *message() const { return m_message; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    QWidget *m_window;
    QString m_title;
    QTableView *m_grid;
    const SearchResultModel *m_results;
    std::function<SearchCriteria()> m_criteria;
    QLabel *m_message;
};
