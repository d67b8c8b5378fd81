#pragma once

#include "desk/codeshelf.h"
#include "desk/visitlist.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class CodeDatabase;
class DeskPanel;
class QSettings;
class QWidget;

// The code in front of the user in a window now, as stored; empty when
// there is none.
using CurrentCode = std::function<QString()>;

// The clinician's desk, shared by every window that shows codes: the visit
// list, the recent and starred codes, and the panel that shows them. One
// for the program; it never writes to the database.
class Desk final : public QObject {
    Q_OBJECT
public:
    explicit Desk(std::unique_ptr<QSettings> settings, QObject *parent = nullptr);
    ~Desk() override;

    // The database the codes are looked up in: the program's, once open.
    void readCodesFrom(const CodeDatabase &database);

    VisitList &visit() { return m_visit; }
    CodeShelf &shelf() { return *m_shelf; }
    DeskPanel &panel();

    // Gives the window the desk's keys and menu: Ctrl+D adds its current
    // code to the visit list, Ctrl+Shift+D stars it, Ctrl+L opens the panel.
    // The panel shows beside the window the first time the window shows.
    void attach(QWidget *window, CurrentCode currentCode);

    // Adds the code to the visit list and says in the panel what happened.
    // A code picked from the recent or starred ones leaves their order
    // alone, so that the next pick is where it was.
    enum class From { Window, Shelf };
    VisitList::Added add(const QString &code, From from = From::Window);
    // Adds the current code of the window last used.
    void addCurrent(QWidget *window);
    void toggleFavourite(const QString &code);
    // Hands the whole list off in one step, looking for the consultation
    // window now; says so when it is absent.
    void handOffVisit();
    void copyVisit(int form);
    // Shows the panel beside the window and gives it the focus.
    void openPanel(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VisitList m_visit;
    std::unique_ptr<CodeShelf> m_shelf;
    std::unique_ptr<DeskPanel> m_panel;
    const CodeDatabase *m_database = nullptr;
    QPointer<QWidget> m_lastWindow;
    QHash<QWidget *, CurrentCode> m_currentCodes;
    bool m_panelClosedByUser = false;
};
