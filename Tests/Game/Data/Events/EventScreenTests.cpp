// What the menus and screens ask of the event rules: opening and refreshing
// the event screen, the menu's event notice, the event button, the
// analytics context, the tier-lost acknowledgement and the store windows of
// an event's catalogue rewards.
#include "Game/Data/Catalogue/ContentCatalogEntry.h"
#include "Game/Data/Events/EventDownloader.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/TierLostNotice.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Tests/Game/Data/Catalogue/CatalogueTestObjects.h"
#include "Tests/Game/Data/Events/EventWorld.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <algorithm>
#include <string>
#include <vector>

namespace EventScreenTests
{
// A screen that keeps what each entering gave it.
class RecordingScreen final : public Quenmoor::ManagedScreen
{
    ZELKOR_CLASS(RecordingScreen, Quenmoor::ManagedScreen)

public:
    void Enter(Dravik::JsonObject* context) override
    {
        ManagedScreen::Enter(context);
        // Created on the first entering, so a null list means the screen was never entered.
        if (!entered)
            entered = System::Collections::Generic::List<System::String*>::New();
        // Stays empty when the context is null or has neither key, but is still added, so the
        // number of lines equals the number of enterings.
        std::string line;
        if (context)
            for (const char* key : {"extra", "screenKind"})
            {
                // Values that are not strings are skipped. With both keys present the line reads
                // "extra=menu screenKind=Challenges", in the order of the key list whatever the
                // order in the context.
                System::Object* value = nullptr;
                if (context->TryGetValue(System::String::New(key), value))
                    if (auto* text = zelkor::As<System::String>(value))
                        line += std::string(line.empty() ? "" : " ") + key + "=" + text->ToUtf8();
            }
        entered->Add(System::String::New(line));
    }
    System::Collections::Generic::List<System::String*>* entered = nullptr;
};
} // namespace EventScreenTests

ZELKOR_REGISTER_CLASS(EventScreenTests::RecordingScreen, "EventScreenTests", "RecordingScreen", "Game")
{
    using EventScreenTests::RecordingScreen;
    b.Sealed();
    ZELKOR_FIELD(entered, Public);
}

namespace
{

using EventScreenTests::RecordingScreen;
using Quenmoor::EventDefinition;
using Quenmoor::EventRules;
using Quenmoor::GameRegistry;
using Quenmoor::ItemRecord;
using Quenmoor::RewardKind;
using Lines = std::vector<std::string>;

// Adds a working screen manager and a downloader to the event world and registers both, so the
// static EventRules calls can reach them. Both configured screens are RecordingScreens, which lets
// a test read back what a rule passed to the screen, and how often. Several tests null a registry
// entry midway; they then read through the fixture's own pointers.
class EventScreenTest : public eventworld::EventTest
{
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        GameRegistry::eventService = service;
        // Set before any screen is opened and removed in TearDown, because the hook is shared
        // state that would otherwise reach into later tests.
        fakehierarchy::SetCloneHook(&popuptests::CopyComponentKinds);
        ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
        GameRegistry::uiManager = ui;
        // The event screen by its fixed name, the challenges screen's.
        const std::string names[] = {"Main", EventRules::EventScreenName()->ToUtf8()};
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            OrvexEngine::GameObject* prefab = fakehierarchy::Make(names[i].c_str());
            // EventScreenEntries casts the open screen to this type, so the prefab has to carry
            // it.
            prefab->AddComponent<RecordingScreen>();
            // The path must match the definition's prefabPath below, for example "Screens/Main".
            fakehierarchy::AddResource(("Screens/" + names[i]).c_str(), prefab);
            auto* definition = zelkor::New<Quenmoor::ScreenDefinition>();
            definition->name = System::String::New(names[i]);
            definition->prefabPath = System::String::New("Screens/" + names[i]);
            (*definitions)[i] = definition;
        }
        // The definitions and the root are in place before Initialize is called.
        ui->screenDefinitions = definitions;
        ui->uiRoot = fakehierarchy::Make("Screens");
        ui->Initialize();
        downloader = fakehierarchy::Make("Downloads")->AddComponent<Quenmoor::EventDownloader>();
        GameRegistry::eventDownloaderComponent = downloader;
        // Comes last, so that nothing journalled while setting up is counted by a test.
        Quenmoor::ClearSeamJournals();
    }
    void TearDown() override
    {
        fakehierarchy::SetCloneHook(nullptr);
        GameRegistry::eventService = nullptr;
        GameRegistry::eventDownloaderComponent = nullptr;
        GameRegistry::uiManager = nullptr;
        EventTest::TearDown();
    }

    // The event needs content pack 5, which is not cached.
    void ContentMissing(int64_t id)
    {
        // Replaces any list the event had. Clearing contentIdsByEvent makes the content count as
        // ready again.
        auto* packs = System::Collections::Generic::List<int32_t>::New();
        packs->Add(5);
        downloader->contentIdsByEvent->set_Item(id, packs);
    }
    // What the event screen was given each time it was entered; none
    // before it was loaded.
    Lines EventScreenEntries()
    {
        // A screen that is not open gives null, the cast passes null on, and the result is an
        // empty list.
        Quenmoor::ManagedScreen* screen = ui->FindOpenScreen(EventRules::EventScreenName());
        auto* recording = zelkor::As<RecordingScreen>(screen);
        Lines lines;
        if (recording && recording->entered)
            for (System::String* line : *recording->entered)
                lines.push_back(line->ToUtf8());
        return lines;
    }

    Quenmoor::GameUIManager* ui = nullptr;
    Quenmoor::EventDownloader* downloader = nullptr;
};

