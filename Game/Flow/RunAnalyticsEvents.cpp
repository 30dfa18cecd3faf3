// The run's analytics events (start, end, and the goal's end when a goal was
// active) and the interstitial offered after a run with results.
#include "Game/Flow/QMGameRunner.h"

#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Flow/GoalService.h"
#include "Game/Flow/InterstitialPlacementSource.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/System/Number.h"

#include <climits>
#include <cmath>

namespace Quenmoor
{

using System::String;
using Parameters = GameAnalytics::Parameters;

namespace
{

// Null until SetInterstitialPlacementSource is called; RecordRunResults makes no offer while it is
// null. Just the pointer is kept, so the source must stay alive as long as it is set here.
const InterstitialPlacementSource* interstitialPlacementSource = nullptr;

String* RunStartEvent()
{
    return ZSTR("run_start");
}
String* RunEndEvent()
{
    return ZSTR("run_end");
}
String* GoalEndEvent()
{
    return ZSTR("goal_end");
}
// The run's result in the card sequence's interstitial event.
String* NotReadyAtRunEnd()
{
    return ZSTR("not_ready_at_run_end");
}
String* Placeholder()
{
    return ZSTR("none");
}
// The selected item's level goes under this prefix and the item slot's name.
String* ItemLevelKey()
{
    return ZSTR("level_item");
}

// The event parameters here are added as strings, so the figures go through here or through the
// matching ToString for wider types.
String* Decimal(int32_t value)
{
    return System::Int32::ToString(value);
}

String* Text(bool value)
{
    return System::Boolean::ToString(value);
}

// The result may be null, and the callers read that in their own way: the start and goal-end
// events are dropped, the run-end event reports no active goal.
GoalService* Goals()
{
    return zelkor::As<GoalService>(GameRegistry::goalService);
}

// Null stands for a missing manager as well as for no selection, so callers need one test.
OwnedItem* SelectedItem()
{
    GameDataManager* manager = GameDataManager::GetInstance();
    return manager ? manager->GetSelectedItem() : nullptr;
}

// Cuts toward zero and holds the result inside the int range, because casting a float outside that
// range is undefined. 12.9 gives 12, -12.9 gives -12, 3e9 gives INT_MAX and NaN gives 0.
int32_t Whole(float value)
{
    // Written as a negated comparison so that NaN, which fails every ordering test, lands here too
    // and is told apart by value != value.
    if (!(value > static_cast<float>(INT_MIN)))
        return value != value ? 0 : INT_MIN;
    // INT_MAX has no exact float: it rounds up to 2147483648, one past the range. The test must
    // therefore include equality, or that value would reach the cast.
    if (value >= static_cast<float>(INT_MAX))
        return INT_MAX;
    return static_cast<int32_t>(value);
}

// The figures the run-end and goal-end events share.
void AddRunFigures(Parameters* parameters, QMGameRunner::GameStats* stats)
{
    parameters->Add(ZSTR("score"), Decimal(stats->score));
    parameters->Add(ZSTR("coins"), Decimal(stats->coins));
    parameters->Add(ZSTR("gems"), Decimal(stats->gems));
    parameters->Add(ZSTR("distance"), Decimal(Whole(stats->distance)));
    parameters->Add(ZSTR("scoreMultiplier"), Decimal(stats->scoreMultiplier));
    parameters->Add(ZSTR("resurrections"), Decimal(stats->resurrections));
}

} // namespace

// Everything the event depends on is checked before the parameters are built, so the event goes
// out with its full set of keys or not at all.
void QMGameRunner::SendRunStartEvent()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    OwnedItem* item = SelectedItem();
    GoalService* goals = Goals();
    if (!profile || !item || !GameRegistry::contentCatalog || !goals)
        return;
    Parameters* parameters = Parameters::New();
    parameters->Add(ZSTR("character"), Decimal(profile->selectedCharacterId));
    String* itemName = Placeholder();
    // An item id of -1 means there is nothing to look up. In that case, and when the catalogue has
    // no entry or no display name, the placeholder stays.
    if (item->itemId != -1)
        if (CatalogueObject* entry = GameDataManager::FindCatalogObject(item->itemId); entry && entry->displayName)
            itemName = entry->displayName;
    parameters->Add(ZSTR("item"), itemName);
    String* level = Placeholder();
    // The level is read from the profile's owned record, not from the selected item. A ready level
    // text wins over the number, and an item that is not owned keeps the placeholder.
    if (OwnedItem* owned = profile->FindOwnedItem(item->itemId))
        level = owned->levelText ? owned->levelText : Decimal(owned->level);
    parameters->Add(ItemLevelKey(), level);
    parameters->Add(ZSTR("region"), GameRules::GetSelectedRegionName());
    parameters->Add(ZSTR("goalActive"), Text(goals->IsActive()));
    GameAnalytics::LogEvent(RunStartEvent(), parameters, true);
}

