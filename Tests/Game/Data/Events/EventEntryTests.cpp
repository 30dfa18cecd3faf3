// Event runs in the event's own entry: in place when it is the current
// region, else through a region switch with its handlers and the overlay;
// the start codes, and the way back. The screens that open and close them:
// the challenge page's play button and the results' way to the menu.
#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Catalogue/ContentCatalogEntry.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Cards/CardSequenceScreen.h"
#include "Game/Screens/Challenges/ChallengeHostNeeds.h"
#include "Game/Screens/Challenges/ChallengeScreen.h"
#include "Game/Screens/Challenges/ChallengeTierPanel.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Tests/Game/Data/Events/EventWorld.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Quenmoor::ContentCatalogEntry;
using Quenmoor::EventDefinition;
using Quenmoor::EventRules;
using Quenmoor::GameRegistry;
using Quenmoor::RegionManager;
using System::String;

// The fixture builds a small world: an interface with one screen, a game controller, a region
// manager and a catalogue of two entries, with north as the player's region. An event naming north
// therefore runs in place, and one naming south needs a switch. No region prefab exists, so the
// tests watch the logs and journals to see what was asked for and raise RegionLoaded themselves to
// complete a switch.
class EventEntryTest : public eventworld::EventTest
{
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        GameRegistry::eventService = service;
        // The clone hook is shared by all tests, so TearDown takes it out again.
        fakehierarchy::SetCloneHook(&popuptests::CopyComponentKinds);
        ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
        GameRegistry::uiManager = ui;
        // One screen, "Menu", of group A.
        OrvexEngine::GameObject* prefab = fakehierarchy::Make("Menu");
        prefab->AddComponent<Quenmoor::ManagedScreen>();
        fakehierarchy::AddResource("Screens/Menu", prefab);
        auto* definition = zelkor::New<Quenmoor::ScreenDefinition>();
        definition->name = ZSTR("Menu");
        definition->prefabPath = ZSTR("Screens/Menu");
        ui->screenDefinitions = System::Array<Quenmoor::ScreenDefinition*>::New(1);
        (*ui->screenDefinitions)[0] = definition;
        ui->groupAScreens = System::Array<System::String*>::New(1);
        (*ui->groupAScreens)[0] = ZSTR("Menu");
        ui->uiRoot = fakehierarchy::Make("Screens");
        // The screen definitions, the group list and the root have to be in place before this
        // call.
        ui->Initialize();
        controller = MakeGameController();
        controller->Awake();
        // Outside the title a begun run waits for it: beginRunPending shows
        // the run was begun.
        controller->currentState = controller->introState;
        regions = fakehierarchy::Make("World")->AddComponent<RegionManager>();
        regions->Awake();
        RegionManager::ContentSource = RegionManager::kSourceLocal;
        RegionManager::LocalContentRoot = ZSTR("Content");
        GameRegistry::contentCatalog->entries = System::Collections::Generic::List<ContentCatalogEntry*>::New();
        // The order matters, since tests reach the entries by position: 0 is north and 1 is south.
        AddEntry("north");
        AddEntry("south");
        RegionManager::SetCatalog(GameRegistry::contentCatalog);
        profile->selectedRegionName = ZSTR("north");
        // Tests begin offline, so any content that would have to be fetched is refused until a
        // test sets this to 1.
        fakescene::Get().reachability = 0;
        // Drops what the set-up itself wrote to the journal and the log, so the tests see only
        // their own lines. LogLines is called for emptying the log; its result is not used.
        Quenmoor::ScreensOneJournal().Clear();
        LogLines();
    }
    void TearDown() override
    {
        // The shared pieces are put back before the base class takes down the world they point
        // into.
        fakehierarchy::SetCloneHook(nullptr);
        fakescene::Get().reachability = 0;
        GameRegistry::eventService = nullptr;
        EventTest::TearDown();
    }
    // Entry and region share one name, so the names RegionsLoaded returns can be compared with an
    // event's entry name. The entry is owned; tests that need an unavailable one clear that flag
    // afterwards.
    ContentCatalogEntry* AddEntry(const char* name)
    {
        auto* entry = zelkor::New<ContentCatalogEntry>();
        entry->name = String::New(name);
        entry->regionName = entry->name;
        entry->owned = true;
        auto* descriptor = zelkor::New<Quenmoor::RegionContentDescriptor>();
        descriptor->Name = entry->regionName;
        descriptor->Folder = ZSTR("Regions");
        descriptor->LoadMode = Quenmoor::RegionLoadMode::Shipped;
        entry->descriptor = descriptor;
        GameRegistry::contentCatalog->entries->Add(entry);
        return entry;
    }
    EventDefinition* Event(int64_t id, const char* entry)
    {
        EventDefinition* event = Definition(id, 1, 48.0);
        // Begins an hour before Start and is therefore running when the test does. The entry name
        // is set before the service receives the event, because adding a definition looks its
        // entry up.
        event->startTime = At(-1.0);
        event->entryName = String::New(entry);
        service->AddOrUpdateDefinition(event);
        return event;
    }
    // The regions the region manager was asked to load (none is there: each
    // load names its region in the error it logs).
    std::vector<std::string> RegionsLoaded()
    {
        std::vector<std::string> names;
        for (const std::string& line : ErrorLines())
            if (auto at = line.find(" is missing");
                line.find("Region prefab") != std::string::npos && at != std::string::npos)
            {
                // The search runs backwards from " is missing", so an earlier " of " in the
                // message does no harm. In "Region prefab of south is missing" the two marks are
                // at 13 and 22: the name starts at 13 + 4 = 17 and has 22 - 13 - 4 = 5 characters.
                auto of = line.rfind(" of ", at);
                names.push_back(line.substr(of + 4, at - of - 4));
            }
        return names;
    }
    bool Overlay(const char* call) { return Quenmoor::ScreensOneJournal().Contains(call); }

    Quenmoor::QMGameRunner* controller = nullptr;
    RegionManager* regions = nullptr;
    Quenmoor::GameUIManager* ui = nullptr;
};

