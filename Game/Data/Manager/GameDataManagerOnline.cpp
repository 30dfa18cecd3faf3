// The small decisions the manager makes for the flow and the screens:
// whether the online services can be used, the cloud store becoming
// available, the advertising set-up, owned feature keys, the result
// screens' prompts and the settings' timed event.
#include "Game/Content/Catalogue/PriceInfo.h"
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Manager/GameDataSettings.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"

namespace Quenmoor
{

using Dravik::SocialScoreService;

using System::String;

namespace
{

// The game's one placement uses the default network set.
constexpr int32_t kDefaultAdConfigSet = 0;

// Missing totals count as 0, so a new profile fails the threshold tests below. The profile itself
// must not be null; callers check it first.
int32_t Stat(PlayerProfile* profile, int32_t stat)
{
    StatTotals* totals = profile->GetStatTotals();
    return totals ? totals->GetTotal(stat) : 0;
}

} // namespace

String* GameDataManager::adPlacementName()
{
    return ZSTR("ResultsInterstitial");
}

String* GameDataManager::defaultEventMessage()
{
    return ZSTR("A special event is coming soon.");
}

bool GameDataManager::CheckOnlineServices(bool showError)
{
    // With a connection the answer rests on the score service alone, so an unsupported service
    // gives false without a popup. The popup is for the offline case, and only when the caller
    // asks for it.
    if (Dravik::ReachabilityMonitor::IsInternetReachable())
        return SocialScoreService::IsSupported();
    if (showError)
        ErrorPopup::ShowForCode(kOfflineErrorCode);
    return false;
}

void GameDataManager::OnCloudAvailabilityChanged(bool available)
{
    // Losing the cloud needs no action. When it becomes available, the session controller is asked
    // for a save with the cloud flag set, provided the controller still exists.
    if (!available || !GameRegistry::sessionController.IsAlive())
        return;
    GameRegistry::sessionController.Get()->RequestSave(true);
}

void GameDataManager::InitAdvertising()
{
    Dravik::AdMediationManager* ads = Dravik::AdMediationManager::get_Instance();
    if (!ads)
        return;
    auto* placements = TextList::New();
    placements->Add(adPlacementName());
    ads->Initialize(kDefaultAdConfigSet, placements);
}

bool GameDataManager::HasFeature(String* key)
{
    // An empty key stands for "no feature required", so it passes even when no owned list has been
    // set.
    if (String::IsNullOrEmpty(key))
        return true;
    if (!ownedFeatureKeys)
        return false;
    // Keys match whatever their letter case, and null entries in the list are skipped.
    for (String* owned : *ownedFeatureKeys)
        if (owned && String::Compare(owned, key, System::StringComparison::InvariantCultureIgnoreCase) == 0)
            return true;
    return false;
}

bool GameDataManager::CanPromptUpgrades()
{
    PlayerProfile* profile = FindProfileById(1);
    if (!profile || saveData->promptFlagB || saveData->promptFlagD)
        return false;
    // The comparison is strict: a stat 3 of 3 gives no prompt, 4 is the first value that does, and
    // then at least one upgrade must be affordable.
    return Stat(profile, 3) > 3 && profile->CountAffordableUpgrades() != 0;
}

bool GameDataManager::CanPromptSecondCurrency()
{
    PlayerProfile* profile = FindProfileById(1);
    if (!profile || saveData->promptFlagC || saveData->promptFlagE)
        return false;
    return Stat(profile, 3) > 3 && profile->currency1 != 0;
}

bool GameDataManager::CanPromptTierPerk()
{
    PlayerProfile* profile = FindProfileById(1);
    // Unlike the flags of the other prompts, which turn a prompt off, promptPending has to be set
    // for this one to show.
    if (!profile || !saveData->promptPending)
        return false;
    const int32_t completed = profile->completedMissionIds ? profile->completedMissionIds->get_Count() : 0;
    // The number of completed missions picks a tier, and the tier picks a perk id. An id of -1
    // means no prompt, any other negative id prompts without an ownership test, and an id from 0
    // up prompts until the profile owns that perk.
    const int32_t perk = PlayerProfile::FindPerkForTier(PlayerProfile::TierForCount(completed));
    if (perk == -1)
        return false;
    if (perk < 0)
        return true;
    return !profile->ownedPerkIds || !profile->ownedPerkIds->Contains(perk);
}

bool GameDataManager::CanPromptMilestone()
{
    PlayerProfile* profile = FindProfileById(1);
    if (!profile || saveData->promptFlagH || saveData->promptFlagI)
        return false;
    return Stat(profile, 11) > 4;
}

bool GameDataManager::HasEventStarted()
{
    // The first date itself counts as started; without a window nothing has started.
    return eventWindow && GetTrustedNow() >= eventWindow->firstDate;
}

String* GameDataManager::GetEventTitle()
{
    return eventWindow && eventWindow->eventTitle ? eventWindow->eventTitle : String::Empty();
}

String* GameDataManager::GetEventMessage()
{
    // No window gives the default announcement, while a window without a message gives an empty
    // text, so the two cases stay distinct for the screen.
    if (!eventWindow)
        return defaultEventMessage();
    return eventWindow->eventMessage ? eventWindow->eventMessage : String::Empty();
}

bool GameDataManager::IsEventRewardDue()
{
    if (!eventWindow || GetTrustedNow() < eventWindow->secondDate)
        return false;
    // The stamp is the one MarkEventSeen stored, read here as a date. With a second date of 10
    // June, a stored 3 June leaves the reward due and a stored 10 June does not. An empty stamp
    // means due; a text that is no date means not due.
    String* stamp = saveData->eventWindowStamp;
    if (String::IsNullOrEmpty(stamp))
        return true;
    System::DateTime seen;
    if (!PriceInfo::TryParseDateText(stamp, seen))
        return false;
    return seen < eventWindow->secondDate;
}

void GameDataManager::MarkEventSeen()
{
    if (!eventWindow)
        return;
    // A missing stamp is the empty one, so it is stored (and saved) once.
    String* stamp = eventWindow->eventStamp ? eventWindow->eventStamp : String::Empty();
    String* stored = saveData->eventWindowStamp ? saveData->eventWindowStamp : String::Empty();
    // Null and empty count as equal on both sides, and an unchanged stamp returns here, so calling
    // this repeatedly for one window does not write the save file again.
    if (String::Equals(stored, stamp))
        return;
    saveData->eventWindowStamp = stamp;
    Save();
}

} // namespace Quenmoor
