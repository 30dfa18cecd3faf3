// The profile's three mission slots: picking, assigning with the starting
// progress, completing with the reward, replacing, and the analytics.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Catalogue/CatalogueSupport.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/System/Number.h"

#include <algorithm>
#include <vector>

namespace Quenmoor
{

using Dravik::DravikLog;
using System::String;
using MissionList = System::Collections::Generic::List<MissionRecord*>;

namespace
{

// Event text for a kind. A value outside the three cases falls through the switch and is reported
// as its number, so the event still carries something readable.
String* KindName(MissionEventKind kind)
{
    switch (kind)
    {
    case MissionEventKind::Assigned:
        return ZSTR("Assigned");
    case MissionEventKind::Completed:
        return ZSTR("Completed");
    case MissionEventKind::Replaced:
        return ZSTR("Replaced");
    }
    return System::Int32::ToString(static_cast<int32_t>(kind));
}

String* MissionText(MissionRecord* mission)
{
    return String::Format(PlayerProfile::missionTextFormat(), mission->title, mission->subtitle);
}

// False for a null list as well as an empty one. UpdateMissions stops on false, because a refill
// with nothing to pick would empty the slots.
bool HasDefinitions()
{
    MissionList* definitions = MissionDefinitions::GetDefinitions();
    return definitions && definitions->get_Count() > 0;
}

// What a pick walks: the ids and types it must not repeat, and the counts
// that send a mission with an unavailable location or another item to the
// fallback list. Worked out once per pick, not once per definition.
struct PickContext
{
    // A sorted copy of the profile's completed ids. IsCompleted searches it by halves, so it must
    // be sorted before the first lookup.
    std::vector<int32_t> completed;
    std::vector<MissionRecord*> active;
    std::vector<int32_t> activeIds;
    // Types of the missions in the other slots only. The slot being filled is left out, so its
    // next mission may have the same type as the one it holds now.
    std::vector<int32_t> otherTypes;
    // Both flags look at every active mission, including the one in the slot being filled.
    bool locationTaken = false;
    bool otherItemTaken = false;

