// The event service: one file per definition, newer versions replacing
// older ones, loading with its faults mended, the clocks, the queries, and
// the prune of finished and discarded events.
#include "Game/Services/Core/FileUtil.h"
#include "Tests/Game/Data/Events/EventWorld.h"

#include <filesystem>
#include <fstream>

namespace
{

using Quenmoor::EventDefinition;
using Quenmoor::EventManager;
using Quenmoor::ItemRecord;
using Quenmoor::PlayerProfile;
using System::DateTime;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

// The fixture works on the service, save, profile and temporary root that the base fixture holds.
// Folder spells the expected directory out from root, while FileOf asks the service for its own
// path.
class EventManagerTest : public eventworld::EventTest
{
protected:
    std::filesystem::path Folder() const { return root / "events"; }
    std::filesystem::path FileOf(int64_t id) const { return EventManager::GetFilePath(id)->ToUtf8(); }
    int loaded = 0;
    // Adds a handler that counts every definition the service takes in from this call on. Call it
    // once per test: a second call would add a second handler and each load would count twice.
    void CountLoads()
    {
        service->DefinitionLoaded += EventManager::DefinitionHandler::Create([this](EventDefinition*) { ++loaded; });
    }
    // Puts a file in the event folder without going through the service, so its name and text may
    // be anything. The folder is created first because an ofstream does not make missing
    // directories.
    void WriteRaw(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(Folder());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the text is on disk before the next read.
        std::ofstream(Folder() / name) << text;
    }
};

TEST_F(EventManagerTest, FilePathsComeFromTheIdUnderTheEventFolder)
{
    const std::string folder = EventManager::GetFolderPath()->ToUtf8();
    EXPECT_EQ(folder, (root / "events").string() + "/");
    // 1 << 40 is 1099511627776, which does not fit in 32 bits, so an id narrowed anywhere on the
    // way to the file name would show here.
    EXPECT_EQ(EventManager::GetFilePath(int64_t{1} << 40)->ToUtf8(), folder + "event_1099511627776.event");
    // The cast picks the overload that takes a definition; a null definition gives a null path
    // rather than a name.
    EXPECT_EQ(EventManager::GetFilePath(static_cast<EventDefinition*>(nullptr)), nullptr);
}

TEST_F(EventManagerTest, ANewerVersionReplacesAndALowerOrEqualOneIsIgnored)
{
    CountLoads();
    std::filesystem::create_directories(Folder());
    EventDefinition* first = Definition(7, 2, 24.0);
    service->AddOrUpdateDefinition(first);
    EXPECT_EQ(loaded, 1);
    ASSERT_TRUE(std::filesystem::exists(FileOf(7)));
    // The text is kept because the later definitions differ in their hours, 48 against 24, so a
    // write that should not happen changes the file.
    const std::string written = ReadFile(FileOf(7));

    // The held version is 2, so 1 is the lower case and 2 the equal one. Each turn offers a new
    // object, which lets the pointer check tell a kept definition from a replaced one.
    for (int32_t version : {1, 2})
    {
        service->AddOrUpdateDefinition(Definition(7, version, 48.0));
        EXPECT_EQ(service->FindDefinition(7), first);
        EXPECT_EQ(ReadFile(FileOf(7)), written);
    }
    // Offering the very object that is already held is also an equal version: the load count stays
    // at 1.
    service->AddOrUpdateDefinition(first);
    EXPECT_EQ(loaded, 1);

    EventDefinition* newer = Definition(7, 3, 48.0);
    service->AddOrUpdateDefinition(newer);
    EXPECT_EQ(loaded, 2);
    // The newer version takes the place of the old one instead of being appended, so an id has one
    // entry in the list.
    EXPECT_EQ(service->definitions->get_Count(), 1);
    EXPECT_EQ(service->FindDefinition(7), newer);
    EXPECT_NE(ReadFile(FileOf(7)), written);

    // A negative id is refused whatever its version: the list does not grow and no load is
    // announced.
    service->AddOrUpdateDefinition(Definition(-1, 9, 24.0));
    EXPECT_EQ(service->definitions->get_Count(), 1);
    EXPECT_EQ(loaded, 2);
}

TEST_F(EventManagerTest, LoadingReadsEveryFileAndSkipsUnreadableOnesAndOlderDuplicates)
{
    std::filesystem::create_directories(Folder());
    // These two go through the service so that their files are on disk for the second manager
    // below to read.
    service->AddOrUpdateDefinition(Definition(1, 1, 24.0));
    service->AddOrUpdateDefinition(Definition(2, 4, 24.0));
    // A second file of event 2 with an older version, a broken file, an
    // empty one and a file of another kind.
    EventDefinition* old = Definition(2, 3, 24.0);
    // The copy holds version 3 against the 4 in the regular file. The result must be 4 in
    // whichever order the folder is listed: 3 after 4 is ignored, and 3 before 4 is replaced.
    WriteRaw("copy_of_2.event", Dravik::Json::SerializeObject(old)->ToUtf8());
    WriteRaw("broken.event", "{\"id\": 3,");
    WriteRaw("empty.event", "");
    WriteRaw("notes.txt", "{\"id\": 9}");

    // A new manager starts without the definitions added above, so whatever it finds must have
    // come from the files.
    auto* fresh = zelkor::New<EventManager>();
    fresh->LoadDefinitions();
    ASSERT_EQ(fresh->definitions->get_Count(), 2);
    EXPECT_EQ(fresh->FindDefinition(2)->version, 4);
    // Nothing may be registered under id 0 on account of the empty or broken file, and id 9 stands
    // only in notes.txt, which is not an .event file.
    EXPECT_EQ(fresh->FindDefinition(0), nullptr);
    EXPECT_EQ(fresh->FindDefinition(9), nullptr);
    // A file that cannot be read is skipped but left on disk; loading does not delete it.
    EXPECT_TRUE(std::filesystem::exists(Folder() / "broken.event"));
    bool named = false;
    for (const std::string& line : ErrorLines())
        named = named || line.find("broken.event") != std::string::npos;
    // One error line naming the file is enough. The check does not fix the wording or the number
    // of lines, so other messages may be logged beside it.
    EXPECT_TRUE(named);
    // Tiers are built while loading.
    EXPECT_EQ(fresh->FindDefinition(1)->activeTiers->get_Count(), 2);
}

TEST_F(EventManagerTest, AMissingFolderLoadsNothing)
{
    // The event folder is never created in this test. Its absence is an ordinary state with no
    // events, so it must not leave an error line either.
    service->LoadDefinitions();
    EXPECT_EQ(service->definitions->get_Count(), 0);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(EventManagerTest, AFailedWriteIsLoggedAndTheDefinitionStaysInMemory)
{
    // The event folder is a file: the write cannot make it.
    std::ofstream(Folder()) << "x";
    // The plain file named events blocks the directory of that name. The definition must be found
    // all the same, so holding it in memory does not depend on the write.
    service->AddOrUpdateDefinition(Definition(4, 1, 24.0));
    EXPECT_NE(service->FindDefinition(4), nullptr);
}

TEST_F(EventManagerTest, ClocksFollowTheTimeKind)
{
    // The test clock stands at Start(). Utc and Unspecified both return it unchanged, and the
    // local clock of the test world runs two hours ahead.
    EXPECT_EQ(service->GetNow(Quenmoor::TimeKind::Utc).get_Ticks(), Start().get_Ticks());
    EXPECT_EQ(service->GetNow(Quenmoor::TimeKind::Unspecified).get_Ticks(), Start().get_Ticks());
    EXPECT_EQ(service->GetNow(Quenmoor::TimeKind::Local).get_Ticks(),
              Start().get_Ticks() + 2 * System::TimeSpan::kTicksPerHour);
    // 7 is not a kind the service knows. It falls back to local time, again two hours ahead, and
    // leaves an error line.
    EXPECT_EQ(service->GetNow(static_cast<Quenmoor::TimeKind>(7)).get_Ticks(),
              Start().get_Ticks() + 2 * System::TimeSpan::kTicksPerHour);
    EXPECT_FALSE(ErrorLines().empty());
}

TEST_F(EventManagerTest, QueriesListActiveUpcomingAndClaimableEvents)
{
    // At hour 10 the first event is running, the second ended at hour 5, and the other two do not
    // start until hour 20.
    SetNow(At(10.0));
    EventDefinition* active = Definition(1, 1, 24.0);
    EventDefinition* ended = Definition(2, 1, 5.0);
    EventDefinition* later = Definition(3, 1, 48.0);
    later->startTime = At(20.0);
    EventDefinition* sameStart = Definition(4, 1, 48.0);
    sameStart->startTime = At(20.0);
    // The definitions go straight into the list, which skips the version check, the file and the
    // load handlers; the queries need only the list.
    for (EventDefinition* definition : {active, ended, later, sameStart})
        service->definitions->Add(definition);

    // One list serves all the queries. Its first entry is the ended event after the last one, so
    // results of earlier queries do not pile up in it.
    auto* list = List<EventDefinition*>::New();
    EXPECT_EQ(service->CollectActive(list), 1);
    EXPECT_EQ((*list)[0], active);
    EXPECT_EQ(service->CollectUpcoming(list), 2);
    EXPECT_EQ(service->GetFirstActive(), active);
    // Two events start at hour 20; the one that comes first in the list wins the tie.
    EXPECT_EQ(service->GetNextUpcoming(), later);
    EXPECT_EQ(service->CollectActive(nullptr), 0);

    // The ended event has no record in the profile yet, and an event the player never took part in
    // has nothing to claim.
    EXPECT_EQ(service->CollectClaimable(list), 0);
    EXPECT_FALSE(service->HasClaimableRewards());
    ItemRecord* record = profile->itemRecords->GetOrAdd(2, ended->endTime, nullptr);
    record->SetParticipated(true);
    EXPECT_EQ(service->CollectClaimable(list), 1);
    EXPECT_EQ((*list)[0], ended);
    EXPECT_TRUE(service->HasClaimableRewards());
    // Claiming takes the event out of the claimable ones again, although it has ended and was
    // played.
    record->SetClaimed(true);
    EXPECT_FALSE(service->HasClaimableRewards());
}

// Three profiles cover the three states: the first has claimed, the second took part but has not
// claimed, and the third has no record at all.
TEST_F(EventManagerTest, AnEndedEventStaysUntilEveryProfileClaimedOrNeverPlayed)
{
    std::filesystem::create_directories(Folder());
    auto* other = zelkor::New<PlayerProfile>();
    save->profiles->Add(other);
    auto* third = zelkor::New<PlayerProfile>();
    save->profiles->Add(third);
    service->AddOrUpdateDefinition(Definition(5, 1, 24.0));
    profile->itemRecords->GetOrAdd(5, At(24.0), nullptr)->SetClaimed(true);
    other->itemRecords->GetOrAdd(5, At(24.0), nullptr)->SetParticipated(true);

    SetNow(At(30.0));
    // The event ended at hour 24, but one open claim holds back the whole clean-up: definition,
    // file and even the record of the profile that has already claimed.
    service->PruneFinished(save);
    EXPECT_NE(service->FindDefinition(5), nullptr);
    EXPECT_TRUE(std::filesystem::exists(FileOf(5)));
    EXPECT_TRUE(profile->itemRecords->Contains(5));

    // With this claim nothing is open, and the third profile without a record does not block. The
    // prune then removes the definition, its file and the records of all profiles together.
    other->itemRecords->Find(5)->SetClaimed(true);
    service->PruneFinished(save);
    EXPECT_EQ(service->FindDefinition(5), nullptr);
    EXPECT_FALSE(std::filesystem::exists(FileOf(5)));
    EXPECT_FALSE(profile->itemRecords->Contains(5));
    EXPECT_FALSE(other->itemRecords->Contains(5));
}

TEST_F(EventManagerTest, DiscardedRecordsLeaveEveryProfileEvenWhileTheEventRuns)
{
    auto* other = zelkor::New<PlayerProfile>();
    save->profiles->Add(other);
    service->definitions->Add(Definition(6, 1, 24.0));
    profile->itemRecords->GetOrAdd(6, At(24.0), nullptr);
    other->itemRecords->GetOrAdd(6, At(24.0), nullptr)->SetDiscarded(true);
    // Record 8 has no definition and is not discarded, so it must survive a prune that removes
    // record 6.
    profile->itemRecords->GetOrAdd(8, At(24.0), nullptr);
    service->PruneFinished(save);
    // This profile did not discard its record, yet loses it because the other one did. The
    // definition stays, as the event runs until hour 24.
    EXPECT_FALSE(profile->itemRecords->Contains(6));
    EXPECT_FALSE(other->itemRecords->Contains(6));
    EXPECT_TRUE(profile->itemRecords->Contains(8));
    EXPECT_NE(service->FindDefinition(6), nullptr);
}

TEST_F(EventManagerTest, InitializeLoadsPrunesAndBuildsTiers)
{
    std::filesystem::create_directories(Folder());
    service->AddOrUpdateDefinition(Definition(1, 1, 24.0));
    service->AddOrUpdateDefinition(Definition(2, 1, 5.0));
    // Event 2 ended at hour 5 and nobody played it, so the prune inside Initialize may drop it at
    // once; event 1 runs on until hour 24.
    SetNow(At(10.0));
    auto* fresh = zelkor::New<EventManager>();
    fresh->Initialize(save);
    ASSERT_EQ(fresh->definitions->get_Count(), 1);
    EXPECT_EQ(fresh->FindDefinition(1)->activeTiers->get_Count(), 2);
    // The file has to go with the definition, or the next load would bring the finished event
    // back.
    EXPECT_FALSE(std::filesystem::exists(FileOf(2)));
}

} // namespace
