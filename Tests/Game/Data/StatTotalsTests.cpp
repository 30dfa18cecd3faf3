// The profile's stat totals: the combination rule (sums that saturate,
// bests as maxima), keyed amounts and their totals, recomputation, the JSON
// form with its legacy imports, and the merge of two saves.
#include "Game/Data/Catalogue/CatalogDataItem.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Tests/Game/Support/GameWorld.h"

#include <climits>

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::StatTotals;
using Quenmoor::StatVector;
using Quenmoor::StatVectorMap;
using System::String;

class StatTotalsTest : public gameworld::GameTest
{
protected:
    static JsonObject* Parsed(const std::string& text) { return Json::DeserializeDictionary(String::New(text)); }
    static std::string Text(JsonObject* dictionary) { return Json::Serialize(dictionary, false)->ToUtf8(); }
    static Quenmoor::OwnedItem* OwnedRecord(int32_t itemId)
    {
        auto* record = zelkor::New<Quenmoor::OwnedItem>();
        record->itemId = itemId;
        return record;
    }
    // A vector form holding the given stats (index, value) in index order.
    static std::string VectorText(std::initializer_list<std::pair<int, int>> stats)
    {
        std::string text = "{\"" + StatVector::VectorKey()->ToUtf8() + "\":{";
        bool first = true;
        for (auto [index, value] : stats)
        {
            text +=
                (first ? "\"" : ",\"") + (*StatVector::GetStatNames())[index]->ToUtf8() + "\":" + std::to_string(value);
            first = false;
        }
        return text + "}}";
    }
    static StatVector* Vector(std::initializer_list<std::pair<int, int>> stats)
    {
        auto* vector = zelkor::New<StatVector>();
        for (auto [index, value] : stats)
            vector->Set(index, value);
        return vector;
    }
    static void AddCatalogueEntries(std::initializer_list<int32_t> ids)
    {
        for (int32_t id : ids)
        {
            auto* item = zelkor::New<Quenmoor::CatalogDataItem>();
            item->id = id;
            item->name = String::New("content.e" + std::to_string(id));
            Quenmoor::GameRegistry::contentCatalog->entries->Add(zelkor::New<Quenmoor::ContentCatalogEntry>(item, 0));
        }
    }
};

TEST_F(StatTotalsTest, CountersAddAndSaturateWhileBestsKeepTheLarger)
{
    struct Case
    {
        int32_t stat;
        int32_t held;
        int32_t amount;
        int32_t expected;
    };
    const Case cases[] = {
        {12, 7, 5, 7},
        {12, 7, 9, 9},
        {3, 7, 5, 12},
        {17, -1, 0, 0},
        {11, 7, -9, -2},
        // A counter at its limit stays there rather than wrapping negative.
        {6, INT32_MAX, 1, INT32_MAX},
        {6, INT32_MAX - 1, INT32_MAX, INT32_MAX},
        {5, INT32_MIN, -1, INT32_MIN},
    };
    for (const Case& c : cases)
    {
        auto* vector = zelkor::New<StatVector>();
        vector->Set(c.stat, c.held);
        vector->Add(c.stat, c.amount);
        EXPECT_EQ(vector->Get(c.stat), c.expected) << c.stat << " " << c.held << " " << c.amount;
    }
    auto* vector = Vector({{0, 7}});
    vector->Add(18, 5);
    vector->Set(18, 5);
    EXPECT_EQ(vector->Get(18), 0);
    EXPECT_TRUE(vector->Equals(Vector({{0, 7}})));
    EXPECT_FALSE(vector->IsEmpty());
    EXPECT_TRUE(Vector({{4, -3}})->IsEmpty());
    EXPECT_EQ(StatVector::IndexOfName((*StatVector::GetStatNames())[13]), 13);
    EXPECT_EQ(StatVector::IndexOfName(ZSTR("nothing")), -1);
}

TEST_F(StatTotalsTest, TotalsRecomputeOnlyWhileAllAreZero)
{
    auto* stats = zelkor::New<StatTotals>();
    EXPECT_EQ(stats->GetTotal(3), 0);
    stats->AddKeyed(4, 2, 3, 1, false);
    EXPECT_EQ(stats->GetTotal(3), 1);
    // Behind the totals' back: a read that recomputed would see 6.
    StatVectorMap* map = nullptr;
    ASSERT_TRUE(stats->TryGetMap(4, map));
    map->Add(2, 3, 5);
    EXPECT_EQ(stats->GetTotal(3), 1);
    EXPECT_EQ(stats->Recompute()->Get(3), 6);
    EXPECT_EQ(stats->GetTotal(18), 0);
}

