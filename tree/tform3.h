#pragma once

#include "gui/modulewindow.h"

#include <QSqlQuery>
#include <QStringList>
#include <optional>

class CodeDatabase;
class ImageButton;
class NodeTreeView;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Shown at the hand-off picture when there is nothing to hand off.
inline const QString NoCodeToHandOffMessage = QStringLiteral("請先在代碼樹中點選要傳送的代碼");

// The tree browser: the chapter tree of the outline, or the code tree of a
// typed prefix or range, in one place, with a strip of pictures beside.
class TForm3 final : public ModuleWindow {
    Q_OBJECT
public:
    TForm3(const CodeDatabase &database, const MessageSink &messages, QWidget *parent = nullptr);

    void Image3Click();
    void Button1Click();

    // The code the hand-off picture would send now: only while the code tree
    // has the focus and a selected node.
    std::optional<QString> HandOffCode() const;

    bool FirstActivation = true;
    bool ExpandGuard = false;

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QFrame *Panel3 = nullptr;
    ImageButton *Image3 = nullptr;
    ImageButton *Image4 = nullptr;
    ImageButton *Image5 = nullptr;
    ImageButton *Image6 = nullptr;
    ImageButton *Image13 = nullptr;
    ImageButton *Image18 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    NodeTreeView *TreeView1 = nullptr;
    NodeTreeView *TreeView2 = nullptr;

protected:
    void FormActivate() override;

private:
    void FormCreate();
    void Image3MouseUp(ImageButton *picture);
    void TreeView2Click();
    void TreeView2Expanding();
    void TreeView2Collapsing();
    void showChapterView();
    void showCodeView();

    const CodeDatabase &m_database;
    QSqlQuery ADOQuery1;
    QStringList OutlineLines;
    // Set while the window itself expands or collapses nodes, which leaves
    // ExpandGuard alone.
    bool m_windowExpands = false;
};
