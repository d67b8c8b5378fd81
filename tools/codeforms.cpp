/*
 * Turns codes from the sources into the database's normal forms and checks them. Both forms start
 * from the trimmed, upper-case code with every dot removed; the ICD-9 form then gets a dot back
 * from icd::InsertCodeDot.
 */
#include "tools/codeforms.h"

#include "core/codetext.h"

#include <QRegularExpression>

namespace {

QString bareCode(const QString &code)
{
    QString bare = code.trimmed().toUpper();
    bare.remove(u'.');
    return bare;
}

} // namespace

QString NormalIcd10Code(const QString &code)
{
    return bareCode(code);
}

QString NormalIcd9Code(const QString &code)
{
    return icd::InsertCodeDot(bareCode(code));
}

bool IsIcd10Code(const QString &normal)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][0-9A-Z]{2,6}$"));
    return pattern.match(normal).hasMatch();
}

bool IsIcd9Code(const QString &normal)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{3}|V[0-9]{2}|E[0-9]{2})(\\.[0-9]{1,2})?$"));
    return pattern.match(normal).hasMatch();
}

bool Icd10CodeChanged(const QString &raw, const QString &normal)
{
    QString bare = raw;
    bare.remove(u'.');
    return bare != normal;
}

// A raw code with a dot must equal the normal form as it is, and one without must equal it minus
// its dot. So 25000 against 250.00 is unchanged, but " 250.00" is changed.
bool Icd9CodeChanged(const QString &raw, const QString &normal)
{
    if (raw.contains(u'.'))
        return raw != normal;
    QString bare = normal;
    bare.remove(u'.');
    return raw != bare;
}
