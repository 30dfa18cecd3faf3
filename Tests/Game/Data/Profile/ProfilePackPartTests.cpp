// The profile's pack parts: copies counted with their progress reports, the
// pending parts folded in once, and the compaction of duplicate records.
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Content/Tables/TableDocuments.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace
{

using Dravik::JsonObject;
using Quenmoor::ContentPackCatalog;
using Quenmoor::MissionJournal;
using Quenmoor::PackPart;
using Quenmoor::PlayerProfile;

// One pack part record in short form. The last two values may be left out, so {2, 5} is part 2
// with a count of 5, nothing claimed and state 0.
struct Copy
{
    int32_t id;
    int32_t count;
    int32_t claimed = 0;
    int32_t state = 0;
};

class ProfilePackPartTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        MissionJournal().Clear();
        profile = zelkor::New<PlayerProfile>();
        // The fixture lives on the heap, which the collector does not scan.
        keepProfile = zelkor::Handle<PlayerProfile>(profile);
        // Distinct values, so that they can be recognised as the "4 9" near the end of each
        // progress line.
        profile->progressArg = 4;
        profile->selectedItemId = 9;
    }
    static PackPart* Record(const Copy& copy)
    {
        auto* part = zelkor::New<PackPart>(copy.id);
        part->count = copy.count;
        part->claimedCount = copy.claimed;
        part->state = static_cast<Quenmoor::PackPartState>(copy.state);
        return part;
    }
    // Turns each record into a row of id, count, claimed count and state. It reads through each
    // pointer, so the list must hold no null, which is the case after compaction.
    static std::vector<std::vector<int32_t>> Contents(System::Collections::Generic::List<PackPart*>* parts)
    {
        std::vector<std::vector<int32_t>> rows;
        for (PackPart* part : *parts)
            rows.push_back({part->partId, part->count, part->claimedCount, static_cast<int32_t>(part->state)});
        return rows;
    }
    static std::vector<std::string> Reports() { return MissionJournal().With("MissionDefinitions.RecordProgress"); }

    PlayerProfile* profile = nullptr;

    zelkor::Handle<PlayerProfile> keepProfile;
};

TEST_F(ProfilePackPartTest, ASecondCopyCountsWithoutTheFirstCopysReports)
{
    // Part 10 belongs to pack 0, of kind 23.
    auto* catalog = fakehierarchy::Make("Packs")->AddComponent<ContentPackCatalog>();
    // Awake is called by hand and the lists are set after it, so the catalogue holds just this
    // part and this pack.
    catalog->Awake();
    auto* part = zelkor::New<Quenmoor::PartDefinition>();
    part->partId = 10;
    part->packId = 0;
    auto* pack = zelkor::New<Quenmoor::PackDefinition>();
    pack->packId = 0;
    pack->kind = static_cast<Quenmoor::PackKind>(23);
    catalog->parts = ContentPackCatalog::PartList::New();
    catalog->parts->Add(part);
    catalog->packDefinitions = ContentPackCatalog::PackList::New();
    catalog->packDefinitions->Add(pack);

    profile->AddPackPart(10, 2);
    profile->AddPackPart(10, 2);
    // Two copies make one record with a count of 2, so CountNewParts below gives 1: it counts
    // records, not copies.
    EXPECT_EQ(Contents(profile->packParts), (std::vector<std::vector<int32_t>>{{10, 2, 0, 1}}));
    EXPECT_EQ(profile->GetLastPackPartId(), 10);
    EXPECT_EQ(profile->CountNewParts(), 1);
    // The first copy reports 19, then the pack's kind 23, then 18, each three times with 0 to 2 as
    // the next number. The second reports 18 alone, so there are 9 + 3 = 12 lines, and their order
    // matters.
    const std::vector<std::string> expected = {
        "MissionDefinitions.RecordProgress 19 0 0 1 2 4 9 0", "MissionDefinitions.RecordProgress 19 1 0 1 2 4 9 0",
        "MissionDefinitions.RecordProgress 19 2 0 1 2 4 9 0", "MissionDefinitions.RecordProgress 23 0 0 1 2 4 9 0",
        "MissionDefinitions.RecordProgress 23 1 0 1 2 4 9 0", "MissionDefinitions.RecordProgress 23 2 0 1 2 4 9 0",
        "MissionDefinitions.RecordProgress 18 0 0 1 2 4 9 0", "MissionDefinitions.RecordProgress 18 1 0 1 2 4 9 0",
        "MissionDefinitions.RecordProgress 18 2 0 1 2 4 9 0", "MissionDefinitions.RecordProgress 18 0 0 1 2 4 9 0",
        "MissionDefinitions.RecordProgress 18 1 0 1 2 4 9 0", "MissionDefinitions.RecordProgress 18 2 0 1 2 4 9 0",
    };
    EXPECT_EQ(Reports(), expected);
    // One sync for each copy, including the one that only raises the count.
    EXPECT_EQ(Quenmoor::DataManagerJournal().With("PlayerProfile.RequestSaveSync").size(), 2u);

    // Without the list nothing is counted.
    profile->packParts = nullptr;
    profile->AddPackPart(11, 0);
    // The last id is still 10, so the call gave up before noting part 11.
    EXPECT_EQ(profile->GetLastPackPartId(), 10);
}

