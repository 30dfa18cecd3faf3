// A walk through the home menu headless: from the main menu through each
// home entry to its screen, every tab of the challenges and profile screens,
// a content screen by its link, the store and the quit question, and back
// each time; what shows at each step and the manager's trace are pinned.
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Menus/ChallengesScreen.h"
#include "Game/Screens/Menus/ContentListView.h"
#include "Game/Screens/Menus/ContentScreen.h"
#include "Game/Screens/Menus/HomeMenuButtons.h"
#include "Game/Screens/Menus/OfferSchedule.h"
#include "Game/Screens/Menus/MainMenuScreen.h"
#include "Game/Screens/Menus/ProfileScreen.h"
#include "Game/Screens/Popups/MessagePopup.h"
#include "Game/Screens/Widgets/SpecialOfferButton.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Tests/Game/Screens/Menus/HomeMenuFixture.h"

#include <gtest/gtest.h>

namespace homemenutests
{
namespace
{

using OrvexEngine::GameObject;
using popuptests::MakeButton;

// A tap reaches only a button that is on (a selected tab's is off).
void Tap(Quenmoor::UIPressButton* button)
{
    if (button->get_enabled())
        popuptests::Tap(button);
}

// Holds a whole menu with its screens, all loaded and hidden by SetUp, so that a test can walk
// through it by taps alone and compare the journal at the end.
class HomeMenuWalkTest : public HomeMenuTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it clears the journal, sets the score flags to false
        // and resets the device; the values below would be lost the other way round.
        HomeMenuTest::SetUp();
        gameworld::TheDevice().width = 1000;
        FakeScoreService::supported = FakeScoreService::authenticated = FakeScoreService::enabled =
            FakeScoreService::leaderboards = true;
        GameObject* header = fakehierarchy::Make("Header");
        for (const char* name : {"HeaderButton1", "HeaderButton2", "PlayButton"})
            MakeButton(name, header);
        // The header is registered before any screen is preloaded, so it is already there when
        // their OnLoaded runs.
        fakehierarchy::AddResource("UI/MenuHeader", header);
        GiveProfile(3);

