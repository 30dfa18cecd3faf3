// One touch-module frame over 200 colliders with 5 touches, each moving from
// one column of targets to the next (raycasts, the hit sort, exit and enter)
// beside the same raycasts sorted with std::stable_sort and the receivers
// called directly; the same with 5 taps that begin and end in the frame
// (press, release and click besides); and DeliverUpHierarchy over a 20-deep
// chain beside a hand-written parent walk.
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Platform/iOS/TouchPool.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "ScriptingAPI/UI/EventSystem/EventSystem.h"
#include "ScriptingAPI/UI/EventSystem/TouchInputModule.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/TouchFeed.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <algorithm>
#include <vector>

namespace UIBenchmarks
{
// One component that receives five kinds of pointer event and bumps the same counter for each. The
// benchmarks can thus compare how many deliveries two approaches made, whatever their kind, while
// the handlers themselves cost almost nothing.
class CountingReceiver : public OrvexEngine::ZelkorBehaviour,
                         public OrvexEngine::IPointerEnterReceiver,
                         public OrvexEngine::IPointerExitReceiver,
                         public OrvexEngine::IPointerDownReceiver,
                         public OrvexEngine::IPointerUpReceiver,
                         public OrvexEngine::IClickReceiver
{
    ZELKOR_CLASS(CountingReceiver, OrvexEngine::ZelkorBehaviour)
    void HandlePointerEnter(OrvexEngine::PointerEventRecord*) override { ++calls; }
    void HandlePointerExit(OrvexEngine::PointerEventRecord*) override { ++calls; }
    void HandlePointerDown(OrvexEngine::PointerEventRecord*) override { ++calls; }
    void HandlePointerUp(OrvexEngine::PointerEventRecord*) override { ++calls; }
    void HandleClick(OrvexEngine::PointerEventRecord*) override { ++calls; }
    // A running total that no benchmark resets, so the frame benchmarks take the difference
    // between two readings.
    int64_t calls;
};
} // namespace UIBenchmarks

// Tells the script runtime about the class. The C++ base list alone does not describe the
// interfaces to it, so each one is declared again here; a new receiver interface has to be added
// in both places. The assembly name matches the UIBenchmarks.dll entry given to the script
// manager.
ZELKOR_REGISTER_CLASS(UIBenchmarks::CountingReceiver, "UIBenchmarks", "CountingReceiver", "UIBenchmarks")
{
    b.Implements<OrvexEngine::IPointerEnterReceiver>();
    b.Implements<OrvexEngine::IPointerExitReceiver>();
    b.Implements<OrvexEngine::IPointerDownReceiver>();
    b.Implements<OrvexEngine::IPointerUpReceiver>();
    b.Implements<OrvexEngine::IClickReceiver>();
    ZELKOR_FIELD(calls, Public);
}

namespace
{
namespace api = OrvexEngine;
using Receiver = UIBenchmarks::CountingReceiver;

// Swallows the console output of the script manager's wake.
int Quiet(int, const char*, va_list)
{
    return 0;
}

constexpr int kTouches = 5;
// Must be at least twice kTouches: touch t uses columns 2t and 2t + 1, so touch 4 reaches column
// 9, the last one.
constexpr int kColumns = 10;          // two per touch, which it moves between
constexpr int kTargetsPerColumn = 20; // 200 targets in all, stacked along the rays

// Makes a native game object with a transform. Pass false to get it back inactive, so that
// components can be added before the object is activated, as is done for the camera.
GameObject* MakeGameObject(bool active = true)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    gameObject->Reset();
    AddComponentToGameObject(*gameObject, kClassIDTransform);
    gameObject->WakeAfterLoad(kAwakeMadeInCode);
    if (active)
        gameObject->Activate();
    return gameObject;
}

// Adds a script component by its C++ type: the runtime class of T gives a type object, which the
// engine takes in its scripting form. T has to be registered with the runtime. The result is cast
// without a check, so T must be the exact type asked for.
template <class T> T* AddScript(GameObject& gameObject)
{
    ScriptingObjectPtr type =
        ToScripting(reinterpret_cast<ZelkorObject*>(zelkor_type_get_object(zelkor_class_get_type(zelkor::ClassOf<T>()))));
    return reinterpret_cast<T*>(ToZelkor(AddComponentByScriptType(gameObject, type)));
}

// Everything the benchmarks share: the event system with its touch module, the camera that casts
// the rays, the prepared touch records, and the two ends of the parent chain.
struct World
{
    api::EventSystem* system = nullptr;
    api::TouchInputModule* module = nullptr;
    api::PhysicsRaycaster* raycaster = nullptr;
    api::Camera* camera = nullptr;
    // One record per touch with the ended phase, fed as a whole frame of taps.
    std::vector<TouchRecord> taps;
    std::vector<TouchRecord> moves[2]; // the touches over their first, then their second column
    std::vector<Receiver*> receivers;  // the front target of each column
    GameObject* leaf = nullptr;
    // Sits on the chain's root and is not among the receivers above, so TotalCalls leaves it out.
    Receiver* top = nullptr;
};

