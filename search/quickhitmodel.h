#pragma once

#include "quicksearch/quicksearch.h"

#include <QAbstractTableModel>

// The quick search's hits in rank order: code, Chinese name, how the row
// was found (empty when by its own code or name), English name. The how
// is also each cell's tip. Read-only.
class QuickHitModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Code, ChineseName, How, EnglishName, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setHits(QList<quick::QuickHit> hits);
    const QList<quick::QuickHit> &hits() const { return m_hits; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<quick::QuickHit> m_hits;
};