TEST_F(EventEntryTest, TheEventOfTheCurrentRegionStartsInPlaceAtOnce)
{
    EventDefinition* event = Event(1, "north");
    // Works offline, since the region is already there and nothing has to be loaded.
    EXPECT_EQ(EventRules::StartEventRun(event, nullptr), EventRules::kStarted);
    EXPECT_EQ(service->GetCurrentEvent(), event);
    EXPECT_TRUE(controller->beginRunPending) << "the run was begun in this frame";
    EXPECT_TRUE(RegionsLoaded().empty());
    EXPECT_FALSE(Overlay("GameUIManager.ShowModalOverlay"));
    EXPECT_TRUE(Quenmoor::DataManagerJournal().Contains("GameAnalytics.LogEvent EventRunStarted"));
}

TEST_F(EventEntryTest, MissingContentOfflineRefusesAndLeavesTheEventNotCurrent)
{
    EventDefinition* event = Event(1, "south");
    // South is not the current region and would have to be loaded, which the missing connection
    // forbids. The refusal must not leave the event current, or the next plain run would count for
    // it.
    EXPECT_EQ(EventRules::StartEventRun(event, nullptr), EventRules::kContentMissingOffline);
    EXPECT_FALSE(service->HasCurrentEvent());
    EXPECT_TRUE(RegionsLoaded().empty());

    // The other codes: no event, an entry not available while the check is
    // on, an event the service will not make current.
    EXPECT_EQ(EventRules::TryPlayEvent(nullptr, nullptr), EventRules::kNoEvent);
    EventRules::checkEntryAvailability = true;
    (*GameRegistry::contentCatalog->entries)[1]->owned = false;
    // The same event was refused for missing content above. With the check on, availability is
    // answered first.
    EXPECT_EQ(EventRules::StartEventRun(event, nullptr), EventRules::kEntryUnavailable);
    // The switch is static and has to go back off for the checks below and for other tests.
    EventRules::checkEntryAvailability = false;
    EventDefinition* ended = Event(2, "north");
    // Over for half an hour. Its entry is the region in place, so the refusal can only come from
    // the event and not from its content.
    ended->endTime = At(-0.5);
    EXPECT_EQ(EventRules::StartEventRun(ended, nullptr), EventRules::kRefused);
    // Event 1 is still running, and the code of its failed start is passed on unchanged.
    EXPECT_EQ(service->PlayFirstActiveEvent(), EventRules::kContentMissingOffline);
    service->definitions->Clear();
    EXPECT_EQ(service->PlayFirstActiveEvent(), EventRules::kNoEvent);
}

