// Script fields beside the engine's own transfer of the same fields: stream
// write and read of 10,000 objects of a 20-field script class against a
// structure with the same 20 fields and a Transfer routine (target: at most
// 1.5 times its time), and an int array of a million elements read into a
// script array against a memcpy of its bytes (target: at most 1.2 times).
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ZelkorScriptCache.h"
#include "ScriptingAPI/Core/Object.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <cstring>
#include <string>
#include <vector>

namespace FieldBench
{
// The one list of the script class's fields, expanded once to declare the members and once to
// register them, so those two stay in step. EngineTwenty below repeats the fields by hand: a
// change here has to be made there too, in its members and its Transfer, or the two sides no
// longer move the same data.
#define FIELD_BENCH_FIELDS(X)                                                                                          \
    X(int32_t, i0)                                                                                                     \
    X(int32_t, i1) X(int32_t, i2) X(int32_t, i3) X(float, f0) X(float, f1) X(float, f2) X(float, f3) X(bool, b0)       \
        X(bool, b1) X(int64_t, l0) X(int64_t, l1) X(double, d0) X(double, d1) X(uint32_t, u0) X(uint32_t, u1)          \
            X(int16_t, s0) X(uint8_t, o0) X(OrvexEngine::Vector3, v0) X(OrvexEngine::Vector3, v1)

class Twenty : public OrvexEngine::Object
{
    ZELKOR_CLASS(Twenty, OrvexEngine::Object)
public:
#define DECLARE(T, N) T N;
    FIELD_BENCH_FIELDS(DECLARE)
#undef DECLARE
};

class Numbers : public OrvexEngine::Object
{
    ZELKOR_CLASS(Numbers, OrvexEngine::Object)
public:
    System::Array<int32_t>* values;
};
} // namespace FieldBench

ZELKOR_REGISTER_CLASS(FieldBench::Twenty, "FieldBench", "Twenty", "ScriptFieldBenchmarks")
{
#define REGISTER(T, N) ZELKOR_FIELD(N, Public);
    FIELD_BENCH_FIELDS(REGISTER)
#undef REGISTER
}
ZELKOR_REGISTER_CLASS(FieldBench::Numbers, "FieldBench", "Numbers", "ScriptFieldBenchmarks")
{
    ZELKOR_FIELD(values, Public);
}

namespace
{
using Bytes = dynamic_array<uint8_t>;
constexpr int kObjects = 10000;
constexpr int kArrayLength = 1000000;

// The same fields the engine's way.
struct Vector3Value
{
    float x, y, z;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};
struct EngineTwenty
{
    int32_t i0, i1, i2, i3;
    float f0, f1, f2, f3;
    bool b0, b1;
    int64_t l0, l1;
    double d0, d1;
    uint32_t u0, u1;
    int16_t s0;
    uint8_t o0;
    Vector3Value v0, v1;
    static const char* GetTypeString() { return "EngineTwenty"; }
    // Serves reading and writing alike, so the order of the calls is the stream's layout. One
    // object's values come to 101 bytes before alignment: 32 for the ints and floats, 2 for the
    // bools, 32 for the 64-bit pairs, 8 + 2 + 1 for the smaller integers and 24 for the vectors.
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(i0, "i0");
        transfer.Transfer(i1, "i1");
        transfer.Transfer(i2, "i2");
        transfer.Transfer(i3, "i3");
        transfer.Transfer(f0, "f0");
        transfer.Transfer(f1, "f1");
        transfer.Transfer(f2, "f2");
        transfer.Transfer(f3, "f3");
        transfer.Transfer(b0, "b0");
        // Each bool is aligned on its own before the next field starts, as are the short and the
        // byte below. Dropping one of these calls could shift the fields after it in the stream.
        transfer.Align();
        transfer.Transfer(b1, "b1");
        transfer.Align();
        transfer.Transfer(l0, "l0");
        transfer.Transfer(l1, "l1");
        transfer.Transfer(d0, "d0");
        transfer.Transfer(d1, "d1");
        transfer.Transfer(u0, "u0");
        transfer.Transfer(u1, "u1");
        transfer.Transfer(s0, "s0");
        transfer.Align();
        transfer.Transfer(o0, "o0");
        transfer.Align();
        transfer.Transfer(v0, "v0");
        transfer.Transfer(v1, "v1");
    }
};

