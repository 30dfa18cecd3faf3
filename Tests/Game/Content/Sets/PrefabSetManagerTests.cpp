// The prefab set manager over the stand-in scene: downloaded sets become
// placeholders, the selection loads their bundles (the common one with the
// first), loaded bundles install their entry only at its own index, and
// entries no longer worn are released.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Sets/PrefabSetManager.h"

#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Content/ContentManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Dravik::ContentManager;
using OrvexEngine::GameObject;
using Quenmoor::AttachPoint;
using Quenmoor::PrefabSet;
using Quenmoor::PrefabSetManager;
using Quenmoor::SetEntry;
using System::String;

// The listeners are plain functions without a test object to write to, so they share this list;
// SetUp empties it, and its order is the order of the calls.
std::vector<std::string> s_Events;

void OnLoaded(int32_t index)
{
    s_Events.push_back("loaded " + std::to_string(index));
}

void OnFailed(int32_t index)
{
    s_Events.push_back("failed " + std::to_string(index));
}

void OnProgress(int32_t index, float fraction)
{
    // The fraction is written as a whole percentage, cut off and not rounded, so 0.5 becomes 50
    // and the text compares exactly.
    s_Events.push_back("progress " + std::to_string(index) + " " + std::to_string(static_cast<int>(fraction * 100)));
}

// A destroyed engine object still has a pointer that isn't null, so comparing with nullptr can't
// show that it is gone; the engine's own conversion can.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// The tests feed the manager the messages it would get from the downloads and the content manager,
// then read its entries, its selection and the listeners' events. No bundle is really loaded: a
// test looks at the load queue or hands over the prefab itself.
class PrefabSetManagerTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        s_Events.clear();
        manager = fakehierarchy::Make("PrefabSets")->AddComponent<PrefabSetManager>();
        PrefabSetManager::instance = manager;
        manager->AddChangedListener(PrefabSetManager::LoadedHandler::Bind(&OnLoaded),
                                    PrefabSetManager::FailedHandler::Bind(&OnFailed),
                                    PrefabSetManager::ProgressHandler::Bind(&OnProgress));
    }
    void TearDown() override
    {
        // The hook and the content manager are shared by all tests; left in place, they would
        // change how later tests clone objects and leave this test's bundles in the queue.
        fakehierarchy::SetCloneHook(nullptr);
        ContentManager::DestroyInstance();
        GameTest::TearDown();
    }
    // A downloaded set "set<id>" worn at the point.
    bool Download(int32_t id, AttachPoint point = AttachPoint::PointA)
    {
        // The record id doubles as the set's index in the entry list, and the name gives the
        // bundle its file name, so File(id) must build the same "set" and number.
        std::string json = R"({"recordId": )" + std::to_string(id) + R"(, "title": "t", "attachPoint": )" +
                           std::to_string(static_cast<int32_t>(point)) + R"(, "name": "set)" + std::to_string(id) +
                           R"("})";
        // The manager takes exactly three arguments and reads the JSON from the last one; the
        // first two can stay null.
        auto* arguments = System::Array<String*>::New(3);
        (*arguments)[2] = String::New(json);
        return manager->OnSetDownloaded(arguments);
    }
    // A bundle's prefab carrying an entry of the given set entry index.
    static GameObject* Prefab(int32_t placementSetId)
    {
        GameObject* prefab = fakehierarchy::Make("Prefab");
        prefab->AddComponent<SetEntry>()->placementSetId = placementSetId;
        return prefab;
    }
    static String* File(int32_t id)
    {
        return String::Concat(String::New("set" + std::to_string(id)), ContentManager::GetBundleFileSuffix());
    }
    static int32_t Queued(String* name)
    {
        ContentManager* content = ContentManager::GetInstance();
        int32_t count = 0;
        // Counted and not merely searched for, so that a bundle requested twice shows up as 2. The
        // names are compared by their text, since File makes a new string on every call.
        for (String* queued : *content->loadQueue)
            count += String::Equals(queued, name) ? 1 : 0;
        return count;
    }
    // Each pair is a point and the entry index worn there, written to the record of the profile's
    // selected item. Call it before RebuildEntries, which picks the selection up from the profile.
    void Wear(std::initializer_list<std::pair<int32_t, int32_t>> slots)
    {
        auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
        Quenmoor::OwnedItem* record = profile->FindOwnedItem(profile->selectedItemId);
        for (auto [point, index] : slots)
            record->slotEntries->Set(point, index);
        Quenmoor::GameDataManager::localProfile = profile;
    }

    PrefabSetManager* manager = nullptr;
};