        ui = RecordOpens();
        // Replaces the separate root that RecordOpens made, so the manager and the screens built
        // below share one UI root.
        ui->uiRoot = uiRoot;
        // An empty array, set before Awake: the manager has no definitions to load from, so each
        // screen the walk opens must have been put in by Preload.
        ui->screenDefinitions = System::Array<Quenmoor::ScreenDefinition*>::New(0);
        ui->Awake();
        ui->messagePopup = MessageBox();
        BuildMainMenu();
        // A plain managed screen is enough here, since the walk only opens the store and closes it
        // again.
        auto* store = fakehierarchy::Make("Store", uiRoot)->AddComponent<Quenmoor::ManagedScreen>();
        Preload(store, "Store");
        challenges = fakehierarchy::Make("Challenges", uiRoot)->AddComponent<Quenmoor::ChallengesScreen>();
        // The tabs are filled in before Preload, whose OnLoaded builds the buttons from them.
        // FillTabs also creates the tab bar that the service button is attached to next.
        FillTabs(challenges,
                 {{"Events", Panel<ActionPanel>("EventsPanel")}, {"Friends", Panel<QuietPanel>("FriendsPanel")}});
        challenges->serviceButton = MakeButton("Service", challenges->tabBar.Get());
        Preload(challenges, "Challenges");
        profile = fakehierarchy::Make("Profile", uiRoot)->AddComponent<Quenmoor::ProfileScreen>();
        FillTabs(profile, {{"Stats", Panel<QuietPanel>("StatsPanel")}, {"Records", Panel<QuietPanel>("RecordsPanel")}});
        Preload(profile, "Profile");
        content = fakehierarchy::Make("Content", uiRoot)->AddComponent<Quenmoor::ContentScreen>();
        content->contentParent = fakehierarchy::Make("Parent", content->get_gameObject());
        content->contentViewPrefab = fakehierarchy::Make("View");
        content->contentViewPrefab->AddComponent<Quenmoor::ContentListView>();
        Preload(content, "Content");
        // Clears what building the screens wrote, such as the panels' "initialized" lines, so the
        // expected lists start with the walk itself.
        Heard().clear();
        Quenmoor::ScreensOneJournal().Clear();
        Quenmoor::OfferScheduleJournal().Clear();
    }
    Quenmoor::MessagePopup* MessageBox()
    {
        GameObject* object = fakehierarchy::Make("Message");
        auto* popup = object->AddComponent<Quenmoor::MessagePopup>();
        popup->titleLabel = popuptests::MakeLabel("Title", object);
        popup->messageLabel = popuptests::MakeLabel("Message", object);
        popup->singleButton = MakeButton("Single", object);
        popup->leftButton = MakeButton("Left", object);
        popup->rightButton = MakeButton("Right", object);
        // Called once all three buttons are assigned. The object is then switched off, because
        // Look takes an active message box for an open question.
        popup->ResetButtons();
        object->SetActive(false);
        return popup;
    }
    void Preload(Quenmoor::ManagedScreen* screen, const char* name)
    {
        // The manager must be awake by now, as its list of loaded screens is used here. The screen
        // gets its name first, then is listed, loaded and hidden, so that it shows only once it is
        // opened.
        screen->name = System::String::New(name);
        ui->loadedScreens->Add(screen);
        screen->OnLoaded();
        screen->Hide();
    }
    template <class T> T* HomeEntry(const char* name, GameObject* parent)
    {
        GameObject* object = fakehierarchy::Make(name, parent);
        T* entry = object->AddComponent<T>();
        entry->badgeLabel = popuptests::MakeLabel("Badge", object);
        entry->menuButton = MakeButton("Button", object);
        // Start is run at once, so the button is ready for taps. OnEnable is not, and a test that
        // depends on the entry's count has to call it.
        entry->Start();
        return entry;
    }
    Quenmoor::UIPressButton* Link(const char* target, GameObject* parent)
    {
        GameObject* object = fakehierarchy::Make(target, parent);
        auto* button = object->AddComponent<Quenmoor::UIPressButton>();
        auto* link = object->AddComponent<Quenmoor::ScreenLinkButton>();
        // The target is set before Awake, so the link already knows its screen when it wakes. The
        // object takes the same name as the target.
        link->targetScreen = System::String::New(target);
        link->Awake();
        return button;
    }
    void BuildMainMenu()
    {
        GameObject* object = fakehierarchy::Make("MainMenu", uiRoot);
        menu = object->AddComponent<Quenmoor::MainMenuScreen>();
        menu->menuButtonA = MakeButton("Play", object);
        menu->menuButtonB = MakeButton("StoreButton", object);
        menu->titleTween = fakehierarchy::Make("Title", object)->AddComponent<Quenmoor::TweenScale>();
        menu->slideTween = fakehierarchy::Make("Slide", object)->AddComponent<Quenmoor::TweenPosition>();
        GameObject* from = fakehierarchy::Make("SlideFrom", object);
        GameObject* to = fakehierarchy::Make("SlideTo", object);
        // The two markers differ only in height, -400 and -60. The end of the walk reads both
        // numbers back from the slide tween.
        fakehierarchy::NodeOf(from).localPosition = {0.0f, -400.0f, 0.0f};
        fakehierarchy::NodeOf(to).localPosition = {0.0f, -60.0f, 0.0f};
        menu->slideFromMarker = from->get_transform();
        menu->slideToMarker = to->get_transform();
        menu->promoParent = fakehierarchy::Make("Promo", object);
        GameObject* promo = fakehierarchy::Make("PromoButton");
        promo->AddComponent<Quenmoor::UIPressButton>();
        promo->AddComponent<Quenmoor::SpecialOfferButton>();
        menu->promoPrefab = promo;
        // Awake runs after the buttons, tweens, markers and promo prefab are assigned, so that it
        // finds them in place.
        menu->Awake();
        events = HomeEntry<Quenmoor::EventsMenuButton>("Events", object);
        challengesEntry = HomeEntry<Quenmoor::ChallengesMenuButton>("ChallengesEntry", object);
        leaderboard = HomeEntry<Quenmoor::LeaderboardMenuButton>("Leaderboard", object);
        service = HomeEntry<Quenmoor::ServiceMenuButton>("Service", object);
        profileLink = Link("Profile", object);
        contentLink = Link("Content", object);
        // The menu is preloaded last, once its entries and links hang below it.
        Preload(menu, "MainMenu");
    }
    // The stack and the current tabbed screen's selected tab.
    void Look(const char* step)
    {
        std::string line = std::string(step) + ": [" + ui->DescribeScreenStack()->ToUtf8() + "]";
        // The cast gives null for a screen without tabs, so the tab part is left out there:
        // "store: [MainMenu > Store]" against "events entry: [MainMenu > Challenges] tab Events".
        if (auto* tabbed = zelkor::As<Quenmoor::TabbedScreen>(ui->current.Get()))
            for (const auto& tab : *tabbed->tabButtons)
                if (tab->selected)
                    line += " tab " + tab->tabName->ToUtf8();
        if (ui->messagePopup->get_gameObject()->get_activeSelf())
            line += " +question";
        Heard().push_back(line);
    }
    // Every tab of the current tabbed screen in turn, then back.
    void TabsThenBack(Quenmoor::TabbedScreen* screen, const char* name)
    {
        for (const auto& tab : *screen->tabButtons)
        {
            // The tab selected on arrival has its button off, so this first tap does nothing and
            // only the Look line is added. That is why "challenges Events" follows with no new
            // "shown" line.
            Tap(tab->button.Get());
            Look((std::string(name) + " " + tab->tabName->ToUtf8()).c_str());
        }
        // The first header button is the way back on the tabbed screens; the Look after it must
        // show the main menu alone.
        Tap(screen->headerButton1.Get());
        Look("back");
    }

