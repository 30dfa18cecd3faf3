// The controller block's stream read (with the load-time index checks)
// beside a plain copy of its stored bytes.
#include "AnimatorBenchSupport.h"
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Animator/Runtime/ControllerConstant.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Tools/SampleData/SampleControllerBlock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

using namespace animrt;
using namespace animbench;

namespace
{
// Writes a controller of 40 states and 8 clips to bytes once, then times reading and validating it
// against copying the same bytes. The vectors and the written block are prepared outside the loop
// and do not count.
void BM_ControllerConstantStreamRead(benchmark::State& state)
{
    InitializeAnimatorRuntime();
    ControllerBlockOwner written;
    SampleControllerShape shape;
    shape.stateCount = 40;
    shape.clipCount = 8;
    shape.blendTree = true;
    MakeSampleControllerBlock(written, shape);
    const std::vector<uint8_t> writtenBytes = WriteControllerBlock(written);
    dynamic_array<uint8_t> bytes;
    bytes.assign(writtenBytes.data(), writtenBytes.data() + writtenBytes.size());
    std::vector<uint8_t> copy(bytes.size());
    double readTime = 0, copyTime = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        {
            // A new owner per iteration, so no read starts from an already filled block. Its
            // destruction at the closing brace is timed too.
            ControllerBlockOwner read;
            MemoryCacheReader source(bytes);
            StreamReadTransfer transfer(0);
            transfer.GetCachedReader().InitRead(source, 0, bytes.size());
            read.Transfer(transfer);
            transfer.GetCachedReader().EndRead();
            // Order matters: the accepted flag and the null test come before the dereference.
            // Validation sits inside the timed span and gets the clip count the block was made
            // with, 8.
            if (!read.lastReadAccepted || read.m_Controller == nullptr ||
                !ValidateControllerConstant(*read.m_Controller, shape.clipCount, nullptr, &read.lastReadChecks))
                state.SkipWithError("refused");
            benchmark::DoNotOptimize(read.m_Controller);
        }
        const double seconds = Seconds(start);
        readTime += seconds;
        state.SetIterationTime(seconds);
        start = std::chrono::steady_clock::now();
        // The reference runs after SetIterationTime, so it affects only the ratio.
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        copyTime += Seconds(start);
    }
    state.counters["bytes"] = double(bytes.size());
    // 60 us of reading against 20 us of copying gives 3; a copy time of zero gives 0 instead of a
    // division by zero.
    state.counters["vs_memcpy"] = copyTime > 0 ? readTime / copyTime : 0;
}
BENCHMARK(BM_ControllerConstantStreamRead)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
