#pragma once

#include "desk/codefacts.h"

#include <QAbstractListModel>
#include <QList>

// The codes of the visit in hand, in the order they go on the claim: the
// first is the main diagnosis. A code is in the list once.
class VisitList final : public QAbstractListModel {
    Q_OBJECT
public:
    // A visit rarely needs more; a longer list is more likely one that was
    // never cleared.
    static constexpr int MaxCodes = 10;

    enum class Added { Added, AlreadyThere, Full };

    explicit VisitList(QObject *parent = nullptr);

    Added add(const CodeFacts &code);
    void remove(int row);
    // Moves the code at from to the place to; false when either is outside.
    bool move(int from, int to);
    void clear();

    const QList<CodeFacts> &codes() const { return m_codes; }
    bool isEmpty() const { return m_codes.isEmpty(); }
    bool contains(const QString &code) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

private:
    QList<CodeFacts> m_codes;
};

// "主 " before the main diagnosis, room for it before the others, so that
// the codes line up.
QString VisitRowText(const CodeFacts &code, bool main);
