// The bridge's hot paths beside what they wrap: a resolved internal-call
// wrapper beside its binding called through the same kind of pointer, an
// invocation beside the runtime's invoke, and the script-side null test of
// an engine object beside a plain pointer test; an Update pass over script
// behaviours beside plain virtual calls, and coroutine resumptions beside
// native delayed calls through the same manager.
//
// The Update pass (Release, a shared machine, pinned, medians of 3
// repetitions, 5 runs): 13.9 ns against 2.0 ns per behaviour before (6.9x;
// 149 instructions per behaviour by callgrind), 5.7-7.0 ns after (2.8x-3.6x
// with the load; 68 instructions). The short way of a listed behaviour
// touches its header line, the line of its list node and kept method, and
// its script object; what is left is mostly those cache lines (the native
// side's 10,000 small objects sit in 160 KB) and the manager's relinking.
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/BehaviourManager.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/Object.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/VirtualFrameClock.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

namespace BridgeBench
{
// Registers two small script classes and times calls, null tests, updates and coroutines on them
// against bare native counterparts. EnsureWorld starts the collector, the script runtime and the
// managers on first use and leaves them up, so the benchmarks that need the script side share one
// world and can run in any order. Counters supplies 10000 objects with a Counter script for the
// update and coroutine passes and destroys them at the end of its scope. NextFramePass moves a
// virtual clock and runs the delayed-call manager, for coroutines and native delayed calls alike.
class Adder final : public System::Object
{
    ZELKOR_CLASS(Adder, System::Object)
    static int32_t Add(int32_t a, int32_t b) { return a + b; }
};

// Update and Spin both do nothing but raise count, so what the benchmarks see is almost all the
// cost of getting into them.
class Counter final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Counter, OrvexEngine::ZelkorBehaviour)
    void Update() { ++count; }
    // Never finishes by itself: each resumption adds one and yields null again, so a started
    // coroutine gives work on every pass until its object is destroyed.
    System::Collections::IEnumerator* Spin()
    {
        for (;;)
        {
            ++count;
            co_yield nullptr;
        }
    }
    int32_t count;
};
} // namespace BridgeBench

// The lookups further down spell out the same assembly, namespace and class names, so a change
// here has to be made there too.
ZELKOR_REGISTER_CLASS(BridgeBench::Adder, "BridgeBench", "Adder", "ZelkorBenchmarks")
{
    ZELKOR_METHOD(Add);
}

ZELKOR_REGISTER_CLASS(BridgeBench::Counter, "BridgeBench", "Counter", "ZelkorBenchmarks")
{
    ZELKOR_FIELD(count, Public);
    // Spin is started by name in Resume_ScriptCoroutines, so it has to be registered under that
    // name.
    ZELKOR_METHOD(Spin);
}

