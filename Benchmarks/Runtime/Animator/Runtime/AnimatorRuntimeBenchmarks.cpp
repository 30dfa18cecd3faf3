// The avatar block read from a stream beside a memcpy of its bytes, and the
// local-to-global pose conversion beside the same compositions in glm.
#include "Benchmarks/Runtime/Animator/Runtime/AnimatorBenchSupport.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Tools/SampleData/SampleAvatarBlock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

using namespace animrt;
using namespace animbench;

namespace
{
// Both benchmarks below take their avatar shape from here, so the stream read and the pose
// conversion work at the same size.
SampleAvatarShape Humanoid200()
{
    SampleAvatarShape shape;
    shape.nodeCount = 200;
    shape.humanoid = true;
    return shape;
}

// Writes one avatar to bytes up front, then in each iteration times a full read into a fresh owner
// and, separately, a memcpy of those bytes. Only the read is reported as the iteration's time; the
// copy feeds the vs_memcpy ratio.
void BM_AvatarConstantStreamRead(benchmark::State& state)
{
    InitializeAnimatorRuntime();
    AvatarBlockOwner written;
    MakeSampleAvatarBlock(written, Humanoid200());
    const std::vector<uint8_t> writtenBytes = WriteAvatarBlock(written);
    dynamic_array<uint8_t> bytes;
    bytes.assign(writtenBytes.data(), writtenBytes.data() + writtenBytes.size());
    // Sized once here so that the timed memcpy pays for no allocation.
    std::vector<uint8_t> copy(bytes.size());
    double readTime = 0, copyTime = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        {
            // The owner, reader and transfer end with this inner scope, before the clock is read,
            // so the work of their destructors counts as part of the read.
            AvatarBlockOwner read;
            MemoryCacheReader source(bytes);
            StreamReadTransfer transfer(0);
            transfer.GetCachedReader().InitRead(source, 0, bytes.size());
            read.Transfer(transfer);
            transfer.GetCachedReader().EndRead();
            // SkipWithError marks the run as failed but does not leave the function, so the rest
            // of this iteration still executes.
            if (!read.lastReadAccepted)
                state.SkipWithError("refused");
            benchmark::DoNotOptimize(read.m_Avatar);
        }
        const double seconds = Seconds(start);
        readTime += seconds;
        state.SetIterationTime(seconds);
        start = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        // Nothing reads the copy afterwards; without these two barriers the compiler could drop
        // the memcpy altogether.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        copyTime += Seconds(start);
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["vs_memcpy"] = copyTime > 0 ? readTime / copyTime : 0;
}
// Manual time makes the library use the values given to SetIterationTime, which keeps the
// reference work out of the reported time.
BENCHMARK(BM_AvatarConstantStreamRead)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SkeletonPoseLocalToGlobal(benchmark::State& state)
{
    KinetraAllocator allocator(kMemAnimation);
    AvatarConstant* constant = BuildSampleAvatarConstant(allocator, Humanoid200());
    const Skeleton& skeleton = *constant->m_AvatarSkeleton;
    const xform* local = constant->m_AvatarSkeletonPose->m_X.Get();
    std::vector<xform> global(skeleton.m_Count);
#if ORVEX_BENCH_GLM
    std::vector<int32_t> parents(skeleton.m_Count);
    std::vector<GlmTransform> glmLocal(skeleton.m_Count), glmGlobal(skeleton.m_Count);
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        parents[i] = skeleton.m_Node[i].m_ParentId;
        // glm's quaternion constructor takes w first, so w is passed ahead of x, y and z.
        glmLocal[i] = {glm::vec3(local[i].t.x, local[i].t.y, local[i].t.z),
                       glm::quat(local[i].q.w, local[i].q.x, local[i].q.y, local[i].q.z),
                       glm::vec3(local[i].s.x, local[i].s.y, local[i].s.z)};
    }
#endif
    double engineTime = 0, referenceTime = 0;
    // Several conversions per clock reading spread the cost of the clock itself.
    constexpr int kRounds = 10;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round)
        {
            SkeletonPoseLocalToGlobal(skeleton, local, global.data());
            benchmark::DoNotOptimize(global.data());
            benchmark::ClobberMemory();
        }
        const double seconds = Seconds(start);
        engineTime += seconds;
        state.SetIterationTime(seconds);
#if ORVEX_BENCH_GLM
        start = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round)
        {
            GlmLocalToGlobal(parents.data(), glmLocal.data(), glmGlobal.data(), glmGlobal.size());
            benchmark::DoNotOptimize(glmGlobal.data());
            benchmark::ClobberMemory();
        }
        referenceTime += Seconds(start);
#endif
    }
    // Total seconds become microseconds per single conversion: 0.002 s over 100 iterations of 10
    // rounds is 2.
    state.counters["us_per_conversion"] =
        state.iterations() > 0 ? engineTime * 1e6 / double(state.iterations() * kRounds) : 0;
    // Without the glm build referenceTime stays 0, and the counter then reads 0, meaning no
    // comparison was made.
    state.counters["vs_glm"] = referenceTime > 0 ? engineTime / referenceTime : 0;
    // skeleton and local refer into this block, so it goes last, through the allocator that built
    // it.
    DestroyAvatarConstant(constant, allocator);
}
BENCHMARK(BM_SkeletonPoseLocalToGlobal)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
