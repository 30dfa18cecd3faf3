// Reward definitions and bundles through JSON, the currency icons, and the
// reward tables: weighted picks, validation, the downloads with their
// version range, the tier rules and the fallbacks of a roll.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Tests/Game/Support/GameWorld.h"

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::GameDataManager;
using Quenmoor::RewardBundle;
using Quenmoor::RewardDefinition;
using Quenmoor::RewardKind;
using Quenmoor::RewardManager;
using Quenmoor::RewardTable;
using Quenmoor::RewardTableEntry;
using System::String;

// The draws a test scripts: each roll takes the next one (0 when none is
// left), and every draw's range is kept.
std::vector<int32_t>& Draws()
{
    static std::vector<int32_t> s_Draws;
    return s_Draws;
}
std::vector<int32_t>& Ranges()
{
    static std::vector<int32_t> s_Ranges;
    return s_Ranges;
}
// Keeps the width of the asked range, not its bounds: a roll over weights 3 and 1 asks for [0, 4)
// and records 4. A scripted value is handed out as it stands, without a check against the range,
// so a test must script values that fit.
int32_t ScriptedDraw(int32_t min, int32_t max)
{
    Ranges().push_back(max - min);
    // With no draw left the answer is min, so an unscripted roll from 0 lands on the first entry
    // that has a weight. The early return also keeps front and erase off an empty vector.
    if (Draws().empty())
        return min;
    const int32_t value = Draws().front();
    Draws().erase(Draws().begin());
    return value;
}

// Gives each test a fresh data manager at data version 2.5, an empty local profile and scripted
// draws in place of random ones. The helpers build table files as JSON text, so the tests go
// through the same parsing as a download.
class RewardTableTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        // The version ranges in the table files are held against this value; the default range of
        // TableFile, 1.0 to 3.0, contains it.
        GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("2.5.0.0"));
        GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        // The draw is a static hook of RewardManager. Both vectors behind it are static too and
        // outlive a test, so they are emptied here; otherwise leftover draws would steer the next
        // test's rolls.
        RewardManager::draw = &ScriptedDraw;
        Draws().clear();
        Ranges().clear();
    }
    static JsonObject* Parsed(const std::string& text) { return Json::DeserializeDictionary(String::New(text)); }
    static std::string Text(JsonObject* dictionary) { return Json::Serialize(dictionary, false)->ToUtf8(); }
    // Builds the string array that the download callbacks take. They expect three strings with the
    // file's text as the third, so the tests pass "a" and "b" as fillers and leave one out to get
    // a malformed answer.
    static System::Array<String*>* Args(std::initializer_list<std::string> parts)
    {
        auto* array = System::Array<String*>::New(static_cast<int32_t>(parts.size()));
        int32_t i = 0;
        for (const std::string& part : parts)
            (*array)[i++] = String::New(part);
        return array;
    }
    // A table file: entries of the given weights, each with one coin reward
    // of amount = 10 * its index + 1 (an empty one for a negative amount).
    static std::string TableFile(const std::string& id, std::initializer_list<int> weights,
                                 const std::string& range = R"("minVersion":"1.0","maxVersion":"3.0")",
                                 bool emptyLast = false)
    {
        std::string text = "{\"id\":\"" + id + "\",\"title\":\"T " + id + "\",\"entries\":[";
        int index = 0;
        for (int weight : weights)
        {
            // Only the last entry can lose its reward, and only with emptyLast. With the weights
            // {1} the last entry is also the first, so the table's single entry has an empty
            // reward list.
            const bool empty = emptyLast && index + 1 == static_cast<int>(weights.size());
            // Weights {3, 1} give two entries: weight 3 with 1 coin and weight 1 with 11 coins.
            // The comma goes before every entry but the first.
            text += (index ? "," : "") + std::string("{\"weight\":") + std::to_string(weight) + ",\"rewards\":[" +
                    (empty ? "" : "{\"kind\":\"Coins\",\"amount\":" + std::to_string(10 * index + 1) + "}") + "]}";
            ++index;
        }
        // The range is pasted in as raw JSON members after a comma, so it must hold at least one
        // member; an empty string would leave a trailing comma and no valid JSON.
        return text + "]," + range + "}";
    }
    static RewardTable* Table(const std::string& file) { return zelkor::New<RewardTable>(String::New(file)); }
};

