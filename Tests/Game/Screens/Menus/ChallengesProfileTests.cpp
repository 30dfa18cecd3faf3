// The challenges and profile screens over the tabbed base: the challenge
// notices each step clears, the service button's place and the system view,
// the play button per tab, one run only when the system view reports a
// choice during a start; the profile's tier and its achievements button.
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Menus/ChallengesScreen.h"
#include "Game/Screens/Menus/HomeMenuNeeds.h"
#include "Game/Screens/Menus/ProfileScreen.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/QueuedPopupItem.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Screens/Menus/HomeMenuFixture.h"
#include "Tests/Game/Support/FixtureModeObject.h"

#include <gtest/gtest.h>

namespace homemenutests
{
// A challenges screen that counts the plays its panels let through.
class CountingChallenges final : public Quenmoor::ChallengesScreen
{
    // Overriding BeginPlay replaces the base's start of a run with one "play" entry in Heard(), so
    // a test can count the starts the screen lets through.
    ZELKOR_CLASS(CountingChallenges, Quenmoor::ChallengesScreen)

    void BeginPlay() override { Heard().push_back("play"); }
};
} // namespace homemenutests

// The body is empty because the class adds no fields of its own to register.
ZELKOR_REGISTER_CLASS(homemenutests::CountingChallenges, "HomeMenuTests", "CountingChallenges", "Game") {}

namespace homemenutests
{
namespace
{

using OrvexEngine::GameObject;
using Quenmoor::ChallengesScreen;
using Quenmoor::PopupItemKind;

// Shared ground for both screens: a header prefab for them to take their buttons from, and a queue
// store that the registry points at. The screens are built inside the tests, after SetUp has put
// both in place.
class ChallengesProfileTest : public HomeMenuTest
{
protected:
    void SetUp() override
    {
        HomeMenuTest::SetUp();
        // The header has to be a resource before a screen's OnLoaded runs, since playButton and
        // headerButton2 are read from the loaded screens without being assigned here.
        GameObject* header = fakehierarchy::Make("Header");
        for (const char* name : {"HeaderButton1", "HeaderButton2", "PlayButton"})
            popuptests::MakeButton(name, header);
        fakehierarchy::AddResource("UI/MenuHeader", header);
        store = fakehierarchy::Make("Queue")->AddComponent<Quenmoor::CategorizedItemStore>();
        store->Init();
        Quenmoor::GameRegistry::storeItemsComponent = store;
    }
    void TearDown() override
    {
        // The registry pointer is static and would outlive the test, so it is dropped before the
        // base takes its own setup down.
        Quenmoor::GameRegistry::storeItemsComponent = nullptr;
        HomeMenuTest::TearDown();
    }
    CountingChallenges* MakeChallenges()
    {
        GameObject* object = fakehierarchy::Make("Challenges", uiRoot);
        auto* screen = object->AddComponent<CountingChallenges>();
        // Events comes first and so is the tab shown when nothing names another. Its panel offers
        // a play action, while the Friends panel has none, which gives the play button both of its
        // states.
        FillTabs(screen, {{"Events", Panel<ActionPanel>("Events")}, {"Friends", Panel<QuietPanel>("Friends")}});
        // The button is made under the tab bar before OnLoaded and starts as the bar's first
        // child, so a later place at the end shows that the screen moved it.
        screen->serviceButton = popuptests::MakeButton("Service", screen->tabBar.Get());
        screen->OnLoaded();
        return screen;
    }
    void AddNotice(PopupItemKind kind)
    {
        auto* item = zelkor::New<Quenmoor::QueuedPopupItem>();
        item->kind = kind;
        // Ids run 1, 2, 3 within a test, so no two notices share one. GoogleTest builds a new
        // fixture object per test, which starts the count again.
        item->id = ++nextId;
        item->category = Quenmoor::PopupCategory::Normal;
        store->AddItem(item);
    }
    std::string Notices()
    {
        // One character per kind, in a fixed order: "-4" means the ScreenPrompt notice is gone and
        // the ScreenPromptAlt one still waits, "--" that neither is left.
        return std::string(store->HasItemOfKind(PopupItemKind::ScreenPrompt) ? "3" : "-") +
               (store->HasItemOfKind(PopupItemKind::ScreenPromptAlt) ? "4" : "-");
    }
    static Dravik::JsonObject* TabContext(const char* name)
    {
        auto* context = Dravik::JsonObject::New();
        context->Add(Quenmoor::TabbedScreen::TabKey(), System::String::New(name));
        return context;
    }
    static void SignedIn(bool enabled)
    {
        // Support and sign-in go on together, which leaves enabled as the one flag a caller
        // varies.
        FakeScoreService::supported = FakeScoreService::authenticated = true;
        FakeScoreService::enabled = enabled;
    }

