#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <vector>

#include "search/searchconditions.h"

class CodeIndex;

// The rows of a code search: code, Chinese name, English name.
// The code index answers the search; a row is its place in the index,
// and a cell becomes a QString only when it is shown. Read-only. Closed, it
// has no rows but keeps its three column titles.
class SearchResultModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SearchResultModel(QObject *parent = nullptr);
    ~SearchResultModel() override;

    bool isOpen() const { return m_index != nullptr; }
    void close();
    // Opens on the rows the index finds for the search; stays closed when
    // no criterion is left once the ICD-9 criteria are looked up (they
    // matched no mapping row).
    void open(std::shared_ptr<const CodeIndex> index, const ComposedSearch &search);

    // The trimmed value of a column of the row; empty without such a row.
    QString text(int row, const QString &field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const CodeIndex> m_index;
    std::vector<quint32> m_rows;
};