namespace
{
// Prints nothing; installed only while the manager wakes.
int Quiet(int, const char*, va_list)
{
    return 0;
}

// Pointers to objects that live as long as the process; nothing here frees them.
struct World
{
    GameObject* gameObject = nullptr;
    OrvexEngine::Object* script = nullptr;
    ScriptingManager* manager = nullptr;
};

World& EnsureWorld()
{
    // The static's initialiser runs the bring-up once. Its order matters: the collector is
    // initialised before the runtime starts, the classes are brought up before Produce makes
    // objects of them, and the game object comes last because its script object needs the runtime.
    static World s_World = []
    {
        GC_INIT();
        // Has to follow GC_INIT; from then on, threads the collector did not create may register
        // with it.
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("ZelkorBenchmarks");
        BringUpObjectModel({ClassOf<TextAsset>(), ClassOf<ZelkorScript>(),
                            ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass),
                            ClassOf<ZelkorManager>()});
        // The coroutine and delayed-call benchmarks fetch this manager, and the object model
        // harness is not asked for it above.
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        World world;
        ZelkorManager* manager =
            static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        manager->Reset();
        // Set before WakeAfterLoad, so that the manager wakes with its list in place. The second
        // name is the assembly that Adder and Counter are registered under, less its extension.
        manager->SetAssemblyNames({"OrvexEngine.dll", "ZelkorBenchmarks.dll"});
        SetConsoleHandler(&Quiet); // the full common table misses most classes here
        manager->WakeAfterLoad(kAwakeMadeInCode);
        SetConsoleHandler(nullptr);
        // Published only after it has woken.
        SetGameManager(kZelkorManager, manager);
        world.manager = manager;
        world.gameObject =
            static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        // The script-side counterpart of the game object, used by the internal-call and null-test
        // benchmarks.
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
    // Looks up the binding that belongs to get_hideFlags by its full name. The const_cast is
    // needed because reinterpret_cast cannot drop const from the returned pointer.
    Binding binding =
        reinterpret_cast<Binding>(const_cast<void*>(zelkor_resolve_icall("OrvexEngine.Object::get_hideFlags")));
    // Hides the pointer's value from the compiler, so the call in the loop stays an indirect one.
    benchmark::DoNotOptimize(binding);
    for (auto _ : state)
        benchmark::DoNotOptimize(binding(script));
}
BENCHMARK(InternalCall_BindingDirect);

ScriptingMethodPtr AddMethod()
{
    // The lookup can only succeed once the runtime is up and the assembly is registered, so the
    // world comes first.
    EnsureWorld();
    return FindMethodByName("ZelkorBenchmarks", "BridgeBench", "Adder", "Add");
}

void Invoke_ScriptingInvocation(benchmark::State& state)
{
    ScriptingMethodPtr method = AddMethod();
    for (auto _ : state)
    {
        // Built anew on each pass, so setting up the invocation and adding both arguments is timed
        // along with the call, which computes 40 + 2 = 42. Invoke_ScriptingInvocationReused leaves
        // the set-up out.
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
        // The runtime takes arguments as addresses of their values. The instance is null because
        // Add is static.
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
        // Makes the compiler treat the reference as possibly changed, so the test below is done
        // again on every pass and not once before the loop.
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
        // A comparison with zero and nothing more, the floor for the EngineRef test.
        benchmark::DoNotOptimize(pointer == nullptr);
    }
}
BENCHMARK(NullTest_Pointer);
} // namespace
namespace
{
void Invoke_ScriptingInvocationReused(benchmark::State& state)
{
    // Made once with its arguments, which have to survive each Invoke, as none are added again.
    ScriptingMethodPtr method = AddMethod();
    ScriptingInvocation invocation(method);
    invocation.AddInt(40);
    invocation.AddInt(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.Invoke());
}
BENCHMARK(Invoke_ScriptingInvocationReused);
} // namespace

