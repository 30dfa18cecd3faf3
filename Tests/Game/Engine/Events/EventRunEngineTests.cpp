// Event runs over the real engine, from Tests/Fixtures/Content/region: an
// event whose entry is not the current region switches to it one frame
// after the start (the routine on a live host), through the real region
// manager, whose completion removes the handlers; and the reminders reach
// the engine's own list of scheduled notifications; the definition
// downloader answered by a loopback server.
#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Catalogue/ContentCatalogEntry.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventDownloader.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/GameRegistration.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/LocalNotifications.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/LocalNotification.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/LoopbackHttpServer.h"

#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include "Runtime/Platform/iOS/SystemQueries.h"

#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::ContentCatalogEntry;
using Quenmoor::EventDefinition;
using Quenmoor::EventManager;
using Quenmoor::EventRules;
using Quenmoor::GameRegistry;
using Quenmoor::RegionContentDescriptor;
using Quenmoor::RegionManager;
using Quenmoor::ZoneContentDescriptor;
using System::String;

// The handler bound to the region manager is a plain function with no object to write to, so its
// calls are gathered here. The test clears the list before it binds the handler.
std::vector<std::string> g_Events;

// The flag prints as 0 or 1, so a successful load with code 1 reads "loaded 1 1".
void OnLoaded(bool ok, int32_t code)
{
    g_Events.push_back("loaded " + std::to_string(ok) + " " + std::to_string(code));
}

// Tells a live engine object from a null or destroyed one, which Find and GetComponent results
// need before they are used.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// Fixture with two regions, north and home, a profile that stands in home, and an event service
// with no definitions yet. The region manager is the scene's own and is shared by the tests, while
// the catalogue, save data, profile and service are built anew for each.
class EventRunEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite() { StartSuite("region", "test_game_event_engine"); }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        // Runs before the statics are filled below, since resetting later would wipe what this
        // method sets.
        Quenmoor::ResetGameStatics();
        api::GameObject* world = api::GameObject::Find(ZSTR("World"));
        ASSERT_TRUE(Alive(world));
        regions = world->GetComponent<RegionManager>();
        ASSERT_TRUE(Alive(regions));
        // Called by hand because the component belongs to the scene loaded once for the suite, so
        // a new test does not bring a new one that would wake by itself.
        regions->Awake();
        regions->AbortOnFailure = true;
        RegionManager::ContentSource = RegionManager::kSourceLocal;

        auto* north = zelkor::New<RegionContentDescriptor>();
        north->Name = ZSTR("north");
        north->Folder = ZSTR("Regions");
        north->Id = 3;
        north->LoadMode = Quenmoor::RegionLoadMode::Shipped;
        // The array gets its length first, because the two zones are then written by index.
        north->Zones = RegionContentDescriptor::ZoneArray::New(2);
        (*north->Zones)[0] =
            zelkor::New<ZoneContentDescriptor>(ZSTR("zone_"), ZSTR("a"), ZSTR("zone_a"), ZSTR("Zones"), 0);
        (*north->Zones)[1] =
            zelkor::New<ZoneContentDescriptor>(ZSTR("zone_"), ZSTR("b"), ZSTR("zone_b"), ZSTR("Zones"), 1);
        GameRegistry::contentCatalog->entries = System::Collections::Generic::List<ContentCatalogEntry*>::New();
        // Both entries are owned, but north alone gets a descriptor; home has null because no test
        // loads it.
        for (String* name : {ZSTR("north"), ZSTR("home")})
        {
            auto* entry = zelkor::New<ContentCatalogEntry>();
            entry->name = name;
            entry->owned = true;
            // This compares string pointers, not text, so it relies on ZSTR giving the same object
            // for the same literal.
            entry->descriptor = name == ZSTR("north") ? north : nullptr;
            GameRegistry::contentCatalog->entries->Add(entry);
        }
        // Handed over once the entries are in the list, so the region manager sees the finished
        // catalogue.
        RegionManager::SetCatalog(GameRegistry::contentCatalog);

        auto* manager = zelkor::New<Quenmoor::GameDataManager>();
        Quenmoor::GameDataManager::instance = manager;
        manager->saveData = zelkor::New<Quenmoor::SaveData>();
        profile = zelkor::New<Quenmoor::PlayerProfile>();
        // The events below name north, so starting one from home calls for a region switch.
        profile->selectedRegionName = ZSTR("home");
        Quenmoor::GameDataManager::localProfile = profile;
        manager->saveData->profiles->Add(profile);
        service = zelkor::New<EventManager>();
        GameRegistry::eventService = service;
        // The notification list belongs to the engine and outlasts a test, and the reminder test
        // counts from zero.
        api::iOS::NotificationServices::CancelAllLocalNotifications();
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        // The network mode is not part of the fixture's own objects and would stay as the test
        // left it, so it is replaced here.
        PlatformSetNetworkMode(std::string());
        // The region was loaded into the scene's shared manager, so the next test would otherwise
        // start with north already present.
        regions->UnloadRegion();
        api::iOS::NotificationServices::CancelAllLocalNotifications();
        Frame();
    }
    // Adds an event whose times are given in days from now, where a negative start means it is
    // already running. For example, -1 and 2 make an event that began yesterday and ends in two
    // days, while 3 and 10 make one still to come.
    EventDefinition* Event(int64_t id, const char* entry, double startDays, double endDays)
    {
        // The service's own clock is used, so the offsets are measured from the same now that the
        // service compares them with.
        const System::DateTime now = service->GetNow(Quenmoor::TimeKind::Utc);
        auto* event = zelkor::New<EventDefinition>(id);
        event->version = 1;
        event->displayName = String::New("Spring Dash");
        event->entryName = String::New(entry);
        event->startTime = now.AddDays(startDays);
        event->endTime = now.AddDays(endDays);
        // With the requirement met and the memory check passed, neither can be the reason an event
        // is turned down.
        event->requirementMet = true;
        event->SetEntryMemoryOk(true);
        auto* timeTier = zelkor::New<Quenmoor::EventTimeTier>();
        auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
        tier->SetThreshold(100);
        timeTier->rewardTiers->Add(tier);
        event->timeTiers->Add(timeTier);
        // The service finds its events in this list, so an event left out of it would get no
        // reminders.
        service->definitions->Add(event);
        return event;
    }

    RegionManager* regions = nullptr;
    Quenmoor::PlayerProfile* profile = nullptr;
    EventManager* service = nullptr;
};

