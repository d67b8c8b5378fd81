#pragma once

#include <QPixmap>
#include <QString>
#include <array>

// The five slots of collected most-specific codes. Occupied slots always
// come first; a slot keeps a copy of the bar the code was chosen from.
class SelectedCodes final {
public:
    static constexpr int SlotCount = 5;

    struct Slot {
        bool occupied = false;
        QString code;
        QPixmap picture;
    };

    // freePicture: what a free slot shows.
    explicit SelectedCodes(const QPixmap &freePicture = QPixmap());

    // Puts the code into the first free slot, unless a slot holds it already
    // or none is free. Returns the slot (1 to 5) it went into, or 0.
    int Add(const QString &code, const QPixmap &picture);

    // Frees slot k (1 to 5) and closes the gap.
    void Remove(int k);

    // Moves occupied slots up over free ones, keeping their order.
    void CompactSlots();

    // The code the arrow beside slot k hands off: its first word, empty for
    // a free slot.
    QString CodeToSend(int k) const;

    const Slot &slot(int k) const;

private:
    void free(Slot &slot) const;

    QPixmap m_freePicture;
    std::array<Slot, SlotCount> m_slots;
};
