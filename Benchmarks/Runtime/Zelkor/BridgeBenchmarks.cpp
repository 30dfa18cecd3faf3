// The bridge's hot paths beside what they wrap: a resolved internal-call
// wrapper beside its binding called through the same kind of pointer, an
// invocation beside the runtime's invoke, and the script-side null test of
// an engine object beside a plain pointer test.
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Core/Object.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

namespace BridgeBench {
class Adder final : public System::Object
{
    ZELKOR_CLASS(Adder, System::Object)
    static int32_t Add(int32_t a, int32_t b) { return a + b; }
};
} // namespace BridgeBench

ZELKOR_REGISTER_CLASS(BridgeBench::Adder, "BridgeBench", "Adder", "ZelkorBenchmarks")
{
    ZELKOR_METHOD(Add);
}

namespace
{
int Quiet(int, const char*, va_list)
{
    return 0;
}

struct World
{
    GameObject* gameObject = nullptr;
    OrvexEngine::Object* script = nullptr;
    ScriptingManager* manager = nullptr;
};

World& EnsureWorld()
{
    static World s_World = [] {
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("ZelkorBenchmarks");
        BringUpObjectModel();
        World world;
        world.manager = new ScriptingManager();
        SetConsoleHandler(&Quiet); // the full common table misses most classes here
        StartScriptBridge(*world.manager);
        SetConsoleHandler(nullptr);
        world.gameObject = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        world.script = static_cast<OrvexEngine::Object*>(ToZelkor(GetOrCreateScriptObject(world.gameObject)));
        return world;
    }();
    return s_World;
}

void InternalCall_Wrapper(benchmark::State& state)
{
    OrvexEngine::Object* script = EnsureWorld().script;
    for (auto _ : state)
        benchmark::DoNotOptimize(script->get_hideFlags());
}
BENCHMARK(InternalCall_Wrapper);

void InternalCall_BindingDirect(benchmark::State& state)
{
    OrvexEngine::Object* script = EnsureWorld().script;
    using Binding = int32_t (*)(OrvexEngine::Object*);
    Binding binding = reinterpret_cast<Binding>(
        const_cast<void*>(zelkor_resolve_icall("OrvexEngine.Object::get_hideFlags")));
    benchmark::DoNotOptimize(binding);
    for (auto _ : state)
        benchmark::DoNotOptimize(binding(script));
}
BENCHMARK(InternalCall_BindingDirect);

ScriptingMethodPtr AddMethod()
{
    EnsureWorld();
    return FindMethodByName("ZelkorBenchmarks", "BridgeBench", "Adder", "Add");
}

void Invoke_ScriptingInvocation(benchmark::State& state)
{
    ScriptingMethodPtr method = AddMethod();
    for (auto _ : state)
    {
        ScriptingInvocation invocation(method);
        invocation.AddInt(40);
        invocation.AddInt(2);
        benchmark::DoNotOptimize(invocation.Invoke());
    }
}
BENCHMARK(Invoke_ScriptingInvocation);

void Invoke_RuntimeInvoke(benchmark::State& state)
{
    ScriptingMethodPtr method = AddMethod();
    for (auto _ : state)
    {
        int32_t a = 40;
        int32_t b = 2;
        void* arguments[] = {&a, &b};
        ZelkorObject* exception = nullptr;
        benchmark::DoNotOptimize(zelkor_runtime_invoke(method, nullptr, arguments, &exception));
    }
}
BENCHMARK(Invoke_RuntimeInvoke);

void NullTest_EngineRef(benchmark::State& state)
{
    zelkor::EngineRef<OrvexEngine::Object> reference = EnsureWorld().script;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(reference);
        benchmark::DoNotOptimize(reference == nullptr);
    }
}
BENCHMARK(NullTest_EngineRef);

void NullTest_Pointer(benchmark::State& state)
{
    OrvexEngine::Object* pointer = EnsureWorld().script;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(pointer);
        benchmark::DoNotOptimize(pointer == nullptr);
    }
}
BENCHMARK(NullTest_Pointer);
}
namespace
{
void Invoke_ScriptingInvocationReused(benchmark::State& state)
{
    ScriptingMethodPtr method = AddMethod();
    ScriptingInvocation invocation(method);
    invocation.AddInt(40);
    invocation.AddInt(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.Invoke());
}
BENCHMARK(Invoke_ScriptingInvocationReused);
}
