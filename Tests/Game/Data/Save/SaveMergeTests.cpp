// Merging the cloud's copy of the save into the one in use: united id lists,
// larger counters, items and parts copied over with their progress, the
// one-time flags, and the pairs that must not merge.
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Tests/Game/Content/Tables/TableDocuments.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Support/OwnedItems.h"

#include <string>
#include <vector>

namespace
{

using Dravik::Json;
using Dravik::JsonDict;
using Quenmoor::MissionDefinitions;
using Quenmoor::MissionJournal;
using Quenmoor::PackPart;
using Quenmoor::PlayerProfile;
using Quenmoor::SaveData;
using IdList = System::Collections::Generic::List<int32_t>;

// The tests build a local and a cloud record, call PlayerProfile::Merge or SaveData::Merge with
// the local one first, and check that first argument, which is changed in place. The helpers make
// id lists, pack parts and whole saves, and turn a list into a vector so that order is compared
// too. Mission progress is checked through the mission journal, which is shared state and
// therefore emptied before each test.
class SaveMergeTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first and the journal is cleared last, so what a test finds there
        // was recorded by its own merge. Two tests depend on this: one compares the recorded
        // progress lines exactly, the other expects no entries at all.
        GameTest::SetUp();
        MissionJournal().Clear();
    }
    static std::vector<int32_t> Ids(IdList* list)
    {
        std::vector<int32_t> ids;
        for (int32_t id : *list)
            ids.push_back(id);
        return ids;
    }
    static IdList* List(std::initializer_list<int32_t> ids)
    {
        auto* list = IdList::New();
        for (int32_t id : ids)
            list->Add(id);
        return list;
    }
    // Goes through the dictionary constructor, so a part is made from the same keys, partId and
    // count, that a stored one would be read from.
    static PackPart* Part(int32_t partId, int32_t count)
    {
        return zelkor::New<PackPart>(Json::DeserializeDictionary(System::String::New(
            "{\"partId\":" + std::to_string(partId) + ",\"count\":" + std::to_string(count) + "}")));
    }
    static int32_t Count(PackPart* part) { return part->count; }
    // The list is cleared before filling, so a profile's position is that of its id in the
    // argument: Save({1, 2}) has id 1 at 0 and id 2 at 1. The tests on pairing rely on these
    // positions.
    static SaveData* Save(std::initializer_list<int32_t> ids)
    {
        auto* save = zelkor::New<SaveData>();
        save->profiles->Clear();
        for (int32_t id : ids)
            save->profiles->Add(zelkor::New<PlayerProfile>(id));
        return save;
    }
};

} // namespace

TEST_F(SaveMergeTest, IdListsUniteInTheirOrderAndCountersTakeTheLarger)
{
    auto* local = zelkor::New<PlayerProfile>(1);
    auto* cloud = zelkor::New<PlayerProfile>(1);
    local->ownedUpgradeIds = List({1, 2});
    // Local ids keep their places and unknown ones are appended in cloud order. Here 2 and 1 are
    // already held, so only 3 is added, giving 1, 2, 3.
    cloud->ownedUpgradeIds = List({2, 3, 1});
    local->completedMissionIds = List({5});
    // Shows that the union is not sorted: 5 stays first, then 7 and 6 follow as the cloud lists
    // them.
    cloud->completedMissionIds = List({7, 5, 6});
    // The two counters are crossed, 4 against 9 and 9 against 4, and both must end at 9. Blindly
    // copying the cloud, or keeping local, would get one of them wrong.
    local->counterA = 4;
    cloud->counterA = 9;
    local->counterB = 9;
    cloud->counterB = 4;
    local->tallyTotal = 3;
    cloud->tallyTotal = 8;
    // The balances and the selection describe the state of play: local.
    local->currency0 = 10;
    cloud->currency0 = 999;
    cloud->selectedItemId = 4;
    // After the merge the mission slots refill and the perks of the selected
    // item (0) are granted.
    auto* mission = zelkor::New<Quenmoor::MissionRecord>();
    mission->missionId = 8;
    mission->target = 10;
    // The list is static and holds just mission 8, so the first refilled slot can be checked for
    // that exact id.
    MissionDefinitions::definitions = MissionDefinitions::MissionList::New();
    MissionDefinitions::definitions->Add(mission);
    ASSERT_TRUE(Quenmoor::PerkRegistry::LoadFromText(
        tabledocs::Signed(R"([{"type":"PerkEffect7","id":30,"kind":1,"unlockValue":0}])")));
    ASSERT_TRUE(PlayerProfile::Merge(local, cloud));
    EXPECT_EQ(Ids(local->ownedUpgradeIds), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Ids(local->completedMissionIds), (std::vector<int32_t>{5, 7, 6}));
    EXPECT_EQ(local->counterA, 9);
    EXPECT_EQ(local->counterB, 9);
    EXPECT_EQ(local->tallyTotal, 8);
    EXPECT_EQ(local->currency0, 10);
    EXPECT_EQ(local->selectedItemId, 0);
    ASSERT_GE(local->activeMissions->get_Count(), 1);
    EXPECT_EQ(local->activeMissions->get_Item(0)->missionId, 8);
    EXPECT_TRUE(local->OwnsPerk(30));
    // Both tables are static and would otherwise carry mission 8 and perk 30 into later tests.
    MissionDefinitions::ResetForTests();
    Quenmoor::PerkRegistry::ResetForTests();
}

