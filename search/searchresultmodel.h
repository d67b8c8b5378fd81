#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <vector>

class CodeIndex;
struct SearchStatement;

// The rows of a code search: code, Chinese name, English name.
// The code index answers the statement; a row is its place in the index,
// and a cell becomes a QString only when it is shown. Read-only. Closed, it
// has no rows but keeps its three column titles.
class SearchResultModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SearchResultModel(QObject *parent = nullptr);
    ~SearchResultModel() override;

    bool isOpen() const { return m_index != nullptr; }
    void close();
    // Runs the statement (its code index finds the rows).
    void open(const SearchStatement &statement);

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
