// The catalogue's slots: lookups that skip empty slots and destroyed objects,
// placeholders from content items, downloads that fail or bring no object,
// an installed object replacing its placeholder, the preload window around a
// centre, content lines and the id bound of downloaded ids.
#include "Tests/Game/Data/Catalogue/CatalogueTestSupport.h"
#include "Tests/Game/Support/OwnedItems.h"

#include "Game/Services/Content/ContentManager.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <string>
#include <vector>

namespace
{

using cataloguetest::CatalogueTest;
using Quenmoor::CatalogueObject;
using Quenmoor::CatalogueVariant;
using Quenmoor::ContentItem;
using Quenmoor::GameDataManager;
using System::String;

// Runs the manager's catalogue list through requests, failures, loads, installs and unloads, and
// checks which object ends up in which slot. Tests describe content items as JSON, then call the
// manager's steps directly instead of waiting for a real download. A placeholder is told from
// loaded content by having no variants, and its requestCount shows whether content was asked for.
// The two static content events are recorded as lists of ids in Raised, one instance per event,
// subscribed in the fixture's SetUp.
struct Raised
{
    std::vector<int32_t> ids;
};

class CatalogueDownloadsTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        downloaded = new Raised();
        failed = new Raised();
        // The handlers capture these local copies of the pointers, so they write to the recorders
        // without going through the fixture object.
        Raised* done = downloaded;
        Raised* lost = failed;
        GameDataManager::ContentDownloaded +=
            System::Delegate<void(int32_t)>::Create([done](int32_t id) { done->ids.push_back(id); });
        GameDataManager::ContentDownloadFailed +=
            System::Delegate<void(int32_t)>::Create([lost](int32_t id) { lost->ids.push_back(id); });
    }
    void TearDown() override
    {
        // The base tear-down runs while both recorders still exist: the subscribed handlers write
        // through raw pointers, and an event raised during that call would otherwise reach freed
        // memory.
        CatalogueTest::TearDown();
        delete downloaded;
        delete failed;
    }

    // Both recorders belong to the fixture, are created in SetUp and deleted in TearDown, and keep
    // ids in the order they were raised.
    Raised* downloaded = nullptr;
    Raised* failed = nullptr;
};

TEST_F(CatalogueDownloadsTest, FindingAnObjectSkipsEmptySlotsAndDestroyedObjects)
{
    CatalogueObject* gone = cataloguetest::AddCatalogueObject(2, nullptr);
    manager->catalogueObjects->Add(nullptr);
    CatalogueObject* later = cataloguetest::AddCatalogueObject(5, nullptr);
    // Now two objects carry id 2. The lookup has to go by this field, not by the id 5 the object
    // was created with.
    later->catalogueId = 2;
    // Destroying the game object does not take its component out of the list, so the first slot
    // with id 2 still holds a pointer to a dead object.
    OrvexEngine::Object::DestroyImmediate(gone->get_gameObject(), false);

    EXPECT_EQ(GameDataManager::FindCatalogObject(2), later) << "the destroyed one is passed over";
    EXPECT_EQ(GameDataManager::FindCatalogObject(3), nullptr);
    EXPECT_FALSE(manager->HasCatalogObject(9));
    // The static lookup must also cope with having no manager to search.
    GameDataManager::instance = nullptr;
    EXPECT_EQ(GameDataManager::FindCatalogObject(2), nullptr);
}

TEST_F(CatalogueDownloadsTest, RequestingAnIdBeyondTheListAppendsEmptySlotsUpToIt)
{
    // Three empty slots exist and the item has id 7. The request appends slots 3 to 7, which makes
    // 8 in all: 0 to 6 stay empty and 7 takes the placeholder, so slot index and id agree.
    for (int32_t i = 0; i < 3; ++i)
        manager->catalogueObjects->Add(nullptr);
    ContentItem* item = AddItem(R"({"recordId":7,"name":"hero","title":"Hero","featureKey":"store.hero"})");

    manager->RequestContent(item, false, false);

    ASSERT_EQ(manager->catalogueObjects->Count(), 8);
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ((*manager->catalogueObjects)[i], nullptr) << i;
    CatalogueObject* placeholder = (*manager->catalogueObjects)[7];
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->catalogueId, 7);
    EXPECT_EQ(placeholder->requestCount, 1);
    EXPECT_TRUE(placeholder->notCached);
    EXPECT_EQ(placeholder->featureKey->ToUtf8(), "store.hero");
    EXPECT_EQ(GameDataManager::FindCatalogueObjectByFeatureKey(ZSTR("store.hero")), placeholder);
    // Asking for one item's content also marks the content index as requested.
    EXPECT_TRUE(manager->contentIndexRequested);
}