TEST_F(EventEntryTest, AnUnsafeEntryNameIsRefusedBeforeAnyLoad)
{
    // Online, so a refusal cannot be put down to a missing connection.
    fakescene::Get().reachability = 1;
    // The names climb out of the folder, start at the root, are empty, or climb out from the
    // middle. None may reach a load, since the region is found by its name.
    for (const char* name : {"../north", "/north", "", "a/../../b"})
    {
        EventDefinition* event = Event(1, name);
        EXPECT_EQ(EventRules::StartEventRun(event, nullptr), EventRules::kRefused) << name;
        EXPECT_FALSE(service->HasCurrentEvent()) << name;
        EXPECT_TRUE(RegionsLoaded().empty()) << name;
        EXPECT_FALSE(controller->beginRunPending) << name;
        // The same id is used for every name, so the refused event is removed before the next one
        // arrives.
        service->definitions->Clear();
    }
}

// A loaded definition's entry decides whether it fits the device; one that
// names no entry is not looked up (the catalogue's error is for a name it
// does not hold), one naming a missing entry is.
TEST_F(EventEntryTest, ALoadedEventsEntryIsCheckedForMemoryAndAnEventWithoutOneIsNotLookedUp)
{
    service->Initialize(save);
    // Only north gets an availability record. South is owned and present in the catalogue but has
    // none, and so does not pass the memory check.
    auto* fits = zelkor::New<Quenmoor::ContentAvailability>();
    fits->minimumMemory = Quenmoor::ContentAvailability::kNoMinimumMemory;
    (*GameRegistry::contentCatalog->entries)[0]->availability = fits;
    const struct
    {
        const char* entry;
        bool memoryOk;
        // Expected only for "west", a name the catalogue lacks. South is found, and the empty name
        // is not looked up at all.
        bool logged;
    } cases[] = {{"north", true, false}, {"south", false, false}, {"", false, false}, {"west", false, true}};
    int64_t id = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        // Empties the log, so an error from the case before is not counted for this one.
        LogLines();
        EventDefinition* event = Event(id++, c.entry);
        EXPECT_EQ(event->EntryMemoryOk(), c.memoryOk);
        std::vector<std::string> errors = ErrorLines();
        EXPECT_EQ(std::any_of(errors.begin(), errors.end(), [](const std::string& line)
                              { return line.find("No catalogue entry is named") != std::string::npos; }),
                  c.logged);
    }
    // The Event helper makes a string of its argument, so an event whose name is null rather than
    // empty is built by hand.
    EventDefinition* unnamed = Definition(id, 1, 48.0);
    unnamed->entryName = nullptr;
    LogLines();
    service->AddOrUpdateDefinition(unnamed);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(EventEntryTest, AnotherEventIsSwitchedToWithTheOverlayAndItsHandlers)
{
    fakescene::Get().reachability = 1;
    EventDefinition* first = Event(1, "north");
    EventDefinition* second = Event(2, "south");
    ASSERT_EQ(EventRules::TryPlayEvent(first, nullptr), EventRules::kStarted);
    // Clears the mark left by the first run, so the checks below speak of the second event alone.
    controller->beginRunPending = false;

    // Started here means that the switch is under way. The run itself waits for the region, so
    // beginRunPending is still false below.
    EXPECT_EQ(EventRules::TryPlayEvent(second, nullptr), EventRules::kStarted);
    EXPECT_EQ(service->GetCurrentEvent(), second);
    EXPECT_EQ(RegionsLoaded(), std::vector<std::string>{"south"});
    EXPECT_TRUE(Overlay("GameUIManager.ShowModalOverlay"));
    // The reload is expected only when a controller reference is registered; without one there is
    // nothing to call.
    EXPECT_TRUE(Quenmoor::FlowJournal().Contains("GameControllerRef.Reload 0") || !GameRegistry::gameControllerRef);
    EXPECT_FALSE(controller->beginRunPending);

    // A failed completion hides the overlay, logs, removes the handlers and
    // begins nothing; a later completion reaches no handler.
    regions->RegionLoaded.Raise(false, 7);
    EXPECT_TRUE(Overlay("GameUIManager.HideModalOverlay"));
    EXPECT_FALSE(controller->beginRunPending);
    std::vector<std::string> errors = ErrorLines();
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [](const std::string& line)
                            { return line.find("The switch to the event's entry failed: 7") != std::string::npos; }));
    // Emptied so that a second hiding of the overlay would show up.
    Quenmoor::ScreensOneJournal().Clear();
    // This completion succeeds and would begin the run if the failed one had left its handler in
    // place.
    regions->RegionLoaded.Raise(true, 0);
    EXPECT_FALSE(Overlay("GameUIManager.HideModalOverlay"));
    EXPECT_FALSE(controller->beginRunPending);
}

