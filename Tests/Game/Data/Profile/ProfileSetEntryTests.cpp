// The profile's owned set entries: unlocking only known entries once, the
// new marks and counts, the item's own entries, and cycling what an item can
// wear at one attach point.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Sets/PrefabSet.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace
{

using Quenmoor::AttachPoint;
using Quenmoor::PlayerProfile;
using Quenmoor::PrefabSetManager;
using Quenmoor::SetEntry;
using Lines = std::vector<std::string>;

// The item both helpers work with: AddItemEntries files its object in slot 40 of the data manager,
// and AddKnown stores placements under the same id, so queries for kItem see both.
constexpr int32_t kItem = 40;

// Each test gets a new prefab set manager, installed as the static instance, and a new profile.
// AddKnown supplies what the profile can unlock, AddItemEntries what the item brings by itself;
// the tests then compare the profile's answers and the journals.
class ProfileSetEntryTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Journal lines are compared as whole lists, so what was written before the test has to
        // go.
        Quenmoor::MissionJournal().Clear();
        Quenmoor::DataManagerJournal().Clear();
        manager = fakehierarchy::Make("PrefabSets")->AddComponent<PrefabSetManager>();
        PrefabSetManager::instance = manager;
        profile = zelkor::New<PlayerProfile>();
        // The fixture lives on the heap, which the collector does not scan.
        keepProfile = zelkor::Handle<PlayerProfile>(profile);
        // The mission lines expected after an unlock carry a 4 and a 9, so these are set before a
        // test unlocks anything.
        profile->progressArg = 4;
        profile->selectedItemId = 9;
    }
    // A known set with its generic entry at the index, worn at the point;
    // scale is its placement on kItem (below 0: none).
    SetEntry* AddKnown(int32_t index, AttachPoint point, float scale)
    {
        // The set's record id is what makes the index known; UnlockSetEntry passes over an index
        // the manager does not know.
        auto* set = zelkor::New<Quenmoor::PrefabSet>();
        set->recordId = index;
        manager->sets->Add(set);
        auto* entry = fakehierarchy::Make("Entry")->AddComponent<SetEntry>();
        entry->placementSetId = index;
        entry->attachPoint = point;
        // Entries are found by position. For index 5 on an empty list this adds nulls at 0 to 5,
        // and slot 5 is then overwritten; a lower index later adds nothing.
        while (manager->entries->Count() <= index)
            manager->entries->Add(nullptr);
        manager->entries->set_Item(index, entry);
        // A scale of 0 passes and is stored, which gives the cycling test an entry that has a
        // placement but is not shown.
        if (scale >= 0.0f)
        {
            auto* placement = zelkor::New<Quenmoor::SetPlacement>(kItem);
            placement->scale = scale;
            Quenmoor::SetPlacementTable::Upsert(index, placement);
        }
        return entry;
    }
    // kItem's catalogue object with its own entries (the first its default).
    void AddItemEntries(std::initializer_list<int32_t> indexes, AttachPoint point)
    {
        auto* object = fakehierarchy::Make("Item")->AddComponent<Quenmoor::CatalogueObject>();
        object->catalogueId = kItem;
        for (int32_t index : indexes)
        {
            // These entries hang on the object alone and do not enter the prefab set manager's
            // lists, so the tests can tell the item's own entries from known ones.
            auto* entry = fakehierarchy::Make("Own")->AddComponent<SetEntry>();
            entry->placementSetId = index;
            entry->attachPoint = point;
            object->setEntries->Add(entry);
            if (!object->defaultSetEntry)
                object->defaultSetEntry = entry;
        }
        // The object in the data manager's slot of its id.
        if (!Quenmoor::GameDataManager::instance)
            Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        // This local hides the fixture's prefab set manager of the same name for the rest of the
        // method.
        Quenmoor::GameDataManager* manager = Quenmoor::GameDataManager::instance;
        // The list is replaced, so a second call would drop the first object. Nulls then fill
        // slots 0 to 40 before slot 40 is set.
        manager->catalogueObjects = Quenmoor::GameDataManager::CatalogueList::New();
        while (manager->catalogueObjects->Count() <= kItem)
            manager->catalogueObjects->Add(nullptr);
        manager->catalogueObjects->set_Item(kItem, object);
    }
    // Keeps the order of the records, so the expectations check the order of unlocking too.
    std::vector<int32_t> OwnedIndexes()
    {
        std::vector<int32_t> indexes;
        for (Quenmoor::OwnedSetEntry* entry : *profile->ownedSetEntries)
            indexes.push_back(entry->GetIndex());
        return indexes;
    }
    static Lines Events() { return Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent setEntryUnlocked"); }

    PrefabSetManager* manager = nullptr;
    PlayerProfile* profile = nullptr;
    zelkor::Handle<PlayerProfile> keepProfile;
};

TEST_F(ProfileSetEntryTest, ANewProfileHasOneEmptyRecordThatIsNeitherNewNorSelectable)
{
    AddItemEntries({21, 22, 23}, AttachPoint::PointA);
    // The record with index -1 is there from the start, which is why the first unlocked entry is
    // later read at position 1.
    EXPECT_EQ(OwnedIndexes(), std::vector<int32_t>{-1});
    EXPECT_EQ(profile->CountNewSetEntries(), 0);
    // Only the item's own entries other than its default: 22 and 23.
    EXPECT_EQ(profile->CountSelectableSetEntries(kItem), 2);
    EXPECT_EQ(profile->CountSelectableSetEntries(-1), 0);
}