TEST_F(StatTotalsTest, AKeyedAmountForANewItemCreatesItsMapAndRaisesTheTotal)
{
    auto* stats = zelkor::New<StatTotals>();
    stats->AddKeyed(9, 3, 6, 50, false);
    EXPECT_EQ(stats->GetTotal(6, true), 50);
    EXPECT_EQ(stats->GetValue(9, 3, 6), 50);
    // A new item raises the totals even when told to skip them; a known one
    // does not.
    stats->AddKeyed(10, 0, 6, 5, true);
    EXPECT_EQ(stats->GetTotal(6, true), 55);
    stats->AddKeyed(10, 1, 6, 5, true);
    EXPECT_EQ(stats->GetTotal(6, true), 55);
    EXPECT_EQ(stats->GetKeyedTotal(10, 6), 10);
    // The resurrection count goes the same way.
    stats->CountEvent(10, 1, 4, 1, false);
    EXPECT_EQ(stats->GetVector(10, 1)->Get(4), 1);
    // Unkeyed amounts go to the base vector.
    stats->AddStat(5, 30, -1);
    EXPECT_EQ(stats->GetBaseVector()->Get(5), 30);
    stats->AddStat(5, 30, 2);
    EXPECT_EQ(stats->GetValue(2, 0, 5), 30);

    auto* target = zelkor::New<StatVector>();
    stats->SumForEntry(1, target);
    EXPECT_EQ(target->Get(6), 5);
    EXPECT_EQ(target->Get(4), 1);
}

TEST_F(StatTotalsTest, RecomputeSumsCountersTakesBestsAndUsesTheBaseOnlyWhenItHoldsAnything)
{
    auto* stats = zelkor::New<StatTotals>();
    stats->AddKeyed(1, 0, 3, 2, true);
    stats->AddKeyed(1, 1, 3, 3, true);
    stats->AddKeyed(2, 0, 3, 4, true);
    stats->AddKeyed(1, 0, 12, 70, true);
    stats->AddKeyed(2, 5, 12, 90, true);
    stats->AddKeyed(2, 5, 13, -8, true);
    stats->GetBaseVector()->Set(7, 0);
    StatVector* totals = stats->Recompute();
    EXPECT_EQ(totals->Get(3), 9);
    EXPECT_EQ(totals->Get(12), 90);
    // Bests start from 0.
    EXPECT_EQ(totals->Get(13), 0);
    EXPECT_EQ(stats->GetKeyedTotal(1, 3), 5);
    EXPECT_EQ(stats->GetKeyedTotal(1, 12), 70);
    EXPECT_EQ(stats->GetKeyedTotal(3, 12), 0);

    // A base vector with only a negative value counts as empty.
    stats->GetBaseVector()->Set(3, -100);
    EXPECT_EQ(stats->Recompute()->Get(3), 9);
    stats->GetBaseVector()->Set(8, 1);
    stats->GetBaseVector()->Set(12, 95);
    totals = stats->Recompute();
    EXPECT_EQ(totals->Get(3), -91);
    EXPECT_EQ(totals->Get(8), 1);
    EXPECT_EQ(totals->Get(12), 95);
}

