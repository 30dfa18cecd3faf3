/*
 * Works out the home menu's badge counts and carries out its button presses. OnEnable computes a
 * count from the profile, offers or goals and hands it to ShowBadge, or just hides the badge;
 * Start binds the button to OnPressed through BindPress. The events and challenges entries both
 * open the same screen through OpenOnTab and differ in the tab they pass. The challenges entry
 * also keeps its last count, because its press picks the tab from it.
 */
#include "Game/Screens/Menus/HomeMenuButtons.h"
#include "Game/Screens/Menus/SocialEntryPopups.h"

#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Modes/GameModeObject.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Flow/FlowHelpers.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/HomeMenuNeeds.h"
#include "Game/Screens/Menus/MenuScreenBase.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Platform/DeviceUtilities.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Services/Platform/ServiceHook.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/Settings/Screens/ScreenBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Utilities/UiFormatUtil.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::HomeMenuEntry, "", "HomeMenuEntry", "Game")
{
    using Quenmoor::HomeMenuEntry;
    ZELKOR_FIELD(badgeBackground, Public);
    ZELKOR_FIELD(badgeLabel, Public);
    ZELKOR_FIELD(menuButton, Public);
    ZELKOR_METHOD(ShowBadge);
    ZELKOR_METHOD(HideBadge);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SetProgressBadge, "", "SetProgressBadge", "Game")
{
    using Quenmoor::SetProgressBadge;
    ZELKOR_METHOD(OnEnable);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PlainMenuItem, "", "PlainMenuItem", "Game")
{
    using Quenmoor::PlainMenuItem;
    ZELKOR_METHOD(IsAvailable);
    ZELKOR_METHOD(OnShown);
    ZELKOR_METHOD(OnHidden);
}

ZELKOR_REGISTER_CLASS(Quenmoor::OfferBadge, "", "OfferBadge", "Game")
{
    using Quenmoor::OfferBadge;
    ZELKOR_METHOD(OnEnable);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EventsMenuButton, "", "EventsMenuButton", "Game")
{
    using Quenmoor::EventsMenuButton;
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(Start);
    // The button's delegate names this method by text, so renaming it means changing
    // PressMethodName() as well.
    ZELKOR_METHOD(OnPressed);
}

ZELKOR_REGISTER_CLASS(Quenmoor::LeaderboardMenuButton, "", "LeaderboardMenuButton", "Game")
{
    using Quenmoor::LeaderboardMenuButton;
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnPressed);
    ZELKOR_METHOD(IsAvailable);
    ZELKOR_METHOD(OnSignedIn);
    ZELKOR_METHOD(OnSignInFailed);
    ZELKOR_METHOD(StopListening);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ServiceMenuButton, "", "ServiceMenuButton", "Game")
{
    using Quenmoor::ServiceMenuButton;
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnPressed);
    ZELKOR_METHOD(IsAvailable);
}

ZELKOR_REGISTER_CLASS(Quenmoor::MenuBadgeHider, "", "MenuBadgeHider", "Game")
{
    using Quenmoor::MenuBadgeHider;
    ZELKOR_METHOD(OnEnable);
}

// Nothing of its own to register: the badge is hidden by the OnEnable it inherits.
ZELKOR_REGISTER_CLASS(Quenmoor::StoreBadgeHider, "", "StoreBadgeHider", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::SettingsBadgeHider, "", "SettingsBadgeHider", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengesMenuButton, "", "ChallengesMenuButton", "Game")
{
    using Quenmoor::ChallengesMenuButton;
    // Not serialized, as RefreshBadge works it out again when the entry is enabled.
    ZELKOR_FIELD(keptCount, Private).NotSerialized();
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(RefreshBadge);
    ZELKOR_METHOD(OnPressed);
}

