#pragma once

#include "gui/modulewindow.h"

#include <QSqlQuery>
#include <QStringList>
#include <optional>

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
class TreeBrowserWindow final : public ModuleWindow {
    Q_OBJECT
public:
    explicit TreeBrowserWindow(QWidget *parent = nullptr);

    // Rebuilds the chapter tree and shows it, as the home picture does.
    void goHome();
    // Shows the code tree of the prefix or range in the code field, as the
    // show button does.
    void buildCodeTree();

    // The code the hand-off picture would send now: only while the code tree
    // has the focus and a selected node.
    std::optional<QString> HandOffCode() const;

    // Until the window is first activated, the chapter tree is not built.
    bool firstActivationPending() const { return m_firstActivation; }
    // Set by an expansion or collapse the user made, so that the next click
    // on a leaf of the chapter tree only clears it.
    bool expandGuard() const { return m_expandGuard; }

    ImageButton *homeButton() const { return m_homeButton; }
    ImageButton *backButton() const { return m_backButton; }
    ImageButton *expandAllButton() const { return m_expandAllButton; }
    ImageButton *collapseAllButton() const { return m_collapseAllButton; }
    ImageButton *handOffButton() const { return m_handOffButton; }
    QLineEdit *codeField() const { return m_codeField; }
    QPushButton *showButton() const { return m_showButton; }
    NodeTreeView *codeTree() const { return m_codeTree; }
    NodeTreeView *chapterTree() const { return m_chapterTree; }

protected:
    void onActivated() override;

private:
    void onPictureReleased(ImageButton *picture);
    void onChapterTreeClicked();
    void onChapterTreeToggled();
    void showChapterView();
    void showCodeView();

    bool m_firstActivation = true;
    bool m_expandGuard = false;

    QFrame *m_buttonStrip = nullptr;
    ImageButton *m_homeButton = nullptr;
    ImageButton *m_backButton = nullptr;
    ImageButton *m_expandAllButton = nullptr;
    ImageButton *m_collapseAllButton = nullptr;
    QLabel *m_expandedMarker = nullptr;
    QLabel *m_collapsedMarker = nullptr;
    ImageButton *m_closeButton = nullptr;
    QFrame *m_treePanel = nullptr;
    QFrame *m_codeBox = nullptr;
    QLabel *m_codeLabel = nullptr;
    QLineEdit *m_codeField = nullptr;
    QPushButton *m_showButton = nullptr;
    QPushButton *m_simpleViewButton = nullptr;
    ImageButton *m_handOffButton = nullptr;
    NodeTreeView *m_codeTree = nullptr;
    NodeTreeView *m_chapterTree = nullptr;

    QSqlQuery m_codeRows;
    QStringList m_outline;
    // Set while the window itself expands or collapses nodes, which leaves
    // m_expandGuard alone.
    bool m_windowExpands = false;
};
