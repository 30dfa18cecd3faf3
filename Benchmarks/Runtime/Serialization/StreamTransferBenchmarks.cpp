// Stream-write and stream-read throughput of a mixed object (floats,
// strings, arrays of 1,000 elements) beside a plain memcpy of the same
// bytes. Each iteration times the transfer and the copy back to back; the
// counter "vs_memcpy" is the time ratio (1 would be as fast as memcpy).
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/Serialization/MemoryCaches.h"
#include "Runtime/Serialization/SerializeTraitsSTL.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"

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
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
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
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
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

void Write(MixedObject& object, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    object.Transfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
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
template <class Body>
void MeasureAgainstMemcpy(benchmark::State& state, const dynamic_array<uint8_t>& bytes, Body body)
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

void BM_StreamWrite(benchmark::State& state)
{
    MixedObject object = MakeObject();
    dynamic_array<uint8_t> bytes;
    Write(object, bytes);
    MeasureAgainstMemcpy(state, bytes, [&] {
        Write(object, bytes);
        benchmark::DoNotOptimize(bytes.data());
    });
}

void BM_StreamRead(benchmark::State& state)
{
    MixedObject object = MakeObject();
    dynamic_array<uint8_t> bytes;
    Write(object, bytes);
    MixedObject target;
    MeasureAgainstMemcpy(state, bytes, [&] {
        MemoryCacheReader source(bytes);
        StreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        target.Transfer(transfer);
        transfer.GetCachedReader().EndRead();
        benchmark::DoNotOptimize(target.m_Curve.data());
    });
}
} // namespace

BENCHMARK(BM_StreamWrite)->UseManualTime();
BENCHMARK(BM_StreamRead)->UseManualTime();
