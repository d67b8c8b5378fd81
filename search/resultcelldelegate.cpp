/*
 * Paints the result grid's cells itself so that matched words can carry their own colours. Each
 * cell's ground, selection and focus are left to the style with the text removed; the text is then
 * laid out on one line with a highlighted range for each span the matchers find. newResult gives
 * the matchers the words of a new search, and the flagged codes in m_codes choose the ink and
 * supply the tips.
 */
#include "search/resultcelldelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace {
// The model's columns, whatever order the user dragged them into.
constexpr int codeColumn = 0;
// These are the model's column numbers, which the index carries whatever order the columns are
// shown in.
constexpr int chineseColumn = 1;
constexpr int englishColumn = 2;
} // namespace

ResultCellDelegate::ResultCellDelegate(const CodeDatabase &database, QObject *parent)
    : QStyledItemDelegate(parent)
{
    m_codes.readFrom(&database);
}

void ResultCellDelegate::newResult(const SearchedWords &words)
{
    m_chinese = WordMatcher(words.chinese);
    m_english = WordMatcher(words.english);
    // Called for each new search, so every cell is painted with that search's words.
    m_codes.forget();
}

QString ResultCellDelegate::codeOf(const QModelIndex &index) const
{
    // Every column reads the code from its own row, so a whole row takes the flagged colour and
    // tip.
    return index.siblingAtColumn(codeColumn).data(Qt::DisplayRole).toString().trimmed();
}

void ResultCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    // Emptied so that the style paints only the cell's ground, selection and focus and this method
    // draws the text.
    cell.text.clear();
    const QWidget *widget = cell.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget); // ground, selection, focus

    const bool selected = cell.state & QStyle::State_Selected;
    // The same colour group as the style, so the ink matches the ground it drew on an unfocused or
    // disabled grid.
    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (cell.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
    const QColor ground = cell.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    QColor ink = cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    if (m_codes.contains(codeOf(index)))
        ink = NonSpecificCodeColour(ground);

    QList<TextSpan> spans;
    if (index.column() == chineseColumn)
        spans = m_chinese.spans(text);
    else if (index.column() == englishColumn)
        spans = m_english.spans(text);
    QList<QTextLayout::FormatRange> formats;
    for (const TextSpan &span : std::as_const(spans)) {
        QTextLayout::FormatRange range;
        range.start = span.start;
        range.length = span.length;
        range.format.setBackground(MatchedWordGround);
        range.format.setForeground(MatchedWordText);
        formats << range;
    }

    // One pixel past the focus frame's margin keeps the text clear of the frame on each side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect box = cell.rect.adjusted(margin, 0, -margin, 0);
    QTextLayout layout(text, cell.font);
    QTextOption oneLine;
    // No wrapping, so a long name stays on one line and is cut at the clip box.
    oneLine.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(oneLine);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();

    painter->save();
    painter->setClipRect(box);
    painter->setPen(ink);
    if (line.isValid())
        layout.draw(painter, QPointF(box.left(), box.top() + (box.height() - line.height()) / 2));
    painter->restore();
}

bool ResultCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    // A flagged code's tip comes first; other cells get the default tip.
    if (m_codes.showTip(event, view, codeOf(index)))
        return true;
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
