// 100,000 "OnAdAvailabilityChange" messages posted through the send-message
// queue and delivered by name to VideoZoneBinding on its manager object,
// beside the same texts given to the handler directly.
#include "Game/Services/Ads/Bindings/VideoZoneBinding.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/SendMessageQueue.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Tests/Common/ObjectModelHarness.h"

#include "Platform/ScriptRuntime/Core/Handle.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <string>
#include <vector>

using Dravik::VideoZoneBinding;

namespace
{

// Divides evenly among the zones: 100,000 messages over 50 zones give each zone 2,000. Both
// benchmarks also compare their event count with this number.
constexpr int kMessages = 100000;
constexpr int kZones = 50;

// Matches the console handler's signature and returns without touching the va_list, so whatever is
// logged while it is installed is dropped. EnsureWorld installs it only around the script
// manager's wake-up.
int Quiet(int, const char*, va_list)
{
    return 0;
}

// Built on the first call and shared by both benchmarks, which fetch it before their timed loops,
// so making the texts is never measured. The zone count is even, so a zone's flag never changes:
// messages 1 and 51 are both "zone1<!--!>true", and zone 0 gets "false" each time. The handler
// must therefore raise its event for a repeated value too, or the counts below would fall short.
std::vector<std::string>& Texts()
{
    static std::vector<std::string> texts = []
    {
        std::vector<std::string> made;
        made.reserve(kMessages);
        for (int i = 0; i < kMessages; ++i)
            made.push_back("zone" + std::to_string(i % kZones) + "<!--!>" + ((i & 1) ? "true" : "false"));
        return made;
    }();
    return texts;
}

// The engine under the manager object: the object model, the script bridge
// with the game's image, and "DravikVideoZonesManager" with the binding.
void EnsureWorld()
{
    // The static's initialiser runs once, for whichever benchmark comes first; later calls only
    // pass its guard. The steps inside depend on their order: collector, internal calls, runtime,
    // object model, managers, then the game object.
    static bool s_Ready = []
    {
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("AdBindingBenchmarks");
        // Has to precede each Produce and CreateGameManager call below, which make objects of
        // these classes and the engine's own.
        BringUpObjectModel({ClassOf<TextAsset>(), ClassOf<ZelkorScript>(),
                            ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass),
                            ClassOf<ZelkorManager>()});
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        // The assembly names are set before the manager wakes, and it is published as
        // kZelkorManager only after that, so a lookup through the manager table never meets a
        // half-prepared one.
        auto* manager =
            static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        manager->Reset();
        manager->SetAssemblyNames({"OrvexEngine.dll", "Game.dll"});
        SetConsoleHandler(&Quiet);
        manager->WakeAfterLoad(kAwakeMadeInCode);
        SetConsoleHandler(nullptr);
        SetGameManager(kZelkorManager, manager);

        auto* gameObject =
            static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        gameObject->Reset();
        // Messages are addressed by this name, so it must stay equal to the first argument of
        // PostScriptMessage in the queue benchmark; otherwise the count there stays at zero.
        gameObject->SetName("DravikVideoZonesManager");
        AddComponentToGameObject(*gameObject, kClassIDTransform);
        gameObject->WakeAfterLoad(kAwakeMadeInCode);
        gameObject->Activate();
        // The component is added by its script type object, not by a native class ID, so the
        // runtime and the manager's assemblies must be up by now.
        ScriptingObjectPtr type = ToScripting(reinterpret_cast<ZelkorObject*>(
            zelkor_type_get_object(zelkor_class_get_type(zelkor::ClassOf<VideoZoneBinding>()))));
        AddComponentByScriptType(*gameObject, type);
        return true;
    }();
    (void)s_Ready;
}

// The component the queue delivers to is not reachable from here; the
// table's size tells that the messages arrived (one entry per zone).
VideoZoneBinding* DirectBinding()
{
    static VideoZoneBinding* s_Binding = []
    {
        // A second binding, attached to no game object, made straight from the runtime.
        // EnsureWorld must have run first. The static handle holds it for the rest of the process.
        auto* binding = zelkor::New<VideoZoneBinding>();
        static zelkor::Handle<VideoZoneBinding> s_Keep(binding);
        return binding;
    }();
    return s_Binding;
}

void ZoneAvailability_ThroughTheQueue(benchmark::State& state)
{
    EnsureWorld();
    const std::vector<std::string>& texts = Texts();
    int64_t raised = 0;
    // The event is static and outlives a run, while the delegate below captures the local counter
    // by reference. Clearing it here drops earlier subscribers, so each message is counted once.
    VideoZoneBinding::AdAvailabilityChangeEvent.Set(nullptr);
    VideoZoneBinding::AdAvailabilityChangeEvent +=
        System::Delegate<void(System::String*, bool)>::Create([&raised](System::String*, bool) { ++raised; });
    for (auto _ : state)
    {
        raised = 0;
        // All 100,000 messages are queued before a single drain delivers them, so an iteration
        // times posting, holding and dispatching the full batch.
        for (const std::string& text : texts)
            PostScriptMessage("DravikVideoZonesManager", "OnAdAvailabilityChange", text.c_str());
        SendMessageQueue::ProcessSendMessageQueue();
        if (raised != kMessages)
            state.SkipWithError("not every message reached the binding");
    }
    // Needed before returning: the delegate refers to a counter on this stack frame, and the
    // library may call this function several times with different iteration counts.
    VideoZoneBinding::AdAvailabilityChangeEvent.Set(nullptr);
    state.SetItemsProcessed(state.iterations() * kMessages);
}
// UseRealTime makes the wall clock, not the thread's CPU time, decide the iteration count and the
// item rate.
BENCHMARK(ZoneAvailability_ThroughTheQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

void ZoneAvailability_HandlerDirectly(benchmark::State& state)
{
    EnsureWorld();
    const std::vector<std::string>& texts = Texts();
    VideoZoneBinding* binding = DirectBinding();
    int64_t raised = 0;
    VideoZoneBinding::AdAvailabilityChangeEvent.Set(nullptr);
    VideoZoneBinding::AdAvailabilityChangeEvent +=
        System::Delegate<void(System::String*, bool)>::Create([&raised](System::String*, bool) { ++raised; });
    for (auto _ : state)
    {
        raised = 0;
        // Each text is turned into a script string inside the timed loop, so this side measures
        // string creation plus the handler, without the queue and the lookup by name.
        for (const std::string& text : texts)
            binding->OnAdAvailabilityChange(System::String::New(text));
        if (raised != kMessages)
            state.SkipWithError("not every text reached the handler");
    }
    VideoZoneBinding::AdAvailabilityChangeEvent.Set(nullptr);
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(ZoneAvailability_HandlerDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
