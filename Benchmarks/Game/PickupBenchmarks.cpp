// 100,000 coin pick-ups through the runner (the run's coin count and the
// HUD, the coin streak with its crossings and level bonuses, and the power
// meter filling, with its bonus at each fill) beside 100,000 bare coin adds
// to the run's record with the same HUD. The engine and the runner come from
// the runner benchmarks' rig (one engine a program). Target: the pick-ups
// within 3x of the bare adds.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Screens/Hud/RunHud.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"

#include "ScriptingAPI/Core/GameObject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace gamebench
{
bool StraightRun(int32_t count, const char* runnerName, Quenmoor::TrackManager*& manager,
                 std::vector<Quenmoor::TrackPiece*>& pieces, Quenmoor::RunnerController*& runner);
} // namespace gamebench

namespace
{

namespace api = OrvexEngine;
using Quenmoor::QMGameRunner;
using Quenmoor::RunnerController;

constexpr int32_t kPickups = 100000;

struct Economy
{
    Quenmoor::TrackManager* manager = nullptr;
    std::vector<Quenmoor::TrackPiece*> pieces;
    RunnerController* runner = nullptr;
    QMGameRunner* game = nullptr;
};

Economy* MakeEconomy()
{
    static Economy* s_Economy = nullptr;
    if (s_Economy)
        return s_Economy;
    auto* economy = new Economy();
    if (!gamebench::StraightRun(2, "PickupRunner", economy->manager, economy->pieces, economy->runner))
        return nullptr;
    Quenmoor::RegionManager::trackManager = economy->manager;
    auto* owner = zelkor::New<api::GameObject>(ZSTR("PickupGame"));
    economy->game = owner->AddComponent<QMGameRunner>();
    economy->game->set_enabled(false);
    Quenmoor::GameRegistry::gameController = economy->game;
    economy->game->trackManager = economy->manager;
    economy->game->runner = economy->runner;
    economy->runner->gameController = economy->game;
    economy->game->hud = owner->AddComponent<Quenmoor::RunHud>();
    if (!Quenmoor::GameDataManager::instance)
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    if (!Quenmoor::GameDataManager::localProfile)
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    s_Economy = economy;
    return economy;
}

// A fresh run's record and an empty streak and meter.
void FreshRun(Economy* economy)
{
    economy->game->runStats = zelkor::New<QMGameRunner::GameStats>();
    RunnerController* runner = economy->runner;
    runner->ResetStreak();
    runner->meterValue = 0;
    runner->meterMax = RunnerController::kDefaultMeterMax;
    runner->coinStreakStep = RunnerController::kDefaultCoinStreakStep;
}

void Pickup_100000CoinsThroughTheRunner(benchmark::State& state)
{
    Economy* economy = MakeEconomy();
    if (!economy)
    {
        state.SkipWithError("no engine");
        return;
    }
    // The stand-ins' record of the HUD's requests is not the work timed.
    Quenmoor::SeamJournal::SetRecording(false);
    for (auto _ : state)
    {
        state.PauseTiming();
        FreshRun(economy);
        state.ResumeTiming();
        RunnerController* runner = economy->runner;
        for (int32_t i = 0; i < kPickups; ++i)
        {
            runner->CollectPickup(0, 1.0f);
            runner->AddMeter(1, 0.0f);
        }
    }
    Quenmoor::SeamJournal::SetRecording(true);
    state.counters["coins"] = economy->game->GetRunStats()->coins;
    state.counters["score"] = economy->game->GetRunStats()->score;
    state.SetItemsProcessed(state.iterations() * kPickups);
}
BENCHMARK(Pickup_100000CoinsThroughTheRunner)->Unit(benchmark::kMillisecond);

void GameStats_100000BareCoinAdds(benchmark::State& state)
{
    Economy* economy = MakeEconomy();
    if (!economy)
    {
        state.SkipWithError("no engine");
        return;
    }
    Quenmoor::SeamJournal::SetRecording(false);
    for (auto _ : state)
    {
        state.PauseTiming();
        FreshRun(economy);
        state.ResumeTiming();
        QMGameRunner* game = economy->game;
        for (int32_t i = 0; i < kPickups; ++i)
            game->AddCoins(1, true);
    }
    Quenmoor::SeamJournal::SetRecording(true);
    state.counters["coins"] = economy->game->GetRunStats()->coins;
    state.SetItemsProcessed(state.iterations() * kPickups);
}
BENCHMARK(GameStats_100000BareCoinAdds)->Unit(benchmark::kMillisecond);

} // namespace
