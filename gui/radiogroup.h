#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A titled box of radio items laid out in columns, filled column by column,
// with the index of the selected item (the first item is selected at the
// start). Tab reaches the selected item only; the arrow keys move between
// items.
class RadioGroup final : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    int columns() const { return m_columns; }
    const QList<QRadioButton *> &buttons() const { return m_buttons; }

    // The font of the items alone, where it differs from the caption's.
    void setItemFont(const QFont &font);

signals:
    void itemIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void arrangeButtons();
    void keepTabOnSelectedItem();
    void applyFrameStyle();

    int m_columns;
    QButtonGroup *m_group;
    QList<QRadioButton *> m_buttons;
};
