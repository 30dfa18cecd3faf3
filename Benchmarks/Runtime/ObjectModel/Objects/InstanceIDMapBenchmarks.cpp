// Objects made and destroyed through the instance-ID map, N at a time
// (N = 10,000, 100,000 and 1,000,000), with the main thread attached as the
// player attaches it. Each iteration times:
//   objects_ns  N small objects produced (taking run-time instance IDs),
//               then all destroyed, per object; produce_ns and destroy_ns
//               are its two halves;
//   map_ns      the same N IDs inserted into and erased from an instance-ID
//               map of the engine's size, per ID;
//   library_ns  the reference: the same on the hash library's map with its
//               default policy, which shrinks after the erases back to the
//               smallest table, so every cycle regrows it, per ID;
//   map_vs_library  map_ns / library_ns;
//   touch_ns    the memory floor: per ID, the two buckets an insert and an
//               erase hash to, read and written in a plain array as large
//               as the map's table (no probing, no keys compared);
//   faults_per_object  page faults per object made and destroyed;
//   engine_buckets, map_buckets, library_buckets  table sizes after the run.
// One cycle of each runs untimed first: the tables grow to their working
// size once in a program's life, and a run of three 1M-object iterations
// would otherwise count most of that growth per object.
//
// Scaling, per object or ID, ns, 10k / 100k / 1M (thread time; quiet
// machine at the start of this round, then before and after taking turns
// in one run of a shared 8-processor machine at load 14-27, medians of 3,
// so take the ratios):
//   objects   quiet 139.6 / 188.9 / 439.3 (3.15x);
//             before 293 / 402 / 528 (1.8x); after 125 / 184 / 234 (1.87x)
//             (after: produce 81 / 115 / 123, destroy 44 / 69 / 111);
//             a second such run: before 314 / 338 / 692 (2.2x),
//             after 171 / 179 / 271 (1.59x)
//   map       quiet 30.0 / 48.4 / 81.1; before 73 / 79 / 114;
//             after 46 / 65 / 113
//   library   before 84 / 103 / 472; after 73 / 90 / 446
//   touch     quiet 17.9 / 22.4 / 42.5; before 32 / 35 / 53; after 25 / 31 / 56
//   faults    0 per object at every size, before and after
// The map's fetch of the next run-time ID's bucket, meant to hide the
// bucket miss of each insert and erase, was never issued: it sat in a
// function of its own that only fetched, and the compiler drops calls that
// change nothing it can see (so did the fetch the collector asks for
// through PrefetchInstanceIDBucket). It is now inlined where it is used,
// and two IDs ahead: on this machine a miss into a 32 MB table takes longer
// than the work for one object. In runs of the object cycle alone (no map,
// library or touch cycles between, so 10k stays warmer, at 105-125 ns) the
// fetch one ID ahead took 1M from 668 to 349 ns per object (medians of 5,
// taking turns with the old build); in a later run two ahead gave 350
// against 461 one ahead (min 297 against 430).
// What is left at 1M is memory latency the object path does not own: the
// system heap's free-list walk when an object's memory is taken (objects of
// one cycle are not contiguous: a quarter to two fifths of neighbours in
// creation order lie apart), the ownership registry's lock, whose atomic
// exchange waits for the stores into that fresh memory, and the first
// touch of each object when it is destroyed. Asking for huge pages for the
// table changed nothing measurable here, and reading the bucket of the next
// ID to fetch its object ahead stalled on that bucket and made destroying
// slower (190 to 344 ns).
// The live list (a slot per entry for the unused-asset collector's walk,
// written by every insert and erase) costs the map cycle about 10 ns per
// ID: round of 2026-12-17, taskset -c 6 at load 4-11, old and new build
// taking turns three times, 100k: map 59-66 -> 69-72 ns, map_vs_library
// 0.68-0.71 -> 0.75-0.80; objects 175-215 -> 180-194 ns (no difference
// the noise lets through). Its first form moved entries down over the
// holes the oldest erased entries leave (up to one bucket write per
// erase); as a ring it moves nothing for erases from either end.
#include "Benchmarks/Common/ThreadClock.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/Object.h"

#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <sparsehash/dense_hash_map>
#include <sys/resource.h>
#include <vector>

namespace bench
{
class Token : public Object
{
    ORVEX_OBJECT_CLASS(Token, Object, 334)
};
} // namespace bench

