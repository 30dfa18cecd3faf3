// Copying a hierarchy of 1,000 game objects (eight children per node), each
// with a transform and two components, one of which refers to the other and
// to the node's parent. Each iteration times, alternating which runs first:
//   clone_ns  CloneObject of the root: copies, remapped references, wake-up
//             with mode 4, per object;
//   code_ns   the reference: the same hierarchy built from code (produce,
//             reset, name, transform, wake-up, activation, parent, local
//             position, two components with their values and references),
//             per object;
//   ratio     clone_ns / code_ns.
// Destroying what each side made is not timed.
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/CloneObject.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace bench
{
class Mover : public Component
{
    ORVEX_OBJECT_CLASS(Mover, Component, 332)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    float m_Speed = 0.0f;
    int m_Lane = 0;
    PPtr<Object> m_Follow;  // the parent's transform
    PPtr<Object> m_Partner; // the Lane component beside it
};

class Lane : public Component
{
    ORVEX_OBJECT_CLASS(Lane, Component, 333)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int m_Index = 0;
    float m_Width = 0.0f;
};
} // namespace bench

template <class TransferFunction> void bench::Mover::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Speed);
    TRANSFER(m_Lane);
    TRANSFER(m_Follow);
    TRANSFER(m_Partner);
}
ORVEX_IMPLEMENT_TRANSFER(bench::Mover)

template <class TransferFunction> void bench::Lane::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Index);
    TRANSFER(m_Width);
}
ORVEX_IMPLEMENT_TRANSFER(bench::Lane)

namespace
{
using bench::Lane;
using bench::Mover;

constexpr int kObjects = 1000;
constexpr int kBranching = 8;

// The main thread attached as the player attaches it, so objects come from
// their own heap and the temporary tables from the thread's stack.
void StartEngine()
{
    GetMemoryManager().AttachThread(0);
    BringUpObjectModel({ClassOf<Mover>(), ClassOf<Lane>()});
}

void StopEngine()
{
    TearDownObjectModel();
    GetMemoryManager().EndOfFrame(true);
    GetMemoryManager().DetachThread();
}

// The hierarchy from code, as a script-free caller makes game objects: each
// is named, given its transform, woken and activated, then parented and
// given its components. Node i's parent is node (i - 1) / 8.
GameObject* BuildFromCode(const std::vector<std::string>& names)
{
    std::vector<Transform*> transforms;
    transforms.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i)
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        gameObject->Reset();
        gameObject->SetName(names[size_t(i)].c_str());
        Transform* transform = static_cast<Transform*>(AddComponentToGameObject(*gameObject, kClassIDTransform));
        gameObject->WakeAfterLoad(kAwakeMadeInCode);
        gameObject->Activate();
        Transform* parent = i == 0 ? nullptr : transforms[size_t((i - 1) / kBranching)];
        if (parent != nullptr)
            transform->SetParent(parent, kLocalValuesStay);
        transform->SetLocalPosition(Vector3f(float(i % kBranching), float(i / kBranching), 0.5f));
        Mover* mover = static_cast<Mover*>(AddComponentToGameObject(*gameObject, Mover::kClassID));
        Lane* lane = static_cast<Lane*>(AddComponentToGameObject(*gameObject, Lane::kClassID));
        mover->m_Speed = 1.5f + float(i);
        mover->m_Lane = i % 3;
        mover->m_Follow = parent;
        mover->m_Partner = lane;
        lane->m_Index = i;
        lane->m_Width = 2.0f;
        transforms.push_back(transform);
    }
    return &transforms[0]->GetGameObject();
}

double ElapsedNs(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

void Cloning_HierarchyOf1000(benchmark::State& state)
{
    StartEngine();
    std::vector<std::string> names;
    for (int i = 0; i < kObjects; ++i)
        names.push_back("Node" + std::to_string(i));
    GameObject* source = BuildFromCode(names);

    double cloneNs = 0.0, codeNs = 0.0;
    bool cloneFirst = true;
    for (auto _ : state)
    {
        for (int side = 0; side < 2; ++side)
        {
            const bool clone = (side == 0) == cloneFirst;
            const auto start = std::chrono::steady_clock::now();
            Object* made = clone ? CloneObject(*source) : BuildFromCode(names);
            const double ns = ElapsedNs(start);
            (clone ? cloneNs : codeNs) += ns;
            benchmark::DoNotOptimize(made);
            DestroyObjectHighLevel(made, true);
        }
        cloneFirst = !cloneFirst;
    }
    DestroyObjectHighLevel(source, true);
    StopEngine();

    const double perObject = double(state.iterations()) * kObjects;
    state.counters["clone_ns"] = cloneNs / perObject;
    state.counters["code_ns"] = codeNs / perObject;
    state.counters["ratio"] = cloneNs / codeNs;
}
} // namespace

BENCHMARK(Cloning_HierarchyOf1000)->Unit(benchmark::kMillisecond);
