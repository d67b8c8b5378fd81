/*
 * Decides which codes are not most specific from the flag column of the ICD10 table, and picks a
 * grey for them that stays readable. NonSpecificCodes caches each answer per object, including
 * negative ones. A failed query is warned about once and counts as specific. NonSpecificCodeColour
 * starts from a fixed grey and steps it away from the background until the contrast ratio reaches
 * ReadableContrast.
 */
#include "gui/nonleafcode.h"

#include "core/codeflag.h"
#include "db/codedatabase.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

const QString flagOfCode = QStringLiteral("SELECT ICD10_FLAG FROM ICD10 WHERE ICD10_NO = ?");

const QColor darkGrey(96, 96, 96);
const QColor lightGrey(176, 176, 176);

} // namespace

// Relative luminance and contrast ratio as WCAG defines them. The ratio runs from 1 for equal
// colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
double ContrastRatio(const QColor &first, const QColor &second)
{
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](double channel) {
            // Undoes the sRGB gamma so that channels add linearly.
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor NonSpecificCodeColour(const QColor &background)
{
    // Towards whichever of black and white stands further from the ground.
    const bool darken = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background);
    QColor grey = darken ? darkGrey : lightGrey;
    while (ContrastRatio(grey, background) < ReadableContrast) {
        // All three channels follow red, moving 8 per step. Starting at 16 and darkening gives 8,
        // then 0, where the loop stops even if the ratio is still short.
        const int level = grey.red() + (darken ? -8 : 8);
        grey = QColor::fromRgb(std::clamp(level, 0, 255), std::clamp(level, 0, 255), std::clamp(level, 0, 255));
        if (level <= 0 || level >= 255)
            break;
    }
    return grey;
}

bool NonSpecificCodes::contains(const QString &code) const
{
    if (code.isEmpty() || !m_database)
        return false;
    const auto known = m_known.constFind(code);
    // A stored false is returned too, so each code is queried at most once per object.
    if (known != m_known.constEnd())
        return *known;
    QSqlQuery query(m_database->connection());
    query.setForwardOnly(true);
    query.prepare(flagOfCode);
    query.addBindValue(code);
    if (!query.exec()) {
        // Only the grey marking is lost: said once, and the code left unmarked.
        if (!m_failureLogged)
            qWarning("Codes not most specific cannot be marked: %s", qPrintable(query.lastError().text()));
        // The failure is not cached, so the next call queries again but does not warn again.
        m_failureLogged = true;
        return false;
    }
    // A code the table does not hold (an outline line) is left unmarked.
    const bool nonSpecific = query.next() && !icd::IsMostSpecificFlag(query.value(0).toString());
    m_known.insert(code, nonSpecific);
    return nonSpecific;
}

bool NonSpecificCodes::showTip(QHelpEvent *event, QAbstractItemView *view, const QString &code) const
{
    // Returning false leaves the event to the caller.
    if (event->type() != QEvent::ToolTip || !contains(code))
        return false;
    QToolTip::showText(event->globalPos(), NonSpecificCodeTip, view);
    return true;
}
