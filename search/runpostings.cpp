/*
 * Builds and queries, for one text column, a table of row lists keyed by hashed three-byte runs.
 * build walks all rows three times: first to count distinct runs and size the bucket table, then
 * to count each bucket's bytes, then to write each list as varint row gaps into one shared byte
 * array. store and load move the three vectors; load rejects vectors of the wrong shape. At query
 * time, rarestBucket picks the shortest list a pattern needs, addRows decodes a list into row
 * bits, and listsExactly tells whether a list answers a "%run%" pattern without checking each
 * row's text.
 */
#include "search/runpostings.h"

#include "core/storedindex.h"
#include "db/indextexts.h"
#include "search/nocasetext.h"

#include <QList>
#include <algorithm>

namespace {

// With 4096, StopIfCancelled runs at rows 0, 4096, 8192 and so on in each pass.
constexpr qsizetype rowsBetweenChecks = 4096;

int gapSize(quint32 gap)
{
    // These are the byte counts of the 7-bit varint write. For example, gap 100 takes 1 byte, 200
    // takes 2 and 20000 takes 3.
    return gap < 0x80 ? 1 : gap < 0x4000 ? 2 : gap < 0x200000 ? 3 : 4;
}

} // namespace

// Starts at the smallest table, 1024 zero keys and 1025 zero starts. Every bucket is then empty,
// and queries before build or load find no rows.
RunPostings::RunPostings()
    : m_keys(1u << minBucketBits, 0)
    , m_starts((1u << minBucketBits) + 1, 0)
{
}

template <typename Each>
void RunPostings::forEachRun(QByteArrayView text, Each each)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    // Text shorter than three bytes yields no run.
    for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so runs start only where a
        // character starts.
        if ((bytes[i] & 0xC0) == 0x80)
            continue; // inside a character
        // The first byte lands in the low 8 bits; "Abc" packs to 0x636261 after lower-casing.
        each(NoCaseLower(bytes[i]) | quint32(NoCaseLower(bytes[i + 1])) << 8 | quint32(NoCaseLower(bytes[i + 2])) << 16);
    }
}