int Quiet(int, const char*, va_list)
{
    return 0;
}

struct World
{
    ScriptingManager* manager = nullptr;
    // One cache per script class, held here so that it lasts across iterations and benchmarks.
    ZelkorScriptCache twentyCache;
    ZelkorScriptCache numbersCache;
    std::vector<FieldBench::Twenty*> scripts;
    std::vector<EngineTwenty> engine;
};

World& EnsureWorld()
{
    // The initialiser runs once, on the first call, and later calls return the same World. It is
    // never deleted, so references to it stay valid until exit.
    static World* s_World = []
    {
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("ScriptFieldBenchmarks");
        World* world = new World();
        world->manager = new ScriptingManager();
        static const CommonScriptEntry kTable[] = {
            {"OrvexEngine.dll", "OrvexEngine", "Object", nullptr, true},
            {"OrvexEngine.dll", "OrvexEngine", "Vector3", nullptr, true},
        };
        SetConsoleHandler(&Quiet);
        // The count must match the rows of kTable. Console output is silenced for this call alone.
        world->manager->FillCommonScriptTable(kTable, 2);
        SetConsoleHandler(nullptr);
        RegisterScriptFieldTransfer();
        // Kept reachable through a collected root: the vector's memory is not
        // scanned, so the objects are also held by a script array.
        static System::Array<FieldBench::Twenty*>* s_Roots = System::Array<FieldBench::Twenty*>::New(kObjects);
        // The root range is the single pointer s_Roots, end exclusive; through it the collector
        // reaches the array and then each object stored in it.
        GC_add_roots(&s_Roots, &s_Roots + 1);
        for (int i = 0; i < kObjects; ++i)
        {
            FieldBench::Twenty* script = zelkor::New<FieldBench::Twenty>();
            // Both sides get the same index and vector: object 7 carries i0 = 7 and v1 = (1, 2, 3)
            // in each.
            script->i0 = i;
            script->v1 = OrvexEngine::Vector3(1, 2, 3);
            (*s_Roots)[i] = script;
            world->scripts.push_back(script);
            EngineTwenty value{};
            value.i0 = i;
            value.v1 = {1, 2, 3};
            world->engine.push_back(value);
        }
        return world;
    }();
    return *s_World;
}

// Runs body against a writer over a new, empty byte array and returns what was written. Growing
// that array is therefore part of the timed work in both write benchmarks.
template <class Body> Bytes Written(Body body)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    body(transfer);
    // Has to come before the return, since the writer caches and the array is complete only once
    // writing has been finished.
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Writes the objects back to back with no count of its own, so a reader must walk the same number
// of objects in the same order.
void WriteScripts(StreamWriteTransfer& transfer, World& world)
{
    ScriptingClassPtr klass = zelkor::ClassOf<FieldBench::Twenty>();
    for (FieldBench::Twenty* script : world.scripts)
        TransferScriptFields(transfer, ToScripting(script), klass, &world.twentyCache);
}

void WriteEngine(StreamWriteTransfer& transfer, World& world)
{
    for (EngineTwenty& value : world.engine)
        value.Transfer(transfer);
}

void StreamWrite_ScriptFields(benchmark::State& state)
{
    World& world = EnsureWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(Written([&](StreamWriteTransfer& t) { WriteScripts(t, world); }).size());
}
BENCHMARK(StreamWrite_ScriptFields)->Unit(benchmark::kMicrosecond);

void StreamWrite_EngineTransfer(benchmark::State& state)
{
    World& world = EnsureWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(Written([&](StreamWriteTransfer& t) { WriteEngine(t, world); }).size());
}
BENCHMARK(StreamWrite_EngineTransfer)->Unit(benchmark::kMicrosecond);