TEST_F(StatTotalsTest, AVectorReadsOnlyTheLeadingRunOfStatsInIndexOrder)
{
    auto* vector = Vector({{3, 99}});
    // Stat 0, stat 1, then stat 3 where stat 2 belongs: reading stops taking
    // values; stat 3 keeps its old value.
    vector->FromDictionary(Parsed(VectorText({{0, 4}, {1, 5}, {3, 6}, {2, 7}})));
    EXPECT_EQ(vector->Get(0), 4);
    EXPECT_EQ(vector->Get(1), 5);
    EXPECT_EQ(vector->Get(2), 7);
    EXPECT_EQ(vector->Get(3), 99);

    // Null reads 0, a non-number 0 with an error; a vector key of another
    // kind is an error and changes nothing.
    auto* odd = Vector({{0, 1}, {1, 1}});
    const std::string names = "\"" + (*StatVector::GetStatNames())[0]->ToUtf8() + "\":null,\"" +
                              (*StatVector::GetStatNames())[1]->ToUtf8() + "\":\"x\"";
    LogLines();
    odd->FromDictionary(Parsed("{\"" + StatVector::VectorKey()->ToUtf8() + "\":{" + names + "}}"));
    EXPECT_EQ(odd->Get(0), 0);
    EXPECT_EQ(odd->Get(1), 0);
    EXPECT_EQ(ErrorLines().size(), 1u);
    odd->Set(0, 3);
    odd->FromDictionary(Parsed("{\"" + StatVector::VectorKey()->ToUtf8() + "\":5}"));
    EXPECT_EQ(odd->Get(0), 3);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(StatTotalsTest, SavesAlwaysCarryTheCurrentVersionAndReadBackEqual)
{
    auto* stats = zelkor::New<StatTotals>();
    stats->AddKeyed(2, 0, 5, 300, false);
    stats->AddKeyed(2, 7, 16, 45, false);
    stats->AddKeyed(-3, 1, 0, 2, false);
    stats->GetBaseVector()->Set(9, 4);
    const std::string saved = Text(stats->ToDictionary());

    auto* back = zelkor::New<StatTotals>();
    back->FromDictionary(Parsed(saved));
    EXPECT_EQ(Text(back->ToDictionary()), saved);
    EXPECT_EQ(back->GetTotal(5, true), 300);
    EXPECT_EQ(back->GetTotal(9, true), 4);

    // An old save read does not change the version written.
    auto* old = zelkor::New<StatTotals>();
    old->FromDictionary(Parsed("{\"" + StatTotals::VersionKey()->ToUtf8() + "\":0}"));
    EXPECT_EQ(old->version, 1);
    EXPECT_NE(Text(old->ToDictionary()).find("\"" + StatTotals::VersionKey()->ToUtf8() + "\":1"), std::string::npos);
}

TEST_F(StatTotalsTest, OldSavesImportTheirLegacyAndFirstFormatValuesIntoTheBase)
{
    const std::string version = "\"" + StatTotals::VersionKey()->ToUtf8() + "\"";
    const std::string keyed = "\"" + StatTotals::KeyedKey()->ToUtf8() +
                              "\":{\"0\":{\"0\":" + VectorText({{0, 0}, {1, 0}, {2, 0}, {3, 2}, {4, 0}, {5, 100}}) +
                              "},\"8\":{\"0\":" + VectorText({{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 40}}) +
                              "},\"9\":{\"0\":" + VectorText({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 7}}) + "}}";
    // The legacy totals: 10 runs, 120 distance.
    const std::string legacy = "\"" + StatTotals::LegacyKey()->ToUtf8() +
                               "\":" + VectorText({{0, 0}, {1, 0}, {2, 0}, {3, 10}, {4, 0}, {5, 120}});

    struct Case
    {
        std::string versionPart;
        int32_t baseRuns;
        int32_t baseDistance;
    };
    const Case cases[] = {
        // No version: legacy minus the keyed totals, distance clamped at 0
        // (120 - 147).
        {"", 7, 0},
        // Version 0: the same, plus the distance of items 0 to 7 and 9 at
        // entry 0 (100 + 7; item 8 does not count).
        {version + ":0,", 7, 107},
        // Version 1: neither.
        {version + ":1,", 0, 0},
    };
    for (const Case& c : cases)
    {
        auto* stats = zelkor::New<StatTotals>();
        stats->FromDictionary(Parsed("{" + c.versionPart + keyed + "," + legacy + "}"));
        EXPECT_EQ(stats->GetBaseVector()->Get(3), c.baseRuns) << c.versionPart;
        EXPECT_EQ(stats->GetBaseVector()->Get(5), c.baseDistance) << c.versionPart;
        EXPECT_EQ(stats->GetTotal(3, true), 3 + c.baseRuns) << c.versionPart;
    }

    // A base vector in the save wins over the legacy import for its stats.
    auto* both = zelkor::New<StatTotals>();
    both->FromDictionary(Parsed("{" + legacy + ",\"" + StatTotals::BaseKey()->ToUtf8() +
                                "\":" + VectorText({{0, 0}, {1, 0}, {2, 0}, {3, 1}}) + "}"));
    EXPECT_EQ(both->GetBaseVector()->Get(3), 1);
    EXPECT_EQ(both->GetBaseVector()->Get(5), 120);
}

