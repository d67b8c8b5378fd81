#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

class QAbstractItemModel;
class QLineEdit;
class RadioGroup;

// Runs the search a short pause after the criteria change: text typed in a
// field (only once the input method has committed it: text still being
// composed is not part of the field's text) or another radio item chosen.
// A search that runs sooner (Enter, the search picture) cancels the wait.
class SearchFollower final : public QObject {
    Q_OBJECT
public:
    static constexpr int PauseMs = 150;

    SearchFollower(const QList<QLineEdit *> &fields, const QList<RadioGroup *> &groups,
                   const QAbstractItemModel *results, std::function<void()> search, QObject *parent);

    bool isWaiting() const { return m_timer.isActive(); }

private:
    QTimer m_timer;
};