World& EnsureWorld()
{
    // The scene is built on first use and shared from then on, whichever benchmark runs first.
    // Counters and touch state therefore carry over from one benchmark to the next unless it takes
    // a baseline or resets them.
    static World s_World = []
    {
        GC_INIT();
        GC_allow_register_threads();
        // The native functions behind script calls are registered before the runtime starts, so
        // that they can be found once script code runs.
        RegisterAllInternalCalls();
        zelkor_init("UIBenchmarks");
        SetScreenViewSize(800, 600);
        BringUpObjectModel({ClassOf<TextAsset>(), ClassOf<ZelkorScript>(),
                            ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass),
                            ClassOf<ZelkorManager>(), ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass),
                            ClassOf<RenderTexture>(), ClassOf<Camera>(&Camera::InitializeClass),
                            ClassOf<PhysicsManager>(&PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass),
                            ClassOf<Collider>(&Collider::InitializeClass), ClassOf<BoxCollider>(),
                            ClassOf<Rigidbody>(&Rigidbody::InitializeClass)});
        // The managers are installed before any scene object exists, because cameras, colliders
        // and scripts made below rely on them.
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        InitializeRenderManager();
        auto* physics = static_cast<PhysicsManager*>(CreateGameManager(kClassIDPhysicsManager));
        SetGameManager(kPhysicsManager, physics);
        physics->WakeAfterLoad(kAwakeFromLoader);
        SetGameManager(kInputManager, CreateGameManager(InputManager::kClassID));
        ZelkorManager* manager =
            static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        manager->Reset();
        // The second name is the assembly CountingReceiver is registered under.
        manager->SetAssemblyNames({"OrvexEngine.dll", "UIBenchmarks.dll"});
        SetConsoleHandler(&Quiet); // the full common table misses most classes here
        // The handler is swapped only around this call, so that later messages still reach the
        // console.
        manager->WakeAfterLoad(kAwakeMadeInCode);
        SetConsoleHandler(nullptr);
        SetGameManager(kZelkorManager, manager);

        World world;
        // Kept inactive until the camera component is on it, so the camera comes alive together
        // with its object.
        GameObject* viewer = MakeGameObject(false);
        AddComponentToGameObject(*viewer, kClassIDCamera);
        viewer->Activate();
        world.raycaster = AddScript<api::PhysicsRaycaster>(*viewer);
        // The camera is read back through the raycaster, so the direct benchmarks cast from the
        // same camera as the event system's raycaster.
        world.camera = world.raycaster->get_eventCamera();
        GameObject* events = MakeGameObject();
        world.system = AddScript<api::EventSystem>(*events);
        world.module = AddScript<api::TouchInputModule>(*events);
        // Ten columns of boxes; touch t moves between columns 2t and 2t + 1.
        auto columnX = [](int column) { return float(column - kColumns / 2) * 0.8f + 0.4f; };
        for (int c = 0; c < kColumns; ++c)
        {
            for (int i = 0; i < kTargetsPerColumn; ++i)
            {
                GameObject* box = MakeGameObject();
                // The columns are 0.8 apart and symmetric about x = 0, from -3.6 for column 0 to
                // 3.6 for column 9. Within a column the depth runs from 5 for the first box to
                // 27.8 for the twentieth.
                box->GetTransform()->SetPosition(Vector3f(columnX(c), 0, 5.0f + float(i) * 1.2f));
                box->GetTransform()->SetLocalScale(Vector3f(0.5f, 0.5f, 0.5f));
                AddComponentToGameObject(*box, kClassIDBoxCollider)->WakeAfterLoad(kAwakeMadeInCode);
                Receiver* receiver = AddScript<Receiver>(*box);
                // Only the nearest box of a column is recorded, as it is the one expected to win
                // the hit sort and receive the events.
                if (i == 0)
                    world.receivers.push_back(receiver);
            }
        }
        for (int t = 0; t < kTouches; ++t)
        {
            TouchRecord touch;
            touch.fingerId = t;
            // Half of the 600 pixel screen height, level with the boxes at y = 0.
            touch.position[1] = 300.0f;
            for (int side = 0; side < 2; ++side)
            {
                // Projects the column's x at depth 5, where the front boxes stand, to a pixel
                // column. Column 5 has x = 0.4 and lands at about 441.6; columns 0 and 9 land at
                // about 25.9 and 774.1, inside the 800 pixel screen.
                touch.position[0] = 400.0f + columnX(2 * t + side) / 5.0f * 519.615f;
                touch.phase = kTouchMoved;
                world.moves[side].push_back(touch);
            }
            touch.phase = kTouchEnded; // begins and ends in the frame
            // The record still holds the position of the second side, so the taps land on the odd
            // columns.
            world.taps.push_back(touch);
        }
        // A chain of 20 with the receiver at the top.
        GameObject* parent = MakeGameObject();
        // The receiver goes on the first object, and the loop then hangs 19 descendants below it,
        // each under the one before. Starting from the leaf, a search upwards passes 19 objects
        // without a receiver before it finds one.
        world.top = AddScript<Receiver>(*parent);
        for (int i = 1; i < 20; ++i)
        {
            GameObject* child = MakeGameObject();
            child->GetTransform()->SetParent(parent->GetTransform());
            parent = child;
        }
        world.leaf = parent;
        return world;
    }();
    return s_World;
}

