// SpookyHash over 64 KiB timed in the same iteration as copying those bytes;
// ratio = hash_ns / memcpy_ns. The block loop's dependency chain bounds the
// hash near 4 bytes per cycle while a cached 64 KiB copy runs at cache
// bandwidth, so the ratio stays near 4 on current x86-64 machines.
#include "Runtime/ObjectModel/Maths/SpookyHash.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{
void BM_SpookyHash64KiB(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    std::vector<unsigned char> source(64 * 1024), target(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = (unsigned char)(i * 131 + 7);
    double hashing = 0, copying = 0;
    for (auto _ : state)
    {
        std::uint64_t h1 = 1, h2 = 2;
        const auto t0 = Clock::now();
        SpookyHash::Hash128(source.data(), source.size(), h1, h2);
        benchmark::DoNotOptimize(h1);
        const auto t1 = Clock::now();
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        hashing += std::chrono::duration<double>(t1 - t0).count();
        copying += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["hash_ns"] = hashing * 1e9 / n;
    state.counters["memcpy_ns"] = copying * 1e9 / n;
    state.counters["ratio"] = hashing / copying;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.size()));
}
BENCHMARK(BM_SpookyHash64KiB);
} // namespace
