// The manager's fixed step over 500 settling bodies beside the library's
// bare step plus the second contact update on the same scene: the
// write-back and bookkeeping should cost at most a third on top.
// Each iteration builds the pile anew and lets it fall untimed for
// kFallSteps, then times kTimedSteps while it lands and settles, so both
// sides step the same scene every time (a pile left to itself soon sleeps,
// and a sleeping scene measures nothing). last_y, the last body's height
// after the timed steps, is the same on both sides and in every iteration.
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int kBodies = 500;
constexpr int kFallSteps = 20;
constexpr int kTimedSteps = 10;

class BenchLink : public Physics2DBodyLink
{
};

void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    BringUpObjectModel({ExtraClass{kClassIDPhysics2DSettings, &Physics2DSettings::RegisterClassWithBases,
                                   &Physics2DSettings::InitializeClass, &Physics2DSettings::CleanupClass}});
    Physics2DModuleInitialize();
    // The step reads its delta from the time manager: the default 0.02 s,
    // the same as the bare step below.
    SetGameManager(kTimeManager, CreateGameManager(kClassIDTimeManager));
}

// A floor and a pile of boxes dropped onto it, in the given world.
std::vector<b2Body*> BuildScene(b2World& world)
{
    b2BodyDef floorDefinition;
    b2Body* floor = world.CreateBody(&floorDefinition);
    b2PolygonShape floorShape;
    floorShape.SetAsBox(200.0f, 0.5f, b2Vec2(0.0f, -0.5f), 0.0f);
    floor->CreateFixture(&floorShape, 0.0f);
    std::vector<b2Body*> bodies;
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < kBodies; ++i)
    {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        definition.position.Set(float(i % 50) * 1.1f - 27.0f, 1.0f + float(i / 50) * 1.1f);
        b2Body* body = world.CreateBody(&definition);
        body->CreateFixture(&box, 1.0f);
        bodies.push_back(body);
    }
    return bodies;
}

void DestroyScene(b2World& world)
{
    for (b2Body* body = world.GetBodyList(); body != nullptr;)
    {
        b2Body* next = body->GetNext();
        if (body != GetPhysics2DWorld()->groundBody)
            world.DestroyBody(body);
        body = next;
    }
}

template <class Step> double TimeSteps(Step step)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimedSteps; ++i)
        step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kTimedSteps;
}

// Fails the run when an iteration ended anywhere else than the first.
void CheckSameEnd(benchmark::State& state, float& end, bool& first, float y)
{
    if (!first && y != end)
        state.SkipWithError("the rebuilt scene stepped differently");
    end = y;
    first = false;
}

void BM_ManagerFixedUpdate(benchmark::State& state)
{
    BringUp();
    b2World& world = *GetPhysics2DWorld()->world;
    float end = 0.0f;
    bool first = true;
    for (auto _ : state)
    {
        std::vector<b2Body*> bodies = BuildScene(world);
        std::vector<std::unique_ptr<BenchLink>> links;
        std::vector<GameObject*> objects;
        for (b2Body* body : bodies)
        {
            GameObject* object =
                static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
            object->Reset();
            AddComponentToGameObject(*object, kClassIDTransform);
            object->WakeAfterLoad(kAwakeMadeInCode);
            object->Activate();
            auto link = std::make_unique<BenchLink>();
            link->body = body;
            link->transform = object->GetTransform();
            GetPhysics2DManager()->AddBody(*link);
            links.push_back(std::move(link));
            objects.push_back(object);
        }
        for (int i = 0; i < kFallSteps; ++i)
            Physics2DFixedUpdateHook();
        state.SetIterationTime(TimeSteps([] { Physics2DFixedUpdateHook(); }));
        CheckSameEnd(state, end, first, bodies.back()->GetPosition().y);
        for (auto& link : links)
            GetPhysics2DManager()->RemoveBody(*link);
        for (GameObject* object : objects)
            DestroyOneObject(object);
        DestroyScene(world);
    }
    state.counters["last_y"] = end;
}
BENCHMARK(BM_ManagerFixedUpdate)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

void BM_BareStepAndCollide(benchmark::State& state)
{
    float end = 0.0f;
    bool first = true;
    for (auto _ : state)
    {
        b2World world(b2Vec2(0.0f, -9.81f));
        // The manager's world has a ground body first; so has this one, so
        // that both hold the same bodies in the same order.
        b2BodyDef groundDefinition;
        world.CreateBody(&groundDefinition);
        const std::vector<b2Body*> bodies = BuildScene(world);
        auto step = [&world]
        {
            world.Step(0.02f, 8, 3);
            const_cast<b2ContactManager&>(world.GetContactManager()).Collide();
        };
        for (int i = 0; i < kFallSteps; ++i)
            step();
        state.SetIterationTime(TimeSteps(step));
        CheckSameEnd(state, end, first, bodies.back()->GetPosition().y);
    }
    state.counters["last_y"] = end;
}
BENCHMARK(BM_BareStepAndCollide)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);
} // namespace
