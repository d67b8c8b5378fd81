#include "quicksearch/traditionalchinese.h"

#include <QMutex>
#include <opencc/opencc.h>

namespace quick {

namespace {

// Opened once; invalid when the converter's data is missing.
class SimplifiedConverter {
public:
    SimplifiedConverter()
        : m_handle(opencc_open("s2tw.json"))
    {
    }
    ~SimplifiedConverter()
    {
        if (valid())
            opencc_close(m_handle);
    }
    bool valid() const { return m_handle != reinterpret_cast<opencc_t>(-1) && m_handle; }
    QString convert(const QString &text)
    {
        const QMutexLocker lock(&m_mutex);
        const QByteArray utf8 = text.toUtf8();
        char *converted = opencc_convert_utf8(m_handle, utf8.constData(), size_t(utf8.size()));
        if (!converted)
            return text;
        const QString result = QString::fromUtf8(converted);
        opencc_convert_utf8_free(converted);
        return result;
    }

private:
    opencc_t m_handle;
    QMutex m_mutex;
};

} // namespace

QString ConvertToTraditional(const QString &text)
{
    static SimplifiedConverter converter;
    return converter.valid() ? converter.convert(text) : text;
}

} // namespace quick