TEST_F(EventScreenTest, TheEventScreenOpensWithItsContextOnlyWhenTheEventsContentIsReady)
{
    Stored(1, -1.0, 24.0);
    EXPECT_TRUE(EventRules::OpenEventScreen(ZSTR("menu")));
    // The caller's text arrives as "extra"; the rule adds screenKind itself.
    EXPECT_EQ(EventScreenEntries(), Lines{"extra=menu screenKind=Challenges"});
    EXPECT_EQ(ui->DescribeScreenStack()->ToUtf8(), "Challenges");

    ContentMissing(1);
    EXPECT_FALSE(EventRules::OpenEventScreen(nullptr));
    // Still the one entry from the first opening: a refusal does not enter the open screen again.
    EXPECT_EQ(EventScreenEntries().size(), 1u);
    GameRegistry::uiManager = nullptr;
    // With the content requirement gone, the absent screen manager is the only reason left for the
    // refusal.
    downloader->contentIdsByEvent->Clear();
    EXPECT_FALSE(EventRules::OpenEventScreen(nullptr)) << "no screens";
}

TEST_F(EventScreenTest, TheEventScreenIsRefreshedOnlyWhenOpenUnderAScreenRoot)
{
    // Nothing is open yet, and a refresh must not open the screen.
    EventRules::RefreshEventScreen();
    ui->OpenScreen(EventRules::EventScreenName(), nullptr);
    EventRules::RefreshEventScreen();
    // From here the screen is still open, but first the root and then the manager is gone, so
    // neither refresh may enter it.
    ui->uiRoot = nullptr;
    EventRules::RefreshEventScreen();
    GameRegistry::uiManager = nullptr;
    EventRules::RefreshEventScreen();
    // Both lines are empty because neither the opening nor the refresh passed any of the recorded
    // keys.
    EXPECT_EQ(EventScreenEntries(), (Lines{"", ""})) << "opened, then entered again once";
}