TEST_F(SaveMergeTest, APackPartThatCountedMoreInTheCloudTakesItsCountAndReportsTheGain)
{
    auto* local = zelkor::New<PlayerProfile>(1);
    auto* cloud = zelkor::New<PlayerProfile>(1);
    local->progressArg = 6;
    local->selectedItemId = 2;
    PackPart* behind = Part(10, 2);
    // The reverse of part 10: local has 5 and the cloud 2, so the count must not drop.
    PackPart* ahead = Part(11, 5);
    local->packParts->Add(behind);
    local->packParts->Add(ahead);
    cloud->packParts->Add(Part(10, 5));
    cloud->packParts->Add(Part(11, 2));
    cloud->packParts->Add(Part(12, 1)); // only in the cloud: waits as pending
    ASSERT_TRUE(PlayerProfile::Merge(local, cloud));
    EXPECT_EQ(Count(behind), 5);
    EXPECT_EQ(Count(ahead), 5);
    // The fourth number is the gain, 5 - 2 = 3, not the new count. Part 10 yields all three lines,
    // which differ in their second number; comparing the whole list also proves that part 11, with
    // no gain, and part 12, which is pending, report nothing.
    EXPECT_EQ(MissionJournal().With("MissionDefinitions.RecordProgress"),
              (std::vector<std::string>{"MissionDefinitions.RecordProgress 18 0 0 3 6 6 2 0",
                                        "MissionDefinitions.RecordProgress 18 1 0 3 6 6 2 0",
                                        "MissionDefinitions.RecordProgress 18 2 0 3 6 6 2 0"}));
    EXPECT_EQ(local->packParts->get_Count(), 2);
    ASSERT_EQ(local->pendingPackParts->get_Count(), 1);
    EXPECT_EQ(Count(local->pendingPackParts->get_Item(0)), 1);
    // The copy shares nothing with the cloud's record.
    EXPECT_NE(local->pendingPackParts->get_Item(0), cloud->packParts->get_Item(2));
}

TEST_F(SaveMergeTest, AnItemBothHoldKeepsTheLocalRecordAndAMissingOneIsCopied)
{
    auto* local = zelkor::New<PlayerProfile>(1);
    auto* cloud = zelkor::New<PlayerProfile>(1);
    Quenmoor::OwnedItem* mine = gameworld::OwnItem(local, 3);
    mine->level = 1;
    // A null entry ahead of the real items checks that the merge passes over it and still reaches
    // items 3 and 8.
    cloud->ownedItems->Add(nullptr);
    // The cloud's level 7 is higher than the local 1 and still loses: unlike counters, an item
    // held by both is not raised to the larger value.
    gameworld::OwnItem(cloud, 3)->level = 7;
    Quenmoor::OwnedItem* extra = gameworld::OwnItem(cloud, 8);
    extra->level = 2;
    ASSERT_TRUE(PlayerProfile::Merge(local, cloud));
    // The default item, the local 3, then the copy of 8 after them.
    ASSERT_EQ(local->ownedItems->get_Count(), 3);
    EXPECT_EQ(local->ownedItems->get_Item(1), mine);
    EXPECT_EQ(mine->level, 1);
    Quenmoor::OwnedItem* copy = local->ownedItems->get_Item(2);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, extra);
    EXPECT_EQ(copy->itemId, 8);
    EXPECT_EQ(copy->level, 2);
}

TEST_F(SaveMergeTest, ProfilesOfDifferentIdsStayApartWhileTheFlagsStillMerge)
{
    SaveData* local = Save({1});
    SaveData* cloud = Save({2});
    local->profiles->get_Item(0)->counterA = 1;
    cloud->profiles->get_Item(0)->counterA = 50;
    cloud->promptFlagC = true;
    cloud->storedFlagB = true;
    local->eventFlagA = true;
    // False says that no profile pair merged, not that the local save is unchanged: the two flags
    // set only in the cloud are now set here as well, and the one set only locally survives.
    EXPECT_FALSE(SaveData::Merge(local, cloud));
    EXPECT_EQ(local->profiles->get_Item(0)->counterA, 1);
    EXPECT_TRUE(local->promptFlagC);
    EXPECT_TRUE(local->storedFlagB);
    EXPECT_TRUE(local->eventFlagA);
    EXPECT_TRUE(MissionJournal().Entries().empty());
}

TEST_F(SaveMergeTest, PairsAreTakenByPositionAndOnlyAsFarAsBothCopiesReach)
{
    // More profiles in the cloud: the third is not taken over.
    SaveData* local = Save({1, 2});
    SaveData* cloud = Save({1, 2, 3});
    // Set on the second profile, so the check fails if merging stops after the first pair.
    cloud->profiles->get_Item(1)->counterA = 6;
    EXPECT_TRUE(SaveData::Merge(local, cloud));
    EXPECT_EQ(local->profiles->get_Count(), 2);
    EXPECT_EQ(local->profiles->get_Item(1)->counterA, 6);
    // Fewer in the cloud: the common pair merges and the rest stays local.
    SaveData* fuller = Save({1, 2, 3});
    SaveData* shorter = Save({1});
    shorter->profiles->get_Item(0)->counterB = 4;
    // One merged pair is enough for true, even though profiles 2 and 3 have no counterpart.
    EXPECT_TRUE(SaveData::Merge(fuller, shorter));
    EXPECT_EQ(fuller->profiles->get_Count(), 3);
    EXPECT_EQ(fuller->profiles->get_Item(0)->counterB, 4);
}
