// The profile's shared services: progress reports to the challenge tracker
// and the missions, the save request, the daily streak's expiry, the notice
// of new perks, the old layout's statistics, location lookups and two checks.
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Catalogue/ContentCatalogEntry.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/GameModeFlags.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/QueuedPopupItem.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"

#include <string>

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonDict;
using Dravik::JsonObject;
using System::DateTime;
using System::String;

// Challenges and missions are gated separately by the running game mode, so one report may reach
// both, one or neither. Without a game controller both gates are open, which lets reports made
// outside a game count. The same event goes to the schedule first and then to the challenge
// catalogue.
void PlayerProfile::ReportProgress(int32_t stat, int32_t period, int32_t detail, int32_t amount, int32_t contextA,
                                   int32_t contextB, int32_t itemId, int32_t flag)
{
    const DateTime now = GameDataManager::GetTrustedNow();
    GameControllerBase* controller = GameRegistry::gameController.Get();
    if (!controller || GameModeFlags::CountsChallenges(controller))
    {
        const auto kind = static_cast<ChallengeKind>(stat);
        const auto mode = static_cast<ChallengeMode>(period);
        const auto subject = static_cast<ChallengeSubject>(detail);
        ChallengeSchedule::OnStatEvent(kind, mode, subject, amount, now, flag != 0);
        ChallengeCatalog::UpdateProgress(kind, mode, subject, amount, contextA, contextB, flag != 0);
    }
    if (!controller || GameModeFlags::CountsMissions(controller))
        MissionDefinitions::RecordProgress(stat, period, detail, amount, contextA, contextB, itemId, flag);
}

// Sends the same amount to periods 0, 1 and 2, which suits an increment. A running total for
// period 0 needs its own ReportProgress call, as in AddPerk.
void PlayerProfile::ReportProgressAllPeriods(int32_t stat, int32_t detail, int32_t amount, int32_t contextA,
                                             int32_t contextB, int32_t itemId, int32_t flag)
{
    for (int32_t period = 0; period < 3; ++period)
        ReportProgress(stat, period, detail, amount, contextA, contextB, itemId, flag);
}

// Periods 1 and 2 only, for callers that report period 0 separately or not at all.
void PlayerProfile::ReportProgressLongPeriods(int32_t stat, int32_t detail, int32_t amount, int32_t contextA,
                                              int32_t contextB, int32_t itemId, int32_t flag)
{
    ReportProgress(stat, 1, detail, amount, contextA, contextB, itemId, flag);
    ReportProgress(stat, 2, detail, amount, contextA, contextB, itemId, flag);
}

// Periods 1 and 0, in that order; period 2 is left out.
void PlayerProfile::ReportProgressShortPeriods(int32_t stat, int32_t detail, int32_t amount, int32_t contextA,
                                               int32_t contextB, int32_t itemId, int32_t flag)
{
    ReportProgress(stat, 1, detail, amount, contextA, contextB, itemId, flag);
    ReportProgress(stat, 0, detail, amount, contextA, contextB, itemId, flag);
}

int32_t PlayerProfile::CountItemsWithSetEntry()
{
    int32_t count = 0;
    // The initializer turns a null item into a null entry, so one condition covers both. An entry
    // with a negative placementSetId is not counted.
    if (ownedItems)
        for (OwnedItem* item : *ownedItems)
            if (SetEntry* entry = item ? item->GetCurrentSetEntry() : nullptr; entry && entry->placementSetId >= 0)
                ++count;
    return count;
}

void PlayerProfile::RequestSaveSync(bool upload)
{
    // Recorded before the session is looked up, so the journal also shows requests that found no
    // session and went no further.
    DataManagerJournal().Record(std::string("PlayerProfile.RequestSaveSync ") + (upload ? "true" : "false"));
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->RequestSave(upload);
}

void PlayerProfile::ExpireDailyStreak()
{
    // Both dates are compared as ticks, and Today is midnight. A streak dated yesterday at
    // midnight is exactly one day old and survives, while one dated two days ago at midnight is
    // reset. A date in the future gives a negative age and is kept.
    const int64_t since = DateTime::get_Today().get_Ticks() - lastStreakDate.get_Ticks();
    if (since > System::TimeSpan::kTicksPerDay)
        dailyStreak = 0;
}

// Takes the position of the first new perk, in practice the size of the list before the perks were
// added. With 4 perks before and 6 now, passing 4 announces positions 4 and 5; if nothing was
// added, the index equals the count and no notice is made.
void PlayerProfile::AnnouncePerks(int32_t fromIndex)
{
    if (fromIndex < 0 || fromIndex >= ownedPerkIds->get_Count())
        return;
    CategorizedItemStore* store = GameRegistry::storeItemsComponent.Get();
    if (!store)
    {
        DravikLog::LogError(profileLogTag(), ZSTR("No item store for the perk notice"));
        return;
    }
    String* text = String::Empty();
    for (int32_t i = fromIndex; i < ownedPerkIds->get_Count(); ++i)
    {
        Perk* perk = PerkRegistry::FindById(ownedPerkIds->get_Item(i));
        if (!perk)
            continue;
        // Each further title is wrapped around the text so far. The choice rests on the text being
        // empty and not on i, so an unknown perk at fromIndex does not leave the list starting
        // with the format meant for later titles.
        text = String::IsNullOrEmpty(text) ? String::Format(perkListFirstFormat(), perk->GetTitle())
                                           : String::Format(perkListNextFormat(), text, perk->GetTitle());
    }
    auto* notice = zelkor::New<InfoPopupItem>();
    notice->id = kPerkNoticeId;
    notice->category = static_cast<PopupCategory>(kPerkNoticeCategory);
    notice->message = String::Format(perkNoticeFormat(), text);
    notice->title = perkNoticeTextA();
    notice->acceptLabel = perkNoticeTextB();
    store->AddItem(notice);
}