TEST_F(CatalogueDownloadsTest, TheSelectedItemsContentIsTheManagersDownloadStepAndPreloadsBesideItAreNot)
{
    std::vector<std::string> heard;
    GameDataManager::AddContentListeners(
        GameDataManager::StartedHandler::Create([&heard] { heard.push_back("started"); }),
        GameDataManager::ProgressHandler::Create([&heard](float p) { heard.push_back(std::to_string(p)); }),
        GameDataManager::FinishedHandler::Create([&heard] { heard.push_back("finished"); }));
    AddItem(R"({"recordId":4,"name":"hero","kind":0})");
    ContentItem* scout = AddItem(R"({"recordId":5,"name":"scout","kind":0})");
    gameworld::OwnItem(profile, 4);
    profile->selectedItemId = 4;
    // Opens the download step for item 4, which is both owned and selected, and raises "started".
    // The request for item 5 right after it must not raise a second one.
    manager->RequestSelectedContent();
    manager->RequestContent(scout, true, false);
    EXPECT_EQ(heard, std::vector<std::string>{"started"});

    // The content manager's answers, as its queued requests hand them on.
    auto answer = [](const char* name) {
        // A request can be waiting in either table, so downloads are searched first and loads
        // second; null means the bundle was never asked for.
        Dravik::ContentBundleEntry* entry = nullptr;
        Dravik::ContentManager::GetInstance()->pendingDownloads->TryGetValue(String::New(name), entry);
        if (!entry)
            Dravik::ContentManager::GetInstance()->pendingLoads->TryGetValue(String::New(name), entry);
        return entry;
    };
    // The calls below use the result without a null check, so every name is verified first. The
    // index bundle is among them although the test never requests it by name.
    for (const char* name : {"contentindex.bundle", "hero.bundle", "scout.bundle"})
        ASSERT_NE(answer(name), nullptr) << name;
    // Progress of the preloaded bundle leaves no trace in the heard list; only the 0.6 of the
    // selected item's bundle does.
    answer("scout.bundle")->onProgress->Invoke(ZSTR("scout.bundle"), 0.3f);
    answer("hero.bundle")->onProgress->Invoke(ZSTR("hero.bundle"), 0.6f);
    answer("contentindex.bundle")->onFailed->Invoke(ZSTR("contentindex.bundle"), ZSTR("404"));
    answer("hero.bundle")->onReady->Invoke(ZSTR("hero.bundle"));
    // The handlers are invoked on the entry itself, so the same answer can be given twice. The
    // step closed with the first one, and "finished" must not be heard again.
    answer("hero.bundle")->onReady->Invoke(ZSTR("hero.bundle"));
    answer("scout.bundle")->onReady->Invoke(ZSTR("scout.bundle"));
    EXPECT_EQ(heard, (std::vector<std::string>{"started", std::to_string(0.6f), "finished"}))
        << "the preload and the index are no part of the step; a second answer counts for nothing";

    // Asking for the selected content again opens a new step.
    manager->RequestSelectedContent();
    EXPECT_EQ(heard.back(), "started");
}

TEST_F(CatalogueDownloadsTest, AFailedDownloadLeavesThePlaceholderAtMinusOneAndIsRaised)
{
    ContentItem* item = AddItem(R"({"recordId":4,"name":"hero"})");
    CatalogueObject* placeholder = manager->CreateCatalogueObject(item, true, true, false);

    // The manager gets from the bundle name back to the item: "hero.bundle" belongs to the item
    // named "hero", id 4. The second name matches no item and must raise nothing.
    manager->OnContentFailed(ZSTR("hero.bundle"), ZSTR("timed out"));
    manager->OnContentFailed(ZSTR("unknown.bundle"), ZSTR("timed out"));

    EXPECT_EQ(GameDataManager::FindCatalogObject(4), placeholder);
    // Progress of -1 marks a failure, outside the 0 to 1 range of a running or finished download.
    // The placeholder itself stays in its slot.
    EXPECT_EQ(placeholder->loadProgress, -1.0f);
    EXPECT_TRUE(placeholder->loadFailed);
    EXPECT_FALSE(placeholder->notCached);
    EXPECT_EQ(failed->ids, std::vector<int32_t>{4}) << "an unknown bundle is ignored";
}