TEST_F(EventRunEngineTest, AnEventInAnotherEntrySwitchesRegionsAFrameLaterAndItsHandlersGoWithTheCompletion)
{
    // Online: the region's content may be fetched.
    PlatformSetNetworkMode("lan");
    EventDefinition* event = Event(1, "north", -1.0, 2.0);
    // The start succeeds and the event becomes current at once, although the region has not been
    // switched yet.
    ASSERT_EQ(EventRules::StartEventRun(event, regions), EventRules::kStarted);
    EXPECT_EQ(service->GetCurrentEvent(), event);
    EXPECT_FALSE(RegionManager::IsReady()) << "the switch waits one frame on its host";
    // The delegate converts to false while it has no handlers, so this shows the rules have not
    // subscribed at this point.
    EXPECT_FALSE(regions->RegionLoaded) << "no handlers before the switch";
    EXPECT_FALSE(RegionManager::IsReady());

    // A listener of the test's own sees the completion beside the rules'.
    g_Events.clear();
    // The same function is bound afresh when the listener is removed below, so removal has to
    // match by target and not by delegate object.
    regions->AddListeners(nullptr, nullptr, RegionManager::LoadedHandler::Bind(&OnLoaded), nullptr);
    Frame();
    ASSERT_TRUE(RegionManager::IsReady()) << ::testing::PrintToString(DravikPlugins::TakeSystemLogEntries());
    // Fatal on a wrong count, because the next line reads the first record.
    ASSERT_EQ(regions->RegionRecords->get_Count(), 1);
    EXPECT_EQ((*regions->RegionRecords)[0]->Name->ToUtf8(), "north");
    Frame();
    // Comparing the whole list also proves that the completion was raised once and not twice.
    EXPECT_EQ(g_Events, std::vector<std::string>{"loaded 1 1"});
    // The rules' pair went with the completion: only the test's is left.
    regions->RemoveListeners(nullptr, nullptr, RegionManager::LoadedHandler::Bind(&OnLoaded), nullptr);
    // With the test's own handler taken off, an empty delegate shows that nobody else is still
    // subscribed.
    EXPECT_FALSE(regions->RegionLoaded);
    EXPECT_FALSE(regions->BundleFailed);
    EXPECT_EQ(service->GetCurrentEvent(), event) << "the event stays current for its run";
}

TEST_F(EventRunEngineTest, TheRemindersReachTheEnginesNotificationList)
{
    // Starts in three days, so it gives one reminder; the second event is already running and
    // gives two, which makes the 3 expected below.
    Event(1, "north", 3.0, 10.0);
    Event(2, "north", -1.0, 5.0);
    service->ScheduleReminders();
    // The upcoming one, then the running one's not-played and ending ones.
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 0) << "no id is registered yet";
    // Scheduling has no effect until the reminder's id is allowed, so the same call is made again
    // after this and the difference is the proof.
    Dravik::LocalNotifications::AllowKind(EventManager::kReminderId);
    service->ScheduleReminders();
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 3);
    // A resume clears the earlier three before the service schedules again.
    Dravik::LocalNotifications::CancelAll();
    service->RefreshReminders();
    // Again 3 and not 6: clearing and scheduling anew replaces the reminders instead of adding to
    // them.
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 3);
    api::iOS::NotificationServices::CancelAllLocalNotifications();
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 0);
}

