/*
 * Shows the local player's tier and its progress on a tabbed screen and sets up the back, play and
 * achievements buttons. UpdateTier runs in Build and again on each Enter, so the label and bar
 * follow the profile as it stands when the screen comes up. Both sign-in callbacks and Close end
 * in RemoveSignInHandlers, so neither callback stays hooked after an answer or after the screen
 * has closed.
 */
#include "Game/Screens/Menus/ProfileScreen.h"
#include "Game/Screens/Menus/SocialEntryPopups.h"

#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Flow/FlowHelpers.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ProfileScreen, "", "ProfileScreen", "Game")
{
    using Quenmoor::ProfileScreen;
    ZELKOR_FIELD(tierProgressBar, Public);
    ZELKOR_FIELD(tierLabel, Public);
    ZELKOR_METHOD(UpdateTier);
    // Build hands this method to SetupButton as text, through AchievementsMethodName, so a rename
    // has to change the string as well.
    ZELKOR_METHOD(OnAchievementsPressed);
    ZELKOR_METHOD(OnSignedIn);
    ZELKOR_METHOD(OnSignInFailed);
}

namespace Quenmoor
{

using Dravik::SocialScoreService;
using System::String;

void ProfileScreen::Ctor()
{
    TabbedScreen::Ctor();
    screenTitle = Title();
}

void ProfileScreen::Build()
{
    TabbedScreen::Build();
    UpdateTier();
    SetupButton(headerButton1.Get(), BackLabel(), LeaveMethodName(), kContentText);
    SetupButton(playButton.Get(), PlayLabel(), PlayMethodName(), kContentText);
    SetupButton(headerButton2.Get(), AchievementsIcon(), AchievementsMethodName(), kContentIcon);
}

void ProfileScreen::Enter(Dravik::JsonObject* context)
{
    TabbedScreen::Enter(context);
    ShowPlayButton();
    if (headerButton2)
        headerButton2->get_gameObject()->SetActive(SocialScoreService::IsSupported());
    UpdateTier();
}

void ProfileScreen::Close()
{
    MenuScreenBase::Close();
    RemoveSignInHandlers();
}

void ProfileScreen::UpdateTier()
{
    // A local profile is required here, while the label and the bar may each be missing. A count
    // tier of 4 reads "Tier 4".
    PlayerProfile* profile = zelkor::NotNull(GameDataManager::GetLocalProfile());
    if (tierLabel)
        tierLabel->set_text(String::Format(TierFormat(), System::Int32::ToString(profile->GetTierFromCount())));
    if (tierProgressBar)
        tierProgressBar->set_value(profile->GetTierProgress());
}

void ProfileScreen::OnAchievementsPressed()
{
    // The achievements open only when the popup helper returns true for the current status.
    if (ShowSocialStatusPopup(SocialStatus::GetStatus(), kOfflineCode, kSignedOutCode, kUnsupportedCode))
        SocialScoreService::ShowAchievements();
}

void ProfileScreen::RemoveSignInHandlers()
{
    SocialStatus::RemoveSignInListeners(SocialStatus::AuthHandler::Bind<&ProfileScreen::OnSignedIn>(this),
                                        SocialStatus::AuthHandler::Bind<&ProfileScreen::OnSignInFailed>(this));
}

void ProfileScreen::OnSignedIn()
{
    // Unhooked before the achievements open, so that a later sign-in does not open them again.
    RemoveSignInHandlers();
    SocialScoreService::ShowAchievements();
}

void ProfileScreen::OnSignInFailed()
{
    RemoveSignInHandlers();
}

} // namespace Quenmoor
