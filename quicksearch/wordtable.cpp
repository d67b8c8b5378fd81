/*
 * Keeps words in one growing byte text with an end offset for each word. Words are found through
 * an open-addressing table of ids with linear probing. add grows the table before it becomes half
 * full, and assign rebuilds it from a stored text and its ends.
 */
#include "quicksearch/wordtable.h"

#include <algorithm>
#include <functional>

namespace quick {

int WordTable::add(std::string_view word)
{
    // Growing when the next word would fill more than half the slots keeps empty slots for
    // slotOf's probe to stop on. The first add creates 64 slots, and the 33rd word doubles them to
    // 128.
    if ((m_ends.size() + 1) * 2 > m_slots.size()) {
        m_slots.assign(std::max<size_t>(64, m_slots.size() * 2), -1);
        placeAll();
    }
    const size_t slot = slotOf(word);
    if (m_slots[slot] >= 0)
        return m_slots[slot];
    m_text.append(word.data(), qsizetype(word.size()));
    m_ends.push_back(uint32_t(m_text.size()));
    m_slots[slot] = int32_t(m_ends.size() - 1);
    return m_slots[slot];
}

int WordTable::find(std::string_view word) const
{
    // An empty table has no slots to probe, so -1 is returned before slotOf is called.
    return m_slots.empty() ? -1 : m_slots[slotOf(word)];
}

bool WordTable::assign(QByteArray text, std::vector<uint32_t> ends)
{
    if (!std::is_sorted(ends.begin(), ends.end()) || (ends.empty() ? 0 : qsizetype(ends.back())) != text.size())
        return false;
    m_text = std::move(text);
    m_ends = std::move(ends);
    size_t slotCount = 64;
    while (slotCount < m_ends.size() * 2)
        slotCount *= 2;
    // The smallest power of two that is at least 64 and at least twice the word count, the same
    // bound that add keeps.
    m_slots.assign(slotCount, -1);
    for (size_t id = 0; id < m_ends.size(); ++id) {
        const size_t slot = slotOf(at(int(id)));
        if (m_slots[slot] >= 0)
            return false;
        m_slots[slot] = int32_t(id);
    }
    return true;
}

void WordTable::placeAll()
{
    for (size_t id = 0; id < m_ends.size(); ++id)
        m_slots[slotOf(at(int(id)))] = int32_t(id);
}

size_t WordTable::slotOf(std::string_view word) const
{
    const size_t mask = m_slots.size() - 1;
    // The mask works because the slot count is a power of two. Probing wraps around and stops at
    // the word or at the first empty slot.
    for (size_t slot = std::hash<std::string_view>()(word) & mask;; slot = (slot + 1) & mask) {
        if (m_slots[slot] < 0 || at(m_slots[slot]) == word)
            return slot;
    }
}

qsizetype WordTable::memoryUse() const
{
    return m_text.capacity() + qsizetype(m_ends.capacity() * sizeof(uint32_t) + m_slots.capacity() * sizeof(int32_t));
}

} // namespace quick