// Three requests meet three kinds of answer: a good definition is stored, a 404 ends the matter
// for good, and a broken transfer is kept for another attempt.
TEST_F(EventRunEngineTest, TheDownloaderFetchesEachPendingDefinitionInTurnAndKeepsOnlyWhatFailedOnTheNetwork)
{
    PlatformSetNetworkMode("lan");
    const System::DateTime now = System::DateTime::get_UtcNow();
    EventDefinition* served = zelkor::New<EventDefinition>(int64_t{11});
    served->version = 2;
    served->displayName = String::New("Spring Dash");
    served->startTime = now.AddDays(-1.0);
    served->endTime = now.AddDays(1.0);
    LoopbackHttpServer server;
    // The body is made by the game's own serializer, so the download also checks that a definition
    // survives the way to text and back.
    server.Route("/events/event_11.json", LoopbackRoute::Body(Dravik::Json::SerializeObject(served)->ToUtf8()));
    LoopbackRoute missing = LoopbackRoute::Body("not here");
    missing.status = 404;
    missing.reason = "Not Found";
    server.Route("/events/event_12.json", missing);
    LoopbackRoute broken = LoopbackRoute::Body("{\"id\": 13");
    // The answer stops short, which counts as a network failure, unlike the 404, where the server
    // did give a full reply.
    broken.truncateBy = 100;
    server.Route("/events/event_13.json", broken);

    auto* holder = zelkor::New<api::GameObject>(ZSTR("Downloads"));
    auto* downloader = holder->AddComponent<Quenmoor::EventDownloader>();
    // The downloader appends the file name, so event 11 is asked for as /events/event_11.json.
    downloader->baseUrl = String::New(server.Url("/events"));
    int32_t finished = 0;
    downloader->OnDownloadFinished += Quenmoor::EventDownloader::DownloadCallback::Create([&] { ++finished; });
    // Starts one download and runs frames until the finished callback comes or the deadline
    // passes. It returns true when exactly one download finished, so a timeout gives false and
    // fails the ASSERT around it.
    auto download = [&]
    {
        const int32_t before = finished;
        downloader->StartNextDownload();
        for (PumpDeadline guard; guard.Pending() && finished == before;)
            Frame();
        return finished == before + 1;
    };

    // The running event's definition, then a profile's ended event that the
    // server no longer has.
    auto* active = zelkor::New<Quenmoor::EventDownloadRequest>();
    active->eventId = 11;
    active->startTime = served->startTime;
    active->endTime = served->endTime;
    // Puts a record for event 12, which ended a day ago, into the profile; the request is built
    // from that record so its outcome can be written back to it.
    Quenmoor::ItemRecord* ended = profile->itemRecords->GetOrAdd(12, now.AddDays(-1.0), nullptr);
    downloader->Enqueue(zelkor::New<Quenmoor::EventDownloadRequest>(ended));
    downloader->Enqueue(active);
    ASSERT_TRUE(download());
    // Event 11 arrives first although it was queued second, so the running event goes ahead of the
    // ended one.
    EventDefinition* stored = service->FindDefinition(11);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->version, 2);
    EXPECT_EQ(stored->displayName->ToUtf8(), "Spring Dash");
    EXPECT_TRUE(active->downloaded);
    // A finished request leaves the queue, so looking it up gives null.
    EXPECT_EQ(downloader->FindRequest(11), nullptr);

    ASSERT_TRUE(download());
    EXPECT_EQ(downloader->FindRequest(12), nullptr);
    // The 404 marks the profile's record as discarded, and since nothing is left to retry, the
    // delay below stays at zero.
    EXPECT_TRUE(ended->IsDiscarded());
    EXPECT_EQ(downloader->retryDelaySeconds, 0.0);

    // A cut answer keeps the request for a later, delayed attempt.
    auto* later = zelkor::New<Quenmoor::EventDownloadRequest>();
    later->eventId = 13;
    later->startTime = now.AddDays(-1.0);
    later->endTime = now.AddDays(1.0);
    downloader->Enqueue(later);
    ASSERT_TRUE(download());
    // The very same request object is still queued, and it is no longer in progress, so a later
    // attempt can pick it up.
    EXPECT_EQ(downloader->FindRequest(13), later);
    EXPECT_FALSE(later->inProgress);
    EXPECT_EQ(downloader->retryDelaySeconds, Quenmoor::EventDownloader::kFirstRetrySeconds);
    EXPECT_EQ(service->FindDefinition(13), nullptr);
    // One request per event: the failed one was not sent again within the same attempt.
    EXPECT_EQ(server.Requests().size(), 3u);
    EXPECT_EQ(finished, 3);

    // A file kept for event 11 would outlive the test and could be picked up by a later run.
    EventManager::DeleteDefinitionFile(11);
    // The finished callback captures a local counter by reference, so the downloader has to go
    // before this method's locals do.
    api::Object::DestroyNow(holder);
}

} // namespace
