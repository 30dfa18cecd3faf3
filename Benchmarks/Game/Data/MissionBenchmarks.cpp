// PlayerProfile::UpdateMissions with 300 mission definitions and its three
// slots full (replaceable missions without progress, so each slot looks for
// a better pick over every definition and keeps its own), beside a plain
// scan that sorts the 300 order values; target within 5x.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/SeamJournal.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{

using Quenmoor::MissionDefinitions;
using Quenmoor::MissionRecord;
using Quenmoor::PlayerProfile;

constexpr int32_t kDefinitions = 300;

struct Rig
{
    zelkor::Handle<PlayerProfile> profile;
    std::array<int32_t, kDefinitions> orders;
};

Rig& EnsureRig()
{
    static Rig* s_Rig = []
    {
        gamebench::StartScriptRuntime();
        Quenmoor::SeamJournal::SetRecording(false);
        auto* rig = new Rig();
        auto* profile = zelkor::New<PlayerProfile>(1);
        MissionDefinitions::definitions = MissionDefinitions::MissionList::New();
        for (int32_t i = 0; i < kDefinitions; ++i)
        {
            auto* mission = zelkor::New<MissionRecord>();
            mission->missionId = i;
            // Orders repeat and come unsorted; the slots hold the three lowest.
            mission->order = i < 3 ? 0 : 1 + (i * 37) % 100;
            mission->type = i % 40;
            mission->target = 10;
            mission->replaceable = true;
            MissionDefinitions::definitions->Add(mission);
            rig->orders[i] = mission->order;
            if (i < 3)
                profile->activeMissions->Add(mission);
        }
        rig->profile = zelkor::Handle<PlayerProfile>(profile);
        Quenmoor::GameDataManager::localProfile = profile;
        return rig;
    }();
    return *s_Rig;
}

void Missions_UpdateMissionsOf300DefinitionsWithFullSlots(benchmark::State& state)
{
    PlayerProfile* profile = EnsureRig().profile.Get();
    for (auto _ : state)
    {
        profile->UpdateMissions(false);
        benchmark::DoNotOptimize(profile->activeMissions);
    }
}
BENCHMARK(Missions_UpdateMissionsOf300DefinitionsWithFullSlots)->Unit(benchmark::kNanosecond);

void Missions_APlainSortOf300Orders(benchmark::State& state)
{
    const std::array<int32_t, kDefinitions>& orders = EnsureRig().orders;
    for (auto _ : state)
    {
        std::array<int32_t, kDefinitions> sorted = orders;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(Missions_APlainSortOf300Orders)->Unit(benchmark::kNanosecond);

} // namespace
