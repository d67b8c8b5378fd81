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
// buckets; a bucket's rows are a list of varint gaps.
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

    // The bucket with the fewest rows among the runs a pattern's plain
    // pieces must contain; none when no piece is three bytes long.
    std::optional<quint32> rarestBucket(const QByteArray &pattern) const;

    // True when the rows of the bucket are exactly those whose text holds
    // the pattern's one run: "%" + one run + "%".
    bool listsExactly(const QByteArray &pattern, quint32 bucket) const;

    std::size_t memoryUse() const;

private:
    static constexpr int bucketBits = 16;
    static constexpr quint32 buckets = 1u << bucketBits;

    template <typename Each>
    static void forEachRun(QByteArrayView text, Each each);

    std::vector<quint32> m_counts;
    std::vector<quint32> m_keys;  // the run of a bucket that holds one run only
    std::vector<unsigned char> m_shared; // buckets that hold more than one run
    std::vector<quint32> m_starts;
    std::vector<unsigned char> m_gaps;
};
