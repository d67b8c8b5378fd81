/*
 * Declares the code search window: its constructors, runSearch and criteria, and accessors to its
 * controls, which the search window aids use to wire tool tips, keys and the grid. The widget
 * pointers stay null until the constructor's build steps fill them.
 */
#pragma once

#include "gui/modulewindow.h"
#include "search/searchcriteria.h"

class CodeDatabase;
class CodeIndexService;
class QuickSearchService;
class QuickSearchLine;
class ImageButton;
class QFrame;
class QLabel;
class QLineEdit;
class QTableView;
class RadioGroup;
class RowIndicator;
class SearchResultModel;

// The code search module: criteria above, the matching codes in a grid,
// and the current row's code and names in the footer with the hand-off.
class SearchWindow final : public ModuleWindow {
    Q_OBJECT
public:
    // The index service answers its searches; it outlives the window.
    SearchWindow(const CodeDatabase &database, CodeIndexService &codeIndex, const MessageSink &messages,
                 QWidget *parent = nullptr);

    // The aids and tool tips use this to look up codes in the same database the window searches.
    const CodeDatabase &database() const { return m_database; }
    // With the quick-search line below the criteria, answered by quickSearch,
    // which outlives the window.
    SearchWindow(const CodeDatabase &database, CodeIndexService &codeIndex, const MessageSink &messages,
                 QuickSearchService &quickSearch, QWidget *parent = nullptr);

    // Runs one search with the criteria as they stand.
    void runSearch();
    // Read each time it is called, so callers such as ResultStatus and the aids get the controls
    // as they stand.
    SearchCriteria criteria() const;

    // These accessors let the aids, which live outside the class, reach the controls; each returns
    // the same pointer for the life of the window.
    QLineEdit *codePrefixField() const { return m_codePrefixField; }
    QLineEdit *icd9CodeField() const { return m_icd9CodeField; }
    QLineEdit *chineseWordsField() const { return m_chineseWordsField; }
    QLineEdit *icd9WordsField() const { return m_icd9WordsField; }
    QLineEdit *englishWordsField() const { return m_englishWordsField; }
    RadioGroup *sexGroup() const { return m_sexGroup; }
    RadioGroup *sideGroup() const { return m_sideGroup; }
    RadioGroup *dominantSideGroup() const { return m_dominantSideGroup; }
    RadioGroup *bodyPartGroup() const { return m_bodyPartGroup; }
    RadioGroup *injuryKindGroup() const { return m_injuryKindGroup; }
    RadioGroup *mostSpecificGroup() const { return m_mostSpecificGroup; }
    RadioGroup *careEpisodeGroup() const { return m_careEpisodeGroup; }
    ImageButton *searchButton() const { return m_searchButton; }
    ImageButton *closeButton() const { return m_closeButton; }
    ImageButton *handOffButton() const { return m_handOffButton; }
    QTableView *resultGrid() const { return m_resultGrid; }
    // Null without a quick-search service.
    QuickSearchLine *quickSearchLine() const { return m_quickSearchLine; }
    SearchResultModel *resultModel() const { return m_resultModel; }
    // The current row's code, Chinese name and English name.
    QLabel *footerCode() const { return m_footerCode; }
    QLabel *footerChineseName() const { return m_footerChineseName; }
    QLabel *footerEnglishName() const { return m_footerEnglishName; }

protected:
    // Installed on every criterion control and on the grid, to catch Enter.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The shared slot for the search, close and hand-off buttons.
    void onPictureReleased(ImageButton *picture);
    void showCurrentRow();

    // Each is called once, in this order, from the first constructor.
    void buildCriteria();
    void buildGrid();
    void buildFooter();
    void setKeyboardOrder();

    QFrame *m_body = nullptr;
    QFrame *m_criteriaPanel = nullptr;
    QLabel *m_codePrefixLabel = nullptr;
    QLineEdit *m_codePrefixField = nullptr;
    QLabel *m_icd9CodeLabel = nullptr;
    QLineEdit *m_icd9CodeField = nullptr;
    QLabel *m_chineseWordsLabel = nullptr;
    QLineEdit *m_chineseWordsField = nullptr;
    QLabel *m_icd9WordsLabel = nullptr;
    QLineEdit *m_icd9WordsField = nullptr;
    QLabel *m_englishWordsLabel = nullptr;
    QLineEdit *m_englishWordsField = nullptr;
    ImageButton *m_searchButton = nullptr;
    ImageButton *m_closeButton = nullptr;
    RadioGroup *m_mostSpecificGroup = nullptr;
    RadioGroup *m_sexGroup = nullptr;
    RadioGroup *m_sideGroup = nullptr;
    RadioGroup *m_dominantSideGroup = nullptr;
    RadioGroup *m_bodyPartGroup = nullptr;
    RadioGroup *m_injuryKindGroup = nullptr;
    RadioGroup *m_careEpisodeGroup = nullptr;
    QTableView *m_resultGrid = nullptr;
    // Parented to the window; it is closed at the start of each search and by ClearSearchWindow.
    SearchResultModel *m_resultModel = nullptr;
    // The grid's vertical header, showing which row is current.
    RowIndicator *m_indicator = nullptr;
    QFrame *m_footerPanel = nullptr;
    QLabel *m_footerCode = nullptr;
    QLabel *m_footerChineseName = nullptr;
    QLabel *m_footerEnglishName = nullptr;
    // Hidden by the constructor when no consultation window is found.
    ImageButton *m_handOffButton = nullptr;
    // Held by reference, so the database must outlive the window.
    const CodeDatabase &m_database;
    QuickSearchLine *m_quickSearchLine = nullptr;
    // Held by reference; the index service must outlive the window.
    CodeIndexService &m_codeIndex;
};
