// One update pass of 10,000 behaviours through the behaviour manager, beside
// the limit: the same virtual Update called over a flat array of the same
// behaviours. Each iteration times both sides (alternating which runs
// first) and reports nanoseconds per behaviour:
//   manager_ns  BehaviourManager::Update;
//   array_ns    a loop over std::vector<Behaviour*>;
//   ratio       manager_ns / array_ns.
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/BehaviourManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"

#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
class CountingBehaviour : public Behaviour
{
    ORVEX_OBJECT_CLASS(CountingBehaviour, Behaviour, 314)
public:
    CountingBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}
    void AddToManager() override { GetBehaviourManager()->AddBehaviour(m_Node, 0); }
    void RemoveFromManager() override { m_Node.RemoveFromList(); }
    void Update() override { ++m_Updates; }

private:
    BehaviourListNode m_Node;
    int m_Updates = 0;
};

constexpr int kBehaviours = 10000;

// Attached to the memory manager as the player's main thread is, so the
// behaviours come from the engine's allocators.
void StartEngine()
{
    GetMemoryManager().AttachThread(0);
    BringUpObjectModel({ClassOf<CountingBehaviour>()});
}

void StopEngine()
{
    TearDownObjectModel();
    GetMemoryManager().EndOfFrame(true);
    GetMemoryManager().DetachThread();
}

void Behaviours_UpdatePass(benchmark::State& state)
{
    StartEngine();
    std::vector<Behaviour*> behaviours;
    for (int i = 0; i < kBehaviours; ++i)
    {
        Behaviour* behaviour =
            static_cast<Behaviour*>(Produce(CountingBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        behaviour->AddToManager();
        behaviours.push_back(behaviour);
    }

    using Clock = std::chrono::steady_clock;
    double managerNs = 0, arrayNs = 0;
    bool managerFirst = true;
    for (auto _ : state)
    {
        for (int side = 0; side < 2; ++side)
        {
            const bool manager = (side == 0) == managerFirst;
            const auto start = Clock::now();
            if (manager)
            {
                GetBehaviourManager()->Update();
            }
            else
            {
                for (Behaviour* behaviour : behaviours)
                    behaviour->Update();
            }
            benchmark::ClobberMemory();
            (manager ? managerNs : arrayNs) += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        }
        managerFirst = !managerFirst;
    }
    const double perItem = double(state.iterations()) * kBehaviours;
    state.counters["manager_ns"] = managerNs / perItem;
    state.counters["array_ns"] = arrayNs / perItem;
    state.counters["ratio"] = managerNs / arrayNs;
    state.SetItemsProcessed(int64_t(perItem));
    StopEngine();
}
BENCHMARK(Behaviours_UpdatePass)->Unit(benchmark::kMicrosecond);
} // namespace