TEST_F(PrefabSetManagerTest, ASetPastTheEndGrowsTheListWithNullsAndItsPlaceholderTakesItsIndex)
{
    // Before the first rebuild there is no entry at all, not even the one that stands for nothing
    // worn.
    EXPECT_EQ(manager->GetEntryAt(-1), nullptr);
    ASSERT_TRUE(Download(5, AttachPoint::PointC));
    manager->RebuildEntries();
    // Index 5 needs slots 0 to 5, hence six. Slot 0 holds the entry for nothing worn, which index
    // -1 also leads to, and slots 1 to 4 stay null because no set owns them.
    ASSERT_EQ(manager->entries->get_Count(), 6);
    SetEntry* none = manager->GetEntryAt(-1);
    ASSERT_TRUE(Live(none));
    EXPECT_EQ(none, manager->GetEntryAt(0));
    EXPECT_EQ(none->placementSetId, -1);
    for (int32_t index = 1; index <= 4; ++index)
        EXPECT_EQ(manager->GetEntryAt(index), nullptr) << index;
    SetEntry* placeholder = manager->GetEntryAt(5);
    ASSERT_TRUE(Live(placeholder));
    EXPECT_TRUE(placeholder->hidden);
    EXPECT_TRUE(placeholder->notCached);
    EXPECT_EQ(placeholder->placementSetId, 5);
    // One past the end answers null and doesn't grow the list.
    EXPECT_EQ(manager->GetEntryAt(6), nullptr);
    EXPECT_EQ(manager->FindEntry(5)->attachPoint, AttachPoint::PointC);

    // A second download of the same record replaces the set; the rebuild
    // makes a fresh placeholder.
    ASSERT_TRUE(Download(5, AttachPoint::PointD));
    // The set is matched by its record id, so the list keeps one set and only its point changes.
    // The old placeholder lives on until the rebuild destroys it.
    EXPECT_EQ(manager->sets->get_Count(), 1);
    manager->RebuildEntries();
    EXPECT_FALSE(Live(placeholder));
    EXPECT_TRUE(Live(manager->GetEntryAt(5)));
    EXPECT_EQ(manager->FindEntry(5)->attachPoint, AttachPoint::PointD);
}

TEST_F(PrefabSetManagerTest, DownloadsOfTheWrongShapeOrWithARecordIdOutOfBoundsChangeNothing)
{
    EXPECT_FALSE(manager->OnSetDownloaded(nullptr));
    EXPECT_FALSE(manager->OnSetDownloaded(System::Array<String*>::New(2)));
    EXPECT_FALSE(manager->OnCommonSetDownloaded(System::Array<String*>::New(4)));
    // Reading the error lines also empties them, so what the calls above logged doesn't count
    // towards the single line expected for each id.
    ErrorLines();
    // Below 0 or huge: the entry list would fault or fill memory.
    for (int32_t id : {-1, -7, PrefabSetManager::kMaxRecordId + 1, 2147483647})
    {
        EXPECT_FALSE(Download(id)) << id;
        EXPECT_EQ(ErrorLines().size(), 1u) << id;
    }
    // The limit itself is allowed. The sets are cleared before the rebuild, so the entry list
    // isn't grown to that size and ends up with only the entry for nothing worn.
    EXPECT_TRUE(Download(PrefabSetManager::kMaxRecordId));
    manager->sets->Clear();
    manager->RebuildEntries();
    EXPECT_EQ(manager->entries->get_Count(), 1);
}

TEST_F(PrefabSetManagerTest, TheSelectionLoadsItsSetsAndRequestsTheCommonBundleOnce)
{
    auto* common = System::Array<String*>::New(3);
    (*common)[2] = ZSTR(R"({"name": "common"})");
    // The common set comes through its own call but in the same form, three arguments with the
    // JSON last.
    ASSERT_TRUE(manager->OnCommonSetDownloaded(common));
    Download(2);
    Download(3);
    Download(4);
    // The selected item wears 3 at one point and nothing (-1) at another.
    Wear({{0, 3}, {2, -1}});
    // The rebuild makes the placeholders and then selects what the profile wears, so entry 3 is
    // already loading without a call to select it. The -1 adds nothing to the selection.
    manager->RebuildEntries();
    EXPECT_EQ(manager->selectedIndexes->ToArray()->get_Length(), 1);
    EXPECT_TRUE(manager->selectedIndexes->Contains(3));
    EXPECT_TRUE(manager->GetEntryAt(3)->loading);
    EXPECT_FALSE(manager->GetEntryAt(2)->loading);

    auto* more = PrefabSetManager::IdList::New();
    more->Add(2);
    // This second selection is what puts the common bundle to the test: it went into the queue
    // with set 3's, and selecting set 2 must not queue it again.
    manager->SelectIndexes(more);
    EXPECT_EQ(Queued(File(3)), 1);
    EXPECT_EQ(Queued(File(2)), 1);
    // Downloaded but never selected, so its bundle isn't asked for.
    EXPECT_EQ(Queued(File(4)), 0);
    EXPECT_EQ(Queued(String::Concat(ZSTR("common"), ContentManager::GetBundleFileSuffix())), 1);
    EXPECT_TRUE(manager->commonSetRequested);
}

