// The store item's current event over 200 items of 10 events each, beside a
// plain loop comparing the same ids and tick values in arrays; and one run's
// progress events over 50 active challenges, beside a loop adding the same
// values into an int32_t array. The ratios are what the records' rules (the
// requirement, version and window tests; the filters and modes) cost.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Data/Store/StoreItemInfo.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <vector>

namespace
{

using namespace Quenmoor;
using System::DateTime;

// The arrays and the engine lists are both sized from these counts, so changing one resizes both
// sides of a comparison together.
constexpr int32_t kItems = 200;
constexpr int32_t kEvents = 10;
constexpr int32_t kChallenges = 50;
constexpr int32_t kRunEvents = 10;

// Item i's events sit in ids, starts and ends from i * kEvents onward, in the order they were
// added to the item. Event 7 of item 3, for example, is at index 37 in all three arrays.
struct Rig
{
    zelkor::Handle<System::Collections::Generic::List<StoreItemInfo*>> items;
    std::vector<int32_t> ids;
    std::vector<int64_t> starts;
    std::vector<int64_t> ends;
};

Rig& EnsureRig()
{
    // The initialiser runs on the first call alone, so the benchmarks here share one set of items
    // and challenges, whichever of them runs first.
    static Rig* s_Rig = []
    {
        gamebench::StartScriptRuntime();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("2.0.0"));
        auto* profile = zelkor::New<PlayerProfile>();
        profile->stats = zelkor::New<StatTotals>();
        profile->selectedItemId = 1;
        GameDataManager::localProfile = profile;

        auto* rig = new Rig();
        auto* items = System::Collections::Generic::List<StoreItemInfo*>::New();
        // One reading serves all 2,000 events, so the windows of different items open and close at
        // the same instants.
        DateTime now = DateTime::get_Now();
        for (int32_t i = 0; i < kItems; ++i)
        {
            auto* item = zelkor::New<StoreItemInfo>(zelkor::New<StoreProduct>());
            for (int32_t e = 0; e < kEvents; ++e)
            {
                auto* event = zelkor::New<StoreItemEvent>();
                // Seven and ten share no factor, so the ten ids are 0 to 9 without repeats but out
                // of order: 0, 7, 4, 1, 8, 5, 2, 9, 6, 3. A search for the highest id can't stop
                // at the first or last open event.
                event->eventId = (e * 7) % kEvents;
                event->enabled = true;
                // Events 0, 3, 6 and 9 start tomorrow; the others started yesterday.
                event->start = now.AddDays(e % 3 == 0 ? 1 : -1);
                // Events 0, 4 and 8 ended half a day ago. With the start rule this leaves events
                // 1, 2, 5 and 7 open, with ids 7, 4, 5 and 9, and the picture holds for a day
                // after setup, until the late starters open.
                event->end = now.AddDays(e % 4 == 0 ? -0.5 : 2);
                event->requirements->Add(ItemRequirement::Create(ItemRequirementKind::Tier, -1, -1));
                item->events->Add(event);
                // The arrays are filled from the event just built, so both sides compare identical
                // ids and ticks.
                rig->ids.push_back(event->eventId);
                rig->starts.push_back(event->start.get_Ticks());
                rig->ends.push_back(event->end.get_Ticks());
            }
            items->Add(item);
        }
        rig->items = zelkor::Handle<System::Collections::Generic::List<StoreItemInfo*>>(items);

        auto* challenges = profile->challenges;
        for (int32_t c = 0; c < kChallenges; ++c)
        {
            auto* challenge = zelkor::New<ChallengeInfo>(ZSTR("c"));
            // Kinds repeat every ten challenges, so a kind has five. Ten is even, so all five
            // share one mode: odd kinds accumulate and even kinds are best of run.
            challenge->kind = static_cast<ChallengeKind>(c % kRunEvents);
            challenge->mode = c % 2 ? ChallengeMode::Accumulate : ChallengeMode::BestOfRun;
            // The target is 1,073,741,824, which steps of 3 would need 357,913,942 additions to
            // reach, so challenges aren't completed part way through the timing.
            challenge->target = 1 << 30;
            challenges->Add(challenge);
        }
        return rig;
    }();
    return *s_Rig;
}

