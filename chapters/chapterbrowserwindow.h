#pragma once

#include "gui/modulewindow.h"
#include "chapters/codeentries.h"
#include "chapters/selectedcodes.h"

#include <QPixmap>
#include <QStringList>
#include <array>
#include <memory>

class CodeDatabase;
class ImageButton;
class QFrame;
class QScrollArea;

// Module 2, the chapter browser: the 22 chapter tiles, then a path of bars
// walked down through the outline into the database codes, with the
// children of the last bar listed below it, and five slots of collected
// most-specific codes on the right.
class ChapterBrowserWindow final : public ModuleWindow {
    Q_OBJECT
public:
    ChapterBrowserWindow(const CodeDatabase &database, const MessageSink &messages, QWidget *parent = nullptr);
    ~ChapterBrowserWindow() override;

    static constexpr int TileCount = 22;
    static constexpr int PathBarCount = 10;
    static constexpr int SlotCount = SelectedCodes::SlotCount;

    struct ChapterTile {
        ImageButton *picture = nullptr;
        QString title;
        QString code;
    };
    struct PathBar {
        ImageButton *picture = nullptr;
        QPixmap bar;
        QString title;
        QString code;
        int depth = 0;
    };

    const ChapterTile &tile(int n) const { return m_chapterTiles[size_t(n - 1)]; }
    const PathBar &pathBar(int k) const { return m_pathBars[size_t(k - 1)]; }
    const CodeEntries &codeEntries() const { return *m_codeEntries; }
    const SelectedCodes &selectedCodes() const { return m_selected; }
    int pathDepth() const { return m_pathDepth; }
    ImageButton *slotPicture(int k) const { return m_slotPictures[size_t(k - 1)]; }
    ImageButton *sendPicture(int k) const { return m_sendPictures[size_t(k - 1)]; }

    ImageButton *homeButton() const { return m_homeButton; }
    ImageButton *backButton() const { return m_backButton; }
    QScrollArea *listArea() const { return m_listArea; }

    // Back to the chapter tiles, as the home picture does.
    void goHome();
    // One wheel step over the list: negative scrolls down.
    void scrollByWheel(int delta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildList();
    void onPictureReleased(ImageButton *picture);
    void sendSlot(int k);
    void goBack();
    void openChapter(int n);
    void openPathBar(int k);
    void openEntry(int n);
    CodeEntries::Listing listChildren(const QString &code);
    void drawPathBar(PathBar &bar, const QPixmap &background);
    void showTiles();
    void showSlots();
    void listChanged();

    QFrame *m_buttonStrip = nullptr;
    ImageButton *m_homeButton = nullptr;
    ImageButton *m_backButton = nullptr;
    ImageButton *m_closeButton = nullptr;
    QFrame *m_listPanel = nullptr;
    QScrollArea *m_listArea = nullptr;

    // The templates whose pictures the pooled pictures copy.
    QPixmap m_mostSpecificBar;
    QPixmap m_chapterTile;
    QPixmap m_pathBar;
    QPixmap m_plainBar; // code with subdivisions, outline block, free slot
    QPixmap m_chapterBar;

    const CodeDatabase &m_database;
    QStringList m_outline;
    QWidget *m_listContent = nullptr;
    std::array<ChapterTile, TileCount> m_chapterTiles;
    std::array<PathBar, PathBarCount> m_pathBars;
    std::unique_ptr<CodeEntries> m_codeEntries;
    int m_pathDepth = 0;
    SelectedCodes m_selected;
    std::array<ImageButton *, SlotCount> m_slotPictures{};
    std::array<ImageButton *, SlotCount> m_sendPictures{};
};
