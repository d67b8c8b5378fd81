#include "tools/cmsimport.h"

#include "tools/codeforms.h"
#include "tools/codetables.h"
#include "tools/textinput.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QRegularExpression &spaces()
{
    static const QRegularExpression pattern(QStringLiteral("\\s+"));
    return pattern;
}

} // namespace

void ImportCmsDescriptions(const QString &path, CodeTables &tables, const Progress &progress)
{
    const TextInput input(path, TextInput::Legacy::Windows1252);
    input.forEachLine(progress, [&](const QString &line, qint64 number) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            return;
        const qsizetype space = text.indexOf(spaces());
        const QString raw = space < 0 ? text : text.left(space);
        const QString code = NormalIcd9Code(raw);
        if (!IsIcd9Code(code))
            throw InputError{path, number, QStringLiteral("'%1' is not an ICD-9-CM code").arg(raw)};
        const QString title = space < 0 ? QString() : text.mid(space).simplified();
        if (title.isEmpty())
            throw InputError{path, number, QStringLiteral("the code %1 has no title").arg(raw)};
        if (Icd9CodeChanged(raw, code))
            tables.countNormalised();
        tables.addIcd9(code, title, QString());
    });
    tables.addSource(QStringLiteral("ICD9"), QFileInfo(path).fileName(), QString(), QString());
}

void ImportGemMapping(const QString &path, CodeTables &tables, const Progress &progress)
{
    const TextInput input(path, TextInput::Legacy::Windows1252);
    static const QRegularExpression flags(QStringLiteral("^[01]{5}$"));
    input.forEachLine(progress, [&](const QString &line, qint64 number) {
        const QStringList fields = line.split(spaces(), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            return;
        if (fields.size() != 3 || !flags.match(fields[2]).hasMatch())
            throw InputError{path, number,
                             QStringLiteral("expected an ICD-9 code, an ICD-10-CM code and five flag digits")};
        // The second flag digit is "no map"; its target is the word NoDx.
        if (fields[2].at(1) == u'1' || fields[1].compare(u"NoDx", Qt::CaseInsensitive) == 0) {
            tables.countNoMap();
            return;
        }
        const QString icd9 = NormalIcd9Code(fields[0]);
        const QString icd10 = NormalIcd10Code(fields[1]);
        if (!IsIcd9Code(icd9))
            throw InputError{path, number, QStringLiteral("'%1' is not an ICD-9-CM code").arg(fields[0])};
        if (!IsIcd10Code(icd10))
            throw InputError{path, number, QStringLiteral("'%1' is not an ICD-10-CM code").arg(fields[1])};
        if (Icd9CodeChanged(fields[0], icd9) || Icd10CodeChanged(fields[1], icd10))
            tables.countNormalised();
        tables.addMapping(icd9, icd10);
    });
    tables.addSource(QStringLiteral("CM"), QFileInfo(path).fileName(), QString(), QString());
}
