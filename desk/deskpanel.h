#pragma once

#include <QWidget>

class CodeDatabase;
class CodeShelf;
class QLabel;
class QListView;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class VisitList;

// The clinician's desk beside the module windows: the visit list with its
// moves, copies and hand-off, and the recent and starred codes to reuse.
// The panel only shows and asks; the Desk acts.
class DeskPanel final : public QWidget {
    Q_OBJECT
public:
    DeskPanel(VisitList &visit, CodeShelf &shelf, QWidget *parent = nullptr);

    QListView *visitView() const { return m_visitView; }
    QListWidget *recentView() const { return m_recentView; }
    QListWidget *favouriteView() const { return m_favouriteView; }
    QPushButton *handOffButton() const { return m_handOff; }
    QPushButton *copyButton() const { return m_copy; }

    // One line at the foot, replaced by the next.
    void say(const QString &message);
    QString saying() const;

    // Places the panel beside the window, on the side with room, and shows
    // it without taking the focus from that window.
    void showBeside(const QWidget *window);

    // The names of the codes shown come from the database.
    void readCodesFrom(const CodeDatabase &database);

signals:
    void addCurrentAsked();
    void reuseAsked(const QString &code);
    void starAsked(const QString &code);
    void handOffAsked();
    void copyAsked(int form);
    void clearRecentAsked();
    void clearFavouritesAsked();
    void backAsked();

private:
    void refreshShelf();
    void moveCurrent(int by);
    void removeCurrent();
    QString shelfCode(const QListWidget *view) const;

    VisitList &m_visit;
    CodeShelf &m_shelf;
    const CodeDatabase *m_database = nullptr;
    QListView *m_visitView = nullptr;
    QListWidget *m_recentView = nullptr;
    QListWidget *m_favouriteView = nullptr;
    QListWidget *m_lastShelfView = nullptr;
    QPushButton *m_handOff = nullptr;
    QPushButton *m_copy = nullptr;
    QLabel *m_status = nullptr;
};
