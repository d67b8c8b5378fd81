#include "search/codelists.h"

#include "core/codetext.h"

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

ushort unit(QChar c)
{
    return c.unicode();
}

ushort unit(char c)
{
    return uchar(c);
}

// Calls out(stem, suffix) for each code that a code without its dot stands
// for: the code itself with suffix 0, or its stem with each episode letter.
template <typename View, typename Emit>
void expandMapped(View code, Emit out)
{
    // Byte order: every letter sorts at or after "A", no digit does.
    if (code.size() == 7 && unit(code.at(6)) >= u'A') {
        const View stem = code.first(6);
        for (const char letter : {'A', 'D', 'S'})
            out(stem, letter);
    } else {
        out(code, '\0');
    }
}

// True when the code needs no trimming and has no dot to strip, so its
// bytes are already what icd::StripCodeDot would give.
bool isPlainCode(QByteArrayView code)
{
    for (const char c : code) {
        if (uchar(c) <= ' ' || uchar(c) >= 0x80)
            return false;
    }
    return code.size() < 4 || code.at(3) != '.';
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
        const QString m = icd::StripCodeDot(mapped);
        expandMapped(QStringView(m), [&codes](QStringView code, char letter) {
            codes << (letter ? code.toString() + QLatin1Char(letter) : code.toString());
        });
    }
    return codes;
}

void JsonCodeList::add(QByteArrayView code)
{
    addCode(code, 0);
}

void JsonCodeList::addMapped(QByteArrayView mapped)
{
    auto out = [this](QByteArrayView code, char letter) { addCode(code, letter); };
    if (isPlainCode(mapped)) {
        expandMapped(mapped, out);
    } else {
        const QString m = icd::StripCodeDot(QString::fromUtf8(mapped));
        expandMapped(QStringView(m), [&out](QStringView code, char letter) { out(code.toUtf8(), letter); });
    }
}

void JsonCodeList::addCode(QByteArrayView part, char letter)
{
    // The array stays closed after each code, so that its text is ready.
    if (m_count++ == 0)
        m_json += '[';
    else
        m_json.back() = ',';
    m_json += '"';
    qsizetype plain = 0; // start of the bytes not yet written
    for (qsizetype i = 0; i < part.size(); ++i) {
        const uchar c = uchar(part.at(i));
        if (c != '"' && c != '\\' && c >= 0x20)
            continue;
        m_json.append(part.data() + plain, std::size_t(i - plain));
        plain = i + 1;
        if (c >= 0x20) {
            m_json += '\\';
            m_json += char(c);
        } else {
            m_json += "\\u00";
            m_json += "0123456789abcdef"[c >> 4];
            m_json += "0123456789abcdef"[c & 15];
        }
    }
    m_json.append(part.data() + plain, std::size_t(part.size() - plain));
    if (letter)
        m_json += letter;
    m_json += "\"]";
}

QString JsonCodeList::text() const
{
    return isEmpty() ? QStringLiteral("[]") : QString::fromUtf8(QByteArrayView(m_json.data(), qsizetype(m_json.size())));
}