TEST_F(RewardTableTest, ADefinitionKeepsOnlyPositiveCandidateIdsAndItsFourthFlagOnlyWithItsText)
{
    auto* definition = zelkor::New<RewardDefinition>();
    // Of the candidates 0, -3 and 7 only 7 is above zero, so the list ends up with one id.
    definition->FromDictionary(Parsed(R"({"kind":"ItemUnlock","amount":5,"candidates":[0,-3,7],"text1":"t"})"));
    EXPECT_EQ(definition->kind, RewardKind::ItemUnlock);
    ASSERT_EQ(definition->candidateIds->get_Count(), 1);
    EXPECT_EQ(definition->candidateIds->get_Item(0), 7);

    // The flag is set while text4 is still null, so the writer leaves it out and the copy reads
    // false. Once text4 is set, the same flag survives the trip.
    definition->flag4 = true;
    auto* back = zelkor::New<RewardDefinition>();
    back->FromDictionary(definition->ToDictionary());
    EXPECT_FALSE(back->flag4);
    definition->text4 = ZSTR("four");
    // The same object is read into a second time and still holds a single 7 afterwards: a
    // candidates key replaces the list instead of adding to it.
    back->FromDictionary(Parsed(Text(definition->ToDictionary())));
    EXPECT_TRUE(back->flag4);
    EXPECT_EQ(Text(back->ToDictionary()), Text(definition->ToDictionary()));
    EXPECT_EQ(Text(back->ToDictionary()),
              R"({"kind":"ItemUnlock","amount":5,"candidates":[7],"text1":"t","text4":"four","flag4":true})");

    // No kind: -2; a kind that names no member too. No candidate key keeps
    // the list.
    auto* bare = zelkor::New<RewardDefinition>();
    // Put in before the read, so that a dictionary without the candidates key can be seen to leave
    // the list alone.
    bare->candidateIds->Add(4);
    bare->FromDictionary(Parsed(R"({"kind":3})"));
    EXPECT_EQ(bare->kind, RewardKind::Unset);
    EXPECT_EQ(bare->candidateIds->get_Count(), 1);
    EXPECT_EQ(Text(bare->ToDictionary()), R"({"kind":"Unset","amount":0,"candidates":[4]})");
}

TEST_F(RewardTableTest, CurrencyIconsClimbTheirLadders)
{
    // The amounts sit on both sides of each step: 999 is still icon 1 and 1000 is icon 2, so each
    // lower bound belongs to the higher icon.
    const std::pair<int32_t, int> coins[] = {{999, 1},   {1000, 2},   {39999, 2},  {40000, 3},
                                             {99999, 3}, {100000, 4}, {199999, 4}, {200000, 5}};
    for (auto [amount, step] : coins)
        EXPECT_EQ(RewardDefinition::GetCoinIcon(amount)->ToUtf8(), "icon_coins_" + std::to_string(step)) << amount;
    // The premium ladder has bounds of its own: 20, 100 and 300 open the icons 2, 3 and 5, and 200
    // already shows icon 4.
    const std::pair<int32_t, int> premium[] = {{19, 1}, {20, 2}, {99, 2}, {100, 3}, {200, 4}, {299, 4}, {300, 5}};
    for (auto [amount, step] : premium)
        EXPECT_EQ(RewardDefinition::GetPremiumIcon(amount)->ToUtf8(), "icon_premium_" + std::to_string(step)) << amount;
}

TEST_F(RewardTableTest, ABundleKeepsItsRewardsInOrder)
{
    auto* bundle = zelkor::New<RewardBundle>();
    // The bare 7 is no reward object and is skipped without failing the read, so Premium moves up
    // to index 1.
    bundle->FromDictionary(Parsed(R"({"rewards":[{"kind":"Coins","amount":5},7,{"kind":"Premium","amount":2}]})"));
    ASSERT_EQ(bundle->GetRewards()->get_Count(), 2);
    EXPECT_EQ(bundle->GetRewards()->get_Item(1)->kind, RewardKind::Premium);
    auto* back = zelkor::New<RewardBundle>();
    back->FromDictionary(Parsed(Text(bundle->ToDictionary())));
    EXPECT_EQ(Text(back->ToDictionary()), Text(bundle->ToDictionary()));
}