void Store_CurrentEventOf200ItemsOf10Events(benchmark::State& state)
{
    auto* items = EnsureRig().items.Get();
    for (auto _ : state)
        for (StoreItemInfo* item : *items)
            benchmark::DoNotOptimize(item->GetCurrentEvent());
    // The rate is per item, not per event, and the other store benchmarks count the same way so
    // that their figures can be compared.
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(Store_CurrentEventOf200ItemsOf10Events)->Unit(benchmark::kMicrosecond);

void Store_TheSameIdsAndTicksInArrays(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    for (auto _ : state)
    {
        int64_t now = DateTime::get_Now().get_Ticks();
        for (int32_t i = 0; i < kItems; ++i)
        {
            // Ids start at 0, so -1 loses to any open event and remains when none is open. Here
            // best goes from -1 to 7 at event 1 and to 9 at event 7.
            int32_t best = -1;
            for (int32_t e = i * kEvents; e < (i + 1) * kEvents; ++e)
                if (rig.ids[e] > best && now >= rig.starts[e] && now <= rig.ends[e])
                    best = rig.ids[e];
            benchmark::DoNotOptimize(best);
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(Store_TheSameIdsAndTicksInArrays)->Unit(benchmark::kMicrosecond);

// The one local-clock read each current-event call makes, alone: the floor
// of the engine side, since the arrays read the clock once a pass.
void Store_TheLocalClockReadOncePerItem(benchmark::State& state)
{
    EnsureRig();
    for (auto _ : state)
        for (int32_t i = 0; i < kItems; ++i)
            benchmark::DoNotOptimize(DateTime::get_Now().get_Ticks());
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(Store_TheLocalClockReadOncePerItem)->Unit(benchmark::kMicrosecond);

void Challenges_OneRunsEventsOver50Challenges(benchmark::State& state)
{
    EnsureRig();
    for (auto _ : state)
        for (int32_t e = 0; e < kRunEvents; ++e)
        {
            // Both modes are sent for a kind, though its five challenges have just one of them, so
            // one of the two calls meets a mode mismatch on all five.
            auto kind = static_cast<ChallengeKind>(e);
            ChallengeCatalog::UpdateProgress(kind, ChallengeMode::Accumulate, ChallengeSubject::Any, 3, 0, 0, false);
            ChallengeCatalog::UpdateProgress(kind, ChallengeMode::BestOfRun, ChallengeSubject::Any, 3, 0, 0, false);
        }
    state.SetItemsProcessed(state.iterations() * kRunEvents * 2);
}
BENCHMARK(Challenges_OneRunsEventsOver50Challenges)->Unit(benchmark::kMicrosecond);

void Challenges_TheSameValuesIntoAnArray(benchmark::State& state)
{
    int32_t kinds[kChallenges];
    int32_t modes[kChallenges];
    int32_t progress[kChallenges] = {};
    for (int32_t c = 0; c < kChallenges; ++c)
    {
        kinds[c] = c % kRunEvents;
        modes[c] = c % 2;
    }
    // Passing the filled tables through here stops the compiler from working out the kind and mode
    // tests ahead of time.
    benchmark::DoNotOptimize(kinds);
    benchmark::DoNotOptimize(modes);
    for (auto _ : state)
    {
        // The mode loop runs from 1 to 0 to match the engine calls, accumulate first. An
        // accumulating entry gains 3 a pass; a best-of-run entry keeps its value, since 3 is below
        // the target of 1 << 30.
        for (int32_t e = 0; e < kRunEvents; ++e)
            for (int32_t mode = 1; mode >= 0; --mode)
                for (int32_t c = 0; c < kChallenges; ++c)
                    if (kinds[c] == e && modes[c] == mode)
                        progress[c] = mode ? progress[c] + 3 : (3 >= (1 << 30) ? 3 : progress[c]);
        benchmark::DoNotOptimize(progress);
    }
    state.SetItemsProcessed(state.iterations() * kRunEvents * 2);
}
BENCHMARK(Challenges_TheSameValuesIntoAnArray)->Unit(benchmark::kMicrosecond);

} // namespace
