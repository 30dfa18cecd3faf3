// Stream-write and stream-read throughput beside a plain memcpy of the same
// bytes: a mixed object (floats, strings, arrays of 1,000 elements), an
// array of numbers and an array of fixed-layout structures. Each iteration
// times the transfer and the copy back to back; the counter "vs_memcpy" is
// the time ratio (1 would be as fast as memcpy). The engine is brought up
// as the player brings it up, so arrays come from the memory manager's own
// allocators, not its fallback heap. Reads go into the same target each
// iteration (a reload: strings and arrays already have their lengths).
//
// Figures (vs_memcpy, median of 5; quiet machine = main at the start of the
// round; before/after = one loaded machine, same run each):
//                           quiet       before      after
//   Mixed write             4.75        4.54        4.64
//   Mixed read              9.14        8.79        5.05 (target within 6x)
//   FloatArray write/read   1.16-1.41   1.45/1.14   1.40/1.04
//   StructArray write/read  1.16-1.41   1.42/1.17   1.39/0.99
// The Mixed read went from about 6.7 to 3.5 us: the memory reader's block
// now runs to the array's end (no block edges every 256 bytes, no lock
// calls, arrays copied in one piece), and the string loop steps with an add
// and a mask. What is left is the 1,000 strings, about 2.3 ns each: each
// string's position depends on the length read before it, so the loop is
// bound by a load and two ALU steps per string, not by the copying.
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace
{
struct Keyframe
{
    float time = 0;
    float value = 0;
    float inSlope = 0;
    float outSlope = 0;
    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr bool kStoredAsMemory = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(time);
        TRANSFER(value);
        TRANSFER(inSlope);
        TRANSFER(outSlope);
    }
};

struct MixedObject
{
    EngineString m_Name;
    float m_Speed = 0;
    float m_Weight = 0;
    bool m_Enabled = false;
    dynamic_array<float> m_Samples;
    dynamic_array<int> m_Indices;
    dynamic_array<Keyframe> m_Curve;
    std::vector<EngineString> m_Labels;
    static const char* GetTypeString() { return "MixedObject"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Name);
        TRANSFER(m_Speed);
        TRANSFER(m_Weight);
        TRANSFER(m_Enabled);
        transfer.Align();
        TRANSFER(m_Samples);
        TRANSFER(m_Indices);
        TRANSFER(m_Curve);
        TRANSFER(m_Labels);
    }
};

MixedObject MakeObject()
{
    MixedObject object;
    object.m_Name = "a mixed object of the benchmark";
    object.m_Speed = 3.5f;
    object.m_Weight = 0.25f;
    object.m_Enabled = true;
    for (int i = 0; i < 1000; ++i)
    {
        object.m_Samples.push_back(float(i) * 0.5f);
        object.m_Indices.push_back(i * 7);
        object.m_Curve.push_back(Keyframe{float(i), float(i) * 2, 0.5f, -0.5f});
        object.m_Labels.push_back(i % 2 ? "odd label" : "an even label");
    }
    return object;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void StartEngine(const benchmark::State&)
{
    RuntimeInitialize();
    BringUpObjectModel();
}

void StopEngine(const benchmark::State&)
{
    TearDownObjectModel();
    RuntimeCleanup();
}

template <class T> void Write(T& object, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    object.Transfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
}

template <class T> void Read(T& object, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    StreamReadTransfer transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    object.Transfer(transfer);
    transfer.GetCachedReader().EndRead();
}

double CopySeconds(const dynamic_array<uint8_t>& from, dynamic_array<uint8_t>& to)
{
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    return Seconds(start);
}

// Times body once per iteration, with a memcpy of the same bytes beside it.
template <class Body> void MeasureAgainstMemcpy(benchmark::State& state, const dynamic_array<uint8_t>& bytes, Body body)
{
    dynamic_array<uint8_t> copy;
    copy.resize_uninitialized(bytes.size());
    double transferTime = 0, copyTime = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        body();
        const double seconds = Seconds(start);
        transferTime += seconds;
        copyTime += CopySeconds(bytes, copy);
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["bytes"] = double(bytes.size());
    state.counters["vs_memcpy"] = copyTime > 0 ? transferTime / copyTime : 0;
}

// 40,000 bytes of floats in one array.
struct FloatArray
{
    dynamic_array<float> m_Values;
    static const char* GetTypeString() { return "FloatArray"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Values); }
};

FloatArray MakeFloats()
{
    FloatArray floats;
    for (int i = 0; i < 10000; ++i)
        floats.m_Values.push_back(float(i) * 0.25f);
    return floats;
}

// 40,000 bytes of 16-byte structures in one array.
struct CurveArray
{
    dynamic_array<Keyframe> m_Keys;
    static const char* GetTypeString() { return "CurveArray"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Keys); }
};

CurveArray MakeCurve()
{
    CurveArray curve;
    for (int i = 0; i < 2500; ++i)
        curve.m_Keys.push_back(Keyframe{float(i), float(i) * 2, 0.5f, -0.5f});
    return curve;
}

template <class T, T (*Make)()> void BM_Write(benchmark::State& state)
{
    T object = Make();
    dynamic_array<uint8_t> bytes;
    Write(object, bytes);
    MeasureAgainstMemcpy(state, bytes,
                         [&]
                         {
                             Write(object, bytes);
                             benchmark::DoNotOptimize(bytes.data());
                         });
}

template <class T, T (*Make)()> void BM_Read(benchmark::State& state)
{
    T object = Make();
    dynamic_array<uint8_t> bytes;
    Write(object, bytes);
    T target;
    MeasureAgainstMemcpy(state, bytes,
                         [&]
                         {
                             Read(target, bytes);
                             benchmark::DoNotOptimize(&target);
                         });
}
} // namespace

BENCHMARK(BM_Write<MixedObject, MakeObject>)
    ->Name("BM_StreamWrite/Mixed")
    ->UseManualTime()
    ->Setup(StartEngine)
    ->Teardown(StopEngine);
BENCHMARK(BM_Read<MixedObject, MakeObject>)
    ->Name("BM_StreamRead/Mixed")
    ->UseManualTime()
    ->Setup(StartEngine)
    ->Teardown(StopEngine);
BENCHMARK(BM_Write<FloatArray, MakeFloats>)
    ->Name("BM_StreamWrite/FloatArray")
    ->UseManualTime()
    ->Setup(StartEngine)
    ->Teardown(StopEngine);
BENCHMARK(BM_Read<FloatArray, MakeFloats>)
    ->Name("BM_StreamRead/FloatArray")
    ->UseManualTime()
    ->Setup(StartEngine)
    ->Teardown(StopEngine);
BENCHMARK(BM_Write<CurveArray, MakeCurve>)
    ->Name("BM_StreamWrite/StructArray")
    ->UseManualTime()
    ->Setup(StartEngine)
    ->Teardown(StopEngine);
BENCHMARK(BM_Read<CurveArray, MakeCurve>)
    ->Name("BM_StreamRead/StructArray")
    ->UseManualTime()
    ->Setup(StartEngine)
    ->Teardown(StopEngine);
