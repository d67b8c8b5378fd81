/*
 * Computes a 64-bit digest over bytes added in any number of pieces. Input is gathered into
 * 32-byte blocks, and each block feeds four 64-bit lanes with one 8-byte word per lane. value
 * merges the lanes, mixes in the total length and the bytes still buffered, then scrambles the
 * result; it changes no state, so more bytes may be added afterwards.
 */
#include "core/contentdigest.h"

#include <cstring>

namespace icd {

namespace {

constexpr quint64 prime1 = 0x9E3779B185EBCA87ull;
constexpr quint64 prime2 = 0xC2B2AE3D27D4EB4Full;
constexpr quint64 prime3 = 0x165667B19E3779F9ull;
constexpr quint64 prime4 = 0x85EBCA77C2B2AE63ull;
constexpr quint64 prime5 = 0x27D4EB2F165667C5ull;

quint64 rotate(quint64 value, int bits)
{
    // Valid for bits 1 to 63; every call here passes a constant in that range.
    return (value << bits) | (value >> (64 - bits));
}

quint64 word(const unsigned char *bytes)
{
    // memcpy reads the 8 bytes at any alignment, in the machine's byte order.
    quint64 value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

quint64 round(quint64 lane, quint64 input)
{
    return rotate(lane + input * prime2, 31) * prime1;
}

} // namespace

ContentDigest::ContentDigest()
    : m_lanes{prime1 + prime2, prime2, 0, 0 - prime1}
{
}

void ContentDigest::consume(const unsigned char *block)
{
    for (int lane = 0; lane < 4; ++lane)
        m_lanes[lane] = round(m_lanes[lane], word(block + 8 * lane));
}

void ContentDigest::add(const void *data, std::size_t size)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    m_total += size;
    // Bytes stay buffered only while they would not fill the buffer; reaching exactly 32 goes on
    // to be consumed.
    if (m_buffered + size < sizeof m_buffer) {
        if (size)
            std::memcpy(m_buffer + m_buffered, bytes, size);
        m_buffered += size;
        return;
    }
    // Example: with 20 buffered and 50 added, 12 complete the buffer, one 32-byte block is
    // consumed straight from the input, and 6 remain buffered.
    if (m_buffered) {
        const std::size_t fill = sizeof m_buffer - m_buffered;
        std::memcpy(m_buffer + m_buffered, bytes, fill);
        consume(m_buffer);
        bytes += fill;
        size -= fill;
        m_buffered = 0;
    }
    for (; size >= sizeof m_buffer; bytes += sizeof m_buffer, size -= sizeof m_buffer)
        consume(bytes);
    if (size)
        std::memcpy(m_buffer, bytes, size);
    m_buffered = size;
}

quint64 ContentDigest::value() const
{
    quint64 hash = rotate(m_lanes[0], 1) + rotate(m_lanes[1], 7) + rotate(m_lanes[2], 12) + rotate(m_lanes[3], 18);
    for (const quint64 lane : m_lanes)
        hash = (hash ^ round(0, lane)) * prime1 + prime4;
    hash += m_total;
    std::size_t at = 0;
    for (; at + 8 <= m_buffered; at += 8)
        hash = rotate(hash ^ round(0, word(m_buffer + at)), 27) * prime1 + prime4;
    for (; at < m_buffered; ++at)
        hash = rotate(hash ^ (m_buffer[at] * prime5), 11) * prime1;
    hash ^= hash >> 33;
    hash *= prime2;
    hash ^= hash >> 29;
    hash *= prime3;
    hash ^= hash >> 32;
    return hash;
}

} // namespace icd
