#pragma once

#include "gui/modulewindow.h"
#include "chapters/codeentries.h"
#include "chapters/selectedcodes.h"

#include <QPixmap>
#include <QStringList>
#include <array>
#include <memory>

class ImageButton;
class QFrame;
class QScrollArea;

// Module 2, the chapter browser: the 22 chapter tiles, then a path of bars
// walked down through the outline into the database codes, with the
// children of the last bar listed below it, and five slots of collected
// most-specific codes on the right.
class TForm2 final : public ModuleWindow {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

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

    // The outline lines the window was created with.
    const QStringList &OutlineLines() const { return m_outline; }

    const ChapterTile &tile(int n) const { return ChapterTiles[size_t(n - 1)]; }
    const PathBar &pathBar(int k) const { return PathBars[size_t(k - 1)]; }
    const CodeEntries &codeEntries() const { return *m_codeEntries; }
    const SelectedCodes &selectedCodes() const { return m_selected; }
    int pathDepth() const { return PathDepth; }
    ImageButton *slotPicture(int k) const { return m_slotPictures[size_t(k - 1)]; }
    ImageButton *sendPicture(int k) const { return m_sendPictures[size_t(k - 1)]; }

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    ImageButton *Image1 = nullptr;
    ImageButton *Image2 = nullptr;
    ImageButton *Image13 = nullptr;

    // Actions, as the releases dispatch them.
    void Image1Click();
    void Image2Click();
    void Image4Click(int n);
    void Image5Click(int k);
    void Image6Click(int n);
    void ScrollBox1MouseWheel(int delta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void Image1MouseUp(ImageButton *picture);
    void SendSlot(int k);
    CodeEntries::Listing listChildren(const QString &code);
    void drawPathBar(PathBar &bar, const QPixmap &background);
    void showTiles();
    void showSlots();
    void listChanged();

    // The hidden templates whose pictures the pooled pictures copy.
    QPixmap Image3; // most-specific code
    QPixmap Image4; // chapter tile
    QPixmap Image5; // path bar
    QPixmap Image6; // code with subdivisions, outline block, free slot
    QPixmap Image7; // chapter bar

    QStringList m_outline;
    QWidget *m_listContent = nullptr;
    std::array<ChapterTile, TileCount> ChapterTiles;
    std::array<PathBar, PathBarCount> PathBars;
    std::unique_ptr<CodeEntries> m_codeEntries;
    int PathDepth = 0;
    SelectedCodes m_selected;
    std::array<ImageButton *, SlotCount> m_slotPictures{};  // Image8 to Image12
    std::array<ImageButton *, SlotCount> m_sendPictures{};  // Image14 to Image18
};
