/*
 * Declares the code search window, a ModuleWindow whose widgets are public pointers. The pointers
 * are null until construction builds them, and the search aids reach the widgets through them.
 * Button1Click and criteria() are the public entry points; everything else is private build steps
 * and handlers.
 */
#pragma once

#include "gui/modulewindow.h"
#include "search/searchcriteria.h"

class CodeDatabase;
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
class TForm5 final : public ModuleWindow {
    Q_OBJECT
public:
    TForm5(const CodeDatabase &database, const MessageSink &messages, QWidget *parent = nullptr);

    // Returns the database reference the window keeps. That database must outlive the window.
    const CodeDatabase &database() const { return m_database; }

    // Runs one search with the criteria as they stand.
    void Button1Click();
    SearchCriteria criteria() const;

    // Panel1 is the body, Panel3 holds the criteria and Panel2 the footer.
    QFrame *Panel1 = nullptr;
    QFrame *Panel3 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    // Edit1 is the ICD9 code, Edit2 the ICD10 code, Edit3 the Chinese name, Edit4 the English name
    // and Edit5 the ICD9 name.
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    ImageButton *Image1 = nullptr;
    ImageButton *Image13 = nullptr;
    ImageButton *Image18 = nullptr;
    RadioGroup *RadioGroup1 = nullptr;
    RadioGroup *RadioGroup2 = nullptr;
    RadioGroup *RadioGroup3 = nullptr;
    RadioGroup *RadioGroup4 = nullptr;
    RadioGroup *RadioGroup5 = nullptr;
    RadioGroup *RadioGroup6 = nullptr;
    RadioGroup *RadioGroup7 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLabel *DBText1 = nullptr;
    QLabel *DBText2 = nullptr;
    QLabel *DBText3 = nullptr;
    // The grid's model, which holds the latest search's rows.
    SearchResultModel *ADOQuery1 = nullptr;

protected:
    // Installed on every field, radio button and the grid, so Enter starts a search.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const CodeDatabase &m_database;

    void FormCreate();
    void FormKeyPress(QChar key);
    void Image13MouseUp(ImageButton *picture);
    void showCurrentRow();

    void buildCriteria();
    void buildGrid();
    void buildFooter();
    void setKeyboardOrder();

    // The grid's vertical header, which marks the current row.
    RowIndicator *m_indicator = nullptr;
};
