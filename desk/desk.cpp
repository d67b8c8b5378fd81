/*
 * Wires the module windows to one shared visit list, code shelf and panel. attach gives each
 * window its own keys and records how to ask it for its current code; addCurrent and add look a
 * code up in the database, put it in the VisitList and report the outcome in the panel. The panel
 * is built on first use by panel(), and each of its signals is routed back to a Desk method, so
 * panel actions take effect here. m_lastWindow follows the window last shown or activated, and
 * m_panelClosedByUser, set by the panel's Close event, stops automatic opening until openPanel
 * clears it.
 */
#include "desk/desk.h"

#include "core/codetext.h"
#include "desk/deskpanel.h"
#include "desk/visitcopy.h"
#include "gui/handoffnotice.h"
#include "gui/modulewindow.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QListView>
#include <QSettings>
#include <QTimer>
#include <QWidget>

namespace {

// Opens the panel beside a window when the window first shows, unless the
// user has closed the panel; remembers the window last used.
class ShowWatcher final : public QObject {
public:
    // Parented to the window, so Qt deletes the watcher along with it and nothing else has to.
    ShowWatcher(QWidget *window, std::function<void()> shown)
        : QObject(window)
        , m_shown(std::move(shown))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Fires on every show and every activation, not only the first; the callback's own checks
        // keep a visible or closed panel from being shown again.
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
            m_shown();
        // Returns false so the window still receives the event.
        return false;
    }

private:
    std::function<void()> m_shown;
};

// Qt::WindowShortcut makes the key work only while this window is active, so each attached window
// carries its own copy. The tooltip reads, for example, the text followed by "(Ctrl+D)" in the
// platform's own spelling of the key.
QAction *newWindowAction(QWidget *window, const QString &text, const QKeySequence &key)
{
    auto *action = new QAction(text, window);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')');
    window->addAction(action);
    return action;
}

} // namespace

Desk::Desk(std::unique_ptr<QSettings> settings, QObject *parent)
    : QObject(parent)
    , m_shelf(std::make_unique<CodeShelf>(std::move(settings)))
{
}

// Made when first needed, after the main window has shown: start-up does
// not wait for the panel's widgets.
DeskPanel &Desk::panel()
{
    if (m_panel)
        return *m_panel;
    // The panel holds references to m_visit and *m_shelf; m_panel is declared after both, so it is
    // destroyed before them.
    m_panel = std::make_unique<DeskPanel>(m_visit, *m_shelf);
    // The panel has no code of its own, so the window last used supplies it; if that window is
    // gone, QPointer yields null, no code is found and addCurrent reports that nothing was
    // selected.
    connect(m_panel.get(), &DeskPanel::addCurrentAsked, this, [this] { addCurrent(m_lastWindow); });
    connect(m_panel.get(), &DeskPanel::reuseAsked, this, [this](const QString &code) { add(code, From::Shelf); });
    connect(m_panel.get(), &DeskPanel::starAsked, this, &Desk::toggleFavourite);
    connect(m_panel.get(), &DeskPanel::handOffAsked, this, &Desk::handOffVisit);
    connect(m_panel.get(), &DeskPanel::copyAsked, this, &Desk::copyVisit);
    connect(m_panel.get(), &DeskPanel::clearRecentAsked, this, [this] {
        m_shelf->clearRecent();
        m_panel->say(QStringLiteral("已清除最近使用的代碼"));
    });
    connect(m_panel.get(), &DeskPanel::clearFavouritesAsked, this, [this] {
        m_shelf->clearFavourites();
        m_panel->say(QStringLiteral("已清除常用代碼"));
    });
    connect(m_panel.get(), &DeskPanel::backAsked, this, [this] {
        if (m_lastWindow && m_lastWindow->isVisible())
            m_lastWindow->activateWindow();
    });
    // Lets the Desk see the panel's Close event and remember that the user closed it.
    m_panel->installEventFilter(this);
    // A database given before the panel existed is handed over here; one given later goes through
    // readCodesFrom.
    if (m_database)
        m_panel->readCodesFrom(*m_database);
    return *m_panel;
}

void Desk::readCodesFrom(const CodeDatabase &database)
{
    m_database = &database;
    // Forwards only to an existing panel, so passing the database never builds the panel early.
    if (m_panel)
        panel().readCodesFrom(database);
}

Desk::~Desk() = default;

