/*
 * An event filter owned by the widget catches its ToolTip events and calls the stored function at
 * that moment. The text is therefore current each time, and the filter is destroyed with the
 * widget.
 */
#include "gui/computedtooltip.h"

#include "gui/guarded.h"

#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace {

class ComputedToolTip final : public QObject {
public:
    ComputedToolTip(QWidget *widget, std::function<QString()> text)
        : QObject(widget)
        , m_text(std::move(text))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        const QString text = computedText();
        auto *widget = static_cast<QWidget *>(watched);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                               Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap), widget);
        // Returning true for every ToolTip event stops the widget's own tooltip handling from
        // showing anything over, or in place of, the computed text.
        return true;
    }

private:
    // A tip that cannot be worked out says why, in place of the tip.
    QString computedText() const
    {
        try {
            return m_text();
        } catch (const std::exception &error) {
            // Only std::exception is caught here; any other throw leaves the filter.
            return QStringLiteral("無法顯示提示：") + ErrorMessage(error);
        }
    }

    std::function<QString()> m_text;
};

} // namespace

void SetComputedToolTip(QWidget *widget, std::function<QString()> text)
{
    new ComputedToolTip(widget, std::move(text));
}