TEST_F(StatTotalsTest, MalformedPartsOfASaveAreLoggedAndSkipped)
{
    const std::string keyed = "\"" + StatTotals::KeyedKey()->ToUtf8() + "\"";
    auto* stats = zelkor::New<StatTotals>();
    LogLines();
    stats->FromDictionary(Parsed("{" + keyed + ":{\"1\":{\"4\":5,\"x\":" + VectorText({{0, 1}}) +
                                 ",\"5\":" + VectorText({{0, 2}}) + "},\"a1\":{},\"2\":7,\"3\":{}}}"));
    // Item 1: entry 4 is no object and keeps a zeroed vector; entry "x" is
    // no id. Item "a1" is no id, item 2 no map.
    EXPECT_NE(stats->GetVector(1, 4), nullptr);
    EXPECT_TRUE(stats->GetVector(1, 4)->IsEmpty());
    EXPECT_EQ(stats->GetValue(1, 5, 0), 2);
    StatVectorMap* map = nullptr;
    EXPECT_FALSE(stats->TryGetMap(2, map));
    EXPECT_TRUE(stats->TryGetMap(3, map));
    EXPECT_EQ(ErrorLines().size(), 4u);
    EXPECT_EQ(stats->GetTotal(0, true), 2);

    auto* wrong = zelkor::New<StatTotals>();
    wrong->FromDictionary(Parsed("{" + keyed + ":[],\"" + StatTotals::BaseKey()->ToUtf8() + "\":3}"));
    EXPECT_EQ(ErrorLines().size(), 2u);
    EXPECT_EQ(wrong->entries->get_Count(), 0);
}

TEST_F(StatTotalsTest, MergingWithAnIdenticalCopyChangesNothing)
{
    AddCatalogueEntries({0, 105, 3});
    auto* mine = zelkor::New<StatTotals>();
    mine->AddKeyed(1, 105, 3, 4, false);
    mine->AddKeyed(1, 3, 12, 80, false);
    mine->AddKeyed(2, 0, 6, 9, false);
    mine->GetBaseVector()->Set(5, 11);
    const std::string saved = Text(mine->ToDictionary());
    auto* copy = zelkor::New<StatTotals>();
    copy->FromDictionary(Parsed(saved));

    auto* owned = System::Collections::Generic::List<Quenmoor::OwnedItem*>::New();
    for (int32_t item : {1, 2})
        owned->Add(OwnedRecord(item));
    mine->Merge(copy, owned);
    EXPECT_EQ(Text(mine->ToDictionary()), saved);
}

TEST_F(StatTotalsTest, AMergeTakesMaximaForOwnedItemsAndCatalogueEntriesOnly)
{
    AddCatalogueEntries({105, 3});
    auto* mine = zelkor::New<StatTotals>();
    mine->AddKeyed(1, 105, 3, 4, false);
    auto* theirs = zelkor::New<StatTotals>();
    theirs->AddKeyed(1, 105, 3, 6, false);
    theirs->AddKeyed(1, 3, 3, 2, false);
    theirs->AddKeyed(1, 77, 3, 50, false); // no catalogue entry 77
    theirs->AddKeyed(5, 3, 3, 8, false);   // owned, not in mine
    theirs->AddKeyed(6, 3, 3, 9, false);   // not owned
    theirs->GetBaseVector()->Set(2, 3);

    auto* owned = System::Collections::Generic::List<Quenmoor::OwnedItem*>::New();
    owned->Add(nullptr);
    for (int32_t item : {1, 5, 4})
        owned->Add(OwnedRecord(item));
    mine->Merge(theirs, owned);
    EXPECT_EQ(mine->GetValue(1, 105, 3), 6);
    EXPECT_EQ(mine->GetValue(1, 3, 3), 2);
    EXPECT_EQ(mine->GetVector(1, 77), nullptr);
    EXPECT_EQ(mine->GetValue(5, 3, 3), 8);
    StatVectorMap* map = nullptr;
    EXPECT_FALSE(mine->TryGetMap(6, map));
    // Every owned item has a map afterwards, possibly empty.
    ASSERT_TRUE(mine->TryGetMap(4, map));
    EXPECT_EQ(map->entries->get_Count(), 0);
    EXPECT_EQ(mine->GetBaseVector()->Get(2), 3);
    EXPECT_EQ(mine->Recompute()->Get(3), 16);
}

} // namespace
