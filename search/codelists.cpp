#include "search/codelists.h"

#include "core/codetext.h"

namespace {

std::vector<CodeListEntry> entries(std::initializer_list<const char *> texts)
{
    std::vector<CodeListEntry> list;
    for (const char *text : texts) {
        const QString entry = QString::fromLatin1(text);
        if (!entry.contains(u'-')) {
            list.push_back({entry, {}});
        } else {
            const icd::CodeRange range = icd::SplitRange(entry);
            list.push_back({range.low, range.high});
        }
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

std::vector<QByteArray> MappedCodes(QByteArrayView mapped)
{
    // Trimmed and without the dot in the fourth place, as icd::StripCodeDot;
    // plain codes, nearly all of them, skip the round trip through UTF-16.
    bool plain = mapped.size() < 4 || mapped.at(3) != '.';
    for (const char c : mapped)
        plain = plain && uchar(c) > ' ' && uchar(c) < 0x80;
    const QByteArray code = plain ? mapped.toByteArray() : icd::StripCodeDot(QString::fromUtf8(mapped)).toUtf8();
    // A letter in the seventh place, by its first UTF-16 unit in byte order
    // (every letter sorts at or after "A", no digit does).
    const QString text = plain ? QString() : QString::fromUtf8(code);
    const bool seven = plain ? code.size() == 7 : text.size() == 7;
    const bool letter = seven && (plain ? uchar(code.at(6)) >= 'A' : text.at(6).unicode() >= u'A');
    if (!letter)
        return {code};
    const QByteArray stem = plain ? code.first(6) : text.first(6).toUtf8();
    return {stem + 'A', stem + 'D', stem + 'S'};
}
