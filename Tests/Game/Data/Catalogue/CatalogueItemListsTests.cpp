// The offered and usable item lists, the variant groups and their cycling,
// and the downloaded item-list and configuration rows with their unreadable
// values.
#include "Tests/Game/Data/Catalogue/CatalogueTestSupport.h"
#include "Tests/Game/Support/OwnedItems.h"

#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Config/RemoteConfigDownloader.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Settings/Session/GameRegistry.h"

#include <algorithm>

namespace
{

using cataloguetest::CatalogueTest;
using Quenmoor::GameDataManager;
using System::String;
using Row = GameDataManager::Row;

// Checks which item ids the manager offers, enables and groups, and how downloaded rows change
// those answers. Rows are put into the shared remote configuration data and take effect only when
// an apply or reload method is called. Group tests set up items, ownership and listed ids first
// and then call RebuildGroups, because the groups are derived from that state. Ownership comes
// from the profile and joins the enabled ids whenever they are set.
class CatalogueItemListsTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        SetKeptCount(9);
        // Borrowed from the remote configuration singleton, not owned: rows added through this
        // pointer are the ones the manager reads.
        data = Quenmoor::RemoteConfig::instance->configData;
        // Fresh lists leave each test with only the rows it adds itself.
        data->itemListRows = GameDataManager::RowList::New();
        data->configurationRows = GameDataManager::RowList::New();
    }
    void TearDown() override
    {
        // Static, and set by the configuration test to a component of its own hierarchy, so it is
        // cleared before the base tear-down.
        Quenmoor::ContentPackCatalog::Instance = nullptr;
        CatalogueTest::TearDown();
    }
    // Every cell is text, as in a downloaded table. Item-list rows carry their kind in the second
    // cell, configuration rows in the third.
    static Row* MakeRow(std::initializer_list<const char*> texts)
    {
        auto* row = Row::New();
        for (const char* text : texts)
            row->Add(String::New(text));
        return row;
    }
    // Records ownership alone, without creating a content item or a catalogue object.
    void AddOwnedRecord(int32_t id) { gameworld::OwnItem(profile, id); }

    Quenmoor::RemoteConfigData* data = nullptr;
};