TEST_F(RewardTableTest, ARollPicksEachEntryByItsShareOfTheWeights)
{
    RewardTable* table = Table(TableFile("t", {3, 1}));
    // A table that fails validation has its id cleared, so a non-null id shows that the file was
    // accepted. The id is also the key the table is stored under.
    ASSERT_NE(table->id, nullptr);
    RewardManager::tables->Set(table->id, table);
    // r is drawn from [0, 4): 0, 1 and 2 pick the first entry, 3 the second.
    // (Stopping where r reaches 0 would give the first entry 4 draws of 4.)
    struct Case
    {
        int32_t r;
        int entry;
    };
    for (const Case c : {Case{0, 0}, Case{2, 0}, Case{3, 1}})
    {
        Draws() = {c.r};
        EXPECT_EQ(RewardManager::RollTable(ZSTR("t")), table->entries->get_Item(c.entry)) << c.r;
    }
    // Each of the three rolls drew once, over the sum of the weights, 3 + 1 = 4.
    EXPECT_EQ(Ranges(), (std::vector<int32_t>{4, 4, 4}));
    // The valid values end at the sum less one. With r = 4 the walk passes both entries and finds
    // none, which gives null and not the last entry.
    EXPECT_EQ(RewardManager::PickEntry(table, 4), nullptr);
    // An entry of weight 0 is never picked.
    RewardTable* zero = Table(TableFile("z", {0, 2}));
    // With weights {0, 2} the first entry covers no value of r, so r = 0 already belongs to the
    // second.
    EXPECT_EQ(RewardManager::PickEntry(zero, 0), zero->entries->get_Item(1));
}

TEST_F(RewardTableTest, WeightsAreStoredAsTheirSaturatedMagnitude)
{
    // The sign is dropped, and what does not fit in 32 bits stops at the largest int: the
    // magnitude of -2147483648 is one above it, so it becomes 2147483647. A text counts as 0.
    const std::pair<std::string, int32_t> cases[] = {
        {"-4", 4}, {"7", 7}, {"-2147483648", 2147483647}, {"99999999999", 2147483647}, {"\"x\"", 0}};
    for (const auto& [text, weight] : cases)
    {
        auto* entry = zelkor::New<RewardTableEntry>();
        entry->FromDictionary(Parsed("{\"weight\":" + text + "}"));
        EXPECT_EQ(entry->weight, weight) << text;
    }
}

TEST_F(RewardTableTest, AnInvalidTableIsRefusedAndTheStoredOneStays)
{
    EXPECT_TRUE(RewardManager::OnTableDownloaded(Args({"a", "b", TableFile("box", {5, 5})})));
    ASSERT_TRUE(RewardManager::tables->ContainsKey(ZSTR("box")));
    // Kept as a pointer, so the checks below can tell the very same table from an equal one read
    // again.
    RewardTable* stored = RewardManager::tables->get_Item(ZSTR("box"));
    EXPECT_EQ(RewardManager::GetTableTitle(ZSTR("box"))->ToUtf8(), "T box");

    // One entry without rewards: refused, its id cleared.
    RewardTable* invalid = Table(TableFile("box", {1}, R"("minVersion":"1.0")", true));
    // The constructor does not fail on a bad file. The null id is how a caller learns that the
    // table cannot be used.
    EXPECT_EQ(invalid->id, nullptr);
    LogLines();
    EXPECT_FALSE(
        RewardManager::OnTableDownloaded(Args({"a", "b", TableFile("box", {1}, R"("minVersion":"1.0")", true)})));
    EXPECT_FALSE(ErrorLines().empty());
    EXPECT_EQ(RewardManager::tables->get_Item(ZSTR("box")), stored);
    // No entries: refused too.
    EXPECT_FALSE(RewardManager::OnTableDownloaded(Args({"a", "b", R"({"id":"box","minVersion":"1.0"})"})));
    // Had a refused file been stored after all, the entry under "box" would now be another object.
    EXPECT_EQ(RewardManager::tables->get_Item(ZSTR("box")), stored);

    // A malformed answer changes nothing either; a later valid file replaces.
    EXPECT_FALSE(RewardManager::OnTableDownloaded(Args({"a", TableFile("box", {1})})));
    // The replacement is a new table object under the same key, so a pointer taken earlier no
    // longer names the stored table.
    EXPECT_TRUE(RewardManager::OnTableDownloaded(Args({"a", "b", TableFile("box", {2})})));
    EXPECT_NE(RewardManager::tables->get_Item(ZSTR("box")), stored);
    // An unknown id gives an empty title, not null, so the result can be converted without a
    // check.
    EXPECT_EQ(RewardManager::GetTableTitle(ZSTR("none"))->ToUtf8(), "");
}

