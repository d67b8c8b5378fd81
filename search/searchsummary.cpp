/*
 * Builds the texts the search window shows about a result: the row count, a summary of the
 * criteria that are set as 「label value」 items joined by 、, and the no-result message that ends
 * with that summary.
 */
#include "search/searchsummary.h"

#include <QLocale>

namespace {

QString item(const QString &label, const QString &value)
{
    return QStringLiteral("「%1 %2」").arg(label, value);
}

} // namespace

QString RowCountText(int rows)
{
    // The English locale keeps the comma grouping the same whatever the system locale is.
    return QStringLiteral("共 %1 筆").arg(QLocale(QLocale::English).toString(rows));
}

QString CriteriaSummary(const SearchCriteria &c)
{
    QStringList parts;
    const std::pair<const char16_t *, const QString *> fields[] = {
        {u"ICD10碼", &c.codePrefix}, {u"ICD9碼", &c.icd9Code},     {u"ICD10中文名稱", &c.chineseWords},
        {u"ICD9名稱", &c.icd9Words}, {u"ICD10英文名稱", &c.englishWords},
    };
    for (const auto &[label, text] : fields) {
        // Text of spaces alone is still listed, shown as (空白), since its own value would print as
        // nothing visible.
        if (!text->isEmpty())
            parts << item(QString::fromUtf16(label), text->trimmed().isEmpty() ? QStringLiteral("(空白)") : *text);
    }
    const std::tuple<const char16_t *, int, const QStringList *> groups[] = {
        {u"性別專用", c.sex, &SexItems},       {u"左右側位", c.side, &SideItems},
        {u"慣用側", c.dominantSide, &DominantSideItems}, {u"身體部位", c.bodyPart, &BodyPartItems},
        {u"傷病類別", c.injuryKind, &InjuryKindItems}, {u"最細碼", c.mostSpecific, &MostSpecificItems},
        {u"照護病程", c.careEpisode, &CareEpisodeItems},
    };
    for (const auto &[label, index, items] : groups) {
        // Index 0, and any index past the end of the item list, adds no item.
        if (index > 0 && index < items->size())
            parts << item(QString::fromUtf16(label), items->at(index));
    }
    return parts.join(u'、');
}

QString NothingFoundText(const SearchCriteria &criteria)
{
    return QStringLiteral("找不到符合條件的代碼\n%1").arg(CriteriaSummary(criteria));
}
