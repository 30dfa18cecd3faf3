#pragma once
// The home menu's entries: small behaviours that keep an entry's count
// badge up to date when it shows (OnEnable) and, for some, bind the entry's
// button when they start and decide what a press does: open a screen on a
// tab, show the leaderboard or the service page, or report why not with a
// numbered error. A badge shows only a positive count, capped at 99 with a
// suffix.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UILabel;
class UIPressButton;

// The fields every entry has; the badge helpers.
class HomeMenuEntry : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(HomeMenuEntry, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kBadgeCap = 99;

    // Shows the count (capped) when show is set, else hides the badge.
    void ShowBadge(int32_t count, bool show);
    void HideBadge() { ShowBadge(0, false); }
    // The button's click list becomes one entry calling the named method.
    void BindPress(System::String* methodName);

    zelkor::EngineRef<OrvexEngine::GameObject> badgeBackground;
    zelkor::EngineRef<UILabel> badgeLabel;
    zelkor::EngineRef<UIPressButton> menuButton;
};

class SetProgressBadge : public HomeMenuEntry
{
    ZELKOR_CLASS(SetProgressBadge, HomeMenuEntry)

    void OnEnable();
};

class PlainMenuItem : public HomeMenuEntry
{
    ZELKOR_CLASS(PlainMenuItem, HomeMenuEntry)

    bool IsAvailable() { return true; }
    void OnShown(bool) {}
    void OnHidden(bool) {}
};

class OfferBadge : public HomeMenuEntry
{
    ZELKOR_CLASS(OfferBadge, HomeMenuEntry)

    void OnEnable();
};

class EventsMenuButton : public HomeMenuEntry
{
    ZELKOR_CLASS(EventsMenuButton, HomeMenuEntry)

    static constexpr int32_t kTab = 1;
    static System::String* PressMethodName() { return ZSTR("OnPressed"); }

    void OnEnable();
    void Start();
    void OnPressed();
};

class LeaderboardMenuButton : public HomeMenuEntry
{
    ZELKOR_CLASS(LeaderboardMenuButton, HomeMenuEntry)

    static constexpr int32_t kTimeScope = 2;
    static System::String* PressMethodName() { return ZSTR("OnPressed"); }

    void OnEnable();
    void Start();
    void OnPressed();
    bool IsAvailable();
    void OnSignedIn();
    void OnSignInFailed();
    void StopListening();
    // 0 offline, 1 signed out, 2 no service or no leaderboards, 3 ready.
    static int32_t GetLeaderboardState();
    static void ShowDefaultLeaderboard();
};

class ServiceMenuButton : public HomeMenuEntry
{
    ZELKOR_CLASS(ServiceMenuButton, HomeMenuEntry)

    static System::String* PressMethodName() { return ZSTR("OnPressed"); }
    // The service page: tablets get their own.
    static System::String* TabletPageText() { return ZSTR("service/tablet"); }
    static System::String* PhonePageText() { return ZSTR("service/phone"); }

    void OnEnable();
    void Start();
    void OnPressed();
    bool IsAvailable() { return true; }
};

// Entries whose badge never shows.
class MenuBadgeHider : public HomeMenuEntry
{
    ZELKOR_CLASS(MenuBadgeHider, HomeMenuEntry)

    void OnEnable();
};

class StoreBadgeHider : public MenuBadgeHider
{
    ZELKOR_CLASS(StoreBadgeHider, MenuBadgeHider)
};

class SettingsBadgeHider : public MenuBadgeHider
{
    ZELKOR_CLASS(SettingsBadgeHider, MenuBadgeHider)
};

class ChallengesMenuButton : public HomeMenuEntry
{
    ZELKOR_CLASS(ChallengesMenuButton, HomeMenuEntry)

    static constexpr int32_t kListTab = 1;
    static constexpr int32_t kEmptyTab = 2;
    static System::String* PressMethodName() { return ZSTR("OnPressed"); }

    void OnEnable() { RefreshBadge(); }
    void Start();
    void RefreshBadge();
    void OnPressed();

    int32_t keptCount;
};

} // namespace Quenmoor