namespace
{
using Clock = ThreadClock;

double ElapsedNs(Clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

struct Bucket
{
    int key;
    Object* value;
};

// What a hashed table of this size costs in memory alone: each ID's bucket
// read and written twice (insert, erase), in the same order as the maps.
double TouchCycle(std::vector<Bucket>& table, const std::vector<int>& ids, Object* value)
{
    const size_t mask = table.size() - 1;
    const InstanceIDHash hash;
    const auto start = Clock::now();
    for (int id : ids)
    {
        Bucket& bucket = table[hash(id) & mask];
        if (bucket.key != id)
            bucket = Bucket{id, value};
    }
    for (int id : ids)
    {
        Bucket& bucket = table[hash(id) & mask];
        if (bucket.key == id)
            bucket.key = IDToObjectMap::kDeletedKey;
    }
    return ElapsedNs(start);
}

template <class Map> double MapCycle(Map& map, const std::vector<int>& ids, Object* value)
{
    const auto start = Clock::now();
    for (int id : ids)
        map.insert({id, value});
    for (int id : ids)
        map.erase(id);
    return ElapsedNs(start);
}

void Objects_CreateAndDestroyThroughTheIDMap(benchmark::State& state)
{
    const int count = int(state.range(0));
    GetMemoryManager().AttachThread(0);
    BringUpObjectModel({ClassOf<bench::Token>()});

    IDToObjectMap map(kGlobalIDToObjectMapBuckets);
    google::dense_hash_map<int, Object*, InstanceIDHash> library(kGlobalIDToObjectMapBuckets / 2 - 1);
    library.set_empty_key(IDToObjectMap::kEmptyKey);
    library.set_deleted_key(IDToObjectMap::kDeletedKey);
    std::vector<Object*> made;
    made.reserve(size_t(count));
    std::vector<int> ids(static_cast<size_t>(count));
    Object* value = reinterpret_cast<Object*>(uintptr_t(0x1000));

    double objectsNs = 0.0, produceNs = 0.0, destroyNs = 0.0, mapNs = 0.0, libraryNs = 0.0, touchNs = 0.0;
    long faults = 0;
    int nextID = -20000;
    std::vector<Bucket> table;
    auto cycle = [&](bool timed)
    {
        const long faultsBefore = PageFaults();
        auto start = Clock::now();
        for (int i = 0; i < count; ++i)
            made.push_back(Produce(bench::Token::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        const double produce = ElapsedNs(start);
        start = Clock::now();
        for (Object* object : made)
            DestroyOneObject(object);
        const double destroy = ElapsedNs(start);
        const double objects = produce + destroy;
        const long objectFaults = PageFaults() - faultsBefore;
        made.clear();

        // Fresh IDs each cycle, as the run-time counter hands them out.
        for (int& id : ids)
        {
            id = nextID;
            nextID -= 2;
        }
        const double mapTime = MapCycle(map, ids, value);
        const double libraryTime = MapCycle(library, ids, value);
        if (table.size() != map.bucket_count())
            table.assign(map.bucket_count(), Bucket{IDToObjectMap::kEmptyKey, nullptr});
        const double touchTime = TouchCycle(table, ids, value);
        if (!timed)
            return;
        objectsNs += objects;
        produceNs += produce;
        destroyNs += destroy;
        faults += objectFaults;
        mapNs += mapTime;
        libraryNs += libraryTime;
        touchNs += touchTime;
    };
    cycle(false);
    for (auto _ : state)
        cycle(true);
    state.counters["engine_buckets"] = double(GetGlobalIDToObjectMap()->bucket_count());
    state.counters["map_buckets"] = double(map.bucket_count());
    state.counters["library_buckets"] = double(library.bucket_count());

    TearDownObjectModel();
    GetMemoryManager().EndOfFrame(true);
    GetMemoryManager().DetachThread();

    const double perItem = double(state.iterations()) * count;
    state.counters["objects_ns"] = objectsNs / perItem;
    state.counters["produce_ns"] = produceNs / perItem;
    state.counters["destroy_ns"] = destroyNs / perItem;
    state.counters["map_ns"] = mapNs / perItem;
    state.counters["library_ns"] = libraryNs / perItem;
    state.counters["map_vs_library"] = mapNs / libraryNs;
    state.counters["touch_ns"] = touchNs / perItem;
    state.counters["faults_per_object"] = double(faults) / perItem;
}
} // namespace

BENCHMARK(Objects_CreateAndDestroyThroughTheIDMap)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->MinTime(4.0)
    ->Unit(benchmark::kMillisecond);