TEST_F(ProfilePackPartTest, PendingPartsMergeIntoCollectedOnesSilentlyAndApplyOnce)
{
    // Part 10 is both collected and pending. Merging keeps the larger of each value: a count of 3,
    // not 1 + 3 = 4, with claimed count 2 and state 1.
    profile->packParts->Add(Record({10, 1, 0, 0}));
    profile->pendingPackParts->Add(Record({10, 3, 2, 1}));
    profile->pendingPackParts->Add(nullptr);
    profile->pendingPackParts->Add(Record({5, 1, 0, 1}));
    // A perk that comes with the selected item is granted once the parts apply.
    ASSERT_TRUE(Quenmoor::PerkRegistry::LoadFromText(
        tabledocs::Signed(R"([{"type":"PerkEffect7","id":30,"kind":1,"unlockValue":9}])")));
    profile->ApplyPendingPackParts();
    // Perk 30 has 9 as its unlock value, which is the selected item's id.
    EXPECT_TRUE(profile->OwnsPerk(30));
    // The registry is shared by the whole process, so this test's table must not stay behind for
    // later ones.
    Quenmoor::PerkRegistry::ResetForTests();
    // Taken from the back: 5 is new (reported), 10 merges (not reported);
    // the compaction then reverses the list.
    EXPECT_EQ(Contents(profile->packParts), (std::vector<std::vector<int32_t>>{{5, 1, 0, 1}, {10, 3, 2, 1}}));
    EXPECT_EQ(profile->pendingPackParts->get_Count(), 0);
    EXPECT_TRUE(profile->ArePendingPartsApplied());
    EXPECT_TRUE(profile->packPartsFlag);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"MissionDefinitions.RecordProgress 19 0 0 1 4 4 9 0",
                                                   "MissionDefinitions.RecordProgress 19 1 0 1 4 4 9 0",
                                                   "MissionDefinitions.RecordProgress 19 2 0 1 4 4 9 0"}));

    profile->pendingPackParts->Add(Record({6, 1}));
    profile->ApplyPendingPackParts();
    // The parts have already been applied, so the second call does nothing: part 6 stays pending
    // and the collected list keeps its two records.
    EXPECT_EQ(profile->GetPackPartCount(), 2);
    EXPECT_EQ(profile->pendingPackParts->get_Count(), 1);
}

// The list is walked from the back. In the first case part 1 with count 4 is met first and leads
// the result, part 2 follows, and the earlier part 1 then merges into the record already kept,
// giving count 4, claimed 1 and state 1. Without duplicates the order is simply reversed.
TEST_F(ProfilePackPartTest, CompactionKeepsOneRecordPerPartWithTheLargerValuesInReverseOrder)
{
    struct Case
    {
        std::vector<Copy> before;
        std::vector<std::vector<int32_t>> after;
    };
    const std::vector<Case> cases = {
        {{{1, 1, 1, 1}, {2, 5}, {1, 4}}, {{1, 4, 1, 1}, {2, 5, 0, 0}}},
        {{{1, 1}, {2, 2}, {3, 3}}, {{3, 3, 0, 0}, {2, 2, 0, 0}, {1, 1, 0, 0}}},
        {{{7, 2}, {7, 9, 3}, {7, 1}}, {{7, 9, 3, 0}}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        profile->packParts = System::Collections::Generic::List<PackPart*>::New();
        for (const Copy& copy : cases[i].before)
            profile->packParts->Add(Record(copy));
        // A null at the end is the first thing the walk meets; it has to be dropped and must not
        // appear in the result.
        profile->packParts->Add(nullptr);
        profile->CompactPackParts();
        EXPECT_EQ(Contents(profile->packParts), cases[i].after);
        EXPECT_TRUE(profile->packPartsFlag);
    }
}

} // namespace
