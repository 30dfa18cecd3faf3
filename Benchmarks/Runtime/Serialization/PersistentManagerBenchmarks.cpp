// Loading a whole file of 100,000 small objects through the persistent
// manager (produce, read, wake on the loading side, then integrate),
// beside producing the same objects and stream-reading each from a memory
// buffer ("vs_produce_and_read": the time ratio, the target is at most 2;
// "integrate_share": the part of the load spent integrating).
//
// Figures (medians of 5 repetitions; only ratios within one session
// compare): quiet machine before this round 2.55 (runs 2.52-2.58,
// integrate share 0.28). Old and new binaries taking turns, three pairs at
// load 5-6: vs_produce_and_read 2.31, 2.48, 2.44 before; 1.73, 1.79, 1.76
// after (runs 1.65-1.81; 0.72 of it); integrate share 0.28-0.30 before,
// 0.31-0.34 after. At load 9-12: 2.32-2.56 before, 1.80-1.83 after.
//
// What changed (profile of both threads): the read thread freed its batch
// and queue arrays after every batch and allocated them again, so it took
// the heap's lock while the loading thread allocated each object; the
// loader then slept in the lock and paid a futex wake on unlocking (about
// 0.15 of the load). Pending entries keep their object's class ID, so
// integration sorts them into wake queues without a cache miss per object,
// and a file block locked again for the next object comes straight from its
// slot. What is left that the reference does not do: integration's
// registration and waking (a cache miss per instance-ID map bucket,
// prefetched but still waited on at the prefetch: a third of the load),
// the file's object table (a twentieth), the pending table and its lock (a
// tenth; holding the lock over the whole load instead saves only 0.015:
// the locked instructions wait for the object stores before them, and the
// next lock, the heap's, would wait instead) and the per-object read set-up.
// On a loaded machine the read thread is sometimes off its processor when
// the next block is due and the loader reads that block itself.
#include "Benchmarks/Runtime/Serialization/BenchObjectModel.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/ObjectBuffers.h"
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
