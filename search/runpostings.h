#pragma once

#include "core/buildcancel.h"
#include "search/searchconditions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <vector>

class IndexTexts;
namespace icd {
class StoredIndexReader;
class StoredIndexWriter;
} // namespace icd

// Which rows hold each three-byte run of a name's text that starts on a
// character: a Chinese character is one such run, English text gives one
// at every letter. Runs are kept lower-cased in ASCII and hashed into
// buckets, about four for every distinct run of the column (so Chinese
// names, with a few thousand characters, take far fewer than English
// text); a bucket's rows are a list of varint gaps.
class RunPostings final {
public:
    RunPostings();

    void build(const IndexTexts &table, int column, const BuildCancelFlag &cancelled);
    // The same lists as build made them, written to and read from a stored
    // index; load throws icd::StoredIndexUnusable on lists of the wrong shape.
    void store(icd::StoredIndexWriter &writer) const;
    void load(icd::StoredIndexReader &reader);

    // Sets the rows of a bucket.
    void addRows(quint32 bucket, RowBits &bits) const;

    // The bucket with the shortest list among the runs a pattern's plain
    // pieces must contain; none when no piece is three bytes long.
    std::optional<quint32> rarestBucket(const QByteArray &pattern) const;

    // True when the rows of the bucket are exactly those whose text holds
    // the pattern's one run: "%" + one run + "%".
    bool listsExactly(const QByteArray &pattern, quint32 bucket) const;

    std::size_t memoryUse() const;

private:
    static constexpr int minBucketBits = 10;
    static constexpr int maxBucketBits = 16;
    // In a bucket's key: it holds more than one run.
    static constexpr quint32 sharedBucket = 1u << 31;

    template <typename Each>
    static void forEachRun(QByteArrayView text, Each each);
    quint32 bucketOf(quint32 run) const { return (run * 2654435761u) >> (32 - m_bucketBits); }
    quint32 buckets() const { return quint32(m_keys.size()); }
    bool isEmpty(quint32 bucket) const { return m_starts[bucket] == m_starts[bucket + 1]; }

    int m_bucketBits = minBucketBits;
    // The run of each bucket that holds one, with sharedBucket set when it
    // holds more than one.
    std::vector<quint32> m_keys;
    std::vector<quint32> m_starts; // one more than buckets: where each list starts, then the end
    std::vector<unsigned char> m_gaps;
};
