#pragma once

#include "search/searchconditions.h"

// Sets of rows as bits, one a row, for the code index.

inline RowBits EmptyRowBits(qsizetype rows)
{
    return RowBits(std::size_t((rows + 63) / 64), 0);
}

// Sets the rows from one up to (not including) the other.
inline void SetRowBits(RowBits &bits, qsizetype from, qsizetype to)
{
    for (qsizetype row = from; row < to;) {
        if ((row & 63) == 0 && to - row >= 64) {
            bits[std::size_t(row >> 6)] = ~quint64(0);
            row += 64;
        } else {
            bits[std::size_t(row >> 6)] |= quint64(1) << (row & 63);
            ++row;
        }
    }
}

inline bool HasRowBit(const RowBits &bits, qsizetype row)
{
    return (bits[std::size_t(row >> 6)] >> (row & 63)) & 1;
}