TEST_F(RewardTableTest, FilesOutsideTheirVersionRangeAreIgnoredAsHandled)
{
    struct Case
    {
        std::string range;
        bool inRange;
    };
    // The data version is 2.5.
    const Case cases[] = {
        {R"("minVersion":"1.0","maxVersion":"3.0")", true},
        {R"("minVersion":"2.5")", true},
        {R"("maxVersion":"2.5")", true},
        {R"("minVersion":"2.6")", false},
        {R"("minVersion":"1.0","maxVersion":"2.4")", false},
        {R"("minVersion":"x","maxVersion":"3.0")", true},
        {"", false},
        {R"("minVersion":"0.0","maxVersion":"x")", false},
    };
    // Both bounds are inclusive, and one missing bound leaves that side open. An unreadable
    // minimum does not shut out a file whose maximum fits. A file with neither bound is out of
    // range, and so is one with minimum 0.0 and an unreadable maximum.
    for (const Case& c : cases)
    {
        // This file has no entries and would be refused as a table, but the range check looks at
        // the bounds alone.
        const std::string file = "{\"id\":\"v\"" + (c.range.empty() ? "" : "," + c.range) + "}";
        EXPECT_EQ(RewardManager::IsDownloadInVersionRange(String::New(file)), c.inRange) << c.range;
        RewardManager::tables->Clear();
        const std::string table = TableFile("v", {1}, c.range.empty() ? R"("x":1)" : c.range);
        // The return value is tested just for files out of range, which must count as handled. For
        // the others the next line decides, by looking for the stored table.
        EXPECT_TRUE(RewardManager::OnTableDownloaded(Args({"a", "b", table})) || c.inRange) << c.range;
        EXPECT_EQ(RewardManager::tables->ContainsKey(ZSTR("v")), c.inRange) << c.range;
    }
    // A JSON list has no members to read bounds from, so it is out of range.
    EXPECT_FALSE(RewardManager::IsDownloadInVersionRange(ZSTR("[]")));
    // Without a data version nothing is in range.
    GameDataManager::instance = nullptr;
    EXPECT_FALSE(RewardManager::IsDownloadInVersionRange(ZSTR(R"({"minVersion":"1.0"})")));
}

TEST_F(RewardTableTest, TierRulesPickTheFirstRuleAtOrAboveTheTierAndElseTheLast)
{
    const std::string rules =
        R"({"minVersion":"1.0","entries":[{"rank":1,"table":"t1"},{"rank":3,"table":"t3"},"skip",{"rank":5,"table":"t5"}]})";
    ASSERT_TRUE(RewardManager::OnTierRulesDownloaded(Args({"a", "b", rules})));
    // The text "skip" is no rule object and is dropped, which leaves the ranks 1, 3 and 5 in file
    // order.
    ASSERT_EQ(RewardManager::tierRules->get_Count(), 3);
    struct Case
    {
        int32_t listSize;
        int32_t tier;
        const char* table;
    };
    // Completed missions make the tier: 0 give tier 1, 4 give 2, 9 give 4 and 27 give 7. Tier 2
    // has no rule of its own and takes rank 3, tier 4 takes rank 5, and tier 7 is above every rank
    // and takes the last rule.
    for (const Case c : {Case{0, 1, "t1"}, Case{4, 2, "t3"}, Case{9, 4, "t5"}, Case{27, 7, "t5"}})
    {
        auto* missions = zelkor::New<System::Collections::Generic::List<int32_t>>();
        for (int32_t i = 0; i < c.listSize; ++i)
            missions->Add(i);
        GameDataManager::localProfile->completedMissionIds = missions;
        EXPECT_EQ(GameDataManager::localProfile->GetTierFromCount(), c.tier);
        EXPECT_EQ(RewardManager::GetTableIdForProfileTier()->ToUtf8(), c.table) << c.tier;
    }
    // A rule without a table names the default table.
    ASSERT_TRUE(
        RewardManager::OnTierRulesDownloaded(Args({"a", "b", R"({"minVersion":"1.0","entries":[{"rank":2}]})"})));
    // The profile still has its 27 missions and tier 7, so the single rule of rank 2 answers as
    // the last one.
    EXPECT_EQ(RewardManager::GetTableIdForProfileTier(), RewardManager::DefaultTableId());
    EXPECT_TRUE(String::Equals(RewardManager::tierRules->get_Item(0)->tableId, RewardManager::DefaultTableId()));

    // Two strings instead of three: no rules at all, and the default table.
    EXPECT_FALSE(RewardManager::OnTierRulesDownloaded(Args({"a", rules})));
    // Unlike a table download, which keeps the stored table, a malformed rules answer empties the
    // rules that were there.
    EXPECT_EQ(RewardManager::tierRules->get_Count(), 0);
    EXPECT_TRUE(String::Equals(RewardManager::GetTableIdForProfileTier(), RewardManager::DefaultTableId()));
    // Out of range, or without the list: handled, no rules.
    EXPECT_TRUE(RewardManager::OnTierRulesDownloaded(Args({"a", "b", R"({"minVersion":"9.0","entries":[{}]})"})));
    EXPECT_EQ(RewardManager::tierRules->get_Count(), 0);
    EXPECT_TRUE(RewardManager::OnTierRulesDownloaded(Args({"a", "b", R"({"minVersion":"1.0"})"})));
}