TEST_F(ProfileSetEntryTest, UnlockingAKnownEntryTwiceAddsItOnceWithOneReportAndOneEvent)
{
    AddKnown(5, AttachPoint::PointA, 1.0f);
    profile->UnlockSetEntry(5);
    profile->UnlockSetEntry(5);
    profile->UnlockSetEntry(6); // unknown to the prefab set manager

    EXPECT_EQ(OwnedIndexes(), (std::vector<int32_t>{-1, 5}));
    EXPECT_EQ(Events(), Lines{"GameAnalytics.LogEvent setEntryUnlocked 2 setIndex=5"});
    // One unlock records three lines that differ in their second number, 0 to 2. The repeated
    // unlock and the unknown 6 add none.
    EXPECT_EQ(Quenmoor::MissionJournal().With("MissionDefinitions.RecordProgress"),
              (Lines{"MissionDefinitions.RecordProgress 46 0 0 1 4 4 9 0",
                     "MissionDefinitions.RecordProgress 46 1 0 1 4 4 9 0",
                     "MissionDefinitions.RecordProgress 46 2 0 1 4 4 9 0"}));
    EXPECT_EQ(Dravik::Json::Serialize(profile->ownedSetEntries->get_Item(1)->ToDictionary(), false)->ToUtf8(),
              R"({"version":1,"entryIndex":5,"isNew":true})");

    EXPECT_TRUE(profile->IsSetEntryNew(5));
    EXPECT_EQ(profile->CountNewSetEntries(), 1);
    profile->MarkSetEntrySeen(5);
    EXPECT_FALSE(profile->IsSetEntryNew(5));
    EXPECT_EQ(profile->CountNewSetEntries(), 0);
}

TEST_F(ProfileSetEntryTest, AnEntryIsUnlockedWhenOwnedOrAmongTheItemsOwnOnlyWithAnItem)
{
    AddKnown(5, AttachPoint::PointA, 1.0f);
    AddItemEntries({21}, AttachPoint::PointA);
    profile->UnlockSetEntry(5);
    struct Case
    {
        int32_t index;
        int32_t item;
        bool unlocked;
    };
    // 5 is owned, so the item makes no difference; 21 belongs to the item's object alone and needs
    // kItem; 22 is in neither place and stays locked even with the item.
    for (const Case& c :
         {Case{5, -1, true}, Case{5, kItem, true}, Case{21, -1, false}, Case{21, kItem, true}, Case{22, kItem, false}})
        EXPECT_EQ(profile->HasUnlocked(c.index, c.item), c.unlocked) << c.index << " " << c.item;
}

TEST_F(ProfileSetEntryTest, TheNextEntryCyclesThroughTheItemsOwnThenTheOwnedShownAtThePoint)
{
    AddItemEntries({21, 22}, AttachPoint::PointB);
    AddKnown(7, AttachPoint::PointB, 1.0f);
    AddKnown(8, AttachPoint::PointB, 0.0f); // not shown on the item
    AddKnown(9, AttachPoint::PointC, 1.0f); // another point
    // All three are owned, so 8 and 9 drop out for their scale and their point and not for want of
    // an unlock.
    for (int32_t index : {7, 8, 9})
        profile->UnlockSetEntry(index);
    const int32_t point = static_cast<int32_t>(AttachPoint::PointB);

    struct Case
    {
        int32_t current;
        int32_t next;
        // Describes the entry returned, not the current one: from 7 the cycle wraps to 21, so it
        // is true.
        bool own;
    };
    // Candidates 21, 22, 7; the last wraps to the first; 8 and 30 are none.
    for (const Case& c :
         {Case{21, 22, true}, Case{22, 7, false}, Case{7, 21, true}, Case{8, -1, false}, Case{30, -1, false}})
    {
        // Set again for each case, so a true from the case before cannot carry over.
        bool own = false;
        EXPECT_EQ(profile->GetNextSetEntryIndex(c.current, point, kItem, own), c.next) << c.current;
        EXPECT_EQ(own, c.own) << c.current;
    }
    // Starting from false, the loop cannot tell a written false from a flag left alone. Starting
    // from true shows that a current entry outside the candidates leaves the flag as it was.
    bool untouched = true;
    EXPECT_EQ(profile->GetNextSetEntryIndex(8, point, kItem, untouched), -1);
    EXPECT_TRUE(untouched);

    // Follows the same cycle as the index form, 22 to 7, but answers null where that form answers
    // -1.
    SetEntry* next = profile->GetNextSetEntry(22, point, kItem);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->placementSetId, 7);
    EXPECT_EQ(profile->GetNextSetEntry(30, point, kItem), nullptr);
    EXPECT_TRUE(profile->HasSetEntryForSlot(point, kItem));
    EXPECT_FALSE(profile->HasSetEntryForSlot(static_cast<int32_t>(AttachPoint::PointD), kItem));
}

TEST_F(ProfileSetEntryTest, AMergedProfileUnlocksTheOtherProfilesEntriesOnce)
{
    AddKnown(5, AttachPoint::PointA, 1.0f);
    AddKnown(6, AttachPoint::PointA, 1.0f);
    auto* other = zelkor::New<PlayerProfile>();
    other->profileId = profile->profileId;
    profile->UnlockSetEntry(5);
    other->UnlockSetEntry(5);
    other->UnlockSetEntry(6);
    // The unlocks above logged events of their own. Cleared here, the journal shows what Merge
    // itself causes: one event for 6, as 5 is already owned.
    Quenmoor::DataManagerJournal().Clear();

    ASSERT_TRUE(PlayerProfile::Merge(profile, other));
    EXPECT_EQ(OwnedIndexes(), (std::vector<int32_t>{-1, 5, 6}));
    EXPECT_EQ(Events(), Lines{"GameAnalytics.LogEvent setEntryUnlocked 2 setIndex=6"});
}

} // namespace
