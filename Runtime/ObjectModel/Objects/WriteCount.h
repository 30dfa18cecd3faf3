#pragma once
// A count that moves on after every write of what it watches: a reader may
// keep what it found until the count moves. Read and moved from any thread.
#include <atomic>
#include <cstdint>

struct WriteCount
{
    uint32_t Get() const { return value.load(std::memory_order_acquire); }
    void Note() { value.fetch_add(1, std::memory_order_release); }

    std::atomic<uint32_t> value{0};
};
