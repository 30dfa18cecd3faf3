// The manager's two links between saved progress and the run: the stats a
// run starts from, raised by the local profile's owned upgrade levels, and
// a finished run recorded into the profile with its new bests and
// earnings.
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Seams/FlowAndRunner.h"
#include "Game/Seams/MissionMultiplier.h"
#include "Game/Seams/PacingSupport.h"
#include "Game/Seams/RunRecordSeams.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"

namespace Quenmoor
{

namespace
{

PlayerProfile* LocalProfile()
{
    if (GameDataManager::localProfile)
        return GameDataManager::localProfile;
    return GameDataManager::instance ? GameDataManager::instance->FindProfileById(1) : nullptr;
}

System::String* LogTag()
{
    return ZSTR("GameDataManager");
}

} // namespace

float GameDataManager::GetProfileBonus(int32_t statId, float base)
{
    PlayerProfile* profile = LocalProfile();
    if (!profile || !profile->ownedUpgradeIds || profile->ownedUpgradeIds->get_Count() == 0)
        return base;
    float result = base;
    for (int32_t id : *profile->ownedUpgradeIds)
    {
        UpgradeDefinition* definition = UpgradeTable::FindById(id);
        if (!definition || static_cast<int32_t>(definition->stat) != statId)
            continue;
        const float value = static_cast<float>(definition->value);
        switch (definition->mode)
        {
        case BonusMode::Scale:
            result = result + value * base; // the base, not the running result
            break;
        case BonusMode::Replace:
            result = value;
            break;
        case BonusMode::Add:
            result = result + value;
            break;
        default:
            break;
        }
    }
    return result;
}

float GameDataManager::GetBoostedStat2()
{
    RunTuning* tuning = RunTuning::GetInstance();
    return GetProfileBonus(2, tuning ? tuning->boostADistance : 0.0f);
}

float GameDataManager::GetBoostedStat5()
{
    return GetProfileBonus(5, MissionDefinitions::GetMultiplierBase(LocalProfile()));
}

float GameDataManager::GetBoostedStat15()
{
    RunTuning* tuning = RunTuning::GetInstance();
    return GetProfileBonus(15, tuning ? tuning->boostBDistance : 0.0f);
}

void GameDataManager::RecordRunResult(int32_t runResult, int32_t firstCurrencyEarned, int32_t secondaryResult,
                                      int32_t secondCurrencyEarned, int32_t measuredResult, bool excludeFromStat13,
                                      int32_t location)
{
    for (bool& flag : newBestFlags)
        flag = false;
    PlayerProfile* profile = LocalProfile();
    StatTotals* totals = profile ? profile->GetStatTotals() : nullptr;
    QMGameRunner* game = GameRegistry::gameController.Get();
    if (!totals || !game || !game->GetRunStats())
    {
        // Nothing half recorded: the run needs its profile and its record.
        Dravik::DravikLog::LogError(LogTag(), ZSTR("A run ended without a local profile or run record; not recorded"));
        return;
    }
    const int32_t item = profile->selectedItemId;
    auto record = [&](int32_t stat, int32_t value) { totals->AddKeyed(item, location, stat, value, false); };
    record(3, 1);
    record(11, 1);
    record(6, firstCurrencyEarned);
    record(7, secondaryResult);
    record(5, measuredResult);
    record(0, RunRecordExtras::statCounter0);
    record(1, RunRecordExtras::statCounter1);
    record(2, RunRecordExtras::statCounter2);
    newBestFlags[0] = totals->GetTotal(12) < runResult;
    record(12, runResult);
    if (!excludeFromStat13)
    {
        record(13, runResult);
        newBestFlags[1] = true;
    }
    newBestFlags[2] = totals->GetTotal(14) < firstCurrencyEarned;
    record(14, firstCurrencyEarned);
    newBestFlags[3] = totals->GetTotal(15) < secondaryResult;
    record(15, secondaryResult);
    newBestFlags[4] = totals->GetTotal(16) < measuredResult;
    record(16, measuredResult);
    record(17, RunRecordExtras::stat17Value >= 0 ? RunRecordExtras::stat17Value : measuredResult);
    if (firstCurrencyEarned > 0)
        profile->AddCurrency(0, firstCurrencyEarned, RunEarningsSource(), true);
    if (secondCurrencyEarned > 0)
        profile->AddCurrency(1, secondCurrencyEarned, RunEarningsSource(), true);
    profile->profileFlag = true;
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->RequestSave(true);
}

int32_t GameDataManager::GetBestGap()
{
    PlayerProfile* profile = LocalProfile();
    StatTotals* totals = profile ? profile->GetStatTotals() : nullptr;
    QMGameRunner* game = GameRegistry::gameController.Get();
    const int32_t best = totals ? totals->GetTotal(12) : 0;
    QMGameRunner::GameStats* run = game ? game->GetRunStats() : nullptr;
    return run ? best - run->score : best;
}

bool GameDataManager::IsRunActive()
{
    QMGameRunner* game = GameRegistry::gameController.Get();
    return game && game->IsRunActive();
}

bool GameDataManager::IsRunUnsafeToSave()
{
    QMGameRunner* game = GameRegistry::gameController.Get();
    return game && game->IsRunActive() && !GameControllerOps::IsSafeToSave(game);
}

bool GameDataManager::IsSafeToSave()
{
    QMGameRunner* game = GameRegistry::gameController.Get();
    return game && GameControllerOps::IsSafeToSave(game);
}

} // namespace Quenmoor