// Sums the counters of the ten front targets only. A call that reached a box further back would
// not show up here, which makes the reported figure a check that the front targets were hit.
int64_t TotalCalls(const World& world)
{
    int64_t total = 0;
    for (Receiver* receiver : world.receivers)
        total += receiver->calls;
    return total;
}

// The frame's raycasts, sorted as the event system sorts them; the first hit
// of each touch.
void SortedHits(World& world, const std::vector<TouchRecord>& touches, std::vector<Receiver*>& fronts)
{
    // Static, so the capacity is reused and the loop does not measure vector growth after the
    // first frames.
    static std::vector<api::UIRaycastHit> hits;
    // Afterwards the list has one entry per touch, in touch order, and null where a ray met
    // nothing. The callers use the entries directly, so their records have to aim at targets.
    fronts.clear();
    for (const TouchRecord& touch : touches)
    {
        api::Ray ray = world.camera->ScreenPointToRay(api::Vector3(touch.position[0], touch.position[1], 0));
        // Limits the ray to the span between the camera's clip planes.
        const float length = world.camera->get_farClipPlane() - world.camera->get_nearClipPlane();
        System::Array<api::RaycastHit>* found = api::Physics::RaycastAll(ray, length, world.camera->get_cullingMask());
        hits.clear();
        for (int32_t i = 0; i < found->Length(); ++i)
        {
            const api::RaycastHit& hit = found->Data()[i];
            api::UIRaycastHit entry{};
            entry.hitObject = hit.m_Collider->get_gameObject();
            entry.raycaster = world.raycaster;
            entry.distance = hit.m_Distance;
            // Keeps the order in which physics returned the hits as part of the entry that is
            // compared.
            entry.index = float(i);
            hits.push_back(entry);
        }
        // CompareHits gives a signed result, and the test for below zero turns it into the strict
        // ordering the sort needs. Being stable, the sort leaves equal hits in the order physics
        // returned them.
        std::stable_sort(hits.begin(), hits.end(), [](const api::UIRaycastHit& a, const api::UIRaycastHit& b)
                         { return api::EventSystem::CompareHits(a, b) < 0; });
        fronts.push_back(hits.empty() ? nullptr : hits.front().hitObject->GetComponent<Receiver>());
    }
}

// The records' fingers through the touch pool, published as one frame.
void FeedTouchTable(const TouchRecord* records, uint32_t count)
{
    // One feed for all the benchmarks in this program, with the same size as the scene's screen.
    static TouchFeed feed(800, 600);
    // All the fingers are set first and published together, so the module sees them in a single
    // frame. The records of one call must share a phase, because only the first is tested for the
    // extra frame below.
    for (uint32_t i = 0; i < count; ++i)
        feed.Set(records[i].fingerId, records[i].position[0], records[i].position[1], records[i].phase);
    feed.Frame();
    // A tap that began and ended in the frame is published ended one frame on.
    if (count > 0 && records[0].phase == kTouchEnded)
        feed.Frame();
}

void TouchFrame_EventSystem(benchmark::State& state)
{
    World& world = EnsureWorld();
    // The touches start on their first columns, while the loop starts with the second, so even the
    // first timed frame moves every touch to another target.
    FeedTouchTable(world.moves[0].data(), uint32_t(world.moves[0].size()));
    world.system->Update(); // activates the module
    world.system->Update(); // the touches begin
    // The baseline is read after the touches have begun, which keeps their first enter calls out
    // of the average.
    const int64_t before = TotalCalls(world);
    int side = 1;
    for (auto _ : state)
    {
        FeedTouchTable(world.moves[side].data(), uint32_t(world.moves[side].size()));
        world.system->Update();
        // Switches between 0 and 1, so the next frame sends each touch back to its other column.
        side ^= 1;
    }
    state.counters["calls"] = double(TotalCalls(world) - before) / double(state.iterations());
    // Lifts the fingers through the event system after timing, so that no touch is left pressed or
    // hovering in the shared module.
    std::vector<TouchRecord> ended = world.moves[side];
    for (TouchRecord& touch : ended)
        touch.phase = kTouchEnded;
    FeedTouchTable(ended.data(), uint32_t(ended.size()));
    world.system->Update();
    // Empties the pool for the next benchmark, which feeds the same finger ids again.
    ResetTouchPool();
}
BENCHMARK(TouchFrame_EventSystem);

