#include "search/runpostings.h"

#include "core/storedindex.h"
#include "db/indextexts.h"
#include "search/nocasetext.h"

#include <QList>
#include <algorithm>

namespace {

constexpr qsizetype rowsBetweenChecks = 4096;

int gapSize(quint32 gap)
{
    return gap < 0x80 ? 1 : gap < 0x4000 ? 2 : gap < 0x200000 ? 3 : 4;
}

} // namespace

RunPostings::RunPostings()
    : m_counts(buckets, 0)
    , m_keys(buckets, 0)
    , m_shared(buckets, 0)
    , m_starts(buckets + 1, 0)
{
}

template <typename Each>
void RunPostings::forEachRun(QByteArrayView text, Each each)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
        if ((bytes[i] & 0xC0) == 0x80)
            continue; // inside a character
        const quint32 key =
            NoCaseLower(bytes[i]) | quint32(NoCaseLower(bytes[i + 1])) << 8 | quint32(NoCaseLower(bytes[i + 2])) << 16;
        each((key * 2654435761u) >> (32 - bucketBits), key);
    }
}

void RunPostings::build(const IndexTexts &table, int column, const BuildCancelFlag &cancelled)
{
    std::vector<quint32> last(buckets, 0); // row + 1 of the last row listed
    std::vector<quint32> sizes(buckets, 0);
    const qsizetype rows = table.rows();
    for (qsizetype row = 0; row < rows; ++row) {
        if (row % rowsBetweenChecks == 0)
            StopIfCancelled(cancelled);
        forEachRun(table.cell(row, column), [&](quint32 bucket, quint32 key) {
            if (m_counts[bucket] == 0)
                m_keys[bucket] = key;
            else if (m_keys[bucket] != key)
                m_shared[bucket] = 1;
            if (last[bucket] == quint32(row + 1))
                return;
            sizes[bucket] += quint32(gapSize(quint32(row + 1) - last[bucket]));
            last[bucket] = quint32(row + 1);
            ++m_counts[bucket];
        });
    }
    for (quint32 b = 0; b < buckets; ++b)
        m_starts[b + 1] = m_starts[b] + sizes[b];
    m_gaps.resize(m_starts[buckets]);
    std::vector<quint32> at(m_starts.begin(), m_starts.end() - 1);
    std::fill(last.begin(), last.end(), 0);
    for (qsizetype row = 0; row < rows; ++row) {
        if (row % rowsBetweenChecks == 0)
            StopIfCancelled(cancelled);
        forEachRun(table.cell(row, column), [&](quint32 bucket, quint32) {
            if (last[bucket] == quint32(row + 1))
                return;
            quint32 gap = quint32(row + 1) - last[bucket];
            last[bucket] = quint32(row + 1);
            while (gap >= 0x80) {
                m_gaps[at[bucket]++] = (unsigned char)(gap | 0x80);
                gap >>= 7;
            }
            m_gaps[at[bucket]++] = (unsigned char)gap;
        });
    }
}

void RunPostings::store(icd::StoredIndexWriter &writer) const
{
    writer.add(m_counts);
    writer.add(m_keys);
    writer.add(m_shared);
    writer.add(m_starts);
    writer.add(m_gaps);
}

void RunPostings::load(icd::StoredIndexReader &reader)
{
    reader.read(m_counts);
    reader.read(m_keys);
    reader.read(m_shared);
    reader.read(m_starts);
    reader.read(m_gaps);
    if (m_counts.size() != buckets || m_keys.size() != buckets || m_shared.size() != buckets
        || m_starts.size() != buckets + 1 || m_starts.front() != 0 || m_starts.back() != m_gaps.size()
        || !std::is_sorted(m_starts.begin(), m_starts.end()))
        throw icd::StoredIndexUnusable{};
}

void RunPostings::addRows(quint32 bucket, RowBits &bits) const
{
    quint32 row = 0; // + 1
    for (quint32 i = m_starts[bucket]; i < m_starts[bucket + 1];) {
        quint32 gap = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned char byte = m_gaps[i++];
            gap |= quint32(byte & 0x7F) << shift;
            if (byte < 0x80)
                break;
        }
        row += gap;
        bits[(row - 1) >> 6] |= quint64(1) << ((row - 1) & 63);
    }
}

std::optional<quint32> RunPostings::rarestBucket(const QByteArray &pattern) const
{
    std::optional<quint32> best;
    for (const QByteArray &piece : pattern.split('%')) {
        for (const QByteArray &plain : piece.split('_')) {
            forEachRun(plain, [&](quint32 bucket, quint32) {
                if (!best || m_counts[bucket] < m_counts[*best])
                    best = bucket;
            });
        }
    }
    return best;
}

bool RunPostings::listsExactly(const QByteArray &pattern, quint32 bucket) const
{
    if (m_shared[bucket] || pattern.size() != 5 || !pattern.startsWith('%') || !pattern.endsWith('%'))
        return false;
    const QByteArray run = pattern.mid(1, 3);
    if (run.contains('%') || run.contains('_') || !run.isValidUtf8())
        return false;
    int runs = 0;
    bool same = false;
    forEachRun(run, [&](quint32 b, quint32 key) {
        ++runs;
        same = b == bucket && (m_counts[b] == 0 || m_keys[b] == key);
    });
    return runs == 1 && same;
}

std::size_t RunPostings::memoryUse() const
{
    return (m_counts.capacity() + m_starts.capacity() + m_keys.capacity()) * sizeof(quint32) + m_gaps.capacity()
           + m_shared.capacity();
}