TEST_F(RewardTableTest, ARollFallsBackOnceAndEndsWhenTheFallbackFailsToo)
{
    // Nothing stored: the default table is missing as well. The roll ends
    // with no entry instead of asking for the default table again and again.
    EXPECT_EQ(RewardManager::RollTable(ZSTR("missing")), nullptr);
    // Asking for the default table by its own id must end as well, since its fallback would be
    // itself.
    EXPECT_EQ(RewardManager::RollTable(RewardManager::DefaultTableId()), nullptr);

    // The default table answers for a missing one.
    RewardTable* fallback = Table(TableFile(RewardManager::DefaultTableId()->ToUtf8(), {2}));
    RewardManager::tables->Set(fallback->id, fallback);
    // No draw is scripted, so r is 0 and picks the first entry.
    EXPECT_EQ(RewardManager::RollTable(ZSTR("missing")), fallback->entries->get_Item(0));

    // A table that cannot be rolled, or whose weights are all 0, goes to the
    // spare table, once.
    auto* broken = zelkor::New<RewardTable>(nullptr, nullptr, nullptr);
    // Stored directly, past the validation of a download, to get a table without content into the
    // store.
    RewardManager::tables->Set(ZSTR("broken"), broken);
    RewardTable* weightless = Table(TableFile("weightless", {0, 0}));
    RewardManager::tables->Set(weightless->id, weightless);
    // The default table is stored by now and would answer, yet the roll gives null: a table that
    // exists but cannot be rolled turns to the spare table, never to the default one.
    EXPECT_EQ(RewardManager::RollTable(ZSTR("broken")), nullptr);
    EXPECT_EQ(RewardManager::RollTable(ZSTR("weightless")), nullptr);
    // The weights {0, 5} make the picked entry the second one even at r = 0.
    RewardTable* spare = Table(TableFile(RewardManager::SpareTableId()->ToUtf8(), {0, 5}));
    RewardManager::tables->Set(spare->id, spare);
    EXPECT_EQ(RewardManager::RollTable(ZSTR("broken")), spare->entries->get_Item(1));
    EXPECT_EQ(RewardManager::RollTable(ZSTR("weightless")), spare->entries->get_Item(1));
    // A spare table that is itself weightless ends the roll too.
    RewardManager::tables->Set(RewardManager::SpareTableId(), weightless);
    EXPECT_EQ(RewardManager::RollTable(ZSTR("broken")), nullptr);
}

TEST_F(RewardTableTest, ExpandingReplacesTableRewardsByTheRolledOnes)
{
    RewardTable* table = Table(TableFile("box", {1}));
    RewardManager::tables->Set(table->id, table);
    auto* definitions = RewardManager::DefinitionList::New();
    definitions->Add(zelkor::New<RewardDefinition>(RewardKind::Premium, 3));
    auto* roll = zelkor::New<RewardDefinition>(RewardKind::RollTable, 0);
    // For a RollTable reward text1 names the table to roll.
    roll->text1 = ZSTR("box");
    definitions->Add(roll);
    auto* lost = zelkor::New<RewardDefinition>(RewardKind::RollTable, 0);
    lost->text1 = ZSTR("nowhere");
    definitions->Add(lost);
    definitions->Add(zelkor::New<RewardDefinition>(RewardKind::Coins, 4));
    auto* out = RewardManager::DefinitionList::New();
    // The order of the input is kept: Premium 3, then the reward rolled from "box", then Coins 4.
    // The RollTable definitions themselves do not reach the output.
    RewardManager::ExpandRewards(definitions, out);
    // The lost table rolls nothing: neither it nor a default table exists.
    ASSERT_EQ(out->get_Count(), 3);
    EXPECT_EQ(out->get_Item(0)->amount, 3);
    // Compared by pointer: the output holds the table's own reward object, so changing it would
    // change the stored table.
    EXPECT_EQ(out->get_Item(1), table->entries->get_Item(0)->rewards->get_Item(0));
    EXPECT_EQ(out->get_Item(2)->amount, 4);
}

} // namespace