void RunPostings::build(const IndexTexts &table, int column, const BuildCancelFlag &cancelled)
{
    const qsizetype rows = table.rows();
    // About four buckets for every distinct run keeps runs sharing a bucket
    // rare, without a table of buckets sized for runs the column lacks.
    std::vector<bool> seen(std::size_t(1) << 24, false);
    quint64 distinct = 0;
    for (qsizetype row = 0; row < rows; ++row) {
        if (row % rowsBetweenChecks == 0)
            StopIfCancelled(cancelled);
        forEachRun(table.cell(row, column), [&](quint32 run) {
            if (!seen[run]) {
                seen[run] = true;
                ++distinct;
            }
        });
    }
    // The swap frees the seen-table's memory before the lists are allocated.
    std::vector<bool>().swap(seen);
    m_bucketBits = minBucketBits;
    // Example: 3000 distinct runs need at least 12000 buckets. 2^13 is too few, so the loop stops
    // at 14 bits, which gives 16384 buckets. The loop never goes past 16 bits.
    while (m_bucketBits < maxBucketBits && (quint64(1) << m_bucketBits) < distinct * 4)
        ++m_bucketBits;
    const quint32 count = 1u << m_bucketBits;
    m_keys.assign(count, 0);
    std::vector<quint32> last(count, 0); // row + 1 of the last row listed
    std::vector<quint32> sizes(count, 0);
    for (qsizetype row = 0; row < rows; ++row) {
        if (row % rowsBetweenChecks == 0)
            StopIfCancelled(cancelled);
        forEachRun(table.cell(row, column), [&](quint32 run) {
            const quint32 bucket = bucketOf(run);
            // The first run to land in an empty bucket becomes its key. Any different run later
            // marks the bucket shared.
            if (sizes[bucket] == 0)
                m_keys[bucket] = run;
            else if ((m_keys[bucket] & ~sharedBucket) != run)
                m_keys[bucket] |= sharedBucket;
            // The last array holds row + 1, so 0 means no row yet. A row is listed once even when
            // several of its runs fall in the bucket.
            if (last[bucket] == quint32(row + 1))
                return;
            // The first gap is row + 1 itself. Rows 0 and 5 give gaps 1 and 5.
            sizes[bucket] += quint32(gapSize(quint32(row + 1) - last[bucket]));
            last[bucket] = quint32(row + 1);
        });
    }
    // These are prefix sums: starts[b] is where bucket b's bytes begin, and starts[count] is the
    // total.
    m_starts.assign(count + 1, 0);
    for (quint32 b = 0; b < count; ++b)
        m_starts[b + 1] = m_starts[b] + sizes[b];
    m_gaps.resize(m_starts[count]);
    // at holds each bucket's write cursor.
    std::vector<quint32> at(m_starts.begin(), m_starts.end() - 1);
    // The last array is cleared so the third pass computes the same gaps as the second, this time
    // writing them.
    std::fill(last.begin(), last.end(), 0);
    for (qsizetype row = 0; row < rows; ++row) {
        if (row % rowsBetweenChecks == 0)
            StopIfCancelled(cancelled);
        forEachRun(table.cell(row, column), [&](quint32 run) {
            const quint32 bucket = bucketOf(run);
            if (last[bucket] == quint32(row + 1))
                return;
            quint32 gap = quint32(row + 1) - last[bucket];
            last[bucket] = quint32(row + 1);
            // The low 7 bits go first, with the high bit set on every byte but the last. Gap 300
            // is written as 0xAC, 0x02.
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
    writer.add(m_keys);
    writer.add(m_starts);
    writer.add(m_gaps);
}

void RunPostings::load(icd::StoredIndexReader &reader)
{
    reader.read(m_keys);
    reader.read(m_starts);
    reader.read(m_gaps);
    const std::size_t count = m_keys.size();
    int bits = minBucketBits;
    while (bits < maxBucketBits && (std::size_t(1) << bits) < count)
        ++bits;
    // The key count must be a power of two from 2^10 to 2^16. The starts must run from 0 up to the
    // gap byte count without falling, so every list lies inside m_gaps.
    if (count != (std::size_t(1) << bits) || m_starts.size() != count + 1 || m_starts.front() != 0
        || m_starts.back() != m_gaps.size() || !std::is_sorted(m_starts.begin(), m_starts.end()))
        throw icd::StoredIndexUnusable{};
    m_bucketBits = bits;
}

void RunPostings::addRows(quint32 bucket, RowBits &bits) const
{
    // The bits vector must already cover every row of the table.
    quint32 row = 0; // + 1
    for (quint32 i = m_starts[bucket]; i < m_starts[bucket + 1];) {
        quint32 gap = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned char byte = m_gaps[i++];
            gap |= quint32(byte & 0x7F) << shift;
            if (byte < 0x80)
                break;
        }
        // Summing the decoded gaps rebuilds row + 1. Gaps 1, 5 set rows 0 and 5.
        row += gap;
        bits[(row - 1) >> 6] |= quint64(1) << ((row - 1) & 63);
    }
}

std::optional<quint32> RunPostings::rarestBucket(const QByteArray &pattern) const
{
    std::optional<quint32> best;
    // A list's length in bytes stands in for how many rows it holds.
    const auto length = [&](quint32 bucket) { return m_starts[bucket + 1] - m_starts[bucket]; };
    // Splitting on % and _ keeps only literal stretches, so no run crosses a wildcard. With equal
    // lengths, the first bucket found is kept.
    for (const QByteArray &piece : pattern.split('%')) {
        for (const QByteArray &plain : piece.split('_')) {
            forEachRun(plain, [&](quint32 run) {
                const quint32 bucket = bucketOf(run);
                if (!best || length(bucket) < length(*best))
                    best = bucket;
            });
        }
    }
    return best;
}

bool RunPostings::listsExactly(const QByteArray &pattern, quint32 bucket) const
{
    // Only a five-byte "%xyz%" can qualify, and only against a bucket that holds a single run.
    if ((m_keys[bucket] & sharedBucket) || pattern.size() != 5 || !pattern.startsWith('%') || !pattern.endsWith('%'))
        return false;
    const QByteArray run = pattern.mid(1, 3);
    if (run.contains('%') || run.contains('_') || !run.isValidUtf8())
        return false;
    int runs = 0;
    bool same = false;
    forEachRun(run, [&](quint32 key) {
        ++runs;
        const quint32 b = bucketOf(key);
        // An empty bucket also counts as exact. A bucket keyed by the run counts too. For example,
        // "%左%" has the three UTF-8 bytes of 左 as its run.
        same = b == bucket && (isEmpty(b) || m_keys[b] == key);
    });
    return runs == 1 && same;
}

std::size_t RunPostings::memoryUse() const
{
    // Counts capacity, so memory reserved but unused is included.
    return (m_starts.capacity() + m_keys.capacity()) * sizeof(quint32) + m_gaps.capacity();
}