TEST_F(CatalogueDownloadsTest, ALoadedBundleWithoutACatalogueObjectKeepsThePlaceholderAndRaisesNothing)
{
    ContentItem* item = AddItem(R"({"recordId":4,"name":"hero"})");
    gameworld::OwnItem(profile, 4);
    CatalogueObject* placeholder = manager->CreateCatalogueObject(item, true, true, false);

    // The bundle is reported as loaded, but no catalogue object can be taken from it. Progress
    // still reaches 1, so full progress alone does not prove that content was installed; the
    // downloaded event is the sign for that.
    manager->OnContentLoaded(ZSTR("hero.bundle"));

    EXPECT_EQ(GameDataManager::FindCatalogObject(4), placeholder);
    EXPECT_EQ(placeholder->loadProgress, 1.0f);
    EXPECT_TRUE(downloaded->ids.empty());
}

TEST_F(CatalogueDownloadsTest, AnInstalledObjectTakesTheSlotTheKeyAndTheNameOfItsPlaceholder)
{
    ContentItem* item = AddItem(R"({"recordId":4,"id":-1,"name":"hero","title":"Hero","featureKey":"store.hero"})");
    gameworld::OwnItem(profile, 4);
    CatalogueObject* placeholder = manager->CreateCatalogueObject(item, true, true, false);
    auto* prefab = fakehierarchy::Make("HeroPrefab");
    auto* source = prefab->AddComponent<CatalogueObject>();
    // The prefab's component gets an id and one variant but neither key nor name, so the values
    // checked below cannot have come from it.
    source->catalogueId = 4;
    source->variants->Add(zelkor::New<CatalogueVariant>());
    // The hook copies the component's data when the fake hierarchy clones the prefab; the variant
    // count of the installed instance depends on it.
    fakehierarchy::SetCloneHook(&cataloguetest::CopyCatalogueObject);

    manager->InstallCatalogueObject(4, prefab);

    CatalogueObject* installed = GameDataManager::FindCatalogObject(4);
    ASSERT_NE(installed, nullptr);
    EXPECT_NE(installed, placeholder);
    EXPECT_NE(installed, source) << "an instance, not the prefab's own component";
    EXPECT_EQ(installed->featureKey->ToUtf8(), "store.hero");
    EXPECT_EQ(installed->displayName->ToUtf8(), "Hero");
    EXPECT_EQ(installed->variants->Count(), 1);
    // Installing raises the downloaded event once, with the id of the slot.
    EXPECT_EQ(downloaded->ids, std::vector<int32_t>{4});
}

// Listed 0..4 owned; group 10 with members 11..14 owned and listed through 10.
struct PreloadCase
{
    const char* name;
    std::vector<int32_t> listed;
    // A centre of -1 means the first listed id. With nothing listed there is none to take, and the
    // result is a single -1.
    int32_t centre;
    // Upper bound on the length of the result, set through SetKeptCount; the group's members count
    // towards it.
    int32_t limit;
    std::vector<int32_t> expected;
};

