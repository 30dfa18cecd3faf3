// GetProfileBonus for the 17 stats the game asks for, with 60 owned upgrade
// levels spread over them, beside the same sums over a plain array of
// (stat, mode, value); target within 3x.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{

using Quenmoor::BonusMode;
using Quenmoor::GameDataManager;
using Quenmoor::UpgradeDefinition;
using Quenmoor::UpgradeTable;

constexpr int32_t kStats = 17;
// Sixty levels do not divide evenly by 17 stats: stats 0 to 8 get four levels each and stats 9 to
// 16 get three.
constexpr int32_t kLevels = 60;

struct PlainLevel
{
    int32_t stat;
    int32_t mode;
    float value;
};

struct Rig
{
    zelkor::Handle<Quenmoor::PlayerProfile> profile;
    PlainLevel plain[kLevels];
};

// The upgrade table and the plain array are filled in the same loop, in the same order. That order
// matters, because one of the modes replaces the running result.
Rig& EnsureRig()
{
    static Rig* s_Rig = []
    {
        gamebench::StartScriptRuntime();
        auto* rig = new Rig();
        UpgradeTable::ResetForTests();
        auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
        for (int32_t i = 0; i < kLevels; ++i)
        {
            auto* level = zelkor::New<UpgradeDefinition>();
            // Ids run from 10 to 69, and the profile owns every one. Level 20, for example, has id
            // 30, stat 3, mode 2 and value 20.5.
            level->id = 10 + i;
            level->stat = static_cast<Quenmoor::UpgradeStat>(i % kStats);
            level->mode = static_cast<BonusMode>(i % 3);
            // The values are halves from 0.5 to 59.5, which a float holds exactly, so the plain
            // copy loses nothing in the cast.
            level->value = 0.5 + i;
            UpgradeTable::upgrades->Add(level);
            profile->ownedUpgradeIds->Add(level->id);
            rig->plain[i] = {i % kStats, i % 3, static_cast<float>(level->value)};
        }
        rig->profile = zelkor::Handle<Quenmoor::PlayerProfile>(profile);
        // GetProfileBonus is passed no profile, so the rig's is installed as the local one.
        GameDataManager::localProfile = profile;
        return rig;
    }();
    return *s_Rig;
}

void StatBonus_GetProfileBonusForSeventeenStatsOfSixtyLevels(benchmark::State& state)
{
    // Called only for its effect on the global table and profile.
    EnsureRig();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int32_t stat = 0; stat < kStats; ++stat)
            sum += GameDataManager::GetProfileBonus(stat, 10.0f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kStats);
}
BENCHMARK(StatBonus_GetProfileBonusForSeventeenStatsOfSixtyLevels)->Unit(benchmark::kNanosecond);

void StatBonus_TheSameSumsOverAPlainArray(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int32_t stat = 0; stat < kStats; ++stat)
        {
            const float base = 10.0f;
            float result = base;
            // Stat 0 with base 10 meets levels 0, 17, 34 and 51: 10 + 0.5 * 10 = 15, then + 17.5 =
            // 32.5, then mode 1 replaces that with 34.5, then + 51.5 * 10 gives 549.5. A factor
            // applies to the base, not to the running result.
            for (const PlainLevel& level : rig.plain)
            {
                if (level.stat != stat)
                    continue;
                if (level.mode == 0)
                    result = result + level.value * base;
                else if (level.mode == 1)
                    result = level.value;
                else if (level.mode == 2)
                    result = result + level.value;
            }
            sum += result;
        }
        benchmark::DoNotOptimize(sum);
        // Makes the compiler assume the array may have changed, so the sums are worked out again
        // in each pass.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kStats);
}
BENCHMARK(StatBonus_TheSameSumsOverAPlainArray)->Unit(benchmark::kNanosecond);

} // namespace
