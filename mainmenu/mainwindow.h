#pragma once

#include "gui/messagebox.h"
#include "gui/module.h"

#include <QString>
#include <QWidget>

#include <array>

class ImageButton;
class PictureBox;

// What the main window asks of the program: a module's window (made when
// first asked for; null for None) and the module in use.
class ModuleSource {
public:
    virtual QWidget *moduleWindow(Module module) = 0;
    virtual Module activeModule() const = 0;
    virtual void setActiveModule(Module module) = 0;

protected:
    ~ModuleSource() = default;
};

// The main window: a picture menu of the four modules and an exit picture.
// Its caption names the database's edition when there is one.
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    MainWindow(const QString &edition, ModuleSource &modules, const MessageSink &messages, QWidget *parent = nullptr);

    // Names the edition in the caption (none when empty).
    void showEdition(const QString &edition);

    // The pictures of the four modules, in the order of AllModules.
    const std::array<ImageButton *, 4> &moduleButtons() const { return m_moduleButtons; }
    ImageButton *exitButton() const { return m_exitButton; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void bringActiveModuleToFront();
    void onPictureReleased(ImageButton *picture);

    ModuleSource &m_modules;
    const MessageSink &m_messages;
    bool m_placed = false;
    PictureBox *m_background = nullptr;
    std::array<ImageButton *, 4> m_moduleButtons{};
    ImageButton *m_exitButton = nullptr;
};
