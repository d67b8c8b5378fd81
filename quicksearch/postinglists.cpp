/*
 * Writes and checks posting lists, each a count followed by delta-coded ids, all as little-endian
 * base-128 varints. AppendPostings encodes one list onto the end of a shared byte buffer.
 * PostingListsFit walks every slice between consecutive offsets with a bounds-checked reader, so
 * the unchecked readers in the header can then decode any list that passed.
 */
#include "quicksearch/postinglists.h"

namespace quick {

namespace {

// Emits seven bits a byte, low group first; e.g. 300 gives 0xAC then 0x02, and any value below 128
// takes one byte.
void appendVarint(std::vector<uint8_t> &bytes, uint32_t value)
{
    while (value >= 0x80) {
        bytes.push_back(uint8_t(value | 0x80));
        value >>= 7;
    }
    bytes.push_back(uint8_t(value));
}

// Reads a varint that must end before end and fit 32 bits.
bool readCheckedVarint(const uint8_t *&at, const uint8_t *end, uint32_t &value)
{
    uint64_t result = 0;
    // At most five bytes (shifts 0 to 28): a sixth continuation byte, or input that ends
    // mid-number, fails.
    for (unsigned shift = 0; shift < 35; shift += 7) {
        if (at == end)
            return false;
        const uint8_t byte = *at++;
        result |= uint64_t(byte & 0x7f) << shift;
        if (byte < 0x80) {
            // A fifth byte can carry bits above 32, which are rejected here.
            if (result > UINT32_MAX)
                return false;
            value = uint32_t(result);
            return true;
        }
    }
    return false;
}

} // namespace

void AppendPostings(std::vector<uint8_t> &bytes, const uint32_t *ids, std::size_t count)
{
    appendVarint(bytes, uint32_t(count));
    for (std::size_t i = 0; i < count; ++i)
        appendVarint(bytes, i == 0 ? ids[0] : ids[i] - ids[i - 1]); // the first from 0
}

bool PostingListsFit(const std::vector<uint8_t> &bytes, const std::vector<uint32_t> &starts, uint32_t idLimit)
{
    // The offsets must start at 0 and end at the buffer's size, so the lists cover the bytes with
    // no gap and no tail.
    if (starts.empty() || starts.front() != 0 || starts.back() != bytes.size())
        return false;
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        if (starts[k] > starts[k + 1])
            return false;
        const uint8_t *at = bytes.data() + starts[k];
        const uint8_t *end = bytes.data() + starts[k + 1];
        uint32_t count = 0;
        if (!readCheckedVarint(at, end, count))
            return false;
        uint64_t id = 0;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t gap = 0;
            // A zero gap after the first would repeat an id; the first gap may be 0, as id 0 is
            // valid.
            if (!readCheckedVarint(at, end, gap) || (i > 0 && gap == 0))
                return false;
            id += gap;
            if (id >= idLimit)
                return false;
        }
        // Bytes left in the slice mean it is not exactly one whole list.
        if (at != end)
            return false;
    }
    return true;
}

} // namespace quick
