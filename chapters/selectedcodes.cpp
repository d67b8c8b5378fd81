/*
 * Keeps five slots of chosen codes, each with its own copy of the bar picture it was chosen from.
 * Add fills the first free slot, and Remove frees a slot and then compacts, so occupied slots stay
 * ahead of free ones. A free slot shows the picture given to the constructor.
 */
#include "chapters/selectedcodes.h"

#include "core/codetext.h"

SelectedCodes::SelectedCodes(const QPixmap &freePicture)
    : m_freePicture(freePicture)
{
    // Every slot starts free, so it shows the free picture rather than a default pixmap.
    for (Slot &slot : m_slots)
        free(slot);
}

int SelectedCodes::Add(const QString &code, const QPixmap &picture)
{
    // A code already held by any slot is refused, so each code is in at most one slot.
    for (const Slot &slot : m_slots)
        if (slot.code == code)
            return 0;
    for (int k = 0; k < SlotCount; ++k) {
        Slot &slot = m_slots[size_t(k)];
        if (!slot.occupied) {
            slot.occupied = true;
            slot.code = code;
            slot.picture = picture.copy();
            // Slot numbers count from 1, so the free slot at index 0 is reported as 1.
            return k + 1;
        }
    }
    return 0;
}

void SelectedCodes::Remove(int k)
{
    if (k < 1 || k > SlotCount)
        return;
    free(m_slots[size_t(k - 1)]);
    // Compacting after each removal keeps occupied slots first. For example, freeing slot 2 of
    // four occupied slots moves slots 3 and 4 up to 2 and 3.
    CompactSlots();
}

void SelectedCodes::CompactSlots()
{
    // Passes repeat until one moves nothing, and each pass shifts an occupied slot up by one
    // place, so the slots keep their order.
    bool moved = true;
    while (moved) {
        moved = false;
        for (size_t i = 0; i + 1 < m_slots.size(); ++i) {
            Slot &upper = m_slots[i];
            Slot &lower = m_slots[i + 1];
            if (!upper.occupied && lower.occupied) {
                upper = lower;
                free(lower);
                moved = true;
            }
        }
    }
}

QString SelectedCodes::CodeToSend(int k) const
{
    int position = 1;
    QString word;
    // The scan starts at position 1 and skips leading spaces, so a free slot's empty code yields
    // an empty word.
    icd::NextWord(slot(k).code, QLatin1Char(' '), position, word);
    return word;
}

const SelectedCodes::Slot &SelectedCodes::slot(int k) const
{
    Q_ASSERT(k >= 1 && k <= SlotCount);
    return m_slots[size_t(k - 1)];
}

void SelectedCodes::free(Slot &slot) const
{
    slot.occupied = false;
    slot.code.clear();
    slot.picture = m_freePicture;
}