    RecordingUi* ui = nullptr;
    Quenmoor::MainMenuScreen* menu = nullptr;
    Quenmoor::ChallengesScreen* challenges = nullptr;
    Quenmoor::ProfileScreen* profile = nullptr;
    Quenmoor::ContentScreen* content = nullptr;
    Quenmoor::EventsMenuButton* events = nullptr;
    Quenmoor::ChallengesMenuButton* challengesEntry = nullptr;
    Quenmoor::LeaderboardMenuButton* leaderboard = nullptr;
    Quenmoor::ServiceMenuButton* service = nullptr;
    Quenmoor::UIPressButton* profileLink = nullptr;
    Quenmoor::UIPressButton* contentLink = nullptr;
};

TEST_F(HomeMenuWalkTest, FromTheMainMenuThroughEveryEntryAndTabAndBack)
{
    ui->OpenMainScreen(false);
    // Lets a frame pass after opening, before the first step is noted.
    popuptests::NextFrame();
    Look("main menu");

    Tap(events->menuButton.Get());
    Look("events entry");
    TabsThenBack(challenges, "challenges");

    // OnEnable is called by hand to refresh the count. No goals are set up here, so it is 0 and
    // the entry asks for tab 2, which is Friends: tabs count from 1 in the request.
    challengesEntry->OnEnable();
    Tap(challengesEntry->menuButton.Get());
    Look("challenges entry");
    // The service button shows the challenges through the binding and leaves the screen open, so
    // the header button is still needed to go back.
    Tap(challenges->serviceButton.Get());
    Tap(challenges->headerButton1.Get());
    Look("back");

    Tap(profileLink);
    Look("profile link");
    // The second header button asks for the achievements and does not change the stack. The round
    // of tabs then starts from Stats, which is still selected.
    Tap(profile->headerButton2.Get());
    TabsThenBack(profile, "profile");

    Tap(contentLink);
    Look("content link");
    Tap(content->headerButton1.Get());
    Look("back");

    // With the connection and all score flags on, these two taps reach the score service and the
    // hook. Neither opens a screen, so the next Look comes only after the store.
    Tap(leaderboard->menuButton.Get());
    Tap(service->menuButton.Get());
    Tap(menu->menuButtonB.Get());
    Look("store");
    // The store was built as a bare screen without header buttons, so it is closed through the
    // manager.
    ui->CloseTopScreen(nullptr);
    Look("back");

    menu->OnQuitButton();
    Look("quit");
    // The left button declines: the question goes away and the main menu stays on the stack. Look
    // comes a frame later.
    Tap(ui->messagePopup->leftButton.Get());
    popuptests::NextFrame();
    Look("stayed");

    // Changing tabs writes no "hidden" line; leaving the screen writes one for every panel,
    // including Events on the second visit, where only Friends was shown.
    EXPECT_EQ(Heard(), (Calls{
                           "open MainMenu",
                           "main menu: [MainMenu]",
                           "open Challenges tab=1",
                           "EventsPanel(Clone) opened",
                           "EventsPanel(Clone) shown",
                           "events entry: [MainMenu > Challenges] tab Events",
                           "challenges Events: [MainMenu > Challenges] tab Events",
                           "FriendsPanel(Clone) shown",
                           "challenges Friends: [MainMenu > Challenges] tab Friends",
                           "EventsPanel(Clone) hidden",
                           "FriendsPanel(Clone) hidden",
                           "back: [MainMenu]",
                           "open Challenges tab=2",
                           "FriendsPanel(Clone) opened",
                           "FriendsPanel(Clone) shown",
                           "challenges entry: [MainMenu > Challenges] tab Friends",
                           "ShowChallenges",
                           "EventsPanel(Clone) hidden",
                           "FriendsPanel(Clone) hidden",
                           "back: [MainMenu]",
                           "open Profile",
                           "StatsPanel(Clone) opened",
                           "StatsPanel(Clone) shown",
                           "profile link: [MainMenu > Profile] tab Stats",
                           "ShowAchievements",
                           "profile Stats: [MainMenu > Profile] tab Stats",
                           "RecordsPanel(Clone) shown",
                           "profile Records: [MainMenu > Profile] tab Records",
                           "StatsPanel(Clone) hidden",
                           "RecordsPanel(Clone) hidden",
                           "back: [MainMenu]",
                           "open Content",
                           "content link: [MainMenu > Content]",
                           "back: [MainMenu]",
                           "ShowLeaderboard '' 2",
                           "Notify service/phone",
                           "open Store",
                           "store: [MainMenu > Store]",
                           "back: [MainMenu]",
                           "quit: [MainMenu] +question",
                           "stayed: [MainMenu]",
                       }));
    // Opens and the question are traced here, but closing is not. The six opens match the six
    // "open" lines above in order, and the quit question adds the seventh entry.
    EXPECT_EQ(Quenmoor::ScreensOneJournal().Entries(),
              (std::vector<std::string>{
                  "GameUIManager.OpenScreen MainMenu",
                  "GameUIManager.OpenScreen Challenges",
                  "GameUIManager.OpenScreen Challenges",
                  "GameUIManager.OpenScreen Profile",
                  "GameUIManager.OpenScreen Content",
                  "GameUIManager.OpenScreen Store",
                  "GameUIManager.ShowChoicePopup Quit: Do you really want to quit?",
              }));
    // The schedule is refreshed once in the whole walk, although the main menu comes back to the
    // top five times.
    EXPECT_EQ(Quenmoor::OfferScheduleJournal().Entries(),
              (std::vector<std::string>{"OfferSchedule.Refresh"}));
    // The slide ran from the markers.
    EXPECT_EQ(menu->slideTween->from.y, -400.0f);
    EXPECT_EQ(menu->slideTween->to.y, -60.0f);
}

} // namespace
} // namespace homemenutests