namespace Quenmoor
{

using Dravik::SocialScoreService;
using System::String;

namespace
{
constexpr int32_t kOfflineCode = 5001;
constexpr int32_t kSignedOutCode = 3002;
constexpr int32_t kUnavailableCode = 3101;
constexpr int32_t kOptionalFeatureCode = 7001;

// The screen the events and challenges entries open, on a tab.
String* ChallengesScreenKey()
{
    return ZSTR("Challenges");
}

void OpenOnTab(int32_t tab)
{
    GameUIManager* ui = GameUIManager::Current().Get();
    if (!ui)
        return;
    Dravik::JsonObject* context = Dravik::JsonObject::New();
    // The tab number is boxed because the context holds objects; the screen finds it under the
    // menu screens' shared tab key.
    context->Add(MenuScreenBase::TabKey(), zelkor::Box(tab));
    ui->OpenScreen(ChallengesScreenKey(), context);
}

// A null list counts as empty, so callers can add and loop without a check of their own.
int32_t CountOf(HomeMenuNeeds::Names* names)
{
    return names ? names->Count() : 0;
}
} // namespace

void HomeMenuEntry::ShowBadge(int32_t count, bool show)
{
    if (!badgeLabel)
        return;
    // The text is written only when the badge will show, so the 0 that HideBadge passes never
    // reaches the label.
    if (show)
        UiFormatUtil::SetCappedCount(count, badgeLabel.Get(), kBadgeCap);
    UITools::SetActive(badgeLabel->get_gameObject(), show);
}

void HomeMenuEntry::BindPress(String* methodName)
{
    if (!menuButton)
        return;
    // A fresh list: the entry's press is the only thing the button does.
    menuButton->onClick->Clear();
    menuButton->onClick->Add(zelkor::New<EventDelegate>(this, methodName));
}

void SetProgressBadge::OnEnable()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // Without a profile the badge is left as it was, neither shown nor hidden.
    if (!profile)
        return;
    const int32_t count = profile->CountUnfinishedSets();
    ShowBadge(count, count > 0);
}

void OfferBadge::OnEnable()
{
    int32_t count = HomeMenuNeeds::CountActiveOffersNow();
    // The mode's flagged entry counts until the player is done with it.
    if (GameModeEntry* entry = GameModeObject::CurrentEntry(); entry && entry->flagged)
    {
        ItemRecord* record = GameModeObject::RecordOf(GameDataManager::GetLocalProfile(), entry);
        // No record yet means the player has not finished the entry, so it counts. Two active
        // offers and a flagged entry without a record give a badge of 3.
        if (!record || !record->IsDone())
            ++count;
    }
    ShowBadge(count, count > 0);
}

void EventsMenuButton::OnEnable()
{
    if (!HomeMenuNeeds::HasGoalManager())
        return;
    // The featured event adds one on top of the goals: three goals and a featured event give 4.
    const int32_t count = CountOf(HomeMenuNeeds::GetEventGoals()) + (HomeMenuNeeds::HasEventFeatured() ? 1 : 0);
    // The optional feature hides the badge even when the count is positive.
    ShowBadge(count, count > 0 && !GameDataManager::IsOptionalFeatureEnabled());
}

void EventsMenuButton::Start()
{
    BindPress(PressMethodName());
}

void EventsMenuButton::OnPressed()
{
    OpenOnTab(kTab);
}

void LeaderboardMenuButton::OnEnable()
{
    HideBadge();
}

void LeaderboardMenuButton::Start()
{
    BindPress(PressMethodName());
}

// Only the signed-in state is changed: with leaderboards disabled, 3 becomes 2. Offline and signed
// out pass through as they are, so the player is told of those first.
int32_t LeaderboardMenuButton::GetLeaderboardState()
{
    const int32_t status = SocialStatus::GetStatus();
    return status == SocialStatus::kSignedIn && !SocialScoreService::IsLeaderboardEnabled() ? SocialStatus::kUnsupported
                                                                                            : status;
}

void LeaderboardMenuButton::ShowDefaultLeaderboard()
{
    // The empty board name and the time scope are fixed here, so a press and a completed sign-in
    // open the same view.
    SocialScoreService::ShowLeaderboard(String::Empty(), static_cast<SocialScoreLeaderboardTimeScope>(kTimeScope));
}

