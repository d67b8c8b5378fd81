#pragma once

#include <QWidget>

// A module window of the main menu (numbers 2 to 5): fixed client size,
// close box and system menu only, centred when first shown. Activation
// records the window in ActiveModule; closing only hides it, so its inputs
// and results are there when it is opened again.
class QFrame;

class ModuleWindow : public QWidget {
    Q_OBJECT
public:
    ModuleWindow(int number, const QString &caption, QSize clientSize, QWidget *parent = nullptr);

    int moduleNumber() const { return m_number; }

protected:
    // Run after ActiveModule was set; windows add their own work.
    virtual void FormActivate() {}
    // Run after ActiveModule was cleared, before the window hides.
    virtual void FormClose() {}

    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int m_number;
    bool m_placed = false;
};

// Fixed size, close box and system menu only, centred on first show.
void SetFixedDialogFrame(QWidget *window, QSize clientSize);
void CentreOnScreen(QWidget *window);

// A raised panel at geometry in parent, as the windows' button strips are.
QFrame *NewRaisedPanel(QWidget *parent, const QRect &geometry);
