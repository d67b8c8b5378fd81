#pragma once

#include <atomic>

// Stops a long build from another thread: the build looks at the flag now
// and then (the code index between tables and every few thousand rows) and
// gives up by throwing BuildCancelled.
using BuildCancelFlag = std::atomic<bool>;

struct BuildCancelled {};

inline void StopIfCancelled(const BuildCancelFlag &cancelled)
{
    if (cancelled.load(std::memory_order_relaxed))
        throw BuildCancelled{};
}