void LeaderboardMenuButton::OnPressed()
{
    // The state and one error code for each obstacle go to the shared popup helper; the
    // leaderboard opens only when it returns true.
    if (ShowSocialStatusPopup(GetLeaderboardState(), kOfflineCode, kSignedOutCode, kUnavailableCode))
        ShowDefaultLeaderboard();
}

bool LeaderboardMenuButton::IsAvailable()
{
    return SocialScoreService::IsLeaderboardEnabled();
}

void LeaderboardMenuButton::OnSignedIn()
{
    // Both handlers are removed before the view opens, so a later sign-in does not open it again
    // through them.
    StopListening();
    ShowDefaultLeaderboard();
}

void LeaderboardMenuButton::OnSignInFailed()
{
    // A failed sign-in ends the wait without opening anything.
    StopListening();
}

void LeaderboardMenuButton::StopListening()
{
    // The handlers are bound afresh from this object and the same two methods, not kept in a
    // field; a listener added with another object or method is not the one named here.
    SocialStatus::RemoveSignInListeners(SocialStatus::AuthHandler::Bind<&LeaderboardMenuButton::OnSignedIn>(this),
                                        SocialStatus::AuthHandler::Bind<&LeaderboardMenuButton::OnSignInFailed>(this));
}

void ServiceMenuButton::OnEnable()
{
    HideBadge();
}

void ServiceMenuButton::Start()
{
    BindPress(PressMethodName());
}

void ServiceMenuButton::OnPressed()
{
    // Offline comes first: nothing else is asked without a connection.
    if (!Dravik::ReachabilityMonitor::IsInternetReachable())
    {
        ErrorPopup::ShowForCode(kOfflineCode);
        return;
    }
    // Checked only once a connection is known, so a player who is offline with the feature on sees
    // the offline code.
    if (GameDataManager::IsOptionalFeatureEnabled())
    {
        ErrorPopup::ShowForCode(kOptionalFeatureCode);
        return;
    }
    // The page is chosen at press time from the kind of device.
    Dravik::ServiceHook::Notify(Dravik::DeviceUtilities::IsPad() ? TabletPageText() : PhonePageText(), false);
}

void MenuBadgeHider::OnEnable()
{
    HideBadge();
}

void ChallengesMenuButton::Start()
{
    BindPress(PressMethodName());
}

void ChallengesMenuButton::RefreshBadge()
{
    // Returning here leaves both the badge and keptCount at their earlier values.
    if (!HomeMenuNeeds::HasGoalManager())
        return;
    // Starts from everything and takes away what is not open to the player. A featured challenge
    // and four goals make 5; if the goals are the first special name, an unavailable second one, a
    // finished one and an open one, three are taken off and 2 remain. Each goal is subtracted at
    // most once, so the count cannot fall below zero.
    int32_t count = HomeMenuNeeds::HasChallengeFeatured() ? 1 : 0;
    HomeMenuNeeds::Names* goals = HomeMenuNeeds::GetChallengeGoals();
    count += CountOf(goals);
    for (int32_t i = 0; i < CountOf(goals); ++i)
    {
        String* name = (*goals)[i];
        // The first special name is never counted. The second depends on its availability alone;
        // the finished-event test is reached only by ordinary names.
        if (String::Equals(name, HomeMenuNeeds::FirstSpecialName()))
            --count;
        else if (String::Equals(name, HomeMenuNeeds::SecondSpecialName()))
        {
            if (!HomeMenuNeeds::IsSecondSpecialAvailable())
                --count;
        }
        else if (HomeMenuNeeds::IsGoalEventFinished(name))
            --count;
    }
    // Stored before the optional feature is considered: that feature hides the badge but does not
    // change which tab a press opens.
    keptCount = count;
    ShowBadge(count, count >= 1 && !GameDataManager::IsOptionalFeatureEnabled());
}

void ChallengesMenuButton::OnPressed()
{
    // With nothing counted the press opens tab 2, otherwise tab 1. The count is the one from the
    // last refresh, not worked out again at the press.
    OpenOnTab(keptCount <= 0 ? kEmptyTab : kListTab);
}

} // namespace Quenmoor