    bool IsCompleted(int32_t id) const { return std::binary_search(completed.begin(), completed.end(), id); }
    static bool Has(const std::vector<int32_t>& values, int32_t value)
    {
        return std::find(values.begin(), values.end(), value) != values.end();
    }
};

} // namespace

// Both ranges include their ends: 20, 36, 53 and 66 are pack types, 37 and 52 are not. Null gives
// false, which lets CountUnfinishedSets test empty slots without a check of its own.
bool PlayerProfile::IsPackMissionType(MissionRecord* mission)
{
    if (!mission)
        return false;
    return (mission->type >= 20 && mission->type <= 36) || (mission->type >= 53 && mission->type <= 66);
}

// Goes through the slots in order, fills empty ones, pays and replaces finished missions, and
// swaps unfinished ones for a lower order where allowed. Each slot sees the changes made to the
// slots before it, so two slots filled in one call do not get the same mission.
void PlayerProfile::UpdateMissions(bool onlyMode2)
{
    if (!HasDefinitions())
        return;
    for (int32_t slot = 0; slot < kMissionSlots; ++slot)
    {
        // The list may be shorter than the number of slots; a missing entry is treated like a null
        // one. Empty slots are refilled even when onlyMode2 is set, since that filter comes later.
        MissionRecord* mission = slot < activeMissions->get_Count() ? activeMissions->get_Item(slot) : nullptr;
        if (!mission)
        {
            RefillMissionSlot(slot);
            continue;
        }
        if (onlyMode2 && mission->mode != 2)
            continue;
        // Read before the id is added below, so it tells a mission finished just now from one that
        // was already on the list.
        const bool listed = completedMissionIds->Contains(mission->missionId);
        if (listed || mission->IsComplete())
        {
            // A merge can bring an id already completed elsewhere: no second
            // reward and no second event for it.
            if (!listed)
            {
                // The id goes in before the event and the refill: the event reports a count that
                // includes this mission, the pick skips it, and AssignMission logs the next one as
                // Assigned rather than Replaced.
                completedMissionIds->Add(mission->missionId);
                // For these two rewards the reward type is passed on as the currency kind. The
                // other known types pay nothing here, and an unknown one is only logged; the
                // mission still counts as completed.
                if (mission->rewardType == MissionRecord::kFirstCurrencyReward ||
                    mission->rewardType == MissionRecord::kSecondCurrencyReward)
                    AddCurrency(mission->rewardType, mission->rewardAmount, missionCompletedLabel(), true);
                else if (mission->rewardType != MissionRecord::kNoReward &&
                         mission->rewardType != MissionRecord::kRewardPaidElsewhere)
                    DravikLog::LogError(profileLogTag(), unknownRewardTypeMessage(), mission->rewardType);
                GameAnalytics::LogEventWithProfileState(missionCompletedLabel(), mission->title);
                LogMissionEvent(MissionEventKind::Completed, mission, nullptr);
            }
            RefillMissionSlot(slot);
        }
        else if (mission->replaceable && (mission->progress == 0 || mission->mode != 1))
            ReplaceMissionIfBetter(slot);
        // This is still the record read at the top of the loop. A mission assigned in this pass
        // already got its starting progress in AssignMission.
        if (IsPackMissionType(mission))
            RefreshPackMissionProgress(mission);
    }
}

// Returns a definition from the shared list, not a copy; AssignMission makes the copy. Null means
// no definition fits, and RefillMissionSlot then leaves the slot empty.
MissionRecord* PlayerProfile::PickNextMission(int32_t slot, bool allowFallback)
{
    MissionList* definitions = MissionDefinitions::GetDefinitions();
    if (!definitions)
        return nullptr;
    PickContext context;
    for (int32_t id : *completedMissionIds)
        context.completed.push_back(id);
    // The binary search in IsCompleted gives wrong answers on an unsorted list.
    std::sort(context.completed.begin(), context.completed.end());
    for (int32_t i = 0; i < activeMissions->get_Count(); ++i)
        if (MissionRecord* active = activeMissions->get_Item(i))
        {
            context.active.push_back(active);
            context.activeIds.push_back(active->missionId);
            if (i != slot)
                context.otherTypes.push_back(active->type);
        }
    context.locationTaken = CountMissionsWithUnavailableLocation() > 0;
    context.otherItemTaken = CountMissionsForOtherItem() > 0;

    // The first definition of the lowest order wins: the same pick as a
    // stable sort by order, so every device picks the same from one save.
    MissionRecord* candidate = nullptr;
    // The best definition held back for its location or item, used only when neither pass finds a
    // candidate.
    MissionRecord* fallback = nullptr;
    // Both passes share candidate and fallback, so the second builds on what the first left. It
    // drops only the type rule; completed and active missions stay excluded.
    auto walk = [&](bool typeRule)
    {
        for (MissionRecord* definition : *definitions)
        {
            // Once there is a candidate, nothing of its order or above can
            // change the pick (the fallback counts only without one).
            if (!definition || (candidate && definition->order >= candidate->order))
                continue;
            if (context.IsCompleted(definition->missionId) ||
                std::find(context.active.begin(), context.active.end(), definition) != context.active.end() ||
                PickContext::Has(context.activeIds, definition->missionId))
                continue;
            if (typeRule && PickContext::Has(context.otherTypes, definition->type))
                continue;
            // An index of -1 means no location is needed. An unavailable location holds a
            // definition back only if an active mission already has that problem, so one such
            // mission can be picked normally and a further one becomes a fallback.
            const bool unavailableLocation = definition->locationIndex != -1 && context.locationTaken &&
                                             !IsLocationAvailable(GetLocationName(definition->locationIndex));
            // The same rule for items: a definition for an item other than the selected one is
            // held back only while an active mission already asks for another item.
            const bool otherItem = definition->requiredItemId != -1 && definition->requiredItemId != selectedItemId &&
                                   context.otherItemTaken;
            // A reference to the pointer, so the assignment below updates whichever of the two was
            // chosen. Only a strictly lower order replaces it: with orders 5, 3, 3 the first 3
            // wins.
            MissionRecord*& best = unavailableLocation || otherItem ? fallback : candidate;
            if (!best || MissionRecord::CompareByOrder(definition, best) < 0)
                best = definition;
        }
    };
    walk(true);
    // A repeated type is better than no mission, but only if the caller allows it. Without
    // allowFallback, a pick that would repeat another slot's type gives null.
    if (!candidate && allowFallback)
        walk(false);
    if (candidate)
        return candidate;
    return allowFallback ? fallback : nullptr;
}

// Puts a mission in a slot with the progress the profile has already earned for it, then logs the
// event. A null mission clears an existing slot without an event and never lengthens the list.
void PlayerProfile::AssignMission(int32_t slot, MissionRecord* mission)
{
    if (slot < 0)
        return;
    if (!mission)
    {
        if (slot < activeMissions->get_Count())
            activeMissions->set_Item(slot, nullptr);
        return;
    }
    // The slot's progress is the player's: a definition is never written.
    if (MissionDefinitions::FindById(mission->missionId) == mission)
        mission = mission->Copy();
    // Types without a case, and cases whose condition fails, keep the progress the record came
    // with.
    switch (mission->type)
    {
    case 8:
        mission->progress = ownedPerkIds->get_Count();
        break;
    case 9:
        mission->progress = ownedUpgradeIds->get_Count();
        break;
    case 10:
    {
        // Counts catalogue objects the profile owns, not its owned records, so an owned item
        // without a live catalogue object adds nothing. Without a manager the progress is 0.
        int32_t owned = 0;
        GameDataManager* manager = GameDataManager::GetInstance();
        if (GameDataManager::CatalogueList* objects = manager ? manager->GetCatalogueObjects() : nullptr)
            for (CatalogueObject* object : *objects)
                if (catalogue::Live(object) && OwnsItem(object->catalogueId))
                    ++owned;
        mission->progress = owned;
        break;
    }
    case 11:
        mission->progress = CountOwnedItemsWithRequiredItem();
        break;
    case 14:
        // The streak is expired before it is read, so a lapsed one is not credited. If today is
        // claimed, the progress is at least 1 even when the stored streak is 0.
        ExpireDailyStreak();
        if (ChallengeSchedule::StreakClaimedToday())
            mission->progress = dailyStreak > 0 ? dailyStreak : 1;
        break;
    case 15:
        ExpireDailyStreak();
        mission->progress = dailyStreak;
        break;
    case 16:
        if (ChallengeSchedule::AnyWeeklyComplete())
            mission->progress = 1;
        break;
    case 17:
        if (ChallengeSchedule::AllWeeklyComplete())
            mission->progress = 1;
        break;
    case 18:
    {
        // Type 18 adds up the copies while type 19 counts the records: parts held 3 times and once
        // give 4 here and 2 there.
        int32_t sum = 0;
        for (PackPart* part : *packParts)
            if (part)
                sum += part->count;
        mission->progress = sum;
        break;
    }
    case 19:
    {
        int32_t records = 0;
        for (PackPart* part : *packParts)
            if (part)
                ++records;
        mission->progress = records;
        break;
    }
    default:
        // Pack types are tested first, so they count owned parts whatever their mode. Of the
        // remaining types, only those in mode 2 start from what the profile has already gathered.
        if (IsPackMissionType(mission))
            RefreshPackMissionProgress(mission);
        else if (mission->mode == 2)
        {
            StatTotals* totals = GetStatTotals();
            // Without stat totals the mission starts at 0 instead of failing.
            auto total = [&](int32_t stat) { return totals ? totals->GetTotal(stat) : 0; };
            switch (mission->type)
            {
            case 0:
                mission->progress = total(6);
                break;
            case 1:
                mission->progress = total(5);
                break;
            case 2:
                mission->progress = total(3);
                break;
            case 5:
                mission->progress = total(7);
                break;
            case 46:
                mission->progress = CountSelectableSetEntries(selectedItemId);
                break;
            case 49:
                mission->progress = counterA;
                break;
            case 52:
                mission->progress = counterB;
                break;
            default:
                break;
            }
        }
        break;
    }

    // For slot 2 and an empty list, two nulls are added first and the mission lands at index 2.
    if (slot >= activeMissions->get_Count())
    {
        // Empty slots before it stay empty, so each mission keeps its slot.
        while (activeMissions->get_Count() < slot)
            activeMissions->Add(nullptr);
        activeMissions->Add(mission);
        LogMissionEvent(MissionEventKind::Assigned, mission, nullptr);
        return;
    }
    // Read before it is overwritten, because the event needs the old mission. An unfinished one is
    // logged as Replaced with its successor; a completed one has had its own event, so only the
    // new assignment is logged.
    MissionRecord* replaced = activeMissions->get_Item(slot);
    activeMissions->set_Item(slot, mission);
    if (replaced && !completedMissionIds->Contains(replaced->missionId))
        LogMissionEvent(MissionEventKind::Replaced, replaced, mission);
    else
        LogMissionEvent(MissionEventKind::Assigned, mission, nullptr);
}

void PlayerProfile::RefillMissionSlot(int32_t slot)
{
    AssignMission(slot, PickNextMission(slot, true));
}

// The current mission is among the active ids and cannot be picked again. Only a strictly lower
// order replaces it: against a current order of 5, a pick of 3 goes in and another 5 does not, so
// equal orders never swap back and forth.
void PlayerProfile::ReplaceMissionIfBetter(int32_t slot)
{
    MissionRecord* current = slot < activeMissions->get_Count() ? activeMissions->get_Item(slot) : nullptr;
    if (!current)
        return;
    MissionRecord* pick = PickNextMission(slot, true);
    if (pick && pick->order < current->order)
        AssignMission(slot, pick);
}

// The role of other depends on the kind: for Replaced it is the incoming mission, added to the
// same event; for Completed it is the next mission, sent as a second event of kind Assigned.
void PlayerProfile::LogMissionEvent(MissionEventKind kind, MissionRecord* mission, MissionRecord* other)
{
    if (!GameDataManager::GetInstance() || !mission)
    {
        DravikLog::LogError(profileLogTag(), ZSTR("No game data manager or mission for the mission event {0}"),
                            KindName(kind));
        return;
    }
    auto* parameters = GameAnalytics::Parameters::New();
    parameters->set_Item(ZSTR("missionEventKind"), KindName(kind));
    parameters->set_Item(ZSTR("missionId"), System::Int32::ToString(mission->missionId));
    parameters->set_Item(ZSTR("missionText"), MissionText(mission));
    const float multiplier =
        GameDataManager::GetProfileBonus(5, static_cast<float>(ChallengeCatalog::SumCompletedBonus(this)));
    // The cast drops the fraction, so 2.9 is reported as 2.
    parameters->set_Item(ZSTR("missionMultiplier"), System::Int32::ToString(static_cast<int32_t>(multiplier)));
    parameters->set_Item(ZSTR("upgradeLevels"), UpgradeTable::GetLevelSummary(this));
    if (kind == MissionEventKind::Replaced && other)
    {
        parameters->set_Item(ZSTR("otherMissionId"), System::Int32::ToString(other->missionId));
        parameters->set_Item(ZSTR("otherMissionText"), MissionText(other));
    }
    else if (kind == MissionEventKind::Completed)
        parameters->set_Item(ZSTR("completedMissions"), System::Int32::ToString(completedMissionIds->get_Count()));
    GameAnalytics::LogEvent(missionEvent(), parameters, 2);
    if (kind == MissionEventKind::Completed && other)
    {
        // The second event reuses the parameters. The count belongs to the completion and is
        // removed; the multiplier and upgrade levels stay as they were.
        parameters->Remove(ZSTR("completedMissions"));
        parameters->set_Item(ZSTR("missionEventKind"), KindName(MissionEventKind::Assigned));
        parameters->set_Item(ZSTR("missionId"), System::Int32::ToString(other->missionId));
        parameters->set_Item(ZSTR("missionText"), MissionText(other));
        GameAnalytics::LogEvent(missionEvent(), parameters, 2);
    }
}

bool PlayerProfile::HasActiveMissionOfType(int32_t type)
{
    for (MissionRecord* mission : *activeMissions)
        if (mission && mission->type == type)
            return true;
    return false;
}

// The same number is used as a challenge kind and as a mission type. Challenges are reset in
// either case, missions only on request.
void PlayerProfile::ResetProgressOfType(int32_t type, bool includeMissions)
{
    ChallengeSchedule::ResetProgressOfKind(static_cast<ChallengeKind>(type));
    if (includeMissions)
        MissionDefinitions::ResetActiveOfType(type);
}

int32_t PlayerProfile::CountMissionsWithUnavailableLocation()
{
    // Without a catalogue no location can be checked, so each mission that needs one counts as
    // unavailable. With a catalogue, a location without a name is not counted.
    const bool hasCatalog = GameRegistry::contentCatalog != nullptr;
    int32_t count = 0;
    for (MissionRecord* mission : *activeMissions)
    {
        if (!mission || mission->locationIndex == -1)
            continue;
        if (!hasCatalog)
            ++count;
        else if (String* name = GetLocationName(mission->locationIndex); !String::IsNullOrEmpty(name))
            count += IsLocationAvailable(name) ? 0 : 1;
    }
    return count;
}

int32_t PlayerProfile::CountMissionsForOtherItem()
{
    int32_t count = 0;
    for (MissionRecord* mission : *activeMissions)
        if (mission && mission->requiredItemId != -1 && mission->requiredItemId != selectedItemId)
            ++count;
    return count;
}

// Progress is recounted from the owned parts, not added to, so repeated calls do no harm. If no
// pack matches the type, the old progress stays and an error is logged.
void PlayerProfile::RefreshPackMissionProgress(MissionRecord* mission)
{
    if (!mission)
        return;
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    PackDefinition* pack = catalog ? catalog->FindByKind(mission->type) : nullptr;
    if (!pack)
    {
        DravikLog::LogError(profileLogTag(), noPackForMissionTypeMessage(), System::Int32::ToString(mission->type));
        return;
    }
    mission->progress = CountOwnedParts(pack->packId);
}

int32_t PlayerProfile::CountUnfinishedSets()
{
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    if (!catalog || !activeMissions)
        return 0;
    int32_t count = 0;
    // The type test comes first because it also rejects null slots. A mission whose type has no
    // pack in the catalogue is not counted.
    for (MissionRecord* mission : *activeMissions)
        if (IsPackMissionType(mission) && mission->progress < mission->target && catalog->FindByKind(mission->type))
            ++count;
    return count;
}

// A finished mission is always news. Otherwise it must notify, have a mode other than 0 and have
// moved past what was shown: progress 4 against a shown 3 counts, 3 against 3 does not.
bool PlayerProfile::HasMissionNews()
{
    for (MissionRecord* mission : *activeMissions)
        if (mission && (mission->IsComplete() ||
                        (mission->mode != 0 && mission->notifies && mission->progress > mission->shownProgress)))
            return true;
    return false;
}

} // namespace Quenmoor
