// The upgrade table: definitions with their defaults, groups and levels,
// the summary of a profile's owned levels, and loads that keep the live
// table when the document is bad.
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Tests/Game/Content/Tables/TableDocuments.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

namespace
{

using Quenmoor::BonusMode;
using Quenmoor::CurrencyKind;
using Quenmoor::UpgradeDefinition;
using Quenmoor::UpgradeStat;
using Quenmoor::UpgradeTable;
using tabledocs::Signed;
using tabledocs::Tampered;

// Group 4 is levels 11, 12, 13 of "Magnet"; 20 is ungrouped; 30 asks for
// item -7.
const char* const kTable =
    R"({"items":[{"id":11,"name":"Magnet+","group":4,"stat":"Stat2","mode":"Add","value":1.5,"price":100},)"
    R"({"id":12,"name":"Magnet++","group":4,"currency":"SecondCurrency","requiredTier":3,"requiredItem":6},)"
    R"({"id":13,"name":"Magnet+++","group":4},{"id":20,"name":"Shield"},{"id":30,"requiredItem":-7}],)"
    R"("groups":{"4":[11,"12",13]}})";

// Checks the upgrade table from signed JSON to its lookups and the profile summary. A payload
// gives definitions under "items" and, under "groups", ordered id lists; a definition's level is
// its place in its group's list, counted from 1. Load wraps a payload and requires it to be
// accepted, after which the tests query the static table. Documents refused as a whole must leave
// both definitions and groups untouched, while single bad entries are dropped and logged.
class UpgradeTableTest : public gameworld::GameTest
{
protected:
    // The fatal assertion needs a function returning void, and on failure it leaves just this
    // helper, so the calling test still runs on.
    static void Load(const char* payload = kTable) { ASSERT_TRUE(UpgradeTable::LoadFromText(Signed(payload))); }
};

TEST_F(UpgradeTableTest, BeforeLoadingTheTableIsEmptyAndLookupsFindNothing)
{
    EXPECT_EQ(UpgradeTable::GetCount(), 0);
    EXPECT_EQ(UpgradeTable::GetAt(0), nullptr);
    EXPECT_EQ(UpgradeTable::FindById(3), nullptr);
    EXPECT_EQ(UpgradeTable::FindByStat(UpgradeStat::Stat4), nullptr);
    // Missing things are answered in two ways: null for objects, -1 for numbers. Level 0 is not
    // used, since levels start at 1.
    EXPECT_EQ(UpgradeTable::GetLevelForId(3), -1);
    EXPECT_EQ(UpgradeTable::GetRequiredItem(3), -1);
}

TEST_F(UpgradeTableTest, DefinitionsReadTheirKeysAndTakeDefaultsForTheRest)
{
    Load();
    ASSERT_EQ(UpgradeTable::GetCount(), 5);
    UpgradeDefinition* first = UpgradeTable::FindById(11);
    EXPECT_EQ(first->stat, UpgradeStat::Stat2);
    EXPECT_EQ(first->mode, BonusMode::Add);
    EXPECT_EQ(first->value, 1.5);
    EXPECT_EQ(first->price, 100);
    UpgradeDefinition* second = UpgradeTable::FindById(12);
    EXPECT_EQ(second->currency, CurrencyKind::SecondCurrency);
    EXPECT_EQ(second->requiredTier, 3);
    // No price costs 10000; no stat is the stat nobody asks for.
    EXPECT_EQ(second->price, 10000);
    EXPECT_EQ(second->stat, UpgradeStat::Stat17);
    EXPECT_EQ(second->mode, BonusMode::Scale);
    // Definition 30 gives no more than its id and a required item, so everything checked on it
    // here is a default.
    UpgradeDefinition* plain = UpgradeTable::FindById(30);
    EXPECT_EQ(plain->name->ToUtf8(), UpgradeDefinition::DefaultName()->ToUtf8());
    EXPECT_EQ(plain->group, -1);
    EXPECT_EQ(plain->extraId, -1);
    EXPECT_TRUE(plain->active);
    // Definitions 12, 13, 20 and 30 all take Stat17 by default; the search returns the first in
    // document order, which is 12.
    EXPECT_EQ(UpgradeTable::FindByStat(UpgradeStat::Stat17), second);
}

TEST_F(UpgradeTableTest, LookupsAnswerNullOrMinusOneForWhatIsMissing)
{
    // Definition 40 names group 8, for which "groups" has no list, and definition -1 uses the very
    // number that stands for "none".
    Load(R"({"items":[{"id":-1},{"id":11,"group":4},{"id":12,"group":4},{"id":13,"group":4},)"
         R"({"id":30,"requiredItem":-7},{"id":31,"requiredItem":9},{"id":40,"group":8}],)"
         R"("groups":{"4":[11,12,13]}})");
    struct Case
    {
        int32_t id;
        int32_t level;
        int32_t requiredItem;
        bool grouped;
    };
    // Id 12 is second in [11,12,13], so its level is 2. A required item of -7 is reported as -1
    // like an absent one, while 9 comes back as it is.
    for (const Case& c :
         {Case{11, 1, -1, true}, Case{12, 2, -1, true}, Case{13, 3, -1, true}, Case{30, -1, -1, false},
          Case{31, -1, 9, false}, Case{40, -1, -1, false}, Case{99, -1, -1, false}, Case{-1, -1, -1, false}})
    {
        EXPECT_EQ(UpgradeTable::GetLevelForId(c.id), c.level) << c.id;
        EXPECT_EQ(UpgradeTable::GetRequiredItem(c.id), c.requiredItem) << c.id;
        EXPECT_EQ(UpgradeTable::GetGroupForId(c.id) != nullptr, c.grouped) << c.id;
    }
    // Id -1 is never found, even where a definition has it.
    EXPECT_EQ(UpgradeTable::FindById(-1), nullptr);
    EXPECT_EQ(UpgradeTable::GetAt(-1), nullptr);
    EXPECT_EQ(UpgradeTable::GetAt(UpgradeTable::GetCount()), nullptr);
    EXPECT_EQ(UpgradeTable::GetGroup(nullptr), nullptr);
}

TEST_F(UpgradeTableTest, AListPayloadOrItemsWithoutGroupsLoadUngrouped)
{
    // The payload may be a bare list or an object with "items". The group number in a definition
    // is not enough for a level: without a "groups" list there is no order to count in.
    for (const char* payload : {R"([{"id":11,"group":4}])", R"({"items":[{"id":11,"group":4}]})"})
    {
        Load(payload);
        EXPECT_EQ(UpgradeTable::GetCount(), 1) << payload;
        EXPECT_EQ(UpgradeTable::GetGroups()->Count(), 0) << payload;
        EXPECT_EQ(UpgradeTable::GetLevelForId(11), -1) << payload;
    }
}

TEST_F(UpgradeTableTest, ARefusedOrMisshapenDocumentKeepsTheLoadedTable)
{
    Load();
    // The first document is correctly signed but has no "items", so the payload's shape is checked
    // apart from its digest.
    for (System::String* text :
         {Signed(R"({"groups":{"4":[11]}})"), Signed("7"), Tampered(kTable), System::String::New(R"({"data":[]})"),
          System::String::New("{\"hash\":"), System::String::Empty()})
    {
        EXPECT_FALSE(UpgradeTable::LoadFromText(text)) << text->ToUtf8();
        EXPECT_EQ(UpgradeTable::GetCount(), 5) << text->ToUtf8();
        // This guards the groups as well as the definitions: had the list {"4":[11]} been taken
        // over from the first document, id 12 would have lost its level.
        EXPECT_EQ(UpgradeTable::GetLevelForId(12), 2) << text->ToUtf8();
    }
}

TEST_F(UpgradeTableTest, BadDefinitionsAndGroupEntriesAreSkippedWithOneLineEach)
{
    // One bad entry discards its whole group: 3 is a valid id, but the "x" beside it in group 5
    // costs the group, and so 3 has no level. Group 2 is the one that remains.
    Load(R"({"items":[{"id":1,"group":2},"x",{"id":3,"group":5}],)"
         R"("groups":{"2":[1],"five":[3],"5":[3,"x"],"6":4,"7":[2.5]}})");
    EXPECT_EQ(UpgradeTable::GetCount(), 2);
    EXPECT_EQ(UpgradeTable::GetLevelForId(1), 1);
    EXPECT_EQ(UpgradeTable::GetLevelForId(3), -1);
    EXPECT_EQ(UpgradeTable::GetGroups()->Count(), 1);
    // The five lines are for the item "x", the key "five", the "x" in group 5, the 4 that is no
    // list and the 2.5 that is no whole number.
    EXPECT_EQ(ErrorLines().size(), 5u);
}

TEST_F(UpgradeTableTest, LoadReadsTheTextResourceAndNeedsOne)
{
    EXPECT_FALSE(UpgradeTable::Load());
    const std::string text = Signed(kTable)->ToUtf8();
    fakehierarchy::AddResource("UpgradeTable", fakehierarchy::MakeTextAsset({text.begin(), text.end()}));
    ASSERT_TRUE(UpgradeTable::Load());
    EXPECT_EQ(UpgradeTable::GetCount(), 5);
}

TEST_F(UpgradeTableTest, ADefinitionWritesItselfBackToTheSameDefinition)
{
    Load();
    UpgradeDefinition* first = UpgradeTable::FindById(12);
    const std::string text = first->ToJson()->ToUtf8();
    // Position 1 is right after the opening brace, so the name must be the first key written.
    EXPECT_EQ(text.find("\"name\":\"Magnet++\""), 1u) << text;
    UpgradeDefinition* again =
        UpgradeDefinition::FromDictionary(Dravik::Json::DeserializeDictionary(System::String::New(text)));
    // Comparing the written text covers every key that is written, without listing the fields one
    // by one.
    EXPECT_EQ(again->ToJson()->ToUtf8(), text);
}

TEST_F(UpgradeTableTest, TheSummaryNamesEachFamilyOnceWithItsHighestOwnedLevel)
{
    Load(R"({"items":[{"id":1,"name":"Magnet+","group":1},{"id":2,"name":"Magnet++","group":1},)"
         R"({"id":3,"name":"Magnet+++","group":1},{"id":4,"name":"Magnet++++","group":1},)"
         R"({"id":5,"name":"Shield+","group":2}],"groups":{"1":[1,2,3,4],"2":[5]}})");
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
    // A profile that owns nothing gets the fixed empty summary, not a blank produced by joining no
    // families.
    EXPECT_EQ(UpgradeTable::GetLevelSummary(profile)->ToUtf8(), UpgradeTable::EmptySummary()->ToUtf8());
    struct Case
    {
        std::vector<int32_t> owned;
        const char* summary;
    };
    // The number is the highest level owned, not how many are owned: ids 2 and 4 give 4 in either
    // order. A family is named without its plus signs, families appear in the order the profile
    // first lists them, and the unknown id 99 is passed over.
    for (const Case& c : {Case{{2, 4}, "Magnet:4"}, Case{{4, 2}, "Magnet:4"}, Case{{3, 5}, "Magnet:3,Shield:1"},
                          Case{{5, 1, 99}, "Shield:1,Magnet:1"}})
    {
        // The same profile serves every case, so the ids of the previous one have to go first.
        profile->ownedUpgradeIds->Clear();
        for (int32_t id : c.owned)
            profile->ownedUpgradeIds->Add(id);
        EXPECT_EQ(UpgradeTable::GetLevelSummary(profile)->ToUtf8(), c.summary);
    }
}

} // namespace

namespace
{

TEST_F(UpgradeTableTest, TheShippedDocumentVerifiesWithEveryLevelInItsGroup)
{
    ASSERT_TRUE(UpgradeTable::LoadFromText(tabledocs::Shipped("UpgradeTable.json")));
    // With an empty table the loop below would check nothing and the test would pass.
    ASSERT_GT(UpgradeTable::GetCount(), 0);
    // A level above 0 means that the definition's group exists and lists its id; an ungrouped
    // definition would give -1.
    for (int32_t i = 0; i < UpgradeTable::GetCount(); ++i)
        EXPECT_GT(UpgradeTable::GetLevel(UpgradeTable::GetAt(i)), 0) << i;
}

} // namespace