TEST_F(CatalogueDownloadsTest, ThePreloadListTakesTheCentresGroupThenAlternatesRightAndLeft)
{
    for (int32_t id = 0; id < 5; ++id)
        AddOwned(id);
    // The base names its members in linkedIds, itself included, and each member points back to
    // base 10. Only the base is listed below.
    AddOwned(10, -1, R"(,"linkedIds":[10,11,12,13,14])");
    for (int32_t id = 11; id < 15; ++id)
        AddOwned(id, 10);
    AddItem(R"({"recordId":20,"name":"item20"})"); // listed, no object: never visible
    manager->listedItemIds = Ids({0, 1, 2, 3, 4, 10});
    // Groups are built once, after all items exist. The cases later swap the listed ids without a
    // rebuild and keep using this group.
    manager->RebuildGroups(true);
    ASSERT_EQ(manager->GetGroupSize(10), 5);

    // With centre 2 in 0..4 the walk gives 2, right 3, left 1, right 4, left 0; when one side runs
    // out, the other continues. Centre 12 is not listed, but its base 10 is, so the group is taken
    // from its start: 10, 11, 12 at limit 3. With limit 7 all five members fit, then 1 and 0
    // follow. An invisible centre still comes first, and an invisible neighbour is passed over.
    const PreloadCase cases[] = {
        {"no listed ids", {}, -1, 9, {-1}},
        {"centre first listed", {0, 1, 2, 3}, -1, 9, {0, 1, 2, 3}},
        {"centre in the middle", {0, 1, 2, 3, 4}, 2, 9, {2, 3, 1, 4, 0}},
        {"centre at the last visible place", {0, 1, 2, 20}, 2, 9, {2, 1, 0}},
        {"centre not visible", {0, 1, 2}, 20, 3, {20, 0, 1}},
        {"group limited", {0, 10, 1}, 12, 3, {10, 11, 12}},
        {"group then neighbours", {0, 10, 1}, 10, 7, {10, 11, 12, 13, 14, 1, 0}},
    };
    for (const PreloadCase& c : cases)
    {
        SetKeptCount(c.limit);
        auto* listed = GameDataManager::IdList::New();
        for (int32_t id : c.listed)
            listed->Add(id);
        manager->listedItemIds = listed;
        EXPECT_EQ(Values(manager->BuildPreloadList(c.centre)), c.expected) << c.name;
    }
}

TEST_F(CatalogueDownloadsTest, ThePreloadListShowsAnIdNotOwnedOnlyWhenItIsEnabledAndItsObjectIsAvailable)
{
    AddOwned(0);
    // 1 enabled and usable; 2 enabled, its item switched off; 3 usable but not enabled.
    for (int32_t id = 1; id < 4; ++id)
    {
        AddItem("{\"recordId\":" + std::to_string(id) + ",\"name\":\"item" + std::to_string(id) +
                "\",\"enabled\":" + (id == 2 ? "false" : "true") + "}");
        cataloguetest::AddCatalogueObject(id, nullptr);
    }
    // Two switches are involved: this list on the manager and the enabled field of the item. Id 2
    // fails on its item, id 3 on this list, and id 0 passes because it is owned.
    manager->enabledItemIds = Ids({2, 1});
    manager->listedItemIds = Ids({0, 1, 2, 3});
    SetKeptCount(9);
    EXPECT_EQ(Values(manager->BuildPreloadList(0)), (std::vector<int32_t>{0, 1}));
}

TEST_F(CatalogueDownloadsTest, AppliedPreloadListsRequestOnlyWhatHasNoContentAndPlaceholdersForTheRest)
{
    AddItem(R"({"recordId":0,"name":"item0"})");
    AddItem(R"({"recordId":1,"name":"item1"})");
    AddItem(R"({"recordId":2,"name":"item2"})");
    CatalogueObject* loaded = cataloguetest::AddCatalogueObject(1, nullptr);
    // One variant is enough for an object to count as loaded, so it is neither requested again nor
    // replaced.
    loaded->variants->Add(zelkor::New<CatalogueVariant>());

    // -1 and 99 have no content item and must be passed over. Item 2 is left out of the list on
    // purpose, to show what happens outside the window.
    manager->ApplyPreloadList(Ids({0, 1, -1, 99}), true, 0);

    CatalogueObject* requested = GameDataManager::FindCatalogObject(0);
    ASSERT_NE(requested, nullptr);
    EXPECT_EQ(requested->requestCount, 1);
    EXPECT_EQ(GameDataManager::FindCatalogObject(1), loaded) << "already has content";
    CatalogueObject* other = GameDataManager::FindCatalogObject(2);
    ASSERT_NE(other, nullptr) << "outside the window: a placeholder";
    EXPECT_EQ(other->requestCount, 0);
    EXPECT_FALSE(other->notCached);
}