TEST_F(PrefabSetManagerTest, ALoadedBundleInstallsItsEntryOnlyAtItsOwnIndex)
{
    // Clones carry their original's entry.
    fakehierarchy::SetCloneHook(
        [](GameObject* original, GameObject* clone)
        {
            if (SetEntry* entry = original->GetComponent<SetEntry>())
                clone->AddComponent<SetEntry>()->placementSetId = entry->placementSetId;
        });
    Download(5);
    Download(6);
    manager->RebuildEntries();
    SetEntry* five = manager->GetEntryAt(5);
    SetEntry* six = manager->GetEntryAt(6);
    manager->SelectIndex(5, true, false);
    ASSERT_TRUE(five->loading);
    // Progress arrives under the file name, so the manager has to find the set behind it and pass
    // the value on to that set's entry.
    manager->OnBundleProgress(File(5), 0.5f);
    EXPECT_EQ(five->loadProgress, 0.5f);

    // A bundle holding entry 6 answers for 5: 5 fails, 6 is untouched.
    ErrorLines();
    // The whole request fails, not just the install: the placeholder stays in its slot, is no
    // longer loading, has its progress put back to -1 and leaves the selection.
    manager->InstallEntry(5, Prefab(6));
    EXPECT_EQ(manager->GetEntryAt(5), five);
    EXPECT_EQ(manager->GetEntryAt(6), six);
    EXPECT_TRUE(five->loadFailed);
    EXPECT_FALSE(five->loading);
    EXPECT_EQ(five->loadProgress, -1.0f);
    EXPECT_FALSE(manager->selectedIndexes->Contains(5));
    EXPECT_FALSE(ErrorLines().empty());

    // Its own entry is put in place.
    manager->SelectIndex(6, false, false);
    manager->InstallEntry(6, Prefab(6));
    SetEntry* installed = manager->GetEntryAt(6);
    ASSERT_TRUE(Live(installed));
    // The slot now holds the clone's entry, which is visible, and the placeholder it replaces is
    // destroyed, so a pointer kept from before the install is no longer usable.
    EXPECT_NE(installed, six);
    EXPECT_FALSE(installed->hidden);
    EXPECT_FALSE(Live(six));

    // No usable prefab, a failed download, and a bundle no set names.
    manager->InstallEntry(5, fakehierarchy::Make("Bare"));
    manager->OnBundleFailed(File(5), ZSTR("gone"));
    manager->OnBundleFailed(ZSTR("other.bundle"), ZSTR("gone"));
    manager->OnBundleProgress(ZSTR("other.bundle"), 0.25f);
    // Five events from seven calls: the two about other.bundle leave no trace, since no set has
    // that file name.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"progress 5 50", "failed 5", "loaded 6", "failed 5", "failed 5"}));

    // Unselected, the loaded entry goes back to a placeholder.
    manager->ClearSelection();
    EXPECT_FALSE(Live(installed));
    // The slot doesn't fall back to null; it gets a new hidden placeholder, so the set can be
    // selected and loaded again.
    EXPECT_TRUE(manager->GetEntryAt(6)->hidden);
}

TEST_F(PrefabSetManagerTest, SelectingAnIndexNoSetOwnsFailsIt)
{
    // Without sets the rebuild leaves just slot 0, so the entry added by hand lands at index 1,
    // where no set belongs.
    manager->RebuildEntries();
    ErrorLines();
    auto* entry = fakehierarchy::Make("Loose")->AddComponent<SetEntry>();
    // Hidden makes it look like a placeholder that still has to be loaded; the load then finds no
    // set to take a bundle name from and fails at once.
    entry->hidden = true;
    entry->placementSetId = 1;
    manager->entries->Add(entry);
    manager->SelectIndex(1, false, false);
    EXPECT_FALSE(ErrorLines().empty());
    EXPECT_TRUE(entry->loadFailed);
    EXPECT_EQ(s_Events, std::vector<std::string>{"failed 1"});
}

