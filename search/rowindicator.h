#pragma once

#include <QHeaderView>

// The narrow column at the left of the result grid: a triangle marks the
// current row.
class RowIndicator final : public QHeaderView {
    Q_OBJECT
public:
    explicit RowIndicator(QWidget *parent = nullptr);

    void setCurrentRow(int row);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_currentRow = -1;
};
