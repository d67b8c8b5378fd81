#pragma once

#include "gui/nonleafcode.h"
#include "search/matchedwords.h"

#include <QStyledItemDelegate>

class CodeDatabase;

// Paints the cells of the result grid: a row whose code is not most
// specific in grey, with its tip; in the name cells, the words the search
// looked for on a yellow ground that keeps them readable on the selected
// row too.
class ResultCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Codes are marked as database flags them.
    ResultCellDelegate(const CodeDatabase &database, QObject *parent);

    // The grid shows the rows of a new search, made with these words.
    void newResult(const SearchedWords &words);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    QString codeOf(const QModelIndex &index) const;

    WordMatcher m_chinese;
    WordMatcher m_english;
    NonSpecificCodes m_codes;
};

// The colours of a matched word.
inline const QColor MatchedWordGround{255, 230, 0};
inline const QColor MatchedWordText{0, 0, 128};
