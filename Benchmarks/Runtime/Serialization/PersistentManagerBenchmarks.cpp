// Loading a whole file of 100,000 small objects through the persistent
// manager (produce, read, wake on the loading side, then integrate),
// beside producing the same objects and stream-reading each from a memory
// buffer ("vs_produce_and_read": the time ratio, the target is at most 2;
// "integrate_share": the part of the load spent integrating).
//
// Figures (medians of 5 repetitions; the machine was shared and loaded, so
// only ratios within one session compare): quiet machine before this
// round 2.07 (runs 2.02-2.25, integrate share 0.34). Old and new binaries
// taking turns, five pairs at load 16-19: vs_produce_and_read 1.20-1.31
// before, 1.00-1.04 after (0.83 of it); integrate share 0.45-0.49 before,
// 0.34-0.39 after. At load 10, old and new mechanisms switched within one
// binary: 1.86-2.04 before, 1.45-1.59 after. Scaled, the quiet figure
// should come to about 1.7.
//
// Where the engine's time goes now (profile): a quarter producing the
// objects, a sixth reading them from the file (a third of that the block
// reads), a fifth entering them in the instance-ID map and a tenth waking
// them (both fetch the buckets and objects of the items ahead: the map's
// own prefetch call is deleted by the compiler, see the map's end block),
// a tenth in the pending table and its lock (now one hold per object), a
// twentieth reading the file's object table. What bounds the rest is the
// map's insert (a cache miss per bucket, on both sides: the reference
// spends two thirds of its time there) and the block reads.
#include "Benchmarks/Runtime/Serialization/BenchObjectModel.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
class SmallAsset : public Object
{
    ORVEX_OBJECT_CLASS(SmallAsset, Object, 901)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TRANSFER(m_X);
        TRANSFER(m_Y);
        TRANSFER(m_Z);
        TRANSFER(m_Count);
        TRANSFER(m_Other);
    }
    float m_X = 0, m_Y = 0, m_Z = 0;
    int m_Count = 0;
    PPtr<Object> m_Other;
};

const BenchClassRegistrar s_SmallAssetClass(ClassOf<SmallAsset>());

constexpr int kObjectCount = 100000;

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct SmallFile
{
    std::string path;
    dynamic_array<uint8_t> objectBytes{kMemSerialization};

    SmallFile()
    {
        EnsureBenchObjectModel();
        char pattern[] = "/tmp/orvex-bench-persistent-XXXXXX";
        ::close(::mkstemp(pattern));
        path = pattern;
        SerializedFileWriter writer;
        std::vector<SmallAsset*> objects;
        for (int i = 0; i < kObjectCount; ++i)
        {
            SmallAsset* asset =
                static_cast<SmallAsset*>(Produce(SmallAsset::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
            asset->m_X = float(i);
            asset->m_Count = i;
            if (!objects.empty())
                asset->m_Other = objects.back();
            writer.AddObject(*asset, i + 1);
            objects.push_back(asset);
        }
        writer.WriteToFile(path.c_str());
        WriteObjectToBuffer(*objects[kObjectCount / 2], objectBytes, 0);
        ObjectCreationLock lock;
        for (SmallAsset* asset : objects)
            DestroyObjectLocked(asset);
        GetPersistentManager()->ForgetFileReferences();
    }
    ~SmallFile() { ::unlink(path.c_str()); }
};

SmallFile& File()
{
    static SmallFile file;
    return file;
}

void DestroyLoaded(const dynamic_array<int>& ids)
{
    ObjectCreationLock lock;
    for (int id : ids)
        DestroyObjectLocked(FindLiveObject(id));
}

void BM_LoadFileObjects(benchmark::State& state)
{
    SmallFile& bench = File();
    PersistentManager& manager = *GetPersistentManager();
    double loadTime = 0, referenceTime = 0, integrateShare = 0;
    dynamic_array<int> ids(kMemSerialization);
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        ProgressTally progress;
        manager.LoadFileObjects(bench.path, nullptr, ids, -1, true, progress);
        integrateShare += Seconds(start);
        manager.IntegratePendingObjects();
        const double seconds = Seconds(start);
        loadTime += seconds;
        state.SetIterationTime(seconds);
        DestroyLoaded(ids);
        manager.CloseFile(bench.path, true);

        // The same objects produced and stream-read from memory.
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kObjectCount; ++i)
        {
            Object* object = Produce(SmallAsset::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked);
            ReadObjectFromBuffer(*object, bench.objectBytes, 0);
            ids[i] = object->GetInstanceID();
        }
        referenceTime += Seconds(start);
        DestroyLoaded(ids);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
    state.counters["integrate_share"] = loadTime > 0 ? 1.0 - integrateShare / loadTime : 0;
    state.counters["vs_produce_and_read"] = referenceTime > 0 ? loadTime / referenceTime : 0;
}
} // namespace

ORVEX_IMPLEMENT_TRANSFER(SmallAsset)

BENCHMARK(BM_LoadFileObjects)->UseManualTime()->Unit(benchmark::kMillisecond);
