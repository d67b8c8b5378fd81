#pragma once

#include <QSqlQuery>
#include <QSqlQueryModel>

// The rows of a code search (ADOQuery1): code, Chinese name, English name,
// fetched as the grid scrolls to them. Closed, it has no rows but keeps its
// three column titles.
class SearchResultModel final : public QSqlQueryModel {
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;

    bool isOpen() const { return query().isActive(); }
    void close() { clear(); }
    void open(QSqlQuery &&query) { setQuery(std::move(query)); }

    // The trimmed value of a column of the row; empty without such a row.
    QString text(int row, const QString &field) const;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
