#pragma once

#include "gui/messagebox.h"
#include "gui/module.h"

#include <QString>
#include <QWidget>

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
class TForm1 final : public QWidget {
    Q_OBJECT
public:
    TForm1(const QString &edition, ModuleSource &modules, const MessageSink &messages, QWidget *parent = nullptr);

    ImageButton *Image2 = nullptr;
    ImageButton *Image3 = nullptr;
    ImageButton *Image4 = nullptr;
    ImageButton *Image5 = nullptr;
    ImageButton *Image6 = nullptr;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void Image2MouseUp(ImageButton *picture);

    ModuleSource &m_modules;
    const MessageSink &m_messages;
    bool m_placed = false;
    PictureBox *Image1 = nullptr;
};
