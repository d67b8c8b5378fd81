#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quick {

// Distinct words numbered in the order they came, kept one after another in
// one text and found by their text through a table of ids: a fraction of
// what a string and a hash node for each word take.
class WordTable final {
public:
    // The word's id, the word added first when new.
    int add(std::string_view word);
    // The word's id, or -1.
    int find(std::string_view word) const;
    std::string_view at(int id) const
    {
        const uint32_t from = id == 0 ? 0 : m_ends[size_t(id) - 1];
        return {m_text.constData() + from, m_ends[size_t(id)] - from};
    }
    // The word without a copy, valid while the table is.
    QByteArray bytes(int id) const
    {
        const std::string_view word = at(id);
        return QByteArray::fromRawData(word.data(), qsizetype(word.size()));
    }
    int size() const { return int(m_ends.size()); }

    // The words as stored: their text and where each ends.
    const QByteArray &text() const { return m_text; }
    const std::vector<uint32_t> &ends() const { return m_ends; }
    // Takes stored words back; false when the ends do not fit the text or a
    // word comes twice.
    bool assign(QByteArray text, std::vector<uint32_t> ends);

    qsizetype memoryUse() const;

private:
    void placeAll();
    // The slot that holds the word, or the empty slot where it goes.
    size_t slotOf(std::string_view word) const;

    QByteArray m_text;
    std::vector<uint32_t> m_ends;
    std::vector<int32_t> m_slots; // word ids by hash, -1 for none; a power of two, at least half empty
};

} // namespace quick
