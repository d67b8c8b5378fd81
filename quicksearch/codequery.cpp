#include "quicksearch/codequery.h"

#include <QRegularExpression>

namespace quick {

namespace {

// A letter, a digit, then up to five letters or digits, with at most one
// dot after the third character: the shapes of ICD-10-CM codes and their
// prefixes.
QString codeForm(QString text)
{
    static const QRegularExpression shape(QStringLiteral("^[a-z][0-9][0-9a-z](\\.?[0-9a-z]{0,4})?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression shortShape(QStringLiteral("^[a-z][0-9]{1,2}$"),
                                               QRegularExpression::CaseInsensitiveOption);
    text = text.trimmed();
    if (!shape.match(text).hasMatch() && !shortShape.match(text).hasMatch())
        return {};
    return text.remove(u'.').toUpper();
}

} // namespace

CodeQuery ParseCodeQuery(const QString &folded)
{
    if (folded.size() > 40)
        return {};
    QString text = folded;
    text.replace(u'–', u'-').replace(u'~', u'-').replace(u'～', u'-');
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return {codeForm(text), {}};
    const QString low = codeForm(text.left(dash));
    const QString high = codeForm(text.mid(dash + 1));
    if (low.isEmpty() || high.isEmpty() || high < low)
        return {};
    return {low, high};
}

} // namespace quick
