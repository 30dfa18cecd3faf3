// The manager's two links between saved progress and the run: the stats a
// run starts from, raised by the local profile's owned upgrade levels, and
// a finished run recorded into the profile with its new bests and
// earnings.
#include "Game/Content/Run/RunTuning.h"
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Stats/GameStats.h"
#include "Game/Data/Stats/RunRecordExtras.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameControllerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/Core/Handle.h"

#include <vector>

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

namespace
{

// The owned levels resolved per stat, in owned order. Asked for every stat
// in loops, the levels would otherwise be looked up by a linear scan of the
// table per owned id per call. The key is everything the result depends
// on: the profile, its owned-id list with its change count, and the table's
// list with its change count; the handles keep them alive, so no new object
// can take a cached address. A purchase changes the list's change count,
// so it counts from the next call on; the definitions themselves are
// read-only once loaded.
struct ResolvedLevels
{
    struct Level
    {
        BonusMode mode;
        float value;
    };
    static constexpr int32_t kStats = 18;

    zelkor::Handle<PlayerProfile> profile;
    zelkor::Handle<System::Collections::Generic::List<int32_t>> owned;
    zelkor::Handle<UpgradeTable::DefinitionList> table;
    int32_t ownedVersion = -1;
    int32_t tableVersion = -1;
    std::vector<Level> byStat[kStats];

    bool Matches(PlayerProfile* p) const
    {
        return profile.Get() == p && owned.Get() == p->ownedUpgradeIds &&
               ownedVersion == p->ownedUpgradeIds->get_Version() && table.Get() == UpgradeTable::upgrades &&
               tableVersion == (UpgradeTable::upgrades ? UpgradeTable::upgrades->get_Version() : -1);
    }

    void Resolve(PlayerProfile* p)
    {
        profile = zelkor::Handle<PlayerProfile>(p);
        owned = zelkor::Handle<System::Collections::Generic::List<int32_t>>(p->ownedUpgradeIds);
        ownedVersion = p->ownedUpgradeIds->get_Version();
        table = zelkor::Handle<UpgradeTable::DefinitionList>(UpgradeTable::upgrades);
        tableVersion = UpgradeTable::upgrades ? UpgradeTable::upgrades->get_Version() : -1;
        for (std::vector<Level>& levels : byStat)
            levels.clear();
        for (int32_t id : *p->ownedUpgradeIds)
        {
            UpgradeDefinition* definition = UpgradeTable::FindById(id);
            const int32_t stat = definition ? static_cast<int32_t>(definition->stat) : -1;
            if (stat >= 0 && stat < kStats)
                byStat[stat].push_back({definition->mode, static_cast<float>(definition->value)});
        }
    }
};

ResolvedLevels& Resolved()
{
    static ResolvedLevels* s_Resolved = new ResolvedLevels(); // outlives the runtime's statics
    return *s_Resolved;
}

} // namespace

float GameDataManager::GetProfileBonus(int32_t statId, float base)
{
    PlayerProfile* profile = LocalProfile();
    if (!profile || !profile->ownedUpgradeIds || profile->ownedUpgradeIds->get_Count() == 0 || statId < 0 ||
        statId >= ResolvedLevels::kStats)
        return base;
    ResolvedLevels& resolved = Resolved();
    if (!resolved.Matches(profile))
        resolved.Resolve(profile);
    float result = base;
    for (const ResolvedLevels::Level& level : resolved.byStat[statId])
        switch (level.mode)
        {
        case BonusMode::Scale:
            result = result + level.value * base; // the base, not the running result
            break;
        case BonusMode::Replace:
            result = level.value;
            break;
        case BonusMode::Add:
            result = result + level.value;
            break;
        default:
            break;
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
    return GetProfileBonus(5, static_cast<float>(ChallengeCatalog::SumCompletedBonus(LocalProfile())));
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
    GameControllerBase* game = GameRegistry::gameController.Get();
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
    GameControllerBase* game = GameRegistry::gameController.Get();
    const int32_t best = totals ? totals->GetTotal(12) : 0;
    GameStats* run = game ? game->GetRunStats() : nullptr;
    return run ? best - run->score : best;
}

bool GameDataManager::IsRunActive()
{
    GameControllerBase* game = GameRegistry::gameController.Get();
    return game && game->IsRunActive();
}

bool GameDataManager::IsRunUnsafeToSave()
{
    GameControllerBase* game = GameRegistry::gameController.Get();
    return game && game->IsRunUnsafeToSave();
}

bool GameDataManager::IsSafeToSave()
{
    GameControllerBase* game = GameRegistry::gameController.Get();
    return game && game->IsSafeToSave();
}

} // namespace Quenmoor
