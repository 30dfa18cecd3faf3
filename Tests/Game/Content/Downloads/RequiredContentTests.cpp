// Required content over the stand-in scene: ids split by category, the
// missing files of regions and their zones against a cache folder on disk,
// and the download's events driven through the content manager's own
// pending requests.
#include "Game/Content/Downloads/RequiredContent.h"

#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Content/Sets/PrefabSet.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Support/GameWorld.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Dravik::ContentManager;
using Quenmoor::MissingBundle;
using Quenmoor::RegionContentDescriptor;
using Quenmoor::RegionManager;
using Quenmoor::RequiredContent;
using Quenmoor::ZoneContentDescriptor;
using System::String;

// The category is the id cut down to a whole million towards zero, so the index keeps the id's
// sign: -2000005 splits into -2000000 and -5, and 999999 stays in category 0. Adding the two parts
// gives the id back.
TEST(RequiredContentIds, SplitIdGivesTheCategoryBaseAndTheSignedIndex)
{
    struct Case
    {
        int32_t id;
        int32_t base;
        int32_t index;
    };
    const Case cases[] = {
        {3000012, 3000000, 12}, {5000001, 5000000, 1}, {-12, 0, -12},
        {1000000, 1000000, 0},  {999999, 0, 999999},   {-2000005, -2000000, -5},
    };
    for (const Case& c : cases)
    {
        int32_t base = -1;
        int32_t index = -1;
        RequiredContent::SplitId(c.id, base, index);
        EXPECT_EQ(base, c.base) << c.id;
        EXPECT_EQ(index, c.index) << c.id;
        EXPECT_EQ(RequiredContent::ComposeId(base, index), c.id) << c.id;
    }
}

// What the three events said, in order.
std::vector<std::string> events;

// The handlers are bound as plain functions with no object behind them, which is why they write to
// a list shared by the whole file.
void OnStarted()
{
    events.push_back("started");
}
// std::to_string prints six decimals, so 0.25 is recorded as \"progress 0.250000\". The fixture's
// Progress builds expected texts the same way.
void OnProgress(float value)
{
    events.push_back("progress " + std::to_string(value));
}
void OnFinished()
{
    events.push_back("finished");
}

// Sets up an empty cache folder, an empty region table, an online connection and a new
// RequiredContent whose events are recorded. No file is really fetched: tests take the requests
// the content manager has queued and invoke their callbacks themselves.
class RequiredContentTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        events.clear();
        // The process id keeps test programs that run at the same time out of each other's
        // folders; the removal clears whatever an earlier run with the same id left behind.
        root = fs::temp_directory_path() / ("orvex_required_" + std::to_string(getpid()));
        fs::remove_all(root);
        ContentManager::GetInstance();
        ContentManager::set_CacheRoot(String::New(root.string()));
        regions = fakehierarchy::Make("World")->AddComponent<RegionManager>();
        regions->Awake();
        regions->RegionEntries = RegionManager::DescriptorList::New();
        // 1 stands for a connection and 0 for none; the offline test switches between them.
        fakescene::Get().reachability = 1;
        RequiredContent::Create();
        content = RequiredContent::Instance;
        content->AddListeners(RequiredContent::Handler::Bind(&OnStarted),
                              RequiredContent::ProgressHandler::Bind(&OnProgress),
                              RequiredContent::Handler::Bind(&OnFinished));
    }
    void TearDown() override
    {
        // The instances and the cache root are static and would carry over into the next test.
        RequiredContent::Instance = nullptr;
        ContentManager::set_CacheRoot(String::Empty());
        ContentManager::DestroyInstance();
        fs::remove_all(root);
        GameTest::TearDown();
    }

    // A region with the given id and zones, in the region manager's table.
    RegionContentDescriptor* Region(int32_t id, const char* name, std::vector<const char*> zones = {})
    {
        auto* region = zelkor::New<RegionContentDescriptor>();
        region->Name = String::New(name);
        region->Folder = ZSTR("Regions");
        // This is the index part alone: region 3 is required as 1000003.
        region->Id = id;
        region->Zones = RegionContentDescriptor::ZoneArray::New(static_cast<int32_t>(zones.size()));
        for (size_t i = 0; i < zones.size(); ++i)
            (*region->Zones)[static_cast<int32_t>(i)] = zelkor::New<ZoneContentDescriptor>(
                ZSTR("zone_"), String::New(zones[i]), String::New(zones[i]), ZSTR("Zones"), static_cast<int32_t>(i));
        regions->RegionEntries->Add(region);
        return region;
    }
    // The name with its suffix is also the key of the content manager's pending requests and the
    // first argument of their callbacks.
    static String* File(const char* name)
    {
        return String::Concat(String::New(name), ContentManager::GetBundleFileSuffix());
    }
    // Puts the record's file into the cache.
    void Cache(Dravik::RemoteDataTable* table, const char* name)
    {
        // Builds the path from the content location and the record's own folder, so the file lies
        // where the search looks for it. The name has to be the record's bundle name, without the
        // suffix.
        String* relative = System::IO::Path::Combine(zelkor::New<Dravik::ContentLocation>()->GetRelativePath(),
                                                     table->GetFolderPath());
        fs::path folder = root / relative->ToUtf8();
        fs::create_directories(folder);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the test goes on.
        std::ofstream(folder / File(name)->ToUtf8()) << "bundle";
    }
    static std::vector<std::string> Names(RequiredContent::BundleList* bundles)
    {
        std::vector<std::string> names;
        for (MissingBundle* bundle : *bundles)
            names.push_back(bundle->bundleName->ToUtf8());
        return names;
    }
    // The content manager's request for the file, as it was queued.
    static Dravik::ContentBundleEntry* Pending(const char* name)
    {
        // Stays null when nothing is queued under that name, so tests can check for a missing
        // request as well.
        Dravik::ContentBundleEntry* entry = nullptr;
        ContentManager::GetInstance()->pendingDownloads->TryGetValue(File(name), entry);
        return entry;
    }
    static int32_t Queued() { return ContentManager::GetInstance()->downloadQueue->get_Count(); }
    static std::string Progress(float value) { return "progress " + std::to_string(value); }

    fs::path root;
    RegionManager* regions = nullptr;
    RequiredContent* content = nullptr;
};

