#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quick {

// Sorted, distinct ids of the entries holding a key, kept as their count,
// the first id and the gaps between them, each a varint: seven bits a byte,
// low bits first, the high bit set on every byte but a number's last. The
// gaps between the entries holding a character or a word mostly fit in a
// byte, where a plain id takes four.

// Appends one list of ascending, distinct ids.
void AppendPostings(std::vector<uint8_t> &bytes, const uint32_t *ids, std::size_t count);

// Whether every list, from starts[k] to starts[k + 1], is a whole list of
// ascending ids below idLimit and nothing more: lists that pass are read
// below without bounds checks.
bool PostingListsFit(const std::vector<uint8_t> &bytes, const std::vector<uint32_t> &starts, uint32_t idLimit);

namespace postings_detail {
inline uint32_t readVarint(const uint8_t *&at)
{
    uint32_t value = *at++;
    if (value < 0x80)
        return value;
    value &= 0x7f;
    for (unsigned shift = 7;; shift += 7) {
        const uint32_t byte = *at++;
        value |= (byte & 0x7f) << shift;
        if (byte < 0x80)
            return value;
    }
}
} // namespace postings_detail

// How many ids a list holds.
inline uint32_t PostingCount(const uint8_t *list)
{
    return postings_detail::readVarint(list);
}

// Calls visit with each id of a list that PostingListsFit took, in order.
template <class Visit>
void ForEachPosting(const uint8_t *list, Visit visit)
{
    // The first id is its gap from 0.
    uint32_t id = 0;
    for (uint32_t count = postings_detail::readVarint(list); count > 0; --count) {
        id += postings_detail::readVarint(list);
        visit(id);
    }
}

} // namespace quick
