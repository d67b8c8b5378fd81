#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class ImageButton;
class PictureBox;

// The main window: a picture menu of the four modules and an exit picture.
// Its creation opens the code database; a failure there is shown once and
// the program ends without any module window appearing.
class TForm1 final : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(const QString &programDir, QWidget *parent = nullptr);

    const QString &ProgramDir() const { return m_programDir; }
    const QString &DatabasePath() const { return m_databasePath; }
    bool terminationRequested() const { return m_terminationRequested; }

    // Where the module windows 2 to 5 come from when a picture asks for one.
    using ModuleSource = std::function<QWidget *(int number)>;
    void setModuleWindows(ModuleSource windows);
    QWidget *moduleWindow(int number) const;

    ImageButton *Image2 = nullptr;
    ImageButton *Image3 = nullptr;
    ImageButton *Image4 = nullptr;
    ImageButton *Image5 = nullptr;
    ImageButton *Image6 = nullptr;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    void Image2MouseUp(ImageButton *picture);

    QString m_programDir;
    QString m_databasePath;
    bool m_terminationRequested = false;
    bool m_placed = false;
    PictureBox *Image1 = nullptr;
    ModuleSource m_modules;
};