namespace
{
// Also the item count per iteration, so reported rates are per behaviour or per call.
constexpr int kCount = 10000;

// kCount game objects with one script behaviour of class Counter each.
struct Counters
{
    std::vector<GameObject*> gameObjects;
    std::vector<ZelkorBehaviour*> behaviours;
    // Destroying a game object takes its components with it, so the pointers in behaviours are not
    // destroyed separately and must not be used afterwards.
    ~Counters()
    {
        for (GameObject* gameObject : gameObjects)
            DestroyObjectHighLevel(gameObject);
    }
};

void MakeCounters(Counters& counters)
{
    EnsureWorld();
    ScriptingClassPtr klass = zelkor_class_from_name(nullptr, "BridgeBench", "Counter");
    // Created by the first call and shared by all later ones, so the benchmarks attach the same
    // script object and do not make a new one each.
    static ZelkorScript* script = ZelkorScript::CreateScriptForClass(klass);
    for (int i = 0; i < kCount; ++i)
    {
        GameObject* gameObject = CreateGameObjectWithName("Counter");
        auto* behaviour =
            static_cast<ZelkorBehaviour*>(AddComponentToGameObject(*gameObject, ZelkorBehaviour::kClassID));
        // Until this call the component is a ZelkorBehaviour without a script class; this is what
        // makes it a Counter.
        behaviour->SetScript(PPtr<ZelkorScript>(script));
        counters.gameObjects.push_back(gameObject);
        counters.behaviours.push_back(behaviour);
    }
}

void Update_ScriptBehaviours(benchmark::State& state)
{
    Counters counters;
    MakeCounters(counters);
    GetBehaviourManager()->Update(); // takes the new ones in, and starts them
    for (auto _ : state)
        GetBehaviourManager()->Update();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(Update_ScriptBehaviours);

struct NativeCounter
{
    // The objects are deleted through base pointers, so the destructor has to be virtual.
    virtual ~NativeCounter() = default;
    virtual void Update() { ++count; }
    int count = 0;
};
struct NativeCounterDerived final : NativeCounter
{
    void Update() override { count += 2; }
};

void Update_NativeVirtualCalls(benchmark::State& state)
{
    std::vector<NativeCounter*> counters;
    // Even indexes get the base class and odd ones the derived class, 5000 of each in turn, so the
    // compiler cannot settle on one target for the call.
    for (int i = 0; i < kCount; ++i)
        counters.push_back(i % 2 ? new NativeCounterDerived : new NativeCounter);
    for (auto _ : state)
        for (NativeCounter* counter : counters)
            counter->Update();
    // Uses a result after the loop, so the counting is not dead code.
    benchmark::DoNotOptimize(counters.front()->count);
    state.SetItemsProcessed(state.iterations() * kCount);
    for (NativeCounter* counter : counters)
        delete counter;
}
BENCHMARK(Update_NativeVirtualCalls);

VirtualFrameClock& Clock()
{
    // Started once and shared by both resume benchmarks, so virtual time runs on from one to the
    // next.
    static VirtualFrameClock* clock = []
    {
        auto* made = new VirtualFrameClock;
        made->Start();
        return made;
    }();
    return *clock;
}

void NextFramePass()
{
    // The clock moves on by a sixtieth of a second before the manager runs, so calls held back
    // until the next frame are due in this pass.
    Clock().Frame(1.0 / 60.0);
    GetDelayedCallManager()->Update(kModeDynamicFrame);
}

void Resume_ScriptCoroutines(benchmark::State& state)
{
    EnsureWorld();
    // Starts the clock before any coroutine or call is scheduled against it.
    Clock();
    {
        // The inner scope ends before the closing Update, so the objects are already destroyed
        // when that pass runs.
        Counters counters;
        MakeCounters(counters);
        for (ZelkorBehaviour* behaviour : counters.behaviours)
            behaviour->StartCoroutineByName("Spin", nullptr);
        for (auto _ : state)
            NextFramePass();
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    GetDelayedCallManager()->Update(kModeDynamicFrame); // their clean-ups
}
BENCHMARK(Resume_ScriptCoroutines);

// Schedules itself again whenever it runs, so the manager keeps a constant number of pending
// calls. The delay is zero, and kModeNotBeforeNextFrame puts the new call off to the next frame,
// which gives each call one run per pass; the item count relies on that.
void Rescheduling(Object* object, void* userData)
{
    ++*static_cast<int*>(userData);
    GetDelayedCallManager()->Schedule(&Rescheduling, object->GetInstanceID(), 0.0f, userData, 0.0f, nullptr,
                                      kModeDynamicFrame | kModeNotBeforeNextFrame);
}

void Resume_NativeDelayedCalls(benchmark::State& state)
{
    EnsureWorld();
    Clock();
    GameObject* gameObject = CreateGameObjectWithName("Native");
    // Static, because the pending calls carry its address from pass to pass.
    static int counter = 0;
    // All 10000 calls name the same object, whereas the coroutines have one object each.
    for (int i = 0; i < kCount; ++i)
        GetDelayedCallManager()->Schedule(&Rescheduling, gameObject->GetInstanceID(), 0.0f, &counter, 0.0f, nullptr,
                                          kModeDynamicFrame | kModeNotBeforeNextFrame);
    for (auto _ : state)
        NextFramePass();
    state.SetItemsProcessed(state.iterations() * kCount);
    // Ends the chain: the calls still pending name an object that no longer exists, and the last
    // pass lets the manager deal with them before another benchmark uses it.
    DestroyObjectHighLevel(gameObject);
    GetDelayedCallManager()->Update(kModeDynamicFrame);
}
BENCHMARK(Resume_NativeDelayedCalls);
} // namespace
