#pragma once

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
// Its creation opens the code database; a failure there is shown once and
// the program ends without any module window appearing.
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    MainWindow(const QString &programDir, ModuleSource &modules, QWidget *parent = nullptr);

    const QString &DatabasePath() const { return m_databasePath; }
    bool terminationRequested() const { return m_terminationRequested; }

    // The pictures of the four modules, in the order of AllModules.
    const std::array<ImageButton *, 4> &moduleButtons() const { return m_moduleButtons; }
    ImageButton *exitButton() const { return m_exitButton; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void openDatabase();
    void bringActiveModuleToFront();
    void onPictureReleased(ImageButton *picture);

    ModuleSource &m_modules;
    QString m_databasePath;
    bool m_terminationRequested = false;
    bool m_placed = false;
    PictureBox *m_background = nullptr;
    std::array<ImageButton *, 4> m_moduleButtons{};
    ImageButton *m_exitButton = nullptr;
};
