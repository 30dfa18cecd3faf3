// Reading a 50 MB serialized file of 100,000 small objects, every object in
// turn, beside one read of the whole file into memory ("vs_file_read": the
// time ratio, the target is at most 3); and the converting read of the same
// objects beside their stream read ("vs_stream_read", at most 4).
#include "Benchmarks/Runtime/Serialization/BenchObjectModel.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/FileCacherRead.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// Stored form is set by the order of the calls in Transfer: base-class data, two floats, an int, a
// bool, the sample array, the reference. The samples make up most of the bytes, so the 50 MB size
// follows from their count.
class BenchAsset : public NamedObject
{
    ORVEX_OBJECT_CLASS(BenchAsset, NamedObject, 900)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TRANSFER(m_Speed);
        TRANSFER(m_Weight);
        TRANSFER(m_Count);
        TRANSFER(m_Enabled);
        // The bool before this takes one byte, so the stream is padded here before the array
        // begins. Writer and readers run this same function and so agree on where the padding
        // lies.
        transfer.Align();
        TRANSFER(m_Samples);
        TRANSFER(m_Other);
    }
    float m_Speed = 0;
    float m_Weight = 0;
    int m_Count = 0;
    bool m_Enabled = false;
    dynamic_array<float> m_Samples{kMemDefault};
    PPtr<Object> m_Other;
};

// Runs during static initialisation, before main. The class list is handed over only once, in the
// first EnsureBenchObjectModel call, so a class added later would not be known to Produce.
const BenchClassRegistrar s_BenchAssetClass(ClassOf<BenchAsset>());

constexpr int kObjectCount = 100000;
// 112 floats are 448 bytes per object, which over 100,000 objects gives 44.8 MB; names, the other
// fields and the file's own tables add the rest.
constexpr int kSamplesPerObject = 112;

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Written once per run, with type trees, removed at exit.
struct BenchFile
{
    std::string path;
    size_t size = 0;

    BenchFile()
    {
        // Has to come first: Produce below needs the object model and the registered class.
        EnsureBenchObjectModel();
        char pattern[] = "/tmp/orvex-bench-serialized-XXXXXX";
        // mkstemp creates the file and writes the chosen name over the X's, which is why pattern
        // is a writable array. The descriptor is closed at once because the file is opened again
        // by name.
        const int descriptor = ::mkstemp(pattern);
        ::close(descriptor);
        path = pattern;
        SerializedFileWriter writer;
        std::vector<BenchAsset*> objects;
        for (int i = 0; i < kObjectCount; ++i)
        {
            BenchAsset* asset =
                static_cast<BenchAsset*>(Produce(BenchAsset::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
            asset->SetName(("asset number " + std::to_string(i)).c_str());
            asset->m_Speed = float(i);
            asset->m_Count = i;
            for (int s = 0; s < kSamplesPerObject; ++s)
                asset->m_Samples.push_back(float(s) * 0.5f);
            // Local IDs start at 1, so object i has ID i + 1 and the last one is 100,000.
            writer.AddObject(*asset, i + 1);
            objects.push_back(asset);
        }
        // Serialized to memory first, so that the exact byte count is at hand for the read buffer
        // and the throughput figure.
        dynamic_array<uint8_t> bytes;
        writer.Write(bytes);
        size = bytes.size();
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        GetPersistentManager()->ForgetFileReferences();
    }
    ~BenchFile() { ::unlink(path.c_str()); }
};

// The static is built on the first call, so both benchmarks share one file and its writing falls
// outside their timed spans.
BenchFile& File()
{
    static BenchFile file;
    return file;
}

// The buffer must already have the file's size, since fread takes its limit from it. Opening and
// closing are timed too, as they are for the view.
double ReadWholeFile(const std::string& path, std::vector<uint8_t>& buffer)
{
    const auto start = std::chrono::steady_clock::now();
    FILE* file = std::fopen(path.c_str(), "rb");
    const size_t read = std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(read);
    return Seconds(start);
}

void BM_ReadEveryObject(benchmark::State& state)
{
    BenchFile& bench = File();
    std::vector<uint8_t> buffer(bench.size);
    // One object takes every read, which keeps object creation out of the measured time.
    BenchAsset* target =
        static_cast<BenchAsset*>(Produce(BenchAsset::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    double readTime = 0, fileTime = 0;
    for (auto _ : state)
    {
        // The clock starts before the view exists, so opening the file and reading its tables
        // count towards the ratio.
        const auto start = std::chrono::steady_clock::now();
        SerializedFileView* view = new SerializedFileView;
        view->OpenForReading(bench.path.c_str(), nullptr, kSerializedFileBlockSize, 2, 0, 0, -1);
        for (const SerializedObjectEntry& entry : view->GetObjects())
            view->ReadObjectData(entry.localID, true, true, *target);
        view->ReleaseReference();
        const double seconds = Seconds(start);
        readTime += seconds;
        fileTime += ReadWholeFile(bench.path, buffer);
        // Only this value is reported as the iteration's time; the plain file read above affects
        // the counter alone.
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bench.size));
    // A ratio of sums over all iterations: 0.30 s of object reads against 0.12 s of file reads
    // gives 2.5. A zero denominator gives 0.
    state.counters["vs_file_read"] = fileTime > 0 ? readTime / fileTime : 0;
}

// Opens the view once, outside the clock, so the ratio compares only the per-object work of the
// two read paths.
void BM_ConvertingRead(benchmark::State& state)
{
    BenchFile& bench = File();
    BenchAsset* target =
        static_cast<BenchAsset*>(Produce(BenchAsset::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    SerializedFileView* view = new SerializedFileView;
    view->OpenForReading(bench.path.c_str(), nullptr, kSerializedFileBlockSize, 2, 0, 0, -1);
    const TypeTree& stored = *view->GetStoredTypes().at(BenchAsset::kClassID).tree;
    double convertTime = 0, streamTime = 0;
    TypeCheckedReadTransfer transfer(OptionFileReferences, kMemBaseObject);
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (const SerializedObjectEntry& entry : view->GetObjects())
        {
            // Each object needs the whole sequence: point the transfer at the stored type and the
            // object's byte range, start the cached reader on the same range, transfer, then end
            // the read. The transfer object itself is reused throughout.
            transfer.SetupRead(stored.Root(), entry.dataStart, entry.dataSize, OptionFileReferences, kMemBaseObject);
            transfer.GetCachedReader().InitRead(*view->GetCacheReader(), entry.dataStart, entry.dataSize);
            target->Reset();
            target->VirtualTransfer(transfer);
            transfer.GetCachedReader().EndRead();
        }
        const double seconds = Seconds(start);
        convertTime += seconds;
        state.SetIterationTime(seconds);
        // The clock restarts for the stream read of the same entries into the same target; this
        // part is not in the reported iteration time.
        start = std::chrono::steady_clock::now();
        for (const SerializedObjectEntry& entry : view->GetObjects())
            view->ReadObjectData(entry.localID, true, true, *target);
        streamTime += Seconds(start);
    }
    // Released only after the loop, which uses the view's object entries and cache reader in every
    // pass.
    view->ReleaseReference();
    state.counters["vs_stream_read"] = streamTime > 0 ? convertTime / streamTime : 0;
}
} // namespace

ORVEX_IMPLEMENT_TRANSFER(BenchAsset)

BENCHMARK(BM_ReadEveryObject)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertingRead)->UseManualTime()->Unit(benchmark::kMillisecond);
