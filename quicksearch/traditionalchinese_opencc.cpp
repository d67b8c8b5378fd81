#include "quicksearch/traditionalchinese.h"

#include <QLibrary>
#include <QMutex>
#include <opencc/opencc.h>

namespace quick {

namespace {

// OpenCC is loaded when the first text is converted, not when the program
// starts: the library and its own (marisa) are two more to load and
// relocate before the first window, for a conversion that only searches
// need. Opened once; invalid when the library or its data is missing.
class SimplifiedConverter {
public:
    SimplifiedConverter()
        : m_library(QStringLiteral("opencc"), QStringLiteral("1.1"))
    {
        m_open = reinterpret_cast<decltype(&opencc_open)>(m_library.resolve("opencc_open"));
        m_convert = reinterpret_cast<decltype(&opencc_convert_utf8)>(m_library.resolve("opencc_convert_utf8"));
        m_free = reinterpret_cast<decltype(&opencc_convert_utf8_free)>(m_library.resolve("opencc_convert_utf8_free"));
        m_close = reinterpret_cast<decltype(&opencc_close)>(m_library.resolve("opencc_close"));
        if (!m_open || !m_convert || !m_free || !m_close) {
            qWarning("Simplified characters are left as they are: %s", qPrintable(m_library.errorString()));
            return;
        }
        m_handle = m_open("s2tw.json");
    }
    ~SimplifiedConverter()
    {
        if (valid())
            m_close(m_handle);
    }
    bool valid() const { return m_handle != reinterpret_cast<opencc_t>(-1) && m_handle; }
    QString convert(const QString &text)
    {
        const QMutexLocker lock(&m_mutex);
        const QByteArray utf8 = text.toUtf8();
        char *converted = m_convert(m_handle, utf8.constData(), size_t(utf8.size()));
        if (!converted)
            return text;
        const QString result = QString::fromUtf8(converted);
        m_free(converted);
        return result;
    }

private:
    QLibrary m_library;
    decltype(&opencc_open) m_open = nullptr;
    decltype(&opencc_convert_utf8) m_convert = nullptr;
    decltype(&opencc_convert_utf8_free) m_free = nullptr;
    decltype(&opencc_close) m_close = nullptr;
    opencc_t m_handle = nullptr;
    QMutex m_mutex;
};

} // namespace

QString ConvertToTraditional(const QString &text)
{
    static SimplifiedConverter converter;
    return converter.valid() ? converter.convert(text) : text;
}

} // namespace quick