TEST_F(PrefabSetManagerTest, AnItemsOwnEntriesComeFirstAndAnOwnEntryStandsInForAMissingIndex)
{
    // Set 7 at point B suits item 40; set 8 at point B does not; set 9 is
    // at another point.
    Download(7, AttachPoint::PointB);
    Download(8, AttachPoint::PointB);
    Download(9, AttachPoint::PointC);
    auto* shown = zelkor::New<Quenmoor::SetPlacement>(40);
    // Both sets have a placement for item 40, and only set 7's is given a scale of 1. Set 8's
    // keeps the scale it was constructed with and is left out of the result.
    shown->scale = 1.0f;
    Quenmoor::SetPlacementTable::Upsert(7, shown);
    Quenmoor::SetPlacementTable::Upsert(8, zelkor::New<Quenmoor::SetPlacement>(40));
    // Item 40's catalogue object, in the data manager's slot of its id, with two entries of its own.
    auto* object = fakehierarchy::Make("Item")->AddComponent<Quenmoor::CatalogueObject>();
    object->catalogueId = 40;
    PrefabSetManager::EntryList* own = object->setEntries;
    for (int32_t index : {21, 22})
    {
        auto* entry = fakehierarchy::Make("Own")->AddComponent<SetEntry>();
        entry->placementSetId = index;
        own->Add(entry);
    }
    auto* data = zelkor::New<Quenmoor::GameDataManager>();
    data->isInitialized = true;
    data->catalogueObjects = Quenmoor::GameDataManager::CatalogueList::New();
    // The list is indexed by catalogue id, so 40 empty slots have to come before the object for it
    // to be found at 40.
    for (int32_t i = 0; i <= 40; ++i)
        data->catalogueObjects->Add(i == 40 ? object : nullptr);
    Quenmoor::GameDataManager::instance = data;

    PrefabSetManager::IdList* indexes = manager->GetIndexesForAttachPoint(AttachPoint::PointB, 40);
    std::vector<int32_t> found;
    for (int32_t index : *indexes)
        found.push_back(index);
    // The item's own entries lead in their own order, followed by the matching set. Set 8 is
    // missing because of its placement and set 9 because of its point.
    EXPECT_EQ(found, (std::vector<int32_t>{21, 22, 7}));

    manager->RebuildEntries();
    // The manager's list ends at index 9, so 22 is looked for among the item's own entries;
    // without an item (-1) there is nowhere left to look and the answer is null. Index 7 exists in
    // the manager's list and is taken from there.
    EXPECT_EQ(PrefabSetManager::GetForProfileSelection(22, 40), (*own)[1]);
    EXPECT_EQ(PrefabSetManager::GetForProfileSelection(22, -1), nullptr);
    EXPECT_EQ(PrefabSetManager::GetForProfileSelection(7, 40), manager->GetEntryAt(7));
}

TEST_F(PrefabSetManagerTest, AGroupsItemIdsAreItsCatalogueObjectsListAndEmptyWithoutOne)
{
    auto* object = fakehierarchy::Make("Item")->AddComponent<Quenmoor::CatalogueObject>();
    object->catalogueId = 2;
    // The -1 is there to show that the list is passed on as it is, with no id filtered out.
    for (int32_t id : {-1, 3, 8})
        object->idList->Add(id);
    auto* data = zelkor::New<Quenmoor::GameDataManager>();
    data->catalogueObjects = Quenmoor::GameDataManager::CatalogueList::New();
    for (int32_t i = 0; i <= 2; ++i)
        data->catalogueObjects->Add(i == 2 ? object : nullptr);
    Quenmoor::GameDataManager::instance = data;
    auto ids = [](int32_t group)
    {
        std::vector<int32_t> found;
        // The result is walked without a null check, so every case, even one without a data
        // manager, must answer with a list and never with null.
        for (int32_t id : *PrefabSetManager::GetItemIdsOfGroup(group))
            found.push_back(id);
        return found;
    };
    EXPECT_EQ(ids(2), (std::vector<int32_t>{-1, 3, 8}));
    EXPECT_EQ(ids(1), std::vector<int32_t>{}) << "an empty slot";
    EXPECT_EQ(ids(-1), std::vector<int32_t>{});
    Quenmoor::GameDataManager::instance = nullptr;
    EXPECT_EQ(ids(2), std::vector<int32_t>{}) << "no data manager";
}

} // namespace
