/*
 * Runs the search through one single-shot timer. Every field edit or radio change restarts the
 * timer, and its timeout runs the search. The search's measured cost sets the next delay, and a
 * model reset cancels a pending run.
 */
#include "search/searchfollower.h"

#include "gui/radiogroup.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QLineEdit>

SearchFollower::SearchFollower(const QList<QLineEdit *> &fields, const QList<RadioGroup *> &groups,
                               const QAbstractItemModel *results, std::function<void()> search, QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    // A zero interval still waits until the events already queued are handled.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this, search = std::move(search)] {
        QElapsedTimer cost;
        cost.start();
        search();
        // A search taking 40 ms sets the next delay to 150 ms. Each restart pushes that delay
        // back, so typing must pause before the next search.
        m_timer.setInterval(cost.elapsed() < FrameMs ? 0 : PauseMs);
    });
    auto restart = [this] { m_timer.start(); };
    for (QLineEdit *field : fields)
        connect(field, &QLineEdit::textChanged, this, restart);
    for (RadioGroup *group : groups)
        connect(group, &RadioGroup::itemIndexChanged, this, restart);
    connect(results, &QAbstractItemModel::modelReset, this, [this] { m_timer.stop(); });
}