TEST_F(CatalogueDownloadsTest, ContentLinesOfThreePartsAddOrReplaceTheirItem)
{
    auto line = [](std::initializer_list<const char*> parts)
    {
        auto* list = GameDataManager::TextList::New();
        for (const char* part : parts)
            list->Add(String::New(part));
        return list;
    };
    // Two parts and four parts are both refused even though the last one is readable JSON; the
    // count is checked, not just the content.
    EXPECT_FALSE(manager->AddContentItemFromLine(line({"content", R"({"recordId":3})"})));
    EXPECT_FALSE(manager->AddContentItemFromLine(line({"content", "a", "b", R"({"recordId":3})"})));
    EXPECT_TRUE(manager->AddContentItemFromLine(line({"content", "1", R"({"recordId":3,"title":"Old"})"})));
    EXPECT_TRUE(manager->AddContentItemFromLine(line({"content", "1", R"({"recordId":4})"})));
    // The middle part differs from the first line's, but the match goes by recordId 3. The new
    // item takes index 0, and item 4 keeps index 1.
    EXPECT_TRUE(manager->AddContentItemFromLine(line({"content", "2", R"({"recordId":3,"title":"New"})"})));

    ASSERT_EQ(manager->ContentItems()->Count(), 2);
    EXPECT_EQ(manager->IndexOfContentItem(3), 0) << "replaced in place";
    EXPECT_EQ(manager->FindEntryByKey(3)->title->ToUtf8(), "New");
}

TEST_F(CatalogueDownloadsTest, DownloadedIdsBelowZeroOrBeyondTheBoundAreRefusedWithOneLine)
{
    auto line = [](const std::string& json)
    {
        auto* list = GameDataManager::TextList::New();
        list->Add(ZSTR("content"));
        list->Add(ZSTR("1"));
        list->Add(String::New(json));
        return list;
    };
    // Called for its effect on the log, so that the counts below start after the set-up's lines.
    LogLines();
    // The bound itself is refused, so the highest id that can pass is one below it. Slots are
    // indexed by id, and an id of 2000000000 would otherwise ask for about two billion of them.
    for (int32_t id : {-5, GameDataManager::kMaxCatalogueId, 2000000000})
    {
        EXPECT_FALSE(manager->AddContentItemFromLine(line("{\"recordId\":" + std::to_string(id) + "}"))) << id;
        EXPECT_EQ(LinesWith("out of range"), 1) << id;
    }
    EXPECT_EQ(manager->ContentItems()->Count(), 0);

    // Ids a saved item already carries do not grow the slots either.
    ContentItem* huge = AddItem(R"({"recordId":5,"name":"huge"})");
    // Setting the field directly goes around the check made on downloaded lines, so the slot code
    // has to refuse the id by itself.
    huge->contentId = 2000000000;
    // Both ways of filling slots are tried, the preload list and direct creation; neither may
    // append a single one.
    manager->ApplyPreloadList(Ids({2000000000}), false, -1);
    EXPECT_EQ(manager->catalogueObjects->Count(), 0);
    EXPECT_EQ(manager->CreateCatalogueObject(huge, false, true, true), nullptr);
    EXPECT_EQ(manager->catalogueObjects->Count(), 0);
}

TEST_F(CatalogueDownloadsTest, UnloadingKeepsTheSelectedObjectAndReplacesLoadedOnesByPlaceholders)
{
    AddItem(R"({"recordId":0,"name":"item0"})");
    AddItem(R"({"recordId":1,"name":"item1"})");
    CatalogueObject* selected = cataloguetest::AddCatalogueObject(0, nullptr);
    selected->variants->Add(zelkor::New<CatalogueVariant>());
    CatalogueObject* other = cataloguetest::AddCatalogueObject(1, nullptr);
    other->variants->Add(zelkor::New<CatalogueVariant>());
    profile->selectedItemId = 0;

    manager->UnloadUnusedAssets();

    // The selected object must be the very same instance, with its variants, while object 1 is
    // swapped for a new one without any.
    EXPECT_EQ(GameDataManager::FindCatalogObject(0), selected);
    CatalogueObject* placeholder = GameDataManager::FindCatalogObject(1);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_NE(placeholder, other);
    EXPECT_EQ(placeholder->variants->Count(), 0);
}

} // namespace