TEST_F(RequiredContentTest, MissingFilesAreTheRegionsAndEachZoneNotCachedInTheOrderFound)
{
    RegionContentDescriptor* north = Region(3, "north", {"zone_a", "zone_b"});
    RegionContentDescriptor* south = Region(4, "south", {"zone_c"});
    Region(7, "east", {"zone_c"});
    struct Case
    {
        const char* what;
        std::vector<int32_t> ids;
        std::vector<std::string> missing;
    };
    // This leaves zone_b, zone_c and region east with no file.
    Cache(north, "north");
    Cache((*north->Zones)[0], "zone_a");
    Cache(south, "south");
    // Results follow the order in which ids were added, and a region comes before its zones. In
    // the shared case south is cached and gives zone_c; region 7 then gives east.bundle, and its
    // own zone_c is already listed.
    const Case cases[] = {
        {"a cached region with one zone missing gives the zone alone", {1000003}, {"zone_b.bundle"}},
        {"ids in set order, unknown regions and other categories skipped",
         {1000004, 1000099, 5000003, 0, -1000003, 1000003},
         {"zone_c.bundle", "zone_b.bundle"}},
        {"a file two regions share is listed once", {1000004, 1000007}, {"zone_c.bundle", "east.bundle"}},
        {"nothing required", {}, {}},
    };
    for (const Case& c : cases)
    {
        auto* ids = RequiredContent::IdSet::New();
        for (int32_t id : c.ids)
            ids->Set(id, true);
        EXPECT_EQ(Names(content->FindMissingBundles(ids)), c.missing) << c.what;
        // The yes-or-no answer must agree with the list: present means that nothing is missing.
        EXPECT_EQ(content->IsContentPresent(ids), c.missing.empty()) << c.what;
    }
    RequiredContent::BundleList* found = content->FindMissingBundles(RequiredContent::IdSet::New());
    EXPECT_EQ(found->get_Count(), 0);
    auto* one = RequiredContent::IdSet::New();
    one->Set(1000003, true);
    MissingBundle* zone = (*content->FindMissingBundles(one))[0];
    // The entry points at the zone's record but carries the id of the region that required it,
    // since zones have no required id of their own.
    EXPECT_EQ(zone->record, (*north->Zones)[1]);
    EXPECT_EQ(zone->contentId, 1000003);
}

