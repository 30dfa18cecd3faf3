// Piece keys, variants and definitions: key identity and JSON, the weighted
// variant choice that never repeats the last one, preparation and the shape
// predicates.
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"

#include "Game/Data/Random/RandomUtil.h"
#include "Game/Services/Core/Json.h"
#include "Game/Track/PropSpawners.h"
#include "Tests/Game/Support/GameWorld.h"

#include <array>
#include <tuple>

namespace
{

using Dravik::Json;
using Quenmoor::PieceDefinition;
using Quenmoor::PieceKey;
using Quenmoor::PieceVariant;
using System::String;

class PieceDefinitionTest : public gameworld::GameTest
{
protected:
    // The last constructor argument is the preload count. Without a prefab the variant stands for
    // broken data, which Prepare reports and drops.
    PieceVariant* Variant(const char* name, int32_t weight, bool withPrefab = true)
    {
        auto* variant = zelkor::New<PieceVariant>(String::New(name), weight, 0, true, 1);
        if (withPrefab)
            variant->Prefab = fakehierarchy::Make(name);
        return variant;
    }
    // Returns the definition unprepared: TotalWeight and the even shares of unweighted variants
    // come from Prepare, which each test calls when it needs them.
    PieceDefinition* Definition(std::initializer_list<PieceVariant*> variants)
    {
        auto* definition = zelkor::New<PieceDefinition>();
        for (PieceVariant* variant : variants)
            definition->Variants->Add(variant);
        return definition;
    }
};

TEST_F(PieceDefinitionTest, AKeyIsThreeIdsComparedTogether)
{
    PieceKey* none = PieceKey::New();
    EXPECT_EQ(none->RegionId, -1);
    EXPECT_EQ(none->ZoneId, -1);
    EXPECT_EQ(none->PieceId, -1);
    // A key is valid when none of its ids is negative. Zero is a real id, as the (0, 0, 0) key
    // below shows, and a single -1 is enough to spoil the key.
    EXPECT_FALSE(none->IsValid());
    PieceKey* key = PieceKey::New(2, 3, 5);
    EXPECT_TRUE(key->IsValid());
    EXPECT_FALSE(PieceKey::New(0, 0, -1)->IsValid());
    EXPECT_TRUE(PieceKey::New(0, 0, 0)->IsValid());
    EXPECT_TRUE(key->Equals(PieceKey::New(2, 3, 5)));
    EXPECT_FALSE(key->Equals(PieceKey::New(2, 3, 6)));
    // SameZone leaves the piece id out, so 5 against 9 does not matter, while another zone id
    // does.
    EXPECT_TRUE(key->SameZone(PieceKey::New(2, 3, 9)));
    EXPECT_FALSE(key->SameZone(PieceKey::New(2, 4, 5)));
    EXPECT_TRUE(key->MatchesZone(2, 3));
    // 2 ^ 3 is 1 and 1 ^ 5 is 4. XOR ignores order, so the same ids in other places would give the
    // same hash; a lookup has to rely on Equals to tell such keys apart.
    EXPECT_EQ(key->GetHashCode(), 2 ^ 3 ^ 5);
    EXPECT_EQ(key->ToString()->ToUtf8(), "[2:3:5]");
    PieceKey* copy = PieceKey::CopyOf(key);
    EXPECT_NE(copy, key);
    EXPECT_TRUE(copy->Equals(key));
    // Copying no key gives no key, where reading a key from a null dictionary gives one filled
    // with -1.
    EXPECT_EQ(PieceKey::CopyOf(nullptr), nullptr);
}

TEST_F(PieceDefinitionTest, AKeyIsNeverEqualToAnotherClassOrNull)
{
    PieceKey* key = PieceKey::New(1, 1, 1);
    // Typed as the base class so that the comparison starts from an Object and has to find out the
    // class itself.
    System::Object* asObject = PieceKey::New(1, 1, 1);
    EXPECT_TRUE(key->Equals(asObject));
    // The string is exactly what this key's ToString gives, so a comparison by text would wrongly
    // succeed here.
    EXPECT_FALSE(key->Equals(static_cast<System::Object*>(ZSTR("[1:1:1]"))));
    EXPECT_FALSE(key->Equals(static_cast<System::Object*>(zelkor::New<Quenmoor::PieceBranch>())));
    EXPECT_FALSE(key->Equals(static_cast<System::Object*>(nullptr)));
}

TEST_F(PieceDefinitionTest, AKeyReadWithOnlyItsZoneHasNoRegionOrPiece)
{
    // The third row has all three keys, each of a wrong kind: a string, a fraction and a boolean.
    // Each reads as -1, the same as a missing key, so "1" is not parsed and 2.5 is not rounded.
    const std::pair<const char*, std::array<int32_t, 3>> cases[] = {
        {R"({"zone":4})", {-1, 4, -1}},
        {R"({"region":1,"zone":2,"piece":3})", {1, 2, 3}},
        {R"({"region":"1","zone":2.5,"piece":true})", {-1, -1, -1}},
        {R"({})", {-1, -1, -1}},
    };
    for (const auto& [text, ids] : cases)
    {
        PieceKey* key = PieceKey::FromJson(Json::DeserializeDictionary(String::New(text)));
        EXPECT_EQ(key->RegionId, ids[0]) << text;
        EXPECT_EQ(key->ZoneId, ids[1]) << text;
        EXPECT_EQ(key->PieceId, ids[2]) << text;
    }
    // The text is compared whole, so the order region, zone, piece is part of what is pinned.
    EXPECT_EQ(Json::Serialize(PieceKey::New(7, 8, 9)->ToJson(), false)->ToUtf8(), R"({"region":7,"zone":8,"piece":9})");
    EXPECT_TRUE(PieceKey::FromJson(nullptr)->Equals(PieceKey::New()));
}

TEST_F(PieceDefinitionTest, AVariantPreloadsAtLeastOne)
{
    // Each pair is the count given and the count kept: 0 and -4 are raised to 1, while 1 and 6
    // stay as they are.
    for (auto [given, kept] : {std::pair{0, 1}, {-4, 1}, {1, 1}, {6, 6}})
        EXPECT_EQ(zelkor::New<PieceVariant>(ZSTR("v"), 10, 2, false, given)->PreloadCount, kept) << given;
    EXPECT_EQ(zelkor::New<PieceVariant>()->PreloadCount, 1);
}

// When no variant has a weight, Prepare shares out 100 evenly, here 100 / 4 = 25 each, and does
// not treat it as an error.
TEST_F(PieceDefinitionTest, FourUnweightedVariantsGetAQuarterEach)
{
    PieceDefinition* definition = Definition({Variant("a", 0), Variant("b", 0), Variant("c", 0), Variant("d", 0)});
    definition->Prepare(nullptr);
    for (PieceVariant* variant : *definition->Variants)
        EXPECT_EQ(variant->Weight, 25);
    EXPECT_EQ(definition->TotalWeight, 100);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(PieceDefinitionTest, AVariantWithoutPrefabIsReportedAndDroppedAtPreparation)
{
    PieceDefinition* definition = Definition({Variant("a", 10), Variant("b", 20, false), Variant("c", 30)});
    definition->Name = ZSTR("Straight");
    // Counted before preparation, while the list still holds all three variants.
    EXPECT_EQ(definition->CountPrefabVariants(), 2);
    definition->Prepare(nullptr);
    ASSERT_EQ(definition->Variants->get_Count(), 2);
    // Dropping "b" moves "c" from index 2 to index 1, so an index taken before Prepare may point
    // to another variant afterwards.
    EXPECT_EQ((*definition->Variants)[1]->Name->ToUtf8(), "c");
    // 10 + 30; the dropped variant's 20 is not part of the total.
    EXPECT_EQ(definition->TotalWeight, 40);
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    // The index in the message is the position before the drop, which is where the variant stands
    // in the data.
    EXPECT_NE(errors[0].find("Variant 1 of Straight has no prefab"), std::string::npos);
    EXPECT_EQ(definition->FindVariant(ZSTR("c")), (*definition->Variants)[1]);
    EXPECT_EQ(definition->FindVariant(ZSTR("b")), nullptr);
}

// The obstacle flags are kept apart from whether they count. With ignoreObstacleGroup set, Prepare
// turns UsesObstacleGroup off and IsObstacle stops answering for ObstacleA, yet HasObstacleABC
// still sees the flag itself.
TEST_F(PieceDefinitionTest, TheZonesConfigurationDecidesWhetherObstacleGroupsCount)
{
    PieceDefinition* definition = Definition({Variant("a", 1)});
    definition->ObstacleA = true;
    EXPECT_TRUE(definition->IsObstacle());
    auto* config = zelkor::New<Quenmoor::PieceConfiguration>();
    config->ignoreObstacleGroup = true;
    definition->Prepare(config);
    EXPECT_FALSE(definition->UsesObstacleGroup);
    EXPECT_FALSE(definition->IsObstacle());
    EXPECT_FALSE(definition->IsGroupObstacle());
    EXPECT_TRUE(definition->HasObstacleABC());
    definition->Prepare(nullptr); // no configuration: unchanged
    EXPECT_FALSE(definition->UsesObstacleGroup);
}

TEST_F(PieceDefinitionTest, TheVariantUsedLastIsSkippedSoThirtySeventyAlwaysGivesTheSecond)
{
    PieceDefinition* definition = Definition({Variant("a", 30), Variant("b", 70)});
    definition->Prepare(nullptr);
    for (int32_t i = 0; i < 200; ++i)
    {
        // Put back to 0 in each round, since the pick itself moves it to 1 and the next pick would
        // then have to be the first variant. With "a" ruled out, "b" is all that is left, whatever
        // is drawn.
        definition->LastVariant = 0;
        EXPECT_EQ(definition->PickVariant(), (*definition->Variants)[1]);
    }
    // With two variants the picks alternate.
    for (int32_t i = 0; i < 20; ++i)
    {
        const int32_t before = definition->LastVariant;
        definition->PickVariant();
        EXPECT_NE(definition->LastVariant, before);
    }
}

// The same seed has to give the same picks, because placements of a seeded run depend on it. The
// sequence is recorded once and then replayed against a fresh generator.
TEST_F(PieceDefinitionTest, PicksFollowTheWeightsFromTheRegionsGenerator)
{
    PieceDefinition* definition = Definition({Variant("a", 10), Variant("b", 10), Variant("c", 80)});
    definition->Prepare(nullptr);
    Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(42);
    std::vector<int32_t> first;
    for (int32_t i = 0; i < 30; ++i)
    {
        definition->PickVariant();
        first.push_back(definition->LastVariant);
    }
    Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(42);
    // The last variant is part of the state as much as the generator is: left at the first round's
    // final pick, it would rule out a variant for the first draw and could shift the whole
    // sequence.
    definition->LastVariant = -1;
    int32_t heavy = 0;
    for (int32_t i = 0; i < 30; ++i)
    {
        definition->PickVariant();
        EXPECT_EQ(definition->LastVariant, first[static_cast<size_t>(i)]);
        heavy += definition->LastVariant == 2;
    }
    // The heavy variant can fill at most 15 of the 30 picks, so the bound of 10 leaves room for
    // the draws of this seed.
    EXPECT_GE(heavy, 10); // never twice in a row, so at most every other pick
}

TEST_F(PieceDefinitionTest, OneVariantIsAlwaysItAndNoneIsNullWithAnError)
{
    // Neither prepared, weighted nor given a prefab: a lone variant is picked all the same. It is
    // also the exception to the rule against repeats, as there is nothing else to choose.
    PieceDefinition* single = Definition({Variant("only", 0, false)});
    EXPECT_EQ(single->PickVariant(), (*single->Variants)[0]);
    EXPECT_EQ(single->LastVariant, 0);
    PieceDefinition* empty = Definition({});
    // Empties the captured log, so that the one error counted below belongs to the empty
    // definition's pick.
    LogLines();
    EXPECT_EQ(empty->PickVariant(), nullptr);
    EXPECT_EQ(ErrorLines().size(), 1u);
    // Negative weights from the data leave nothing to draw, without a failure.
    PieceDefinition* negative = Definition({Variant("a", -5), Variant("b", -7)});
    negative->Prepare(nullptr);
    // What is returned is left open; the point is that weights with no positive sum do not break
    // the draw.
    EXPECT_NO_THROW(negative->PickVariant());
}

// The flags are set one at a time and cleared before the next, so that each predicate is seen to
// answer for that flag and not for one left over from an earlier step.
TEST_F(PieceDefinitionTest, TheShapePredicatesReadTheirFlags)
{
    auto* definition = zelkor::New<PieceDefinition>();
    EXPECT_EQ(definition->Name->ToUtf8(), "Piece");
    EXPECT_EQ(definition->LayoutKind, 12);
    EXPECT_EQ(definition->Chance, 1.0f);
    EXPECT_TRUE(definition->Enabled);
    EXPECT_EQ(definition->RepeatMin, 1);
    EXPECT_EQ(definition->RepeatMax, 1);
    // -1 means nothing has been picked yet, so the first pick has no variant to avoid.
    EXPECT_EQ(definition->LastVariant, -1);
    EXPECT_FALSE(definition->IsNotPlain());
    EXPECT_FALSE(definition->IsObstacle());
    definition->TurnB = true;
    EXPECT_TRUE(definition->IsTurn());
    EXPECT_TRUE(definition->IsTurning());
    EXPECT_FALSE(definition->IsFork());
    EXPECT_TRUE(definition->IsNotPlain());
    definition->TurnB = false;
    definition->ForkB = true;
    EXPECT_TRUE(definition->IsFork());
    EXPECT_TRUE(definition->HasForkB());
    definition->ForkB = false;
    definition->MidSection = true;
    EXPECT_TRUE(definition->IsObstacle());
    definition->MidSection = false;
    definition->ObstacleCode = 1;
    // A nonzero code makes a group obstacle without any of the obstacle flags.
    EXPECT_TRUE(definition->IsGroupObstacle());
    definition->ObstacleCode = 0;
    definition->ObstacleC = true;
    // ObstacleC on its own does not make the piece an obstacle, although ObstacleA does.
    EXPECT_FALSE(definition->IsObstacle());
    // Each row is a category with the expected answers for category 1, category 3 and zone change.
    // Both 6 and 7 are zone changes, and neither counts as an obstacle category.
    for (auto [category, one, three, zoneChange] :
         {std::tuple{1, true, false, false}, {3, false, true, false}, {6, false, false, true}, {7, false, false, true}})
    {
        definition->Category = category;
        EXPECT_EQ(definition->ObstacleCategory1(), one);
        EXPECT_EQ(definition->ObstacleCategory3(), three);
        // ObstacleCode was set back to 0 above, so the category alone decides here.
        EXPECT_EQ(definition->ObstacleCategory1Or3OrCode(), one || three);
        EXPECT_EQ(definition->IsZoneChange(), zoneChange);
    }
    definition->Kind = 2;
    EXPECT_TRUE(definition->IsEndPiece());
    definition->VisibilityFlagA = true;
    EXPECT_TRUE(definition->HasVisibilityFlag());
    EXPECT_TRUE(definition->HasVisibilityFlagA());
}

TEST_F(PieceDefinitionTest, CopiedEntriesAndBranchesHaveKeysOfTheirOwn)
{
    auto* entry = zelkor::New<Quenmoor::PlacementEntry>();
    entry->Key = PieceKey::New(1, 2, 3);
    entry->SetCoinLane = true;
    entry->CoinLane = 2;
    auto* copy = zelkor::New<Quenmoor::PlacementEntry>(entry);
    // The copy owns a new key with the same ids. With a shared key, changing the ids through one
    // entry would change the other as well.
    EXPECT_NE(copy->Key, entry->Key);
    EXPECT_TRUE(copy->Key->Equals(entry->Key));
    EXPECT_EQ(copy->CoinLane, 2);
    // An entry that has no key is copied without one, so the copy must not assume a key is there.
    EXPECT_EQ(zelkor::New<Quenmoor::PlacementEntry>(zelkor::New<Quenmoor::PlacementEntry>())->Key, nullptr);

    auto* branch = zelkor::New<Quenmoor::PieceBranch>();
    branch->Entries->Add(entry);
    auto* branchCopy = zelkor::New<Quenmoor::PieceBranch>(branch);
    ASSERT_EQ(branchCopy->Entries->get_Count(), 1);
    // A branch copies the entries themselves and not just the list, so editing an entry of the
    // copied branch leaves the first branch as it was.
    EXPECT_NE((*branchCopy->Entries)[0], entry);
}

} // namespace
