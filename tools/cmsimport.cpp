/*
 * Imports two Windows-1252 text files: a list of ICD-9 codes with their titles, and a GEM mapping
 * from ICD-9 to ICD-10-CM. Both read line by line through TextInput and hand each row to
 * SourceRows with its line number. They then note any undecodable input and record the file as the
 * ICD9 or CM source.
 */
#include "tools/cmsimport.h"

#include "tools/gatheredrows.h"
#include "tools/sourcerows.h"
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

void ImportCmsDescriptions(const QString &path, GatheredRows &tables, const Progress &progress)
{
    const TextInput input(path, icd::LegacyEncoding::Windows1252);
    const SourceRows rows(path, tables);
    input.forEachLine(progress, [&](const QString &line, qint64 number) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            return;
        // The first run of whitespace splits code from title: "0010  Some  title" gives raw "0010"
        // and title "Some title" after simplified().
        const qsizetype space = text.indexOf(spaces());
        const QString raw = space < 0 ? text : text.left(space);
        // The code is checked before the title, so a bad code is reported ahead of a missing name.
        rows.icd9Code(number, raw);
        const QString title = space < 0 ? QString() : text.mid(space).simplified();
        if (title.isEmpty())
            rows.fail(number, QStringLiteral("代碼 %1 沒有名稱").arg(raw));
        rows.takeIcd9(number, raw, title, QString());
    });
    tables.noteUndecodable(input);
    tables.addSource(QStringLiteral("ICD9"), QFileInfo(path).fileName(), QString(), QString());
}

void ImportGemMapping(const QString &path, GatheredRows &tables, const Progress &progress)
{
    const TextInput input(path, icd::LegacyEncoding::Windows1252);
    const SourceRows rows(path, tables);
    static const QRegularExpression flags(QStringLiteral("^[01]{5}$"));
    input.forEachLine(progress, [&](const QString &line, qint64 number) {
        const QStringList fields = line.split(spaces(), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            return;
        // A line must have three fields, the last being five 0/1 digits, for example "0010 A000
        // 00000".
        if (fields.size() != 3 || !flags.match(fields[2]).hasMatch())
            rows.fail(number, QStringLiteral("每行應有 ICD-9 代碼、ICD-10-CM 代碼和五位旗標數字"));
        // The second flag digit is "no map"; its target is the word NoDx.
        if (fields[2].at(1) == u'1' || fields[1].compare(u"NoDx", Qt::CaseInsensitive) == 0) {
            // No-map lines are only counted; nothing is taken into the mapping rows.
            tables.countNoMap();
            return;
        }
        rows.takeMapping(number, fields[0], fields[1]);
    });
    tables.noteUndecodable(input);
    tables.addSource(QStringLiteral("CM"), QFileInfo(path).fileName(), QString(), QString());
}
