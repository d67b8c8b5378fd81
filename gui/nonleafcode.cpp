#include "gui/nonleafcode.h"

#include "core/codeflag.h"
#include "db/codedatabase.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolTip>

namespace {

const QString flagOfCode = QStringLiteral("SELECT ICD10_FLAG FROM ICD10 WHERE ICD10_NO = ?");

const QColor darkGrey(96, 96, 96);
const QColor lightGrey(176, 176, 176);

} // namespace

QColor NonSpecificCodeColour(const QColor &background)
{
    return background.lightnessF() >= 0.5 ? darkGrey : lightGrey;
}

bool NonSpecificCodes::contains(const QString &code) const
{
    if (code.isEmpty() || !m_database)
        return false;
    const auto known = m_known.constFind(code);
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
    if (event->type() != QEvent::ToolTip || !contains(code))
        return false;
    QToolTip::showText(event->globalPos(), NonSpecificCodeTip, view);
    return true;
}
