#include "gui/radiogroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(caption, parent)
    , m_columns(std::max(1, columns))
    , m_group(new QButtonGroup(this))
{
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        m_group->addButton(button, i);
        m_buttons << button;
    }
    if (!m_buttons.isEmpty())
        m_buttons.first()->setChecked(true);
    for (int i = 1; i < m_buttons.size(); ++i)
        setTabOrder(m_buttons.at(i - 1), m_buttons.at(i));
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked)
            return;
        keepTabOnSelectedItem();
        emit itemIndexChanged(id);
    });
    keepTabOnSelectedItem();
    applyFrameStyle();
    arrangeButtons();
}

// The frame line runs through the middle of the caption, and the items sit
// close to their buttons, as the columns are narrow.
void RadioGroup::applyFrameStyle()
{
    setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: %1px; }"
                                 "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                                 " left: 7px; padding: 0px 1px; }"
                                 "QRadioButton { spacing: 2px; }")
                      .arg(fontMetrics().height() / 2));
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < m_buttons.size())
        m_buttons.at(index)->setChecked(true);
}

void RadioGroup::setItemFont(const QFont &font)
{
    for (QRadioButton *button : std::as_const(m_buttons))
        button->setFont(font);
}

void RadioGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    arrangeButtons();
}

void RadioGroup::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyFrameStyle();
        arrangeButtons();
    }
}

// Qt moves the Tab stop to a radio item only when the item takes the
// focus; an item selected otherwise must become the Tab stop too.
void RadioGroup::keepTabOnSelectedItem()
{
    for (QRadioButton *button : std::as_const(m_buttons)) {
        const Qt::FocusPolicy policy = button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus;
        button->setFocusPolicy(policy);
    }
}

// The classic layout of a radio group: the rows share the height below the
// caption evenly, the columns share the width less a margin of 5 on each side.
void RadioGroup::arrangeButtons()
{
    if (m_buttons.isEmpty())
        return;
    const int count = int(m_buttons.size());
    const int perColumn = (count + m_columns - 1) / m_columns;
    const int captionHeight = fontMetrics().height();
    const int buttonWidth = (width() - 10) / m_columns;
    const int free = height() - captionHeight - 5;
    const int buttonHeight = std::max(1, free / perColumn);
    const int top = captionHeight + 1 + (free % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        const int left = (i / perColumn) * buttonWidth + 8;
        m_buttons.at(i)->setGeometry(left, (i % perColumn) * buttonHeight + top, buttonWidth, buttonHeight);
    }
}
