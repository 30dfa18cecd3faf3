#pragma once
// ChallengesScreen: the tabbed screen of the game's challenges, one tab per
// challenge panel, from which a run starts to play one. Its service button
// (the last of the tab bar, shown only while the score service is enabled)
// opens the system's challenge view; a challenge chosen there while the
// screen is open starts play at once without asking the tab's panel. The
// play button carries the selected panel's action label. Opening, playing
// and the system view clear the challenge notices of the popup queue.
#include "Game/Data/Events/EventRules.h"
#include "Game/Screens/Menus/TabbedScreen.h"

namespace Quenmoor
{

class ChallengesScreen : public TabbedScreen
{
    ZELKOR_CLASS(ChallengesScreen, TabbedScreen)

    using TextHandler = System::Delegate<void(System::String*)>;

    // The challenge notices of the popup queue.
    static constexpr int32_t kOpenNoticeKind = 3;
    static constexpr int32_t kViewNoticeKind = 4;
    static constexpr int32_t kOfflineCode = 5001;
    static constexpr int32_t kSignedOutCode = 3002;
    static constexpr int32_t kUnavailableCode = 3101;

    // Fixed texts. The screen is the event rules' event screen: a context
    // of that screen kind (and no tab) opens on the challenge page, the one
    // that shows the event.
    static System::String* ScreenName() { return EventRules::EventScreenName(); }
    static System::String* ChallengeTabName() { return ZSTR("Challenges"); }
    static System::String* Title() { return ZSTR("Challenges"); }
    static System::String* OriginKey() { return ZSTR("origin"); }
    static System::String* MainScreenName() { return ZSTR("MainMenu"); }
    static System::String* EventsTabName() { return ZSTR("Events"); }
    static System::String* ServiceTabName() { return ZSTR("Friends"); }
    static System::String* BackLabel() { return ZSTR("Back"); }
    static System::String* HomeLabel() { return ZSTR("Home"); }
    static System::String* HomeMethodName() { return ZSTR("GoToMainScreen"); }
    static System::String* NavigationEventName() { return ZSTR("ChallengesToMainMenu"); }
    static System::String* LogTag() { return ZSTR("Challenges"); }

    void Ctor();

    void Build() override;
    void Enter(Dravik::JsonObject* context) override;
    void Open(Dravik::JsonObject* context) override;
    void Close() override;
    void OnTabSelected(TabButton* tab) override;
    void OnPlay() override;
    // What play does once the panel let it: the menu's play (the mode
    // chooser or a run).
    virtual void BeginPlay();

    void PlayNow();
    void OnServiceButton();
    static void ShowChallengesView();
    void GoToMainScreen();
    void OnAuthenticated(System::String* text);
    void OnAuthenticationFailed(System::String* error);
    void RemoveAuthenticationHandlers();

    zelkor::EngineRef<UIPressButton> serviceButton;
    zelkor::EngineRef<TabButton> selectedTab;
    bool forcePlay;
    // Set once play has gone on to start, until the screen opens again:
    // a second start from the system view is dropped.
    bool playStarting;
    bool listening;
};

} // namespace Quenmoor
