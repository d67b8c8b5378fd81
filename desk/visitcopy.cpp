/*
 * Joins the visit's codes, in list order, into clipboard text in one of three forms, and into
 * hand-off text built from each code's single-code hand-off line.
 */
#include "desk/visitcopy.h"

#include "gui/codehandoff.h"

#include <QStringList>

QString VisitCopyText(const QList<CodeFacts> &codes, VisitCopyForm form)
{
    QStringList parts;
    for (const CodeFacts &code : codes)
        parts << (form == VisitCopyForm::CodeAndName ? code.code + u' ' + code.name : code.code);
    return parts.join(form == VisitCopyForm::CommaSeparated ? QStringLiteral(",") : QStringLiteral("\n"));
}

QString VisitHandOffText(const QList<CodeFacts> &codes)
{
    QStringList lines;
    for (const CodeFacts &code : codes)
        lines << HandOffText(code.code);
    return lines.join(u'\n');
}