TEST_F(RequiredContentTest, AContentItemIsMissingByItsOwnNameUntilItsFileIsCached)
{
    auto* manager = zelkor::New<Quenmoor::GameDataManager>();
    // The item is looked up in the save data of this static instance, which TearDown does not
    // clear, so the test does so on its last line.
    Quenmoor::GameDataManager::instance = manager;
    auto* item = zelkor::New<Quenmoor::ContentItem>();
    item->contentId = 7;
    item->name = ZSTR("item7");
    manager->saveData->keyedEntries->Add(item);
    auto* ids = RequiredContent::IdSet::New();
    ids->Set(2000007, true);
    // No item has id 8. It is skipped rather than reported, which is why the content counts as
    // present once item7 is cached.
    ids->Set(2000008, true);
    RequiredContent::BundleList* missing = content->FindMissingBundles(ids);
    EXPECT_EQ(Names(missing), std::vector<std::string>{"item7.bundle"});
    ASSERT_EQ(missing->get_Count(), 1);
    EXPECT_EQ((*missing)[0]->record, item);
    Cache(item, "item7");
    EXPECT_TRUE(content->IsContentPresent(ids));
    Quenmoor::GameDataManager::instance = nullptr;
}

TEST_F(RequiredContentTest, APrefabSetIsMissingByItsBundleFileNameUntilItsFileIsCached)
{
    auto* sets = fakehierarchy::Make("Sets")->AddComponent<Quenmoor::PrefabSetManager>();
    sets->Awake();
    auto* set = zelkor::New<Quenmoor::PrefabSet>();
    set->recordId = 12;
    set->name = ZSTR("hats");
    sets->sets->Add(set);
    auto* ids = RequiredContent::IdSet::New();
    ids->Set(4000012, true);
    // As with content items, an id with no matching set adds nothing and does not keep the content
    // from being present.
    ids->Set(4000013, true);
    RequiredContent::BundleList* missing = content->FindMissingBundles(ids);
    EXPECT_EQ(Names(missing), std::vector<std::string>{"hats.bundle"});
    ASSERT_EQ(missing->get_Count(), 1);
    EXPECT_EQ((*missing)[0]->record, set);
    Cache(set, "hats");
    EXPECT_TRUE(content->IsContentPresent(ids));
    // The fixture knows nothing of this manager, so the test has to reset it.
    Quenmoor::PrefabSetManager::ResetForTests();
}

TEST_F(RequiredContentTest, NothingMissingFinishesAtOnceAndStartsNothing)
{
    // A caller waiting for the end is still told, but there is no \"started\" and no failure.
    EXPECT_EQ(content->DownloadMissing(), 0);
    EXPECT_EQ(events, std::vector<std::string>{"finished"});
    EXPECT_FALSE(content->TakeFailureFlag());
    EXPECT_EQ(Queued(), 0);
}

TEST_F(RequiredContentTest, TwoMissingFilesReportOneOverallProgressAndFinishOnce)
{
    Region(3, "north", {"zone_a"});
    EXPECT_TRUE(content->AddRequiredId(1000003));
    // An id already in the set is refused, so it cannot be counted twice.
    EXPECT_FALSE(content->AddRequiredId(1000003));
    // One required id gives two downloads here, the region's own file and its zone's.
    ASSERT_EQ(content->DownloadMissing(), 2);
    EXPECT_EQ(events, std::vector<std::string>{"started"});
    ASSERT_EQ(Queued(), 2);
    // A second call while both are pending starts nothing.
    EXPECT_EQ(content->DownloadMissing(), 2);
    EXPECT_EQ(Queued(), 2);
    EXPECT_EQ(events.size(), 1u);

    Dravik::ContentBundleEntry* first = Pending("north");
    Dravik::ContentBundleEntry* second = Pending("zone_a");
    ASSERT_TRUE(first && second);
    // Each of the two files weighs one half. Half of the first gives 0.25, its completion 0.5, and
    // a quarter of the second (1 + 0.25) / 2 = 0.625. The last completion sends \"finished\" and
    // no progress of 1.
    first->onProgress->Invoke(File("north"), 0.5f);
    first->onReady->Invoke(File("north"));
    second->onProgress->Invoke(File("zone_a"), 0.25f);
    second->onReady->Invoke(File("zone_a"));
    // A late second answer for the same file counts for nothing.
    second->onReady->Invoke(File("zone_a"));
    const std::vector<std::string> expected = {"started", Progress(0.25f), Progress(0.5f), Progress(0.625f),
                                               "finished"};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(content->TakeFailureFlag());
    // Everything belonging to the finished download is cleared, so the next one starts counting
    // from 0.
    EXPECT_EQ(content->requiredIds->get_Count(), 0);
    EXPECT_EQ(content->pendingBundles->get_Count(), 0);
    EXPECT_EQ(content->completedCount, 0);
}