void Desk::attach(QWidget *window, CurrentCode currentCode)
{
    m_currentCodes.insert(window, currentCode);
    // Drops the entry when the window dies, so the hash never keeps a dead window as a key.
    connect(window, &QObject::destroyed, this, [this, window] { m_currentCodes.remove(window); });
    QAction *add = newWindowAction(window, QStringLiteral("加入看診清單"), QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(add, &QAction::triggered, this, [this, window] { addCurrent(window); });
    QAction *star = newWindowAction(window, QStringLiteral("設為或取消常用"),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    // Captures the lookup itself rather than the window; with no current code the key does nothing
    // and says nothing, unlike Ctrl+D.
    connect(star, &QAction::triggered, this, [this, currentCode] {
        if (const QString code = currentCode(); !code.isEmpty())
            toggleFavourite(code);
    });
    QAction *open = newWindowAction(window, QStringLiteral("開啟看診清單"), QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(open, &QAction::triggered, this, [this, window] { openPanel(window); });
    // The codes a module window hands off are the codes in use.
    if (auto *module = qobject_cast<ModuleWindow *>(window))
        connect(module, &ModuleWindow::codeSent, this, [this](const QString &code) { m_shelf->noteUsed(code); });
    new ShowWatcher(window, [this, window] {
        m_lastWindow = window;
        // Once the window has taken its place on the screen.
        QTimer::singleShot(0, this, [this, window] {
            // The first call to panel() here is where the panel is usually built. When the user
            // has closed it, the check stops before panel() is reached.
            if (m_panelClosedByUser || panel().isVisible() || !window->isVisible())
                return;
            panel().showBeside(window);
            // Where the platform activates a window shown, the focus goes back.
            if (!window->isActiveWindow())
                window->activateWindow();
        });
    });
}

void Desk::addCurrent(QWidget *window)
{
    // An unknown window gives an empty std::function, which is checked before it is called.
    const CurrentCode currentCode = m_currentCodes.value(window);
    const QString code = currentCode ? currentCode() : QString();
    if (code.isEmpty())
        panel().say(QStringLiteral("沒有選取代碼，未加入"));
    else
        add(code);
}

VisitList::Added Desk::add(const QString &text, From from)
{
    // A text not found in the table is reported in its dotted form and leaves the list untouched.
    const std::optional<CodeFacts> code = LookUpCode(m_database, text);
    if (!code) {
        panel().say(icd::InsertCodeDot(text) + QStringLiteral(" 不在代碼表中，未加入"));
        return VisitList::Added::AlreadyThere;
    }
    const QString shown = icd::InsertCodeDot(code->code);
    const VisitList::Added added = m_visit.add(*code);
    switch (added) {
    case VisitList::Added::Added:
        // Only a code that is actually added moves to the front of the recent codes, so pressing
        // Ctrl+D again on a listed code leaves their order alone.
        if (from == From::Window)
            m_shelf->noteUsed(code->code);
        // A code that is not the most specific gets the shared notice instead of the plain
        // confirmation.
        panel().say(code->mostSpecific ? shown + QStringLiteral(" 已加入本次看診")
                                        : NonSpecificHandOffNotice(code->code));
        break;
    case VisitList::Added::AlreadyThere:
        panel().say(shown + QStringLiteral(" 已在清單中"));
        break;
    case VisitList::Added::Full:
        panel().say(QStringLiteral("清單已滿 %1 碼，未加入 ").arg(VisitList::MaxCodes) + shown);
        break;
    }
    // Whatever the outcome, a hidden panel is shown so the message can be read; this ignores
    // m_panelClosedByUser without clearing it.
    if (!panel().isVisible() && m_lastWindow)
        panel().showBeside(m_lastWindow);
    return added;
}

void Desk::toggleFavourite(const QString &code)
{
    const QString shown = icd::InsertCodeDot(code);
    // Read before the toggle: toggleFavourite returns false both for an unstar and for a refusal
    // when the list is full, and only this value tells them apart.
    const bool wasFavourite = m_shelf->isFavourite(code);
    const bool starred = m_shelf->toggleFavourite(code);
    if (starred)
        panel().say(shown + QStringLiteral(" 已設為常用"));
    else if (wasFavourite)
        panel().say(shown + QStringLiteral(" 已取消常用"));
    else
        panel().say(QStringLiteral("常用代碼已滿 %1 個").arg(CodeShelf::MaxFavourites));
}

void Desk::handOffVisit()
{
    const QList<CodeFacts> &codes = m_visit.codes();
    if (codes.isEmpty()) {
        panel().say(QStringLiteral("清單是空的，沒有代碼可傳送"));
        return;
    }
    // The outcome of the hand-off alone decides which message the panel shows.
    const HandOffResult result = HandOffTextNow(VisitHandOffText(codes));
    switch (result) {
    case HandOffResult::Sent: {
        // Example: three codes, one of them not the most specific, give two lines, the count first
        // and then that code's notice.
        QStringList notes{QStringLiteral("已傳送 %1 碼至問診作業").arg(codes.size())};
        for (const CodeFacts &code : codes) {
            // Codes are recorded as used only after a successful send, in list order; since each
            // one goes first, a list A, B, C leaves the recent codes starting C, B, A.
            m_shelf->noteUsed(code.code);
            if (!code.mostSpecific)
                notes << NonSpecificHandOffNotice(code.code);
        }
        panel().say(notes.join(u'\n'));
        break;
    }
    case HandOffResult::NoWindow:
        panel().say(NoConsultationWindowNotice);
        break;
    case HandOffResult::ClipboardTaken:
        panel().say(ClipboardTakenNotice);
        break;
    case HandOffResult::NoCode:
        break;
    }
}

void Desk::copyVisit(int form)
{
    if (m_visit.isEmpty()) {
        panel().say(QStringLiteral("清單是空的，沒有代碼可複製"));
        return;
    }
    // form arrives as an int from the panel's copy actions and is turned back into the enum it was
    // made from.
    QGuiApplication::clipboard()->setText(VisitCopyText(m_visit.codes(), VisitCopyForm(form)), QClipboard::Clipboard);
    panel().say(QStringLiteral("已複製 %1 碼").arg(m_visit.codes().size()));
}

void Desk::openPanel(QWidget *window)
{
    // Asking for the panel by hand undoes a close by the user, so windows that show later open it
    // again.
    m_panelClosedByUser = false;
    m_lastWindow = window;
    panel().showBeside(window);
    panel().raise();
    panel().activateWindow();
    // Focus goes to the visit list so its arrow, Delete and Ctrl+Up/Down keys work at once.
    panel().visitView()->setFocus();
}

bool Desk::eventFilter(QObject *watched, QEvent *event)
{
    // A panel the user closed stays closed until asked for.
    if (m_panel && watched == m_panel.get() && event->type() == QEvent::Close)
        m_panelClosedByUser = true;
    // Returns false so the close itself still goes ahead.
    return false;
}
