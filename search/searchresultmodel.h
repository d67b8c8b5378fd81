#pragma once

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class RowReader;
struct SearchStatement;

// The rows of a code search (ADOQuery1): code, Chinese name, English name,
// read from the engine as the grid scrolls to them. A row is kept as the
// engine's UTF-8 text and becomes a QString only when a cell is shown, as a
// result can hold every code. Read-only. Closed, it has no rows but keeps
// its three column titles.
class SearchResultModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SearchResultModel(QObject *parent = nullptr);
    ~SearchResultModel() override;

    bool isOpen() const { return m_reader != nullptr; }
    void close();
    // Runs the statement on the shared connection and reads its first rows.
    // Raises a icd::Error with the engine's message when it fails; the
    // model then stays as it was.
    void open(const SearchStatement &statement);

    // The trimmed value of a column of the row; empty without such a row.
    QString text(int row, const QString &field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;

private:
    // The cells of up to one batch of rows. Rows are kept in batches, not in
    // one growing buffer, which would be copied as it grows; the batches of
    // closed rows are kept for the next search, as memory fresh from the
    // system costs more to fill than the rows cost to read.
    struct Batch {
        std::string text;          // the cells' bytes, one after another
        std::vector<quint32> ends; // where each cell ends in text, row by row
        int rows() const;
    };
    Batch read(RowReader &reader);
    void recycleBatches();
    QByteArrayView cell(int row, int column) const;

    std::unique_ptr<RowReader> m_reader;
    std::vector<Batch> m_batches;
    std::vector<Batch> m_spare; // emptied, with their memory
    int m_rows = 0;
    QStringList m_fields; // the statement's column names
};
