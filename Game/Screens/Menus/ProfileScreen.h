#pragma once
// ProfileScreen: the player's profile, a tabbed screen whose header shows
// the tier with the progress towards the next one, the play button and an
// achievements button that is there only where the score service is
// supported; its press reports why the achievements cannot show.
#include "Game/Screens/Menus/TabbedScreen.h"

namespace Quenmoor
{

class UIFillBar;

class ProfileScreen : public TabbedScreen
{
    ZELKOR_CLASS(ProfileScreen, TabbedScreen)

    static constexpr int32_t kOfflineCode = 5001;
    static constexpr int32_t kSignedOutCode = 3002;
    static constexpr int32_t kUnsupportedCode = 3201;

    // Fixed texts.
    static System::String* ScreenName() { return ZSTR("Profile"); }
    static System::String* Title() { return ZSTR("Profile"); }
    static System::String* BackLabel() { return ZSTR("Back"); }
    static System::String* AchievementsIcon() { return ZSTR("icon_achievements"); }
    static System::String* AchievementsMethodName() { return ZSTR("OnAchievementsPressed"); }
    static System::String* TierFormat() { return ZSTR("Tier {0}"); }

    void Ctor();

    void Build() override;
    void Enter(Dravik::JsonObject* context) override;
    void Close() override;
    void UpdateTier();
    void OnAchievementsPressed();
    void OnSignedIn();
    void OnSignInFailed();
    void RemoveSignInHandlers();

    zelkor::EngineRef<UIFillBar> tierProgressBar;
    zelkor::EngineRef<UILabel> tierLabel;
};

} // namespace Quenmoor
