// Part and pack records read from downloaded dictionaries and written back,
// the pack's shared draw filter, and the ownership weight curve.
#include "Game/Content/Packs/PackDefinitions.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace
{

using Dravik::Json;
using Dravik::JsonDict;
using Dravik::JsonObject;
using Quenmoor::PackDefinition;
using Quenmoor::PartDefinition;
using Quenmoor::WeightCurve;
using Quenmoor::WeightPoint;
using System::String;

// The records are built straight from parsed text and hand-made part lists, without a catalogue
// component. The two helpers make the two inputs of a pack's constructor.
class PackDefinitionTest : public gameworld::GameTest
{
protected:
    static JsonObject* Parse(const std::string& text) { return Json::DeserializeDictionary(String::New(text)); }
    // Each pair is a part id and its draw filter. The other fields keep the defaults of a new
    // part, so packId is -1 until a pack collects the part.
    static PackDefinition::PartList* Parts(const std::vector<std::pair<int32_t, int32_t>>& idsAndFilters)
    {
        auto* parts = PackDefinition::PartList::New();
        for (auto [id, filter] : idsAndFilters)
        {
            auto* part = zelkor::New<PartDefinition>();
            part->partId = id;
            part->drawFilter = filter;
            parts->Add(part);
        }
        return parts;
    }
};

TEST_F(PackDefinitionTest, APartReadWithoutWeightKeysWeighsNothingWhileANewPartWeighsAHundred)
{
    auto* fresh = zelkor::New<PartDefinition>();
    EXPECT_EQ(fresh->partId, -1);
    EXPECT_EQ(fresh->weight, 100);
    EXPECT_EQ(fresh->featuredWeight, 100);
    EXPECT_FALSE(fresh->IsGrantable());

    auto* read = zelkor::New<PartDefinition>(Parse(R"({"entryId": 7, "itemKind": 2, "itemAmount": 3})"));
    EXPECT_EQ(read->partId, 7);
    // A missing weight reads as 0 and not as the 100 of a new part, so a downloaded part has to
    // state its weight to be drawn. A missing draw filter still reads as -1.
    EXPECT_EQ(read->weight, 0);
    EXPECT_EQ(read->featuredWeight, 0);
    EXPECT_EQ(read->drawFilter, -1);
    EXPECT_EQ(read->name, nullptr);
    EXPECT_TRUE(read->IsGrantable());

    // Written back in full and read again to the same values.
    read->weight = 40;
    JsonObject* written = read->ToDictionary();
    EXPECT_EQ(written->get_Count(), 9);
    auto* again = zelkor::New<PartDefinition>(written);
    EXPECT_EQ(again->weight, 40);
    EXPECT_EQ(again->itemAmount, 3);
    EXPECT_EQ(again->name, nullptr);
    // A grant needs both a kind and an amount: the first text has only the amount and the second
    // only the kind.
    for (const char* grant : {R"({"itemKind": 0, "itemAmount": 5})", R"({"itemKind": 4, "itemAmount": 0})"})
        EXPECT_FALSE(zelkor::New<PartDefinition>(Parse(grant))->IsGrantable()) << grant;
}

TEST_F(PackDefinitionTest, APackWithoutPartIdsHasNoListsAndWritesAnEmptyArray)
{
    // The key is missing, its array is empty, or its value is a string. All three give null lists,
    // so code that uses a pack must not expect empty ones.
    for (const char* text : {R"({"entryId": 3})", R"({"entryId": 3, "partIds": []})", R"({"partIds": "1,2"})"})
    {
        SCOPED_TRACE(text);
        auto* pack = zelkor::New<PackDefinition>(Parse(text), Parts({{1, 2}}));
        EXPECT_EQ(pack->partIds, nullptr);
        EXPECT_EQ(pack->parts, nullptr);
        EXPECT_EQ(pack->packDrawFilter, -1);
        // A null list is written as an empty array, which reads back as null, so a round trip
        // keeps the state.
        Dravik::JsonList* ids = JsonDict::GetList(pack->ToDictionary(), ZSTR("partIds"));
        ASSERT_NE(ids, nullptr);
        EXPECT_EQ(ids->get_Count(), 0);
    }
}

TEST_F(PackDefinitionTest, APackCollectsItsPartsAndKeepsTheDrawFilterTheyAllShare)
{
    struct Case
    {
        int32_t filterA;
        int32_t filterB;
        int32_t expected;
    };
    // The filter is kept only if both parts agree: 2 and 2 give 2, while 2 and 3 give -1 in either
    // order.
    for (Case c : {Case{2, 2, 2}, Case{2, 3, -1}, Case{-1, -1, -1}, Case{3, 2, -1}})
    {
        SCOPED_TRACE(testing::Message() << c.filterA << " and " << c.filterB);
        // Part 12 is in the list but not in the pack's partIds, so its filter 9 must not spoil the
        // shared one.
        PackDefinition::PartList* all = Parts({{10, c.filterA}, {11, c.filterB}, {12, 9}});
        auto* pack = zelkor::New<PackDefinition>(Parse(R"({"entryId": 4, "partIds": [11, 99, 10]})"), all);
        ASSERT_NE(pack->parts, nullptr);
        ASSERT_EQ(pack->parts->get_Count(), 2); // 99 names no part
        EXPECT_EQ((*pack->parts)[0]->partId, 11);
        EXPECT_EQ((*pack->parts)[1]->partId, 10);
        // Collecting writes the pack's id 4 into the part objects of the caller's list. Part 12
        // was not collected and keeps -1.
        EXPECT_EQ((*all)[0]->packId, 4);
        EXPECT_EQ((*all)[2]->packId, -1);
        EXPECT_EQ(pack->GetDrawFilter(), c.expected);
        // The ids keep the unknown 99, so partIds can be longer than parts and the two must not be
        // walked by one index.
        EXPECT_EQ(pack->partIds->get_Count(), 3);
    }
    // Without the part list the ids stay and there are no parts.
    auto* bare = zelkor::New<PackDefinition>(Parse(R"({"partIds": [1, 2]})"), nullptr);
    ASSERT_NE(bare->partIds, nullptr);
    EXPECT_EQ(bare->partIds->get_Count(), 2);
    EXPECT_EQ(bare->parts, nullptr);
}

TEST_F(PackDefinitionTest, APackTakesItsTitleFromNameBeforeAltTitleAndReadsItsDefaults)
{
    auto* pack = zelkor::New<PackDefinition>(
        Parse(R"({"bundleNameKey": "Forest", "name": "Deep Forest", "altTitle": "Old", "featured": true})"), nullptr);
    // The record's name comes from bundleNameKey, while the "name" key goes to the display title.
    EXPECT_EQ(pack->name->ToUtf8(), "Forest");
    EXPECT_EQ(pack->displayTitle->ToUtf8(), "Deep Forest");
    EXPECT_EQ(static_cast<int32_t>(pack->kind), 19);
    EXPECT_FALSE(pack->drawable);
    EXPECT_TRUE(pack->featured);
    EXPECT_EQ(pack->placementSetId, 0);
    JsonObject* written = pack->ToDictionary();
    // The title is written under altTitle and no name key is written. Reading it back works
    // through the fallback, as with the pack below that has only altTitle.
    EXPECT_EQ(JsonDict::GetString(written, ZSTR("altTitle"))->ToUtf8(), "Deep Forest");
    EXPECT_FALSE(written->ContainsKey(ZSTR("name")));
    auto* onlyAlt = zelkor::New<PackDefinition>(Parse(R"({"altTitle": "Old"})"), nullptr);
    EXPECT_EQ(onlyAlt->displayTitle->ToUtf8(), "Old");

    // A new pack and one read from text differ where keys are missing: drawable is true against
    // false, placementSetId is -1 against 0, and kind is 0 against 19.
    auto* fresh = zelkor::New<PackDefinition>();
    EXPECT_TRUE(fresh->drawable);
    EXPECT_EQ(fresh->placementSetId, -1);
    EXPECT_EQ(static_cast<int32_t>(fresh->kind), 0);
}

TEST_F(PackDefinitionTest, TheWeightCurveStepsToTheFirstKeyAtOrAboveTheArgument)
{
    auto* curve = zelkor::New<WeightCurve>();
    EXPECT_FLOAT_EQ(curve->Evaluate(3), 100.0f);
    curve->points->Add(zelkor::New<WeightPoint>(0, 100.0f));
    curve->points->Add(zelkor::New<WeightPoint>(1, 1.0f));
    curve->points->Add(zelkor::New<WeightPoint>(2, 0.01f));
    // A key past the last point, such as 5, keeps the last value 0.01. A key below the first, such
    // as -3, takes the first value 100.
    const std::pair<int32_t, float> cases[] = {{0, 100.0f}, {1, 1.0f}, {2, 0.01f}, {5, 0.01f}, {-3, 100.0f}};
    for (auto [key, expected] : cases)
        EXPECT_FLOAT_EQ(curve->Evaluate(key), expected) << key;
}

} // namespace