TEST_F(EventEntryTest, ASuccessfulSwitchBeginsTheRunOnce)
{
    fakescene::Get().reachability = 1;
    EventDefinition* event = Event(1, "south");
    ASSERT_EQ(EventRules::StartEventRun(event, nullptr), EventRules::kStarted);
    regions->RegionLoaded.Raise(true, 0);
    // The completed load, not the start call, begins the run.
    EXPECT_TRUE(controller->beginRunPending);
    controller->beginRunPending = false;
    // Stands for a later, unrelated region switch. A handler left behind would begin an event run
    // nobody asked for.
    regions->RegionLoaded.Raise(true, 0);
    EXPECT_FALSE(controller->beginRunPending);
}

TEST_F(EventEntryTest, TheWayBackClearsTheEventAndRunsInItsEntryWhenPlayable)
{
    EventDefinition* event = Event(1, "north");
    ASSERT_EQ(EventRules::StartEventRun(event, nullptr), EventRules::kStarted);
    // A screen is opened only so that its closing can be seen.
    ui->OpenScreen(ZSTR("Menu"), nullptr);
    EventRules::ReturnFromEventRun(nullptr, 0);
    EXPECT_FALSE(service->HasCurrentEvent());
    EXPECT_EQ(ui->DescribeScreenStack()->ToUtf8(), "") << "every screen closed";
    EXPECT_TRUE(RegionsLoaded().empty());

    // An entry no longer playable goes back to the default one (the
    // player's own is the event's after the switch).
    fakescene::Get().reachability = 1;
    // A static setting, put back to null at the end of the test.
    Quenmoor::ContentCatalog::defaultEntryName = ZSTR("north");
    EventDefinition* away = Event(2, "south");
    ASSERT_EQ(EventRules::StartEventRun(away, nullptr), EventRules::kStarted);
    regions->RegionLoaded.Raise(true, 0);
    // Set by hand to what the finished switch leaves behind: the player's own region is now the
    // event's, so it cannot serve as the way home.
    profile->selectedRegionName = ZSTR("south");
    // Forgets the load of south, so that RegionsLoaded reports only the way back.
    LogLines();
    (*GameRegistry::contentCatalog->entries)[1]->owned = false;
    (*GameRegistry::contentCatalog->entries)[1]->unusable = true;
    EventRules::ReturnFromEventRun(nullptr, 1);
    EXPECT_FALSE(service->HasCurrentEvent());
    EXPECT_EQ(RegionsLoaded(), std::vector<std::string>{"north"});
    // Opened while the switch back is still running; its completion has to close this screen.
    ui->OpenScreen(ZSTR("Menu"), nullptr);
    ASSERT_EQ(ui->DescribeScreenStack()->ToUtf8(), "Menu");
    regions->RegionLoaded.Raise(true, 0);
    EXPECT_EQ(ui->DescribeScreenStack()->ToUtf8(), "") << "group A closed";
    Quenmoor::ContentCatalog::defaultEntryName = nullptr;
}

