// Crc32::Compute over 64 MiB beside zlib's crc32 over the same bytes.
#include "Game/Services/Core/Crc32.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <zlib.h>

#include <random>

namespace
{

// 64 << 20 is 67,108,864, which still fits the signed 32-bit length given to the script array.
constexpr int32_t kBytes = 64 << 20;

void EnsureRuntime()
{
    static const bool s_Ready = []
    {
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("ServicesBenchmarks");
        return true;
    }();
    (void)s_Ready;
}

// One array for both: the collector keeps it, the static keeps it reachable.
System::Array<uint8_t>* Data()
{
    // Allocates from the runtime, so EnsureRuntime must come first, as in both benchmarks. The
    // fixed seed gives the same bytes in every process; each byte is the low eight bits of one
    // draw.
    static System::Array<uint8_t>* s_Data = []
    {
        auto* data = System::Array<uint8_t>::New(kBytes);
        std::mt19937 random(64);
        for (uint8_t& b : *data)
            b = static_cast<uint8_t>(random());
        return data;
    }();
    return s_Data;
}

void Crc32_Compute64MiB(benchmark::State& state)
{
    EnsureRuntime();
    System::Array<uint8_t>* data = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(Dravik::Crc32::Compute(data));
    // Widened before multiplying: 32 iterations of 64 MiB already make 2^31, one more than a
    // signed 32-bit value can hold.
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(Crc32_Compute64MiB)->Unit(benchmark::kMillisecond);

void Crc32_Zlib64MiB(benchmark::State& state)
{
    EnsureRuntime();
    System::Array<uint8_t>* data = Data();
    // Starts from zlib's initial value 0 and covers the whole array in one call, reading the
    // script array's storage without a copy.
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, &(*data)[0], static_cast<uInt>(kBytes)));
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(Crc32_Zlib64MiB)->Unit(benchmark::kMillisecond);

} // namespace