void StreamRead_ScriptFields(benchmark::State& state)
{
    World& world = EnsureWorld();
    // Written once, outside the timed loop, from the same objects it is read back into, so a pass
    // puts back the values already there.
    Bytes bytes = Written([&](StreamWriteTransfer& t) { WriteScripts(t, world); });
    ScriptingClassPtr klass = zelkor::ClassOf<FieldBench::Twenty>();
    for (auto _ : state)
    {
        // Source and transfer are rebuilt each pass so that reading starts again at offset 0; the
        // engine's read benchmark pays for the same set-up.
        MemoryCacheReader source(bytes);
        StreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        for (FieldBench::Twenty* script : world.scripts)
            TransferScriptFields(transfer, ToScripting(script), klass, &world.twentyCache);
        transfer.GetCachedReader().EndRead();
    }
}
BENCHMARK(StreamRead_ScriptFields)->Unit(benchmark::kMicrosecond);

void StreamRead_EngineTransfer(benchmark::State& state)
{
    World& world = EnsureWorld();
    // This side reads a stream its own writer made, so neither read benchmark relies on the two
    // layouts being equal byte for byte.
    Bytes bytes = Written([&](StreamWriteTransfer& t) { WriteEngine(t, world); });
    for (auto _ : state)
    {
        MemoryCacheReader source(bytes);
        StreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        for (EngineTwenty& value : world.engine)
            value.Transfer(transfer);
        transfer.GetCachedReader().EndRead();
    }
}
BENCHMARK(StreamRead_EngineTransfer)->Unit(benchmark::kMicrosecond);

// Builds the stream form of an int array: a 32-bit count, then the elements, 4 + 1,000,000 x 4 =
// 4,000,004 bytes. Element i holds i and sits at offset 4 + i * 4, so element 3 is at 16.
Bytes IntArrayBytes()
{
    Bytes bytes;
    const uint32_t count = kArrayLength;
    // The memory can start uninitialised because the count and the loop together overwrite every
    // byte.
    bytes.resize_uninitialized(4 + size_t(count) * 4);
    std::memcpy(bytes.data(), &count, 4);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(bytes.data() + 4 + i * 4, &i, 4);
    return bytes;
}

void IntArrayRead_ScriptField(benchmark::State& state)
{
    // Brings up the script runtime, which has to happen before the Numbers object is created.
    World& world = EnsureWorld();
    Bytes bytes = IntArrayBytes();
    FieldBench::Numbers* script = zelkor::New<FieldBench::Numbers>();
    static FieldBench::Numbers* s_Kept = script;
    GC_add_roots(&s_Kept, &s_Kept + 1);
    ScriptingClassPtr klass = zelkor::ClassOf<FieldBench::Numbers>();
    for (auto _ : state)
    {
        MemoryCacheReader source(bytes);
        StreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        TransferScriptFields(transfer, ToScripting(script), klass, &world.numbersCache);
        transfer.GetCachedReader().EndRead();
    }
    benchmark::DoNotOptimize(script->values);
}
BENCHMARK(IntArrayRead_ScriptField)->Unit(benchmark::kMicrosecond);

void IntArrayRead_Memcpy(benchmark::State& state)
{
    Bytes bytes = IntArrayBytes();
    // Allocated and zeroed before timing starts, so the loop measures the copy alone.
    std::vector<int32_t> values(kArrayLength);
    for (auto _ : state)
    {
        // Starts past the 4-byte count, so just the 4,000,000 bytes of elements are copied.
        std::memcpy(values.data(), bytes.data() + 4, size_t(kArrayLength) * 4);
        benchmark::DoNotOptimize(values.data());
        // Makes the compiler treat the copied memory as used, so that it cannot drop repeated
        // copies of unchanged data.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(IntArrayRead_Memcpy)->Unit(benchmark::kMicrosecond);
} // namespace
