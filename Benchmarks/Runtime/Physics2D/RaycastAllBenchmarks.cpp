// RaycastAll through 1,000 box colliders beside the library's bare ray cast
// collecting the same fixtures on the same world: the filter, the
// one-hit-per-collider merge and the sort should cost at most half again.
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

namespace
{
// The row's length, and also the hit count BM_RaycastAll checks for. Collider centres run from x =
// 1 to x = 1999, so a change here must keep the last one inside the 2,500-unit ray.
constexpr int kColliders = 1000;

// Builds the shared scene once per process. Google Benchmark may enter a benchmark function
// several times while it settles the iteration count, and both benchmarks call this, so without
// the static flag a second entry would add another 1,000 colliders to the same world.
void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    BringUpObjectModel(
        {ExtraClass{kClassIDPhysics2DSettings, &Physics2DSettings::RegisterClassWithBases,
                    &Physics2DSettings::InitializeClass, &Physics2DSettings::CleanupClass},
         ExtraClass{kClassIDCollider2D, &Collider2D::RegisterClassWithBases, &Collider2D::InitializeClass, nullptr},
         ExtraClass{kClassIDBoxCollider2D, &BoxCollider2D::RegisterClassWithBases, nullptr, nullptr}});
    Physics2DModuleInitialize();
    Object* settings = Produce(kClassIDPhysics2DSettings, 0, kMemBaseObject, kCreateObjectInsertLocked);
    settings->Reset();
    SetGameManager(kPhysics2DSettings, static_cast<GameManager*>(settings));
    for (int i = 0; i < kColliders; ++i)
    {
        auto* gameObject =
            static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        gameObject->Reset();
        AddComponentToGameObject(*gameObject, kClassIDTransform);
        gameObject->WakeAfterLoad(kAwakeMadeInCode);
        gameObject->Activate();
        // Collider i is centred at x = 2i + 1: 0 gives 1, 1 gives 3, 999 gives 1999. The transform
        // is placed before the collider is added, so no collider has to follow a move.
        gameObject->GetTransform()->SetPosition(Vector3f(float(i) * 2.0f + 1.0f, 0.0f, 0.0f));
        AddComponentToGameObject(*gameObject, kClassIDBoxCollider2D);
    }
}

class CollectAll : public b2RayCastCallback
{
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float fraction) override
    {
        hits.push_back({fixture, fraction});
        // Box2D reads 1 as "carry on with the ray unclipped", so farther fixtures are still
        // reported. Returning fraction would shorten the ray to this hit, and 0 would end the
        // cast. Hits arrive in no promised order.
        return 1.0f;
    }
    std::vector<std::pair<b2Fixture*, float>> hits;
};

void BM_RaycastAll(benchmark::State& state)
{
    BringUp();
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    const float inf = std::numeric_limits<float>::infinity();
    for (auto _ : state)
    {
        // Origin x = -1 plus 2,500 units along +x ends at 2499, the same segment the library's
        // cast is given as two end points. The infinite depth limits and the mask of -1 leave the
        // filter in the path while it rejects nothing.
        Physics2DQueries::RaycastAll(Vector2f(-1.0f, 0.1f), Vector2f(1.0f, 0.0f), 2500.0f, -1, -inf, inf, false, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    if (hits.size() != size_t(kColliders))
        state.SkipWithError("every collider should be hit");
}
BENCHMARK(BM_RaycastAll);

void BM_LibraryRayCast(benchmark::State& state)
{
    BringUp();
    CollectAll callback;
    b2World* world = GetPhysics2DWorld()->world;
    for (auto _ : state)
    {
        // Clearing keeps the vector's capacity, so growth is paid for in the first pass and later
        // passes measure the cast and the plain pushes.
        callback.hits.clear();
        world->RayCast(&callback, b2Vec2(-1.0f, 0.1f), b2Vec2(2499.0f, 0.1f));
        benchmark::DoNotOptimize(callback.hits.data());
    }
}
BENCHMARK(BM_LibraryRayCast);
} // namespace