TEST_F(CatalogueItemListsTest, TheDefaultListsPutFiveAndSixBeforeFourAndEnableZeroToNine)
{
    EXPECT_EQ(Values(manager->GetListedItemIds()), (std::vector<int32_t>{0, 1, 2, 3, 5, 6, 4, 7, 8, 9}));
    EXPECT_EQ(Values(manager->GetEnabledItemIds()), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(CatalogueItemListsTest, EnablingNoIdsLeavesExactlyTheOwnedOnes)
{
    AddOwnedRecord(12);
    AddOwnedRecord(3);
    manager->SetEnabledItemIds(Ids({}));
    std::vector<int32_t> enabled = Values(manager->GetEnabledItemIds());
    // Sorted because the order in which owned ids are added is not what this test is about.
    std::sort(enabled.begin(), enabled.end());
    // The default item 0 is owned too.
    EXPECT_EQ(enabled, (std::vector<int32_t>{0, 3, 12}));

    // Without profile 1 nothing changes, logged.
    manager->saveData->profiles->Clear();
    // If this were applied, the enabled ids would be 7 and the three owned ones, four in all; the
    // size of 3 below shows the call was refused.
    manager->SetEnabledItemIds(Ids({7}));
    EXPECT_EQ(Values(manager->GetEnabledItemIds()).size(), 3u);
    EXPECT_EQ(LinesWith("No profile 1"), 1);
}

TEST_F(CatalogueItemListsTest, AnItemIsUsableWhenOwnedOrEnabledAndAvailable)
{
    AddOwned(1);
    // Id 2 is not owned but belongs to the default enabled ids 0 to 9, so its usability rests on
    // the content item alone.
    Quenmoor::CatalogueObject* notOwned = cataloguetest::AddCatalogueObject(2, nullptr);
    AddItem(R"({"recordId":2,"name":"item2"})");
    EXPECT_TRUE(manager->IsItemUsable(GameDataManager::FindCatalogObject(1)));
    EXPECT_TRUE(manager->IsItemUsable(notOwned)) << "enabled, and its record usable";
    manager->FindEntryByKey(2)->enabled = false;
    EXPECT_FALSE(manager->IsItemUsable(notOwned)) << "enabled, but the object itself is not available";
    manager->FindEntryByKey(2)->enabled = true;
    // An empty list leaves only owned ids enabled, which drops id 2 while its item is still
    // switched on.
    manager->SetEnabledItemIds(Ids({}));
    EXPECT_FALSE(manager->IsItemUsable(notOwned)) << "available, but not enabled";
    EXPECT_FALSE(manager->IsItemUsable(nullptr));
    EXPECT_TRUE(manager->IsSelectable(1));
    EXPECT_FALSE(manager->IsSelectable(11)) << "no object";
}

TEST_F(CatalogueItemListsTest, CyclingAGroupWrapsToTheBaseAndOnlyACommitStoresTheStep)
{
    manager->listedItemIds = Ids({10});
    AddOwned(10, -1, R"(,"linkedIds":[10,11,12])");
    AddOwned(11, 10);
    AddOwned(12, 10);
    manager->RebuildGroups(true);
    ASSERT_EQ(Values(manager->GetGroupMembers(10)), (std::vector<int32_t>{10, 11, 12}));

    // The second argument says whether the step is stored. Two committed steps store 11 and then
    // 12. The uncommitted one returns 10 but leaves 12 stored, so the next committed step starts
    // from 12 and also gives 10.
    EXPECT_EQ(manager->NextInGroup(10, true), 11);
    EXPECT_EQ(manager->NextInGroup(10, true), 12);
    EXPECT_EQ(manager->NextInGroup(10, false), 10) << "wraps to the base";
    EXPECT_EQ(manager->ResolveGroupSelection(10), 12) << "not committed";
    EXPECT_EQ(manager->NextInGroup(10, true), 10);
    // An id without a group resolves to itself, and stepping from it stays on it, so callers need
    // not check for a group first.
    EXPECT_EQ(manager->ResolveGroupSelection(77), 77);
    EXPECT_EQ(manager->NextInGroup(77, true), 77);
    // A selection must be a member of the group; any other id is refused.
    EXPECT_FALSE(manager->SetGroupSelection(10, 77));
    EXPECT_TRUE(manager->IsGroupedItem(12));
    EXPECT_FALSE(manager->IsGroupedItem(3));
}

struct GroupCase
{
    const char* name;
    const char* linked; // the base item's linkedIds, or null for none
    // Ids the profile owns. The default enabled ids end at 9, so ownership decides for 10, 11 and
    // 12.
    std::vector<int32_t> selectable;
    // Whether the group still exists after the rebuild. A group that exists with no members is a
    // different result from a removed one.
    bool kept;
    std::vector<int32_t> members;
};

TEST_F(CatalogueItemListsTest, GroupsFollowTheirBasesLinkedIdsAndTheSelectableMembers)
{
    // A null linked leaves the JSON key out, and the order of the content items applies; "[]" is
    // present but empty and removes the group. From [11,10,12,12,-1] the repeat and the -1 drop
    // out, leaving 11, 10, 12. Ids 40 and 41 match no member, which gives an empty list, not a
    // removal. A single selectable member is too few for a group.
    const GroupCase cases[] = {
        {"no linked ids keeps content-item order", nullptr, {10, 12, 11}, true, {10, 12, 11}},
        {"linked ids give the order", "[11,10,12,12,-1]", {10, 11, 12}, true, {11, 10, 12}},
        {"linked ids naming no member leave an empty list", "[40,41]", {10, 11, 12}, true, {}},
        {"empty linked ids remove the group", "[]", {10, 11, 12}, false, {}},
        {"one selectable member left removes it", "[10,11,12]", {10}, false, {}},
    };
    for (const GroupCase& c : cases)
    {
        // All cases share one manager, so items, objects and ownership are emptied before each.
        manager->saveData->keyedEntries->Clear();
        manager->catalogueObjects = GameDataManager::CatalogueList::New();
        profile->ownedItems->Clear();
        manager->listedItemIds = Ids({10});
        const std::string linked = c.linked ? std::string(",\"linkedIds\":") + c.linked : std::string();
        AddItem("{\"recordId\":10,\"name\":\"item10\"" + linked + "}");
        // The "id" value names the base item. 12 is added before 11 so that content-item order
        // differs from numeric order.
        AddItem(R"({"recordId":12,"id":10,"name":"item12"})");
        AddItem(R"({"recordId":11,"id":10,"name":"item11"})");
        AddItem(R"({"recordId":12,"id":10,"name":"again"})"); // a repeat is not appended twice
        for (int32_t id : {10, 11, 12})
            cataloguetest::AddCatalogueObject(id, nullptr);
        for (int32_t id : c.selectable)
            gameworld::OwnItem(profile, id);
        manager->groupSelection->set_Item(10, 12);

        manager->RebuildGroups(true);

        // Only this null check tells a removed group from an empty one; the member values and the
        // size look the same for both.
        EXPECT_EQ(manager->GetGroupMembers(10) != nullptr, c.kept) << c.name;
        EXPECT_EQ(Values(manager->GetGroupMembers(10)), c.members) << c.name;
        EXPECT_EQ(manager->GetGroupSize(10), static_cast<int32_t>(c.members.size())) << c.name;
    }
}

TEST_F(CatalogueItemListsTest, RebuildingWithoutASelectedItemKeepsEverySelection)
{
    manager->listedItemIds = Ids({10});
    AddOwned(10);
    AddOwned(11, 10);
    AddOwned(12, 10);
    // Stored before the rebuild, while no test line has selected a member: the rebuild has to
    // leave it at 12. Once item 11 is selected, that choice replaces it.
    manager->groupSelection->set_Item(10, 12);
    manager->RebuildGroups(true);
    EXPECT_EQ(manager->ResolveGroupSelection(10), 12);

    profile->selectedItemId = 11;
    manager->RebuildGroups(true);
    EXPECT_EQ(manager->ResolveGroupSelection(10), 11) << "the selected member";
}

TEST_F(CatalogueItemListsTest, AKindWithARemarkMatchesInItemListRowsButNotInConfigurationRows)
{
    // In item-list rows the kind ends at "#" or ":", so this counts as listedItems and the next
    // row as enabledItems.
    data->itemListRows->Add(MakeRow({"1", "listedItems#remark", "4", "2"}));
    data->itemListRows->Add(MakeRow({"2", "enabledItems:note", "8"}));
    data->itemListRows->Add(MakeRow({"3", "otherKind", "1"}));
    // A row too short to hold a kind must be passed over without harm.
    data->itemListRows->Add(MakeRow({"4"}));
    // Configuration rows compare the whole cell, so this row changes nothing and the pool takes 7
    // and 9 from the next one.
    data->configurationRows->Add(MakeRow({"5", "x", "valuePool#remark", "A", "1", "2"}));
    data->configurationRows->Add(MakeRow({"6", "x", "valuePool", "A", "7", "9"}));

    manager->ApplyItemListRows();
    GameDataManager::ApplyConfigurationRows();

    EXPECT_EQ(Values(manager->GetListedItemIds()), (std::vector<int32_t>{4, 2}));
    // The owned default item 0 joins the enabled ones.
    EXPECT_EQ(Values(manager->GetEnabledItemIds()), (std::vector<int32_t>{8, 0}));
    EXPECT_EQ(Values(manager->saveData->valuePoolA), (std::vector<int32_t>{7, 9}));
}

TEST_F(CatalogueItemListsTest, ConfigurationRowsReadInvariantNumbersAndSkipUnreadableRowsWithOneLine)
{
    auto* packs = fakehierarchy::Make("Packs")->AddComponent<Quenmoor::ContentPackCatalog>();
    Quenmoor::ContentPackCatalog::Instance = packs;
    packs->parts = System::Collections::Generic::List<Quenmoor::PartDefinition*>::New();
    packs->packDefinitions = System::Collections::Generic::List<Quenmoor::PackDefinition*>::New();
    auto* part = zelkor::New<Quenmoor::PartDefinition>();
    part->partId = 5;
    // Starts at 0 and must still be 0 at the end, which shows that the "B" row with the unreadable
    // weight stored nothing.
    part->featuredWeight = 0;
    packs->parts->Add(part);
    auto* set = zelkor::New<Quenmoor::PackDefinition>();
    set->packId = 3;
    set->drawable = false;
    packs->packDefinitions->Add(set);
    manager->saveData->valuePoolB = Ids({1});

    // Values after the target are read in pairs: "1","0.25","2","1.5" makes the curve points 1
    // with 0.25 and 2 with 1.5. A row is read completely before anything is stored, so "3","x"
    // leaves the pool at its old value of 1 instead of a half-read one. Pack 4 does not exist, yet
    // that row is not reported as skipped; the three reported rows are 2, 4 and 6.
    auto rows = {
        MakeRow({"1", "x", "ownershipCurve", "A", "1", "0.25", "2", "1.5"}),
        MakeRow({"2", "x", "ownershipCurve", "A", "1", "0,5x"}), // unreadable: the curve stays
        MakeRow({"3", "x", "partWeights", "A", "5", "40"}),
        MakeRow({"4", "x", "partWeights", "B", "5", "4O"}), // letter O: skipped
        MakeRow({"5", "x", "packDrawable", "3", "true", "4", "false"}),
        MakeRow({"6", "x", "valuePool", "B", "3", "x"}), // skipped: the pool stays
    };
    for (Row* row : rows)
        data->configurationRows->Add(row);
    LogLines();

    GameDataManager::ApplyConfigurationRows();

    ASSERT_NE(packs->ownershipCurve, nullptr);
    ASSERT_EQ(packs->ownershipCurve->points->Count(), 2);
    EXPECT_EQ((*packs->ownershipCurve->points)[0]->key, 1);
    // Exact comparison works because 0.25 and 1.5 have exact binary forms.
    EXPECT_EQ((*packs->ownershipCurve->points)[0]->weight, 0.25f);
    EXPECT_EQ((*packs->ownershipCurve->points)[1]->weight, 1.5f);
    EXPECT_EQ(part->weight, 40);
    EXPECT_EQ(part->featuredWeight, 0);
    EXPECT_TRUE(set->drawable);
    EXPECT_EQ(Values(manager->saveData->valuePoolB), std::vector<int32_t>{1});
    EXPECT_EQ(LinesWith("is skipped"), 3) << "one line per unreadable row";
}

TEST_F(CatalogueItemListsTest, ReloadingChangesNothingDuringARun)
{
    auto* runner = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
    Quenmoor::GameRegistry::gameController = runner;
    runner->runActive = true;
    data->itemListRows->Add(MakeRow({"1", "listedItems", "4"}));

    // Returns true although nothing is applied during a run; the ten default ids below are the
    // proof that the row was left waiting.
    EXPECT_TRUE(manager->ReloadItemConfiguration());
    EXPECT_EQ(Values(manager->GetListedItemIds()).size(), 10u);

    runner->runActive = false;
    // Emptied so that the entry looked for below can only come from the second reload.
    Quenmoor::RemoteConfigJournal().Clear();
    EXPECT_TRUE(manager->ReloadItemConfiguration());
    EXPECT_EQ(Values(manager->GetListedItemIds()), std::vector<int32_t>{4});
    EXPECT_TRUE(Quenmoor::RemoteConfigJournal().Contains("CommandRowRegistry.Refresh"));
}

// The reload rebuilds the catalogue as placeholders: the characters beside
// the selected one are asked for again, not the selected one alone, so the
// character store's cards get their models back.
TEST_F(CatalogueItemListsTest, AReloadAsksAgainForTheCharactersBesideTheSelectedOne)
{
    for (int32_t id = 0; id < 3; ++id)
        AddOwned(id);
    profile->selectedItemId = 0;

    EXPECT_TRUE(manager->ReloadItemConfiguration());

    for (int32_t id = 0; id < 3; ++id)
    {
        // Looked up after the reload, because the objects made before it have been replaced by
        // placeholders.
        Quenmoor::CatalogueObject* object = GameDataManager::FindCatalogObject(id);
        ASSERT_NE(object, nullptr) << id;
        // At least one request is required, not exactly one, so being asked for more than once is
        // allowed.
        EXPECT_GE(object->requestCount, 1) << id << " is not asked for";
    }
}

} // namespace