// Needs runStats, but unlike the start event it goes out without a character record or a goal
// service: the placeholder and a false flag fill those keys.
void QMGameRunner::SendRunEndEvent()
{
    GameStats* stats = zelkor::NotNull(runStats);
    Parameters* parameters = Parameters::New();
    AddRunFigures(parameters, stats);
    CharacterRecord* character = GameDataManager::GetSelectedCharacterRecord();
    parameters->Add(ZSTR("characterLevel"), character ? Decimal(character->level) : Placeholder());
    parameters->Add(ZSTR("region"), GameRules::GetSelectedRegionName());
    GoalService* goals = Goals();
    parameters->Add(ZSTR("goalActive"), Text(goals && goals->IsActive()));
    parameters->Add(ZSTR("time"), System::Single::ToString(stats->time));
    GameAnalytics::LogEvent(RunEndEvent(), parameters, false);
}

// Silent when there is no goal service, no active goal or no profile. RecordRunResults calls it
// after CommitRunToProfile, so the item count below is read from the profile once the run has been
// committed.
void QMGameRunner::SendGoalEndEvent()
{
    GoalService* goals = Goals();
    GoalRecord* goal = goals ? goals->GetActiveGoal() : nullptr;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!goal || !profile)
        return;
    Parameters* parameters = Parameters::New();
    AddRunFigures(parameters, zelkor::NotNull(runStats));
    parameters->Add(ZSTR("goalKind"), goal->kindName ? goal->kindName : Placeholder());
    OwnedItem* owned = profile->FindOwnedItem(goal->itemId);
    // A goal item the player does not own is reported as a count of 0.
    parameters->Add(ZSTR("goalItemCount"), Decimal(owned ? owned->count : 0));
    parameters->Add(ZSTR("goalKey"), System::Int64::ToString(goal->key));
    // This key is left out, not filled with a placeholder, when no item is selected or the
    // catalogue has no entry for it.
    if (OwnedItem* item = SelectedItem(); item && item->itemId != -1)
        if (CatalogueObject* entry = GameDataManager::FindCatalogObject(item->itemId))
            parameters->Add(ZSTR("selectedItemValue"),
                            System::Single::ToString(static_cast<float>(entry->catalogueId)));
    GameAnalytics::LogEvent(GoalEndEvent(), parameters, false);
}

// Replaces the earlier source; passing null turns the offer after a run off.
void SetInterstitialPlacementSource(const InterstitialPlacementSource* source)
{
    interstitialPlacementSource = source;
}

const InterstitialPlacementSource* GetInterstitialPlacementSource()
{
    return interstitialPlacementSource;
}

void QMGameRunner::OfferAfterRunInterstitial(const InterstitialPlacementSource& placements)
{
    Dravik::AdMediationManager* ads = Dravik::AdMediationManager::instance.Get();
    if (!ads)
        return;
    String* placement = placements.GetInterstitialPlacement();
    // A refused request is reported to the placement source and does not end the method: the
    // caching below runs either way, for the same placement and kind.
    if (!ads->RequestInterstitial(placement, kInterstitialKind))
        placements.LogAdEvent(NotReadyAtRunEnd());
    // Loaded only: the card sequence decides whether the player sees it.
    ads->CacheInterstitials(placement, kInterstitialKind);
}

} // namespace Quenmoor
