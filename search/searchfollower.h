#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

class QAbstractItemModel;
class QLineEdit;
class RadioGroup;

// Runs the search once the criteria change: text typed in a field (only once
// the input method has committed it: text still being composed is not part
// of the field's text) or another radio item chosen. While searches cost
// less than a frame the search runs as soon as the keys already waiting have
// been handled; once one costs more, the next waits for a pause in typing so
// that slow searches do not pile up behind the keys. A search that runs
// sooner (Enter, the search picture) cancels the wait.
class SearchFollower final : public QObject {
    Q_OBJECT
public:
    static constexpr int PauseMs = 150;
    static constexpr int FrameMs = 16;

    SearchFollower(const QList<QLineEdit *> &fields, const QList<RadioGroup *> &groups,
                   const QAbstractItemModel *results, std::function<void()> search, QObject *parent);

    bool isWaiting() const { return m_timer.isActive(); }

private:
    QTimer m_timer;
};