    // What the score service and the screens' plays did, without the panels.
    static Calls Done()
    {
        Calls done;
        // Panels are made as clones and log under names holding "(Clone)", so lines with that mark
        // are dropped. Heard() itself is left as it is, so the result covers everything since its
        // last clear.
        for (const std::string& line : Heard())
            if (line.find("(Clone)") == std::string::npos)
                done.push_back(line);
        return done;
    }

    // Not owned here: the component belongs to its "Queue" object, and the registry holds the same
    // pointer until TearDown.
    Quenmoor::CategorizedItemStore* store = nullptr;
    int32_t nextId = 0;
};

TEST_F(ChallengesProfileTest, OpeningPlayingAndTheSystemViewEachClearTheirNotices)
{
    auto* screen = MakeChallenges();
    AddNotice(PopupItemKind::ScreenPrompt);
    AddNotice(PopupItemKind::ScreenPromptAlt);
    // Both notices wait at this point, so "-4" shows that opening takes the ScreenPrompt one and
    // leaves the other.
    screen->Open(nullptr);
    EXPECT_EQ(Notices(), "-4");
    // Put back so that both kinds wait again before the play, which then has to clear the two of
    // them.
    AddNotice(PopupItemKind::ScreenPrompt);
    screen->OnPlay();
    EXPECT_EQ(Notices(), "--");
    AddNotice(PopupItemKind::ScreenPrompt);
    AddNotice(PopupItemKind::ScreenPromptAlt);
    // A static call, made without the screen object. It clears the ScreenPromptAlt notice alone,
    // the reverse of what opening does, hence "3-".
    ChallengesScreen::ShowChallengesView();
    EXPECT_EQ(Notices(), "3-");
    EXPECT_EQ(Heard().back(), "ShowChallenges");
}

TEST_F(ChallengesProfileTest, TheServiceButtonShowsLastOnTheTabBarOnlyWhileTheServiceIsEnabled)
{
    auto* screen = MakeChallenges();
    OrvexEngine::Transform* bar = screen->tabBar->get_transform();
    GameObject* service = screen->serviceButton->get_gameObject();
    // Fixes the starting place: with the button first here, finding it last at the end cannot be
    // an accident of how the bar was built.
    ASSERT_EQ(bar->GetChild(0)->get_gameObject(), service);
    screen->Open(nullptr);
    EXPECT_FALSE(service->get_activeSelf());
    screen->Close();
    // The service is enabled while the screen is closed, and the next Open is what brings the
    // button out.
    SignedIn(true);
    screen->Open(nullptr);
    EXPECT_TRUE(service->get_activeSelf());
    EXPECT_EQ(bar->GetChild(bar->get_childCount() - 1)->get_gameObject(), service);
}

TEST_F(ChallengesProfileTest, AContextNamingTheSystemViewTabOpensItAtOnceOnlyWhenEnabled)
{
    auto* screen = MakeChallenges();
    for (bool enabled : {false, true})
    {
        SignedIn(enabled);
        // Both logs are emptied per pass, or the second pass would also be judged on what the
        // first one left.
        Heard().clear();
        Quenmoor::ScreensOneJournal().Clear();
        // Open and Enter both get the same context, as in a real showing, yet the expected list
        // holds a single "ShowChallenges": the two steps together must not open the system view
        // twice.
        screen->Open(TabContext("Friends"));
        screen->Enter(TabContext("Friends"));
        screen->Close();
        EXPECT_EQ(Done(), enabled ? Calls{"ShowChallenges"} : Calls{}) << enabled;
        // Holds for the pass with the service off too: naming the tab then brings neither the
        // system view nor an error popup.
        EXPECT_TRUE(gameworld::ShownErrors().empty());
    }
}

TEST_F(ChallengesProfileTest, WithoutANamedTabAFlaggedCurrentEntryOpensTheEventsTab)
{
    GameObject* object = fakehierarchy::Make("Challenges", uiRoot);
    auto* screen = object->AddComponent<CountingChallenges>();
    // Friends is put first here, unlike in MakeChallenges, so that landing on Events can't be
    // mistaken for the default of the first tab.
    FillTabs(screen, {{"Friends", Panel<QuietPanel>("Friends")}, {"Events", Panel<QuietPanel>("Events")}});
    screen->serviceButton = popuptests::MakeButton("Service", screen->tabBar.Get());
    screen->OnLoaded();
    auto tab = [&](Dravik::JsonObject* context)
    {
        screen->Enter(context);
        return screen->selectedTab->tabName->ToUtf8();
    };
    EXPECT_EQ(tab(nullptr), "Friends") << "no mode object and nothing looked up";
    // The third argument is the flag that the tab choice goes by; it is false for the entry made
    // further down.
    Quenmoor::HomeMenuNeeds::lookedUpEntry = zelkor::New<Quenmoor::GameModeEntry>(1, 1, true);
    EXPECT_EQ(tab(nullptr), "Events") << "the game data's entry without a mode object";
    auto* entry = zelkor::New<Quenmoor::GameModeEntry>(2, 7, false);
    // The looked-up entry is still flagged while the mode's own is not. The two disagree, so the
    // answer "Friends" shows which of them is asked first.
    gameworld::FixtureModeObject::Install(entry);
    EXPECT_EQ(tab(nullptr), "Friends") << "the mode's own entry comes first";
    // Changes the installed entry in place: the flag is read again at each Enter and not kept from
    // the one before.
    entry->flagged = true;
    EXPECT_EQ(tab(nullptr), "Events");
    EXPECT_EQ(tab(TabContext("Friends")), "Friends") << "a named tab wins";
}

TEST_F(ChallengesProfileTest, TheEventScreensKindOpensOnTheChallengePageBeforeTheCurrentEntrysTab)
{
    GameObject* object = fakehierarchy::Make("Challenges", uiRoot);
    auto* screen = object->AddComponent<CountingChallenges>();
    // Objectives is first and thus the default, and the flagged entry set below asks for Events.
    // Reaching Challenges can therefore only come from the kind in the context.
    FillTabs(screen, {{"Objectives", Panel<QuietPanel>("Objectives")},
                      {"Challenges", Panel<ActionPanel>("Challenges")},
                      {"Events", Panel<QuietPanel>("Events")}});
    screen->serviceButton = popuptests::MakeButton("Service", screen->tabBar.Get());
    screen->OnLoaded();
    // The flagged entry would open the events tab.
    Quenmoor::HomeMenuNeeds::lookedUpEntry = zelkor::New<Quenmoor::GameModeEntry>(1, 1, true);
    auto tab = [&](System::String* kind, const char* named)
    {
        // The kind is added in both cases; a tab name goes in beside it when one is given, so the
        // two can compete.
        auto* context = named ? TabContext(named) : Dravik::JsonObject::New();
        context->Add(Quenmoor::EventRules::ScreenKindKey(), kind);
        screen->Enter(context);
        return screen->selectedTab->tabName->ToUtf8();
    };
    EXPECT_EQ(tab(Quenmoor::EventRules::EventScreenName(), nullptr), "Challenges");
    EXPECT_EQ(popuptests::LabelOf(screen->playButton.Get()), "Play it") << "the page's action";
    // An unrelated kind falls through to the flagged entry's tab, not to Objectives, the first
    // one.
    EXPECT_EQ(tab(ZSTR("Store"), nullptr), "Events") << "another screen's kind";
    EXPECT_EQ(tab(Quenmoor::EventRules::EventScreenName(), "Objectives"), "Objectives") << "a named tab wins";
    // The kind's text has to equal this screen's own name; if either string changed alone, the
    // link between them would break.
    EXPECT_EQ(ChallengesScreen::ScreenName()->ToUtf8(), Quenmoor::EventRules::EventScreenName()->ToUtf8());
}

TEST_F(ChallengesProfileTest, ThePlayButtonCarriesThePanelsLabelAndHidesWithoutAnAction)
{
    auto* screen = MakeChallenges();
    screen->Enter(TabContext("Events"));
    EXPECT_TRUE(screen->playButton->get_gameObject()->get_activeSelf());
    EXPECT_EQ(popuptests::LabelOf(screen->playButton.Get()), "Play it");
    screen->Enter(TabContext("Friends"));
    EXPECT_FALSE(screen->playButton->get_gameObject()->get_activeSelf());
    // The tab did change, so the button is hidden on account of the new panel and not because
    // Enter was ignored.
    EXPECT_EQ(screen->selectedTab->tabName->ToUtf8(), "Friends");
}

TEST_F(ChallengesProfileTest, AChoiceFromTheSystemViewPlaysOnceAndNeverDuringAStart)
{
    auto* screen = MakeChallenges();
    screen->Open(nullptr);
    // With the panel refusing, a "play" heard later must have come through the event.
    ActionPanel::refusePlay = true;
    screen->OnPlay(); // the panel refuses the ordinary play
    EXPECT_EQ(Done(), Calls{});
    Dravik::SocialScoreBinding::LocalPlayerDidSelectChallengeEvent.Raise(); // the choice bypasses it
    Dravik::SocialScoreBinding::LocalPlayerDidSelectChallengeEvent.Raise(); // a start is under way
    EXPECT_EQ(Done(), Calls{"play"});
    // The bypass is for one start: left set, it would let the next ordinary play past a panel that
    // refuses.
    EXPECT_FALSE(screen->forcePlay);
    screen->Close();
    Dravik::SocialScoreBinding::LocalPlayerDidSelectChallengeEvent.Raise(); // not heard once closed
    // Reopening listens again and also ends the start that blocked the second choice. Of four
    // events in all, the first and the last play.
    screen->Open(nullptr);
    Dravik::SocialScoreBinding::LocalPlayerDidSelectChallengeEvent.Raise();
    EXPECT_EQ(Done(), (Calls{"play", "play"}));
}

TEST_F(ChallengesProfileTest, TheServiceAndAchievementsButtonsReportWhatIsMissing)
{
    auto* challenges = MakeChallenges();
    GiveProfile(0);
    auto* profile = MakeTabbed<Quenmoor::ProfileScreen>({{"Stats", Panel<ActionPanel>("Stats")}}, "Profile");
    struct Case
    {
        bool reachable;
        bool supported;
        bool authenticated;
        bool enabled;
        Calls service;
        Calls achievements;
    };
    // Reachability is judged first: row one shows 5001 although the other flags are true. Row
    // three lacks both support and sign-in and gets the support popups, so support comes before
    // sign-in. Row four parts the buttons: the challenges need enabled, the achievements don't.
    const Case cases[] = {
        {false, true, true, true, {"popup 5001"}, {"popup 5001"}},
        {true, true, false, true, {"popup 3002"}, {"popup 3002"}},
        {true, false, false, false, {"popup 3101"}, {"popup 3201"}},
        {true, true, true, false, {"popup 3101"}, {}},
        {true, true, true, true, {}, {}},
    };
    for (const Case& c : cases)
    {
        fakescene::Get().reachability = c.reachable ? 1 : 0;
        FakeScoreService::supported = c.supported;
        FakeScoreService::authenticated = c.authenticated;
        FakeScoreService::enabled = c.enabled;
        Quenmoor::ScreensOneJournal().Clear();
        popuptests::Tap(challenges->serviceButton.Get());
        EXPECT_EQ(gameworld::ShownErrors(), c.service) << c.reachable << c.supported << c.authenticated;
        // Cleared between the two presses as well, so the errors read next belong to the
        // achievements button alone.
        Quenmoor::ScreensOneJournal().Clear();
        profile->OnAchievementsPressed();
        EXPECT_EQ(gameworld::ShownErrors(), c.achievements) << c.reachable << c.supported << c.authenticated;
    }
    // Heard() is not cleared in the loop, so this is the sum of all rows: row four opens the
    // achievements, row five the challenges and then the achievements.
    EXPECT_EQ(Done(), (Calls{"ShowAchievements", "ShowChallenges", "ShowAchievements"}));
}

TEST_F(ChallengesProfileTest, TheProfileShowsTheTierProgressAndTheAchievementsButtonOnlyWithSupport)
{
    struct Case
    {
        int32_t missions;
        float progress;
        const char* tier;
    };
    // The first tier takes two missions and the second three, and progress counts from the tier's
    // start: 4 missions are 2 past the start of Tier 2, so 2/3. Reaching a boundary, at 2 or 5,
    // gives the next tier with an empty bar.
    const Case cases[] = {{0, 0.0f, "Tier 1"},        {1, 0.5f, "Tier 1"},        {2, 0.0f, "Tier 2"},
                          {3, 1.0f / 3.0f, "Tier 2"}, {4, 2.0f / 3.0f, "Tier 2"}, {5, 0.0f, "Tier 3"}};
    Quenmoor::PlayerProfile* player = GiveProfile(0);
    auto* profile = MakeTabbed<Quenmoor::ProfileScreen>({{"Stats", Panel<ActionPanel>("Stats")}}, "Profile");
    profile->tierLabel = popuptests::MakeLabel("Tier", profile->get_gameObject());
    profile->tierProgressBar =
        fakehierarchy::Make("Bar", profile->get_gameObject())->AddComponent<Quenmoor::UIFillBar>();
    for (const Case& c : cases)
    {
        // The same profile object is refilled with ids 0 to missions - 1, so the screen must count
        // anew at each Enter.
        player->completedMissionIds->Clear();
        for (int32_t i = 0; i < c.missions; ++i)
            player->completedMissionIds->Add(i);
        profile->Enter(nullptr);
        EXPECT_NEAR(profile->tierProgressBar->get_value(), c.progress, 1e-6f) << c.missions;
        EXPECT_EQ(profile->tierLabel->get_text()->ToUtf8(), c.tier) << c.missions;
        EXPECT_FALSE(profile->headerButton2->get_gameObject()->get_activeSelf());
        EXPECT_TRUE(profile->playButton->get_gameObject()->get_activeSelf());
    }
    // Support alone is switched on, without touching sign-in, and the button follows at the next
    // Enter.
    FakeScoreService::supported = true;
    profile->Enter(nullptr);
    EXPECT_TRUE(profile->headerButton2->get_gameObject()->get_activeSelf());
}

} // namespace
} // namespace homemenutests
