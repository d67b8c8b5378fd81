#pragma once

#include <QObject>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QuickHitModel;
class QuickSearchService;
class SearchFollower;
class SearchWindow;

// The search window's quick-search line, beside its criteria: one line that
// takes codes and words in the clinician's own terms and shows the ranked
// hits in a grid of their own, laid over the criteria's grid while in use.
// Ctrl+F or a click puts the focus in it; results follow typing; Enter or
// Down moves into the grid; the caption gives the count. When the criteria
// find nothing, the grid offers the quick search's best hits for the same
// words, shown by a click or Ctrl+F.
class QuickSearchLine final : public QObject {
    Q_OBJECT
public:
    static constexpr int ShownHits = 100;

    QuickSearchLine(SearchWindow &window, QuickSearchService &service);

    QLineEdit *field() const { return m_field; }
    QTableView *grid() const { return m_grid; }
    QuickHitModel *model() const { return m_model; }
    // The offer shown when the criteria found nothing; hidden otherwise.
    QPushButton *offer() const { return m_offer; }
    // Searches the line's text now.
    void runSearch();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusLine();
    void showGrid(bool quick);
    void showCurrentRow();
    void offerForEmptyResult();
    void acceptOffer();
    QString criteriaWords() const;

    SearchWindow &m_window;
    QuickSearchService &m_service;
    QLineEdit *m_field = nullptr;
    QTableView *m_grid = nullptr;
    QuickHitModel *m_model = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_offer = nullptr;
    QString m_offerWords;
    SearchFollower *m_follower = nullptr;
};
