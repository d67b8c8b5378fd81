#include "search/searchfollower.h"

#include "gui/radiogroup.h"

#include <QAbstractItemModel>
#include <QLineEdit>

SearchFollower::SearchFollower(const QList<QLineEdit *> &fields, const QList<RadioGroup *> &groups,
                               const QAbstractItemModel *results, std::function<void()> search, QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(PauseMs);
    connect(&m_timer, &QTimer::timeout, this, std::move(search));
    auto restart = [this] { m_timer.start(); };
    for (QLineEdit *field : fields)
        connect(field, &QLineEdit::textChanged, this, restart);
    for (RadioGroup *group : groups)
        connect(group, &RadioGroup::itemIndexChanged, this, restart);
    connect(results, &QAbstractItemModel::modelReset, this, [this] { m_timer.stop(); });
}
