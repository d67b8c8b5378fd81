#pragma once

#include <atomic>

// Stops a build of the code index from another thread: the build looks at
// the flag between tables and every few thousand rows, and gives up by
// throwing IndexBuildCancelled.
using BuildCancelFlag = std::atomic<bool>;

struct IndexBuildCancelled {};

inline void StopIfCancelled(const BuildCancelFlag &cancelled)
{
    if (cancelled.load(std::memory_order_relaxed))
        throw IndexBuildCancelled{};
}
