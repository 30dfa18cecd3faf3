// The definition downloader's bookkeeping: requests from configuration rows
// and profile records, which request goes first, the end of a failed
// download (not found, offline, the wait before the next attempt) and the
// hand-over of a downloaded definition.
#include "Game/Data/Events/EventDownloader.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Tests/Game/Data/Events/EventWorld.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"

namespace
{

using Quenmoor::EventDefinition;
using Quenmoor::EventDownloader;
using Quenmoor::EventDownloadRequest;
using Quenmoor::GameRegistry;
using System::String;

// The tests hand the downloader its rows, records and download results directly, in the place of a
// server, and then look at its request list, the event service and the profile.
class EventDownloaderTest : public eventworld::EventTest
{
protected:
    void SetUp() override
    {
        // The base class goes first: the event service registered in the next line comes from it.
        EventTest::SetUp();
        GameRegistry::eventService = service;
        downloader = zelkor::New<EventDownloader>();
        // The handle holds the same object as the raw pointer the tests use, so the two have to be
        // set together.
        keepDownloader = zelkor::Handle<EventDownloader>(downloader);
    }
    static int64_t Seconds(System::DateTime date) { return Dravik::JsonDict::ToEpochSeconds(date); }
    static System::Array<String*>* Fields(std::initializer_list<std::string> texts)
    {
        auto* fields = System::Array<String*>::New(static_cast<int32_t>(texts.size()));
        int32_t i = 0;
        for (const std::string& text : texts)
            (*fields)[i++] = String::New(text);
        return fields;
    }
    // Builds the three fields of a configuration row, the last one a JSON object. Start and end
    // are hours from the world's Start, written as epoch seconds. The content is pasted in
    // unquoted and so has to be a JSON array itself.
    static System::Array<String*>* Row(int64_t id, int32_t minVersion, double startHours, double endHours,
                                       const std::string& content = "[]")
    {
        return Fields({"events", "1",
                       "{\"id\":" + std::to_string(id) + ",\"minVersion\":" + std::to_string(minVersion) +
                           ",\"start\":" + std::to_string(Seconds(At(startHours))) +
                           ",\"end\":" + std::to_string(Seconds(At(endHours))) + ",\"content\":" + content + "}"});
    }
    EventDownloader* downloader = nullptr;
    zelkor::Handle<EventDownloader> keepDownloader;
};

TEST_F(EventDownloaderTest, RowsForOneEventKeepOneRequestByTheirVersions)
{
    struct Case
    {
        int32_t first;
        int32_t second;
        int32_t kept;
        bool secondKept;
    };
    // A higher version replaces the request and an equal or lower one does not. -1 also replaces
    // 5, so the rule is not a plain maximum.
    for (const Case& c : {Case{3, 5, 5, true}, Case{5, -1, -1, true}, Case{5, 5, 5, false}, Case{5, 3, 5, false}})
    {
        // Every case uses event 9, so a request left from the case before would decide this one.
        downloader->requests->Clear();
        downloader->OnConfigurationRow(Row(9, c.first, 0.0, 24.0));
        EventDownloadRequest* first = downloader->FindRequest(9);
        downloader->OnConfigurationRow(Row(9, c.second, 0.0, 24.0));
        ASSERT_EQ(downloader->requests->get_Count(), 1);
        EXPECT_EQ(downloader->FindRequest(9)->minVersion, c.kept) << c.first << " then " << c.second;
        // Comparing the pointers tells a replaced request from a kept one; with 5 and 5 the
        // version alone could not.
        EXPECT_EQ(downloader->FindRequest(9) != first, c.secondKept) << c.first << " then " << c.second;
    }
}

TEST_F(EventDownloaderTest, RowsThatEndedOrAreKnownOrMalformedAddNoRequest)
{
    // This event ended 24 hours before Start.
    downloader->OnConfigurationRow(Row(1, 1, -48.0, -24.0));
    service->definitions->Add(Definition(2, 4, 24.0));
    // The version 4 already held satisfies the row's minimum of 4.
    downloader->OnConfigurationRow(Row(2, 4, 0.0, 24.0));
    // Two fields only: the third, with the JSON object, is absent.
    downloader->OnConfigurationRow(Fields({"a", "b"}));
    auto* broken = Row(3, 1, 0.0, 24.0);
    (*broken)[2] = String::New("{\"id\":");
    downloader->OnConfigurationRow(broken);
    EXPECT_EQ(downloader->requests->get_Count(), 0);
    // A newer version than the one held is still wanted, and its content
    // goes to the required downloads: the event is ready once the files of
    // the content its ids name are cached (an id naming no record is skipped).
    Quenmoor::RequiredContent::Create();
    auto* catalog = fakehierarchy::Make("Packs")->AddComponent<Quenmoor::ContentPackCatalog>();
    catalog->Awake();
    auto* pack = zelkor::New<Quenmoor::ContentPack>(String::New("reef"));
    pack->packId = 12;
    catalog->packs->Add(pack);
    // The row asks for version 5 and only 4 is held, so the same event is wanted again.
    downloader->OnConfigurationRow(Row(2, 5, 0.0, 24.0, "[3000011,3000012]"));
    EXPECT_NE(downloader->FindRequest(2), nullptr);
    Quenmoor::RequiredContent* tracker = Quenmoor::RequiredContent::Instance;
    // Both ids are recorded, including the one that names no record; it is passed over only when
    // readiness is asked.
    EXPECT_EQ(tracker->requiredIds->get_Count(), 2);
    EXPECT_TRUE(tracker->requiredIds->ContainsKey(3000012));
    EXPECT_EQ(catalog->requests->get_Count(), 0) << "nothing is held for the screens";
    // Of the two ids 3000012 is the one holding the event back: event 4 below needs only 3000011
    // and is ready.
    EXPECT_FALSE(downloader->IsContentReady(2));
    // The row of event 1 was refused, so no content is waited for on its behalf.
    EXPECT_TRUE(downloader->IsContentReady(1));
    downloader->OnConfigurationRow(Row(4, 5, 0.0, 24.0, "[3000011]"));
    EXPECT_TRUE(downloader->IsContentReady(4));
    // The tracker is a static instance and would otherwise carry its ids into later tests.
    Quenmoor::RequiredContent::Instance = nullptr;
}

TEST_F(EventDownloaderTest, TheActiveRequestGoesFirstThenTheNearestStartThenTheLast)
{
    downloader->OnConfigurationRow(Row(1, 1, 24.0, 48.0));
    // Event 2 began an hour before Start and is running, so it goes ahead of event 1 although it
    // was added later.
    downloader->OnConfigurationRow(Row(2, 1, -1.0, 24.0));
    EXPECT_EQ(downloader->ChooseNext()->eventId, 2);

    downloader->requests->Clear();
    // Neither event has begun; the one 20 hours away wins over the one 30 hours away, whatever
    // their order in the list.
    downloader->OnConfigurationRow(Row(3, 1, 30.0, 48.0));
    downloader->OnConfigurationRow(Row(4, 1, 20.0, 48.0));
    EXPECT_EQ(downloader->ChooseNext()->eventId, 4);

    downloader->requests->Clear();
    EXPECT_EQ(downloader->ChooseNext(), nullptr);
    for (int64_t id : {5, 6, 7})
    {
        // Requests with no times set are neither running nor coming, so the choice falls to the
        // last in the list, 7.
        auto* ended = zelkor::New<EventDownloadRequest>();
        ended->eventId = id;
        downloader->Enqueue(ended);
    }
    EXPECT_EQ(downloader->ChooseNext()->eventId, 7);
}

TEST_F(EventDownloaderTest, AProfileScanRequestsMissingDefinitionsButNotDiscardedOrUnmetOnes)
{
    // Of the four records only the first leads to a request: 2 is discarded, 3 has a requirement
    // that is not met, and the definition of 4 is already held.
    profile->itemRecords->GetOrAdd(1, At(24.0), nullptr);
    profile->itemRecords->GetOrAdd(2, At(24.0), nullptr)->SetDiscarded(true);
    // No data version reaches 999.
    auto* unmet = zelkor::New<Dravik::DeviceRequirement>(ZSTR("{\"av\": \"999.0:-1\"}"));
    profile->itemRecords->GetOrAdd(3, At(24.0), unmet);
    service->definitions->Add(Definition(4, 1, 24.0));
    profile->itemRecords->GetOrAdd(4, At(24.0), nullptr);
    downloader->ScanProfileRecords(profile->itemRecords);
    ASSERT_EQ(downloader->requests->get_Count(), 1);
    EXPECT_TRUE(downloader->FindRequest(1)->fromProfile);
    // A second scan finds the pending request and adds no duplicate.
    downloader->ScanProfileRecords(profile->itemRecords);
    EXPECT_EQ(downloader->requests->get_Count(), 1);
}

TEST_F(EventDownloaderTest, NotFoundForAnEndedProfileEventDiscardsItsRecordForGood)
{
    profile->itemRecords->GetOrAdd(1, At(-24.0), nullptr);
    // Unlike a configuration row, a profile record still asks for its definition after the event
    // has ended.
    downloader->ScanProfileRecords(profile->itemRecords);
    EventDownloadRequest* request = downloader->FindRequest(1);
    ASSERT_NE(request, nullptr);
    // The last argument says that the device is online. Only then does a not-found answer count as
    // final; the next test passes the same kind of error offline.
    downloader->OnDownloadFailed(request, String::New("http://x/event_1.json"), String::New("404 Not Found"), true);
    EXPECT_EQ(downloader->FindRequest(1), nullptr);
    EXPECT_TRUE(profile->itemRecords->Find(1)->IsDiscarded());
    // With the request gone, only the discarded flag keeps this scan from asking again.
    downloader->ScanProfileRecords(profile->itemRecords);
    EXPECT_EQ(downloader->FindRequest(1), nullptr);
}

TEST_F(EventDownloaderTest, NetworkErrorsKeepTheRequestAndWaitLongerEachTime)
{
    downloader->OnConfigurationRow(Row(1, 1, 0.0, 24.0));
    EventDownloadRequest* request = downloader->FindRequest(1);
    // Set by hand to stand for a running download, so that the end of the test can show a failure
    // clearing it.
    request->inProgress = true;
    std::vector<double> waits;
    for (int i = 0; i < 9; ++i)
    {
        // Offline, a not-found text is a network error too.
        downloader->OnDownloadFailed(request, String::New("u"), String::New(i == 0 ? "404" : "timeout"), false);
        waits.push_back(downloader->retryDelaySeconds);
    }
    // The wait doubles from 5 seconds and is capped at 300: after 160 comes 300 instead of 320.
    EXPECT_EQ(waits, (std::vector<double>{5, 10, 20, 40, 80, 160, 300, 300, 300}));
    EXPECT_EQ(downloader->FindRequest(1), request);
    // The request has to be free again, or it could not be chosen for the next attempt.
    EXPECT_FALSE(request->inProgress);
}

TEST_F(EventDownloaderTest, ADownloadedDefinitionGoesToTheServiceOnlyForAPendingRequest)
{
    EventDefinition* wanted = Definition(1, 2, 24.0);
    downloader->OnConfigurationRow(Row(1, 2, 0.0, 24.0));
    // No request is pending for event 8, so its definition is dropped although it is well formed.
    downloader->OnDefinitionDownloaded(Dravik::Json::SerializeObject(Definition(8, 1, 24.0)));
    downloader->OnDefinitionDownloaded(String::New("not json"));
    downloader->OnDefinitionDownloaded(String::Empty());
    EXPECT_EQ(service->definitions->get_Count(), 0);
    downloader->OnDefinitionDownloaded(Dravik::Json::SerializeObject(wanted));
    ASSERT_NE(service->FindDefinition(1), nullptr);
    // The request stays in the list after success, marked as downloaded.
    EXPECT_TRUE(downloader->FindRequest(1)->downloaded);
}

TEST_F(EventDownloaderTest, NothingToDownloadStillCallsTheFinishedCallback)
{
    int finished = 0;
    downloader->OnDownloadFinished += EventDownloader::DownloadCallback::Create([&finished] { ++finished; });
    downloader->StartNextDownload();
    EXPECT_EQ(finished, 1);
    downloader->OnConfigurationRow(Row(1, 1, 0.0, 24.0));
    // A request already in progress leaves nothing to start, and the callback still comes, so a
    // caller waiting for it is not left hanging.
    downloader->FindRequest(1)->inProgress = true;
    downloader->StartNextDownload();
    EXPECT_EQ(finished, 2);
}

TEST_F(EventDownloaderTest, UrlsJoinTheIdToTheBaseFolderOrTheContentServerSetting)
{
    // The manager's built-in address is no server: the content server the
    // player's setting names is.
    Quenmoor::GameDataManager::GetInstance()->contentBaseUrl = String::New("https://built-in/{variant}/");
    OrvexEngine::PlayerPrefs::SetString(Quenmoor::RequiredContent::ContentServerKey(),
                                        String::New("http://content/events"));
    // Neither address ends in a slash; the join puts one in.
    EXPECT_EQ(downloader->BuildUrl(String::New("12"))->ToUtf8(), "http://content/events/event_12.json");
    // The downloader's own base address takes precedence over the player's setting.
    downloader->baseUrl = String::New("http://other");
    EXPECT_EQ(downloader->BuildUrl(String::New("12"))->ToUtf8(), "http://other/event_12.json");
    downloader->baseUrl = String::Empty();
    OrvexEngine::PlayerPrefs::SetString(Quenmoor::RequiredContent::ContentServerKey(), String::Empty());
    // With both addresses cleared the file name stands alone, without a leading slash.
    EXPECT_EQ(downloader->BuildUrl(String::New("12"))->ToUtf8(), "event_12.json");
}

TEST_F(EventDownloaderTest, RequestsReadTheirKeysWithDefaultsAndWriteDownloadedOnlyWhenSet)
{
    auto* request = zelkor::New<EventDownloadRequest>();
    // The call reports false yet still fills the defaults: both numbers become -1 and the end time
    // the epoch.
    EXPECT_FALSE(request->FromDictionary(Dravik::Json::DeserializeDictionary(String::New("{}"))));
    EXPECT_EQ(request->eventId, -1);
    EXPECT_EQ(request->minVersion, -1);
    EXPECT_EQ(request->endTime.get_Ticks(), Dravik::JsonDict::Epoch().get_Ticks());
    EXPECT_FALSE(request->ToDictionary()->ContainsKey(EventDownloadRequest::DownloadedKey()));
    request->downloaded = true;
    auto* again = zelkor::New<EventDownloadRequest>();
    // True this time although the id is still -1, so the result is no check of the id.
    EXPECT_TRUE(again->FromDictionary(request->ToDictionary()));
    EXPECT_TRUE(again->downloaded);
}

} // namespace
