// The stat totals' Recompute over 50 items of 20 entries each (all 18 stats
// held), beside the same sums and maxima over a plain int32_t[50][20][18];
// target within 3x. RollTable over a table of 100 entries, beside the
// engine's integer random range alone plus a linear walk over an int32_t
// array of the same weights; target within 2x.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "ScriptingAPI/Core/Random.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <algorithm>
#include <cstdint>

namespace
{

using Quenmoor::RewardDefinition;
using Quenmoor::RewardKind;
using Quenmoor::RewardManager;
using Quenmoor::RewardTable;
using Quenmoor::RewardTableEntry;
using Quenmoor::StatTotals;
using Quenmoor::StatVector;

constexpr int32_t kItems = 50;
constexpr int32_t kEntries = 20;
// Taken from StatVector, so the plain array and its loops follow if the number of stats changes.
constexpr int32_t kStats = StatVector::kCount;
constexpr int32_t kTableEntries = 100;

// The result is fixed by the three indices and lies between 0 and 999. Item 2, entry 3, stat 4
// gives 62 + 21 + 12 = 95; item 49, entry 19, stat 17 gives 1703, which wraps to 703.
int32_t Value(int32_t item, int32_t entry, int32_t stat)
{
    return (item * 31 + entry * 7 + stat * 3) % 1000;
}

// The plain arrays sit inside the rig, which is allocated with new, so the large table does not
// take up stack space.
struct Rig
{
    zelkor::Handle<StatTotals> stats;
    int32_t plain[kItems][kEntries][kStats];
    int32_t weights[kTableEntries];
    int32_t weightSum = 0;
};

Rig& EnsureRig()
{
    static Rig* s_Rig = []
    {
        // The script runtime must be up before the first zelkor::New below.
        gamebench::StartScriptRuntime();
        auto* rig = new Rig();
        auto* stats = zelkor::New<StatTotals>();
        for (int32_t item = 0; item < kItems; ++item)
            for (int32_t entry = 0; entry < kEntries; ++entry)
                for (int32_t stat = 0; stat < kStats; ++stat)
                {
                    // Item and entry numbers serve as the keys, and the same value goes into the
                    // plain array, so both recomputations work on equal data.
                    stats->AddKeyed(item, entry, stat, Value(item, entry, stat), false);
                    rig->plain[item][entry][stat] = Value(item, entry, stat);
                }
        rig->stats = zelkor::Handle<StatTotals>(stats);

        // The reset comes before the bench table is added, so it cannot take that table away
        // again.
        RewardManager::ResetForTests();
        auto* entries = RewardTable::EntryList::New();
        for (int32_t i = 0; i < kTableEntries; ++i)
        {
            auto* rewards = RewardTableEntry::RewardList::New();
            rewards->Add(zelkor::New<RewardDefinition>(RewardKind::Coins, i));
            // Weights cycle through 1 to 7. A hundred entries make 14 full cycles of 28, which is
            // 392, plus 1 and 2 for the last two, so weightSum ends at 395.
            rig->weights[i] = 1 + i % 7;
            rig->weightSum += rig->weights[i];
            entries->Add(zelkor::New<RewardTableEntry>(rewards, rig->weights[i]));
        }
        auto* table = zelkor::New<RewardTable>(ZSTR("bench"), ZSTR("Bench"), entries);
        // The table is filed under its own id, "bench", which is the id the roll benchmark asks
        // for.
        RewardManager::tables->Set(table->id, table);
        return rig;
    }();
    return *s_Rig;
}

void RewardStats_RecomputeFiftyItemsOfTwentyEntries(benchmark::State& state)
{
    StatTotals* stats = EnsureRig().stats.Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(stats->Recompute());
    // An item here is one entry with all its stats, so a pass counts 50 * 20 = 1000.
    state.SetItemsProcessed(state.iterations() * kItems * kEntries);
}
BENCHMARK(RewardStats_RecomputeFiftyItemsOfTwentyEntries)->Unit(benchmark::kMicrosecond);

void RewardStats_TheSameSumsAndMaximaOverAPlainArray(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    for (auto _ : state)
    {
        // Starting from zero suits the maxima as well as the sums, because Value never returns a
        // negative number.
        int64_t totals[kStats] = {};
        for (int32_t item = 0; item < kItems; ++item)
        {
            // Entries are folded into their item first and items into the totals afterwards. A
            // best stat takes the maximum at both levels and the others add up: values 3 and 10
            // give 10 for a best stat and 13 for a summed one.
            int64_t itemTotals[kStats] = {};
            for (int32_t entry = 0; entry < kEntries; ++entry)
                for (int32_t stat = 0; stat < kStats; ++stat)
                {
                    const int32_t value = rig.plain[item][entry][stat];
                    // The template argument is spelled out because the total is 64-bit and the
                    // value 32-bit, and std::max cannot deduce one type from the two.
                    itemTotals[stat] = StatVector::IsBest(stat) ? std::max<int64_t>(itemTotals[stat], value)
                                                                : itemTotals[stat] + value;
                }
            for (int32_t stat = 0; stat < kStats; ++stat)
                totals[stat] = StatVector::IsBest(stat) ? std::max(totals[stat], itemTotals[stat])
                                                        : totals[stat] + itemTotals[stat];
        }
        benchmark::DoNotOptimize(totals);
        // Together with the line above, this makes the compiler treat the totals as read, so the
        // summing cannot be removed.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItems * kEntries);
}
BENCHMARK(RewardStats_TheSameSumsAndMaximaOverAPlainArray)->Unit(benchmark::kMicrosecond);

void RewardTables_RollATableOfAHundredEntries(benchmark::State& state)
{
    // The rig is needed for its side effect of registering the table; the reference itself is not
    // used.
    EnsureRig();
    // The id string is made once, outside the timed loop, so the figure covers the roll alone.
    System::String* id = ZSTR("bench");
    for (auto _ : state)
        benchmark::DoNotOptimize(RewardManager::RollTable(id));
}
BENCHMARK(RewardTables_RollATableOfAHundredEntries)->Unit(benchmark::kNanosecond);

void RewardTables_TheRandomRangeAndALinearWalk(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    for (auto _ : state)
    {
        int32_t r = OrvexEngine::Random::Range(0, rig.weightSum);
        // Stays -1 if the draw is not below weightSum, since then no subtraction goes negative.
        int32_t chosen = -1;
        for (int32_t i = 0; i < kTableEntries; ++i)
        {
            // Each entry owns as many draws as its weight. With weights 1, 2, 3 at the front, a
            // draw of 4 becomes 3, then 1, then -2, so entry 2 is chosen; draws 3, 4 and 5 all end
            // there.
            r -= rig.weights[i];
            if (r < 0)
            {
                chosen = i;
                break;
            }
        }
        benchmark::DoNotOptimize(chosen);
    }
}
BENCHMARK(RewardTables_TheRandomRangeAndALinearWalk)->Unit(benchmark::kNanosecond);

} // namespace