TEST_F(EventScreenTest, TheEventNoticeFollowsTheEventAndThePlayersRecord)
{
    EventDefinition* event = nullptr;
    // Both flags start as true so that the checks below prove the call writes them even when it
    // returns false.
    bool active = true;
    bool notice = true;
    EXPECT_FALSE(EventRules::GetEventNotice(false, true, event, active, notice)) << "no event at all";
    EXPECT_EQ(event, nullptr);
    EXPECT_FALSE(active || notice);

    // Starts 30 hours from now. The second argument decides whether such an event counts: false
    // finds nothing, true returns it with active left false.
    EventDefinition* upcoming = Stored(2, 30.0, 96.0);
    EXPECT_FALSE(EventRules::GetEventNotice(false, false, event, active, notice));
    ASSERT_TRUE(EventRules::GetEventNotice(false, true, event, active, notice));
    EXPECT_EQ(event, upcoming);
    EXPECT_FALSE(active);
    EXPECT_TRUE(notice) << "no record yet";

    // A running event ending 72 h from now; the ending-soon window is 48 h.
    EventDefinition* running = Stored(1, -1.0, 72.0);
    // Upcoming events are not asked for here, yet the call succeeds, because event 1 is already
    // running.
    ASSERT_TRUE(EventRules::GetEventNotice(false, false, event, active, notice));
    EXPECT_EQ(event, running);
    EXPECT_TRUE(active);
    EXPECT_TRUE(notice);

    // The third stat's total gates the notice when asked to (the hints
    // setting is the session's).
    GameRegistry::sessionController = fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
    // The first argument turns the stat check on. The total is still zero, so the call fails and
    // also clears the event found before.
    EXPECT_FALSE(EventRules::GetEventNotice(true, true, event, active, notice));
    EXPECT_EQ(event, nullptr);
    // A total of one is enough to pass the check.
    profile->GetStatTotals()->AddStat(3, 1, -1);
    EXPECT_TRUE(EventRules::GetEventNotice(true, true, event, active, notice));

    // A new record is neither seen nor played, so the notice stays on, just as it was without a
    // record.
    ItemRecord* record = profile->itemRecords->GetOrAdd(1, running->endTime, nullptr);
    EXPECT_TRUE(EventRules::GetEventNotice(false, false, event, active, notice));
    EXPECT_TRUE(notice) << "not seen";
    record->SetSeen(true);
    EXPECT_TRUE(EventRules::GetEventNotice(false, false, event, active, notice));
    EXPECT_FALSE(notice) << "seen, never played";
    record->SetParticipated(true);
    EXPECT_TRUE(EventRules::GetEventNotice(false, false, event, active, notice));
    EXPECT_FALSE(notice) << "played, not ending soon";
    // 72 - 25 leaves 47 hours, inside the 48-hour window, so the notice returns for a player who
    // took part.
    SetNow(At(25.0));
    EXPECT_TRUE(EventRules::GetEventNotice(false, false, event, active, notice));
    EXPECT_TRUE(notice) << "played and ending within two days";

    // Missing content hides even a running event. Event 2 cannot take its place: it starts at hour
    // 30 and upcoming events are not asked for.
    ContentMissing(1);
    EXPECT_FALSE(EventRules::GetEventNotice(false, false, event, active, notice));
    EXPECT_EQ(event, nullptr);
}

TEST_F(EventScreenTest, TheEventButtonPlaysForAPlayerWhoTookPartAndOpensTheScreenOtherwise)
{
    EventDefinition* running = Stored(1, -1.0, 72.0);
    // Without a record the player has not taken part, so the button opens the event screen and
    // returns -1. No "extra" is passed, so only screenKind is recorded.
    EXPECT_EQ(EventRules::OnEventButton(), -1);
    EXPECT_EQ(EventScreenEntries(), Lines{"screenKind=Challenges"});

    // Taking part switches the button from opening the screen to starting a run.
    profile->itemRecords->GetOrAdd(1, running->endTime, nullptr)->SetParticipated(true);
    // Its entry is no playable path: the run is refused, and no screen opens.
    running->entryName = ZSTR("../north");
    EXPECT_EQ(EventRules::OnEventButton(), EventRules::kRefused);
    // The single entry is the one from the first press.
    EXPECT_EQ(EventScreenEntries().size(), 1u);
}

TEST_F(EventScreenTest, TheAnalyticsContextNamesTheOpenScreens)
{
    ui->OpenScreen(ZSTR("Main"), nullptr);
    // Pushed on top of Main rather than replacing it, so both names appear, lowest screen first.
    ui->PushScreen(EventRules::EventScreenName(), nullptr);
    EventRules::LogEventWithContext(ZSTR("EventScreenShown"));
    auto* parameters = Quenmoor::GameAnalytics::lastParameters;
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->get_Item(EventRules::ScreensParameter())->ToUtf8(), "Main,Challenges");
    // No event was chosen with SetCurrentEvent, so the parameter is the text "False", although the
    // analytics call itself needs no current event.
    EXPECT_EQ(parameters->get_Item(EventRules::CurrentEventParameter())->ToUtf8(), "False");
}