void TouchFrame_SortedAndCalledDirectly(benchmark::State& state)
{
    World& world = EnsureWorld();
    // One event record is reused for every call, so record creation is not part of the timed work.
    auto* record = zelkor::New<api::PointerEventRecord>(world.system);
    std::vector<Receiver*> fronts;
    // Null at first, as no target has been entered yet. The first iteration therefore makes 5
    // enter calls and each later one 5 exits and 5 enters: n iterations make 10n - 5 calls, and
    // the reported average approaches 10.
    std::vector<Receiver*> previous(kTouches, nullptr);
    const int64_t before = TotalCalls(world);
    int side = 1;
    for (auto _ : state)
    {
        SortedHits(world, world.moves[side], fronts);
        for (int t = 0; t < kTouches; ++t)
        {
            if (previous[t])
                previous[t]->HandlePointerExit(record);
            fronts[t]->HandlePointerEnter(record);
            previous[t] = fronts[t];
        }
        side ^= 1;
    }
    state.counters["calls"] = double(TotalCalls(world) - before) / double(state.iterations());
}
BENCHMARK(TouchFrame_SortedAndCalledDirectly);

void TapFrame_EventSystem(benchmark::State& state)
{
    World& world = EnsureWorld();
    // The taps are fed once, outside the loop. Nothing in the loop publishes another frame, so
    // each timed Update reads the same table of ended touches.
    FeedTouchTable(world.taps.data(), uint32_t(world.taps.size()));
    // Runs one frame ahead of the baseline, so one-time work on the first tap is not timed.
    world.system->Update();
    const int64_t before = TotalCalls(world);
    for (auto _ : state)
        world.system->Update();
    state.counters["calls"] = double(TotalCalls(world) - before) / double(state.iterations());
    ResetTouchPool();
}
BENCHMARK(TapFrame_EventSystem);

void TapFrame_SortedAndCalledDirectly(benchmark::State& state)
{
    World& world = EnsureWorld();
    auto* record = zelkor::New<api::PointerEventRecord>(world.system);
    std::vector<Receiver*> fronts;
    const int64_t before = TotalCalls(world);
    for (auto _ : state)
    {
        SortedHits(world, world.taps, fronts);
        // Each of the 5 front targets gets the whole life of a tap, enter, down, up, click and
        // exit, which makes 25 calls per iteration.
        for (Receiver* receiver : fronts)
        {
            receiver->HandlePointerEnter(record);
            receiver->HandlePointerDown(record);
            receiver->HandlePointerUp(record);
            receiver->HandleClick(record);
            receiver->HandlePointerExit(record);
        }
    }
    state.counters["calls"] = double(TotalCalls(world) - before) / double(state.iterations());
}
BENCHMARK(TapFrame_SortedAndCalledDirectly);

void DeliverUpHierarchy_Chain20(benchmark::State& state)
{
    World& world = EnsureWorld();
    auto* record = zelkor::New<api::PointerEventRecord>(world.system);
    // The script wrapper is fetched before timing, so the loop pays for the delivery and not for
    // creating the object.
    auto* leaf = reinterpret_cast<api::GameObject*>(ToZelkor(GetOrCreateScriptObjectOf(world.leaf)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            api::EventDispatch::DeliverUpHierarchy(leaf, record, api::EventDispatch::HandleClickEntry()));
    // The chain's running total, not an average: both chain benchmarks add to it, so it grows with
    // the iterations and with whichever ran before.
    state.counters["calls"] = double(world.top->calls);
}
BENCHMARK(DeliverUpHierarchy_Chain20);

void ParentWalk_Chain20(benchmark::State& state)
{
    World& world = EnsureWorld();
    auto* record = zelkor::New<api::PointerEventRecord>(world.system);
    auto* leaf = reinterpret_cast<api::GameObject*>(ToZelkor(GetOrCreateScriptObjectOf(world.leaf)));
    for (auto _ : state)
    {
        // Visits the leaf itself first and then each parent, and stops at the first receiver, here
        // the twentieth object. Without a receiver the walk would end at the root's null parent.
        for (api::Transform* t = leaf->get_transform(); t != nullptr; t = t->get_parent())
        {
            if (Receiver* receiver = t->get_gameObject()->GetComponent<Receiver>())
            {
                receiver->HandleClick(record);
                break;
            }
        }
    }
    state.counters["calls"] = double(world.top->calls);
}
BENCHMARK(ParentWalk_Chain20);

} // namespace