namespace
{

// One saved key and where its amount goes; an entry of -1 stands for the stat as a whole.
struct LegacyKey
{
    const char* key;
    int32_t stat;
    int32_t entry;
};

// The old layout's statistics in the order they are added; the per-item
// values of stat 5 come out of its total.
constexpr LegacyKey kLegacyKeys[] = {
    {"legacyStat12", 12, -1},   {"legacyStat13", 13, -1},   {"legacyStat14", 14, -1},    {"legacyStat15", 15, -1},
    {"legacyStat16", 16, -1},   {"legacyStat3", 3, -1},     {"legacyStat11", 11, -1},    {"legacyStat6", 6, -1},
    {"legacyStat7", 7, -1},     {"legacyStat5Item0", 5, 0}, {"legacyStat5Item1", 5, 1},  {"legacyStat5Item2", 5, 2},
    {"legacyStat5Item3", 5, 3}, {"legacyStat5Item5", 5, 5}, {"legacyStat5Item6", 5, 6},  {"legacyStat5Item9", 5, 9},
    {"legacyStat5Item4", 5, 4}, {"legacyStat5Item7", 5, 7}, {"legacyStat5Total", 5, -1}, {"legacyStat4", 4, -1},
    {"legacyStat8", 8, -1},     {"legacyStat9", 9, -1},     {"legacyStat10", 10, -1},
};

// Must stay identical to the key in the table, because ImportLegacyTotals recognises the total row
// by this text.
constexpr const char* kLegacyStat5Total = "legacyStat5Total";

} // namespace

// Adds the old values on top of what totals already holds, so running it twice on the same data
// would count them twice. A null argument leaves everything as it was.
void PlayerProfile::ImportLegacyTotals(StatTotals* totals, JsonObject* values)
{
    if (!totals || !values)
        return;
    int32_t itemSum = 0;
    for (const LegacyKey& legacy : kLegacyKeys)
    {
        System::Object* value = nullptr;
        // A missing key adds nothing and leaves itemSum alone.
        if (!values->TryGetValue(String::New(legacy.key), value))
            continue;
        int32_t amount = JsonDict::ToInt(value);
        // Item rows are summed as they pass, so they must stand before the total row in the table.
        // With items of 30 and 20 and a total of 80, the entries get 30 and 20 and the total row
        // adds the remaining 30. Were the total read first, itemSum would still be 0 and the items
        // would be counted again within the 80.
        if (legacy.stat == 5 && legacy.entry >= 0)
            itemSum += amount;
        else if (std::string(legacy.key) == kLegacyStat5Total)
            amount -= itemSum;
        totals->AddStat(legacy.stat, amount, legacy.entry);
    }
}

// Gives an empty name, never null, when there is nothing to return. A negative index or a missing
// catalogue is answered quietly; an index past the end is logged as an error.
String* PlayerProfile::GetLocationName(int32_t locationIndex)
{
    ContentCatalog* catalog = GameRegistry::contentCatalog;
    if (!catalog || locationIndex < 0)
        return String::Empty();
    if (locationIndex >= catalog->GetEntryCount())
    {
        DravikLog::LogError(profileLogTag(), ZSTR("No catalogue entry at {0}"), locationIndex);
        return String::Empty();
    }
    // The entry's own name: the one the catalogue's availability looks up.
    ContentCatalogEntry* entry = catalog->GetEntries()->get_Item(locationIndex);
    return entry && entry->name ? entry->name : String::Empty();
}

bool PlayerProfile::IsLocationAvailable(String* name)
{
    ContentCatalog* catalog = GameRegistry::contentCatalog;
    return catalog && !String::IsNullOrEmpty(name) && catalog->IsAvailable(name);
}

// Goes through the name because the catalogue is asked by name. A bad index becomes an empty name,
// which IsLocationAvailable answers with false.
bool PlayerProfile::IsLocationIndexAvailable(int32_t locationIndex)
{
    return IsLocationAvailable(GetLocationName(locationIndex));
}

// True only while the hints setting is on and stat 3 has nothing counted. A missing controller or
// save gives false, but missing totals count as empty and give true.
bool PlayerProfile::IsStatThreeEmpty()
{
    // The controller only has to exist; the setting itself is read from the save data below.
    if (!GameRegistry::sessionController.Get())
    {
        DravikLog::LogError(profileLogTag(), ZSTR("No session controller to ask for the hints setting"));
        return false;
    }
    SaveData* save = GameDataManager::GetSaveData();
    if (!save || !save->pieceHintsEnabled)
        return false;
    StatTotals* totals = GetStatTotals();
    return !totals || totals->GetTotal(3) <= 0;
}

bool PlayerProfile::HasBalanceForBoostedStat(bool useStat9)
{
    // A balance exactly equal to the figure is enough.
    return currency0 >= (useStat9 ? GameBalance::GetBoostedStat9() : GameBalance::GetBoostedStat8());
}

} // namespace Quenmoor