TEST_F(RequiredContentTest, OfflineWithMissingFilesFinishesAtOnceFlagsOnceAndCanTryAgainOnline)
{
    Region(3, "north");
    content->AddRequiredId(1000003);
    fakescene::Get().reachability = 0;
    // Returns 0 because nothing was started, and \"finished\" comes without \"started\". What sets
    // this apart from having nothing to do is the failure flag, which is cleared by reading it.
    EXPECT_EQ(content->DownloadMissing(), 0);
    EXPECT_EQ(events, std::vector<std::string>{"finished"});
    EXPECT_EQ(Queued(), 0);
    EXPECT_TRUE(content->TakeFailureFlag());
    EXPECT_FALSE(content->TakeFailureFlag());
    // Nothing was started offline, so nothing blocks the next attempt.
    fakescene::Get().reachability = 1;
    // The id was not added again, so the offline attempt must have left it required.
    EXPECT_EQ(content->DownloadMissing(), 1);
    EXPECT_EQ(Queued(), 1);
}

TEST_F(RequiredContentTest, IdsWhoseFilesFailedStayRequiredForTheNextDownload)
{
    Region(3, "north");
    Region(4, "south");
    content->AddRequiredId(1000003);
    content->AddRequiredId(1000004);
    ASSERT_EQ(content->DownloadMissing(), 2);
    // A failure counts as an answer: together with south's success it completes the download, and
    // the flag tells that not everything arrived.
    Pending("north")->onFailed->Invoke(File("north"), ZSTR("returned error"));
    Pending("south")->onReady->Invoke(File("south"));
    EXPECT_EQ(events.back(), "finished");
    EXPECT_TRUE(content->TakeFailureFlag());
    ASSERT_EQ(content->requiredIds->get_Count(), 1);
    EXPECT_TRUE(content->requiredIds->ContainsKey(1000003));
    // The content manager dropped both requests once answered; the retry
    // asks for the failed file again.
    ContentManager::GetInstance()->pendingDownloads->Clear();
    ContentManager::GetInstance()->downloadQueue->Clear();
    // South was never written to the cache folder, so it is the removal of its id, not a file on
    // disk, that keeps it out of the retry.
    EXPECT_EQ(content->DownloadMissing(), 1);
    EXPECT_NE(Pending("north"), nullptr);
    EXPECT_EQ(Pending("south"), nullptr);
}

TEST_F(RequiredContentTest, RequestsAnsweredInsideTheCallStillFinishTheDownloadOnce)
{
    // A refused name answers its failure inside the request.
    RegionContentDescriptor* bad = Region(5, "../outside");
    Region(6, "west");
    content->AddRequiredId(1000005);
    content->AddRequiredId(1000006);
    // North of any callback order, the total must be fixed before the first request goes out. The
    // refused file answers while west is not yet requested; counted as they go, one answer out of
    // one would finish the download too early and then a second time.
    EXPECT_EQ(content->DownloadMissing(), 2);
    Pending("west")->onReady->Invoke(File("west"));
    EXPECT_EQ(std::count(events.begin(), events.end(), "finished"), 1);
    EXPECT_TRUE(content->TakeFailureFlag());
    EXPECT_TRUE(content->requiredIds->ContainsKey(1000005));
    EXPECT_FALSE(content->requiredIds->ContainsKey(1000006));
    (void)bad;
}

TEST_F(RequiredContentTest, AnswersAfterAResetCountForNothing)
{
    Region(3, "north");
    Region(4, "south");
    content->AddRequiredId(1000003);
    content->AddRequiredId(1000004);
    ASSERT_EQ(content->DownloadMissing(), 2);
    // Reset does not withdraw the requests: they stay queued in the content manager with their
    // callbacks, which have to recognise that their download is over.
    content->Reset();
    events.clear();
    Pending("north")->onProgress->Invoke(File("north"), 0.5f);
    Pending("north")->onReady->Invoke(File("north"));
    EXPECT_TRUE(events.empty());
    // A stale answer counted here would let the next download finish one file too soon.
    EXPECT_EQ(content->completedCount, 0);
}

} // namespace
