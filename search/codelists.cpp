#include "search/codelists.h"

#include "db/codetext.h"

namespace {

std::vector<CodeListEntry> entries(std::initializer_list<const char *> texts)
{
    std::vector<CodeListEntry> list;
    for (const char *text : texts) {
        const QString entry = QString::fromLatin1(text);
        const qsizetype dash = entry.indexOf(u'-');
        if (dash < 0)
            list.push_back({entry, {}});
        else
            list.push_back({entry.left(dash), entry.mid(dash + 1)});
    }
    return list;
}

} // namespace

const std::vector<CodeListEntry> &MaleCodeList()
{
    static const std::vector<CodeListEntry> list = entries({
        "B260", "C60-C63", "D074-D076", "D176", "D29", "D40", "E29", "E895",
        "F524", "I861", "L291", "N40-N51", "Q53-Q55", "R86", "S312-S313", "Z125",
    });
    return list;
}

const std::vector<CodeListEntry> &FemaleCodeList()
{
    static const std::vector<CodeListEntry> list = entries({
        "A34", "B373", "C51-C58", "C796", "D06", "D070-D073", "D25-D28", "D39",
        "E28", "E894", "F525", "F53", "I863", "L292", "L705", "N70-N98",
        "N992-N993", "O00-O99", "P546", "Q50-Q52", "R87", "S314", "S374-S376", "T192-T193",
        "T833", "Y76", "Z014", "Z124", "Z301", "Z303", "Z305", "Z311",
        "Z312", "Z32-Z36", "Z39", "Z437", "Z875", "Z975",
    });
    return list;
}

QStringList MappedCodeList(const QStringList &mappedCodes)
{
    QStringList codes;
    codes.reserve(mappedCodes.size());
    for (const QString &mapped : mappedCodes) {
        const QString m = StripCodeDot(mapped);
        // Byte order: every letter sorts at or after "A", no digit does.
        if (m.size() == 7 && m.at(6) >= u'A') {
            const QString stem = m.left(6);
            codes << stem + u'A' << stem + u'D' << stem + u'S';
        } else {
            codes << m;
        }
    }
    return codes;
}
