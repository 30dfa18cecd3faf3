#pragma once
// The home menu's tests over the stand-in scene: a score service and
// binding whose state the test sets (their shows journaled), tab contents
// that write what the screen tells them, the shared header and the tab
// button as prefabs (their clones wired as a loaded prefab would be), and
// a tabbed screen under a UI root.
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/TabbedScreen.h"
#include "Game/Services/Platform/ServiceHook.h"
#include "Game/Services/SocialScore/SocialScoreBinding.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <string>
#include <vector>

namespace Quenmoor
{
class PlayerProfile;
}

namespace homemenutests
{

using popuptests::Calls;

// What the contents, the fake service and the binding were told.
Calls& Heard();

class FakeScoreService final : public Dravik::SocialScoreService
{
    ZELKOR_CLASS(FakeScoreService, Dravik::SocialScoreService)

    bool IsSupportedImpl() override { return supported; }
    bool IsAuthenticatedImpl() override { return authenticated; }
    bool IsEnabledImpl() override { return enabled; }
    bool IsLeaderboardEnabledImpl() override { return leaderboards; }
    void ShowLeaderboardImpl(System::String* leaderboardId, SocialScoreLeaderboardTimeScope timeScope) override;
    void ShowAchievementsImpl() override;

    static bool supported;
    static bool authenticated;
    static bool enabled;
    static bool leaderboards;
};

class FakeScoreBinding final : public Dravik::SocialScoreBinding
{
    ZELKOR_CLASS(FakeScoreBinding, Dravik::SocialScoreBinding)

    void ShowChallengesImpl() override;
};

// A panel with an action; play is refused while refusePlay is set.
class ActionPanel : public Quenmoor::TabContent
{
    ZELKOR_CLASS(ActionPanel, Quenmoor::TabContent)

    void Initialize() override { Note("initialized"); }
    void OnHidden() override { Note("hidden"); }
    void OnScreenOpened() override { Note("opened"); }
    void OnShown() override { Note("shown"); }
    bool CanPlay() override { return !refusePlay; }
    bool HasAction() override { return true; }
    System::String* GetActionLabel() override { return ZSTR("Play it"); }
    void Note(const char* what);

    static bool refusePlay;
};

class QuietPanel : public ActionPanel
{
    ZELKOR_CLASS(QuietPanel, ActionPanel)

    bool HasAction() override { return false; }
};

class GonePanel : public ActionPanel
{
    ZELKOR_CLASS(GonePanel, ActionPanel)

    bool IsAvailable() override { return false; }
};

// A manager that writes the screens it is asked to open, with their
// context's tab ("open Challenges tab=2").
class RecordingUi final : public Quenmoor::GameUIManager
{
    ZELKOR_CLASS(RecordingUi, Quenmoor::GameUIManager)

    using GameUIManager::OpenScreen;
    Quenmoor::ManagedScreen* OpenScreen(System::String* screenName, Dravik::JsonObject* context) override;
};

class FakeServiceHook final : public Dravik::ServiceHook
{
    ZELKOR_CLASS(FakeServiceHook, Dravik::ServiceHook)

    void OnNotify(System::String* url, bool showControls) override;
};

class HomeMenuTest : public popuptests::PopupTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A content prefab carrying T.
    template <class T> OrvexEngine::GameObject* Panel(const char* name)
    {
        OrvexEngine::GameObject* object = fakehierarchy::Make(name);
        object->AddComponent<T>();
        return object;
    }
    // Fills the tabbed screen on the object (under a UI root) with one tab
    // per (name, content prefab) and builds it.
    template <class T>
    T* MakeTabbed(const std::vector<std::pair<const char*, OrvexEngine::GameObject*>>& tabs,
                  const char* objectName = "Tabs")
    {
        OrvexEngine::GameObject* object = fakehierarchy::Make(objectName, uiRoot);
        T* screen = object->AddComponent<T>();
        FillTabs(screen, tabs);
        screen->OnLoaded();
        return screen;
    }
    void FillTabs(Quenmoor::TabbedScreen* screen,
                  const std::vector<std::pair<const char*, OrvexEngine::GameObject*>>& tabs);
    static std::string TabState(Quenmoor::TabbedScreen* screen);
    // What Transform.SetAsLastSibling does in the stand-in scene.
    static void MoveToLastSibling(OrvexEngine::Transform* self);
    // The registry's manager records the screens it opens.
    RecordingUi* RecordOpens();
    // A data manager with a local profile holding this many completed missions.
    Quenmoor::PlayerProfile* GiveProfile(int32_t completedMissions);

    OrvexEngine::GameObject* uiRoot = nullptr;
    OrvexEngine::GameObject* tabPrefab = nullptr;
    FakeScoreService* score = nullptr;
};

} // namespace homemenutests