TEST_F(EventScreenTest, AcknowledgingTheTierLostNoticeRemovesItAndClearsTheFlag)
{
    auto* queue = fakehierarchy::Make("Queue")->AddComponent<Quenmoor::CategorizedItemStore>();
    queue->Init();
    EventDefinition* running = Stored(1, -1.0, 72.0);
    ItemRecord* record = profile->itemRecords->GetOrAdd(1, running->endTime, nullptr);
    record->SetTierLost(true);
    // With false the call posts a notice for a record whose flag is set, and leaves the flag
    // alone. The second call finds one waiting and adds no other.
    EventRules::RefreshTierLostNotice(false);
    EventRules::RefreshTierLostNotice(false);
    EXPECT_TRUE(record->IsTierLost());
    EXPECT_EQ(queue->GetItemCount(), 1) << "one notice, however often posted";
    // Makes the waiting notice the current item, so that the event it carries can be checked.
    ASSERT_TRUE(queue->ShowNext(false));
    auto* notice = zelkor::As<Quenmoor::TierLostNotice>(queue->GetCurrentItem());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->event, running);

    // Acknowledging takes the waiting notices out and clears the flag.
    queue->ClearCurrentItem();
    // The shown notice is gone by now, so another is posted to give the acknowledgement something
    // to remove.
    EventRules::RefreshTierLostNotice(false);
    EXPECT_EQ(queue->GetItemCount(), 1);
    EventRules::RefreshTierLostNotice(true);
    EXPECT_FALSE(record->IsTierLost());
    EXPECT_EQ(queue->GetItemCount(), 0);
    // The fixture's TearDown does not clear this entry, so the test does it itself.
    GameRegistry::storeItemsComponent = nullptr;
}

TEST_F(EventScreenTest, ALoadedEventSetsTheStoreWindowOfItsCatalogueRewards)
{
    // Item 40 gets two price records, to show that just the first takes the event's window. Item
    // 41 is never added.
    Quenmoor::CatalogueObject* object = cataloguetest::AddCatalogueObject(40, "item40");
    auto* window = zelkor::New<Quenmoor::PriceInfo>();
    object->prices->Add(window);
    object->prices->Add(zelkor::New<Quenmoor::PriceInfo>());
    service->Initialize(save);

    EventDefinition* event = Definition(1, 1, 72.0);
    event->startTime = At(-1.0);
    // For a catalogue reward the amount is the item's id: 40 is found, 41 is not and must be
    // reported. Coins name no item and have no window to set.
    for (auto [kind, amount] : {std::pair{RewardKind::CatalogueItem, 40}, std::pair{RewardKind::Coins, 10},
                                std::pair{RewardKind::CatalogueItem, 41}})
    {
        auto* bundle = zelkor::New<Quenmoor::RewardBundle>();
        bundle->rewards->Add(zelkor::New<Quenmoor::RewardDefinition>(kind, amount));
        event->rewardBundles->Add(bundle);
    }
    service->AddOrUpdateDefinition(event);
    EXPECT_TRUE(window->limited);
    EXPECT_TRUE(window->utc);
    EXPECT_EQ(window->availableFrom, event->startTime);
    // The countdown date is the event's start as well, not its end.
    EXPECT_EQ(window->availableCountdown, event->startTime);
    EXPECT_EQ(window->availableUntil, event->endTime);
    // MinValue is the untouched default.
    EXPECT_EQ((*object->prices)[1]->availableUntil, System::DateTime::MinValue()) << "only the first record";
    const auto errors = ErrorLines();
    // Exactly one line: the unknown item is reported once, and it does not keep item 40 from
    // getting its window.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line)
                            { return line.find("catalogue item 41") != std::string::npos; }),
              1);

    // Hour 80 is past the end at hour 72, so refreshing the same event lifts the limit it had set.
    SetNow(At(80.0));
    EventRules::RefreshEntryAvailability(event);
    EXPECT_FALSE(window->limited) << "the event has ended";
}

} // namespace
