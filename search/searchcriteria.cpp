/*
 * Splits a text field into its space-separated words and maps a radio group's index to its item
 * text.
 */
#include "search/searchcriteria.h"

#include "core/codetext.h"

QStringList SearchWordsOf(const QString &text)
{
    QStringList words;
    int position = 1;
    QString word;
    while (icd::NextWord(text, u' ', position, word))
        words << word;
    return words;
}

QString ChosenItem(const QStringList &items, int index)
{
    return index > 0 && index < items.size() ? items.at(index) : QString();
}