TEST_F(EventEntryTest, TheChallengePagesPlayButtonPlaysItsRunningChallengeInsteadOfAPlainRun)
{
    // The page's links to its host are shared state, so they are reset both before and after the
    // test.
    Quenmoor::ChallengeHostNeeds::ResetForTests();
    OrvexEngine::GameObject* root = fakehierarchy::Make("Page");
    auto* page = root->AddComponent<Quenmoor::ChallengeScreen>();
    // The tier panel is given its placeholder and row grid before the first Refresh.
    page->tierPanel->placeholder = fakehierarchy::Make("Placeholder", root)->AddComponent<Quenmoor::UIAtlasSprite>();
    page->tierPanel->rowGrid = fakehierarchy::Make("Grid", root)->AddComponent<Quenmoor::UIGridLayout>();
    page->Refresh();
    EXPECT_FALSE(page->HasAction()) << "no challenge runs: no play button";
    // Without a running challenge the page leaves the play button's usual, plain run to the
    // screen.
    EXPECT_TRUE(page->CanPlay());

    EventDefinition* event = Event(1, "north");
    page->Refresh();
    ASSERT_TRUE(page->HasAction());
    EXPECT_EQ(page->GetActionLabel()->ToUtf8(), "Play");
    // The page starts the event's run itself: the screen's plain run must not.
    EXPECT_FALSE(page->CanPlay());
    // Asking CanPlay is what started the run: it makes the event current, begins it and answers
    // false. It is no harmless query, and code that calls it just to look would start the event.
    EXPECT_EQ(service->GetCurrentEvent(), event);
    EXPECT_TRUE(controller->beginRunPending);

    // A start that fails is told by the page's status popup.
    controller->beginRunPending = false;
    service->ClearCurrentEvent();
    // Event 1 is removed so that the page picks event 2, whose region is missing and cannot be
    // fetched offline.
    service->definitions->Clear();
    Event(2, "south");
    page->Refresh();
    EXPECT_EQ(page->PlayChallenge(), EventRules::kContentMissingOffline);
    EXPECT_FALSE(service->HasCurrentEvent());
    EXPECT_FALSE(controller->beginRunPending);
    const auto errors = Quenmoor::ScreensOneJournal().With("GameUIManager.ShowErrorPopup");
    // Stops the test here if there is no popup, since the next line reads the first entry.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("5001"), std::string::npos) << errors[0];
    Quenmoor::ChallengeHostNeeds::ResetForTests();
}

TEST_F(EventEntryTest, LeavingAnEventRunsResultsForTheMenuEndsTheEventsRuns)
{
    auto* results = fakehierarchy::Make("Results")->AddComponent<Quenmoor::CardSequenceScreen>();
    // No event is current yet, so this is the ordinary way to the main menu.
    results->BackToMainMenu();
    EXPECT_TRUE(Quenmoor::ScreensOneJournal().Contains("GameUIManager.ShowMainMenu 0"));

    // After an event run in its own region the way back closes every screen
    // and opens the interface's default one.
    ui->defaultScreen = ZSTR("Menu");
    ASSERT_EQ(EventRules::StartEventRun(Event(1, "north"), nullptr), EventRules::kStarted);
    ui->OpenScreen(ZSTR("Menu"), nullptr);
    // Leaves the stack empty, so the Menu found at the end can only have been opened by the way
    // back.
    ui->CloseTopScreen(nullptr);
    results->BackToMainMenu();
    EXPECT_FALSE(service->HasCurrentEvent()) << "the next run from the menu is a plain one";
    EXPECT_TRUE(RegionsLoaded().empty()) << "the event's entry is the region in place";
    EXPECT_EQ(ui->DescribeScreenStack()->ToUtf8(), "Menu");
}

} // namespace
