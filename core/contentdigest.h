#pragma once

#include <QtGlobal>
#include <cstddef>
#include <vector>

namespace icd {

// A 64-bit digest of a stream of bytes, fast enough to run over every row
// of the code tables at start: it tells whether an index stored beside the
// rows was made from these very rows. It guards against change and damage,
// not against a forger.
class ContentDigest final {
public:
    ContentDigest();

    void add(const void *data, std::size_t size);
    void addValue(quint64 value) { add(&value, sizeof value); }
    // A text and where it ends, so that no two lists of texts run together
    // into the same bytes.
    void addText(const char *data, std::size_t size)
    {
        addValue(size);
        add(data, size);
    }
    template <class T>
    void addArray(const std::vector<T> &values)
    {
        addValue(values.size());
        add(values.data(), values.size() * sizeof(T));
    }

    quint64 value() const;

private:
    void consume(const unsigned char *block);

    quint64 m_lanes[4];
    unsigned char m_buffer[32];
    std::size_t m_buffered = 0;
    quint64 m_total = 0;
};

} // namespace icd
