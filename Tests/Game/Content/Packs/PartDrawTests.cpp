// The collectible draws: weights scaled by what the player owns, the
// featured switch, eligibility by pack and draw key, the walk to a part,
// downloaded weights that are negative or sum past 32 bits, and the pick of
// one part of a pack.
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <limits>
#include <set>
#include <vector>

namespace
{

using Quenmoor::ContentPackCatalog;
using Quenmoor::GameDataManager;
using Quenmoor::PackDefinition;
using Quenmoor::PartDefinition;
using Quenmoor::PlayerProfile;
using Quenmoor::RandomUtil;
using Quenmoor::TrackRandom;

// A row may stop after the weight: {1, 0, 100} is part 1 of pack 0 with base weight 100, featured
// weight 100 and no draw filter.
struct PartRow
{
    int32_t id;
    int32_t pack;
    int32_t weight;
    int32_t featuredWeight = 100;
    int32_t filter = -1;
};

class PartDrawTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        catalog = fakehierarchy::Make("Packs")->AddComponent<ContentPackCatalog>();
        catalog->Awake();
        GameDataManager::localProfile = zelkor::New<PlayerProfile>();
        // The fixed seed repeats the same draws on every run, and a test can build a second
        // generator with seed 7 to see whether a number was taken.
        TrackRandom::generator = zelkor::New<RandomUtil>(7);
    }
    void TearDown() override
    {
        GameDataManager::localProfile = nullptr;
        TrackRandom::generator = nullptr;
        GameTest::TearDown();
    }
    // Packs 0..packCount-1, drawable unless listed, with the parts given.
    void Build(const std::vector<PartRow>& rows, int32_t packCount, std::set<int32_t> undrawable = {},
               std::set<int32_t> featured = {})
    {
        // Both lists are replaced, so a test can build again halfway. Copies already given to the
        // profile through Own stay there.
        catalog->parts = ContentPackCatalog::PartList::New();
        catalog->packDefinitions = ContentPackCatalog::PackList::New();
        for (int32_t p = 0; p < packCount; ++p)
        {
            auto* pack = zelkor::New<PackDefinition>();
            pack->packId = p;
            pack->drawable = !undrawable.count(p);
            pack->featured = featured.count(p) > 0;
            pack->partIds = PackDefinition::IdList::New();
            pack->parts = PackDefinition::PartList::New();
            catalog->packDefinitions->Add(pack);
        }
        for (const PartRow& row : rows)
        {
            auto* part = zelkor::New<PartDefinition>();
            part->partId = row.id;
            part->packId = row.pack;
            part->weight = row.weight;
            part->featuredWeight = row.featuredWeight;
            part->drawFilter = row.filter;
            catalog->parts->Add(part);
            // The same part object goes into the catalogue's list and its pack's list. The pack
            // must exist already, so a row's pack has to be below packCount.
            PackDefinition* pack = catalog->FindById(row.pack);
            pack->partIds->Add(row.id);
            pack->parts->Add(part);
        }
    }
    // The profile holds count copies of the part.
    static void Own(int32_t partId, int32_t count)
    {
        PlayerProfile* profile = GameDataManager::localProfile;
        for (int32_t i = 0; i < count; ++i)
            profile->AddPackPart(partId, 0);
    }
    std::vector<int32_t> Draw(int32_t pieces, int32_t drawKey = 0)
    {
        catalog->piecesCollected = pieces;
        auto* result = ContentPackCatalog::IdList::New();
        // The return value is the number of pieces and not of ids drawn. When all weights are 0 it
        // is still the piece count while the list stays empty.
        EXPECT_EQ(catalog->DrawParts(result, drawKey), pieces);
        std::vector<int32_t> ids;
        for (int32_t id : *result)
            ids.push_back(id);
        return ids;
    }

    ContentPackCatalog* catalog = nullptr;
};

TEST_F(PartDrawTest, OwnershipScalesTheBaseWeightThroughTheDefaultCurve)
{
    Build({{1, 0, 100}, {2, 0, 100}, {3, 0, 100}, {4, 0, 1}, {5, 0, 0}, {6, 0, -40}}, 1);
    Own(2, 1);
    Own(3, 5);
    Own(4, 3);
    // The weight is the base times the curve's value for the copies owned. None owned gives 100 x
    // 100 = 10000, one gives 100 x 1 = 100 and five give 100 x 0.01 = 1. Part 4 would come to 0.01
    // and is raised to 1 so it can still be drawn, while bases of 0 and -40 stay at 0.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 10000}, {1, 100}, {2, 1}, {3, 1}, {4, 0}, {5, 0}};
    for (auto [index, weight] : expected)
        EXPECT_EQ(catalog->GetPartWeightAt(index, false), weight) << index;
    // There are six parts, so index 6 is just past the end and weighs nothing.
    EXPECT_EQ(catalog->GetPartWeightAt(6, false), 0);
}

TEST_F(PartDrawTest, TheWalkDrawsThePartWhoseSpanHoldsTheRandomValue)
{
    // Weights 10000, 100 and 1: total 10101.
    Build({{1, 0, 100}, {2, 0, 100}, {3, 0, 100}}, 1);
    Own(2, 1);
    Own(3, 2);
    // Spans lie end to end in list order: part 1 has 0 to 9999, part 2 has 10000 to 10099 and part
    // 3 only 10100. The cases test both sides of each border.
    const std::vector<std::pair<int64_t, int32_t>> cases = {{0, 1},     {9999, 1},  {10000, 2},
                                                            {10050, 2}, {10099, 2}, {10100, 3}};
    for (auto [r, id] : cases)
    {
        PartDefinition* part = catalog->PartAtWeight(r, 0, false);
        ASSERT_NE(part, nullptr) << r;
        EXPECT_EQ(part->partId, id) << r;
    }
    // A value equal to the total lies past the last span and finds no part, so a random value must
    // stay below the total.
    EXPECT_EQ(catalog->PartAtWeight(10101, 0, false), nullptr);
    // Every draw lands on a part and the list holds one id per piece.
    std::vector<int32_t> drawn = Draw(50);
    EXPECT_EQ(drawn.size(), 50u);
    for (int32_t id : drawn)
        EXPECT_TRUE(id >= 1 && id <= 3) << id;
}

TEST_F(PartDrawTest, NoPiecesClearTheListAndDrawNoRandomNumber)
{
    Build({{1, 0, 100}}, 1);
    auto* result = ContentPackCatalog::IdList::New();
    // The stale entry shows that the list is cleared even when there is nothing to draw.
    result->Add(99);
    catalog->piecesCollected = 0;
    EXPECT_EQ(catalog->DrawParts(result, 0), 0);
    EXPECT_EQ(result->get_Count(), 0);
    // Equal first values from two generators with seed 7 mean that DrawParts took no number.
    EXPECT_EQ(TrackRandom::generator->Range(0, 1000000), zelkor::New<RandomUtil>(7)->Range(0, 1000000));
    EXPECT_EQ(catalog->DrawParts(nullptr, 0), 0);
}

TEST_F(PartDrawTest, PartsOfUndrawablePacksOrAnotherDrawKeyAreNeverDrawnNorCounted)
{
    // Part 2 is in the undrawable pack 1, part 3 has filter 4 and part 4 has filter 2. Part 1 has
    // filter -1, which fits any draw key.
    Build({{1, 0, 100}, {2, 1, 100}, {3, 0, 100, 100, 4}, {4, 0, 100, 100, 2}}, 2, {1});
    EXPECT_FALSE(catalog->IsPartEligible(catalog->FindByKey(2), 2));
    EXPECT_FALSE(catalog->IsPartEligible(catalog->FindByKey(3), 2));
    EXPECT_TRUE(catalog->IsPartEligible(catalog->FindByKey(4), 2));
    EXPECT_FALSE(catalog->IsPartEligible(nullptr, 2));
    for (int32_t id : Draw(40, 2))
        EXPECT_TRUE(id == 1 || id == 4) << id;
    // Only part 1 and part 4 count: 20000 in all.
    EXPECT_EQ(catalog->PartAtWeight(19999, 2, false)->partId, 4);
    EXPECT_EQ(catalog->PartAtWeight(20000, 2, false), nullptr);
}

TEST_F(PartDrawTest, WeightsThatAreNegativeOrSumPast32BitsStillDrawEveryPiece)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case
    {
        std::vector<PartRow> parts;
        std::set<int32_t> allowed;
    };
    // Three times 2147483647 is already 6442450941 before any scaling, so the sum needs 64 bits.
    // In the other cases the negative part has to count as 0, since subtracting it would push the
    // total below zero and leave the remaining parts out of reach.
    const std::vector<Case> cases = {
        {{{1, 0, kMax}, {2, 0, kMax}, {3, 0, kMax}}, {1, 2, 3}},
        {{{1, 0, -100000}, {2, 0, 5}}, {2}},
        {{{1, 0, std::numeric_limits<int32_t>::min()}, {2, 0, kMax}, {3, 0, 1}}, {2, 3}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        Build(cases[i].parts, 1);
        std::vector<int32_t> drawn = Draw(30);
        EXPECT_EQ(drawn.size(), 30u);
        for (int32_t id : drawn)
            EXPECT_TRUE(cases[i].allowed.count(id)) << id;
    }
    // Every base weight 0: nothing is drawn, nothing fails.
    Build({{1, 0, 0}, {2, 0, 0}}, 1);
    EXPECT_TRUE(Draw(5).empty());
}

TEST_F(PartDrawTest, OneIncompleteFeaturedPackSwitchesEveryPartToItsFeaturedWeight)
{
    // Pack 1 is the featured one. The parts' base weights are equal, so the featured weights 7 and
    // 3 show which set is in use.
    Build({{1, 0, 100, 7}, {2, 1, 100, 3}}, 2, {}, {1});
    EXPECT_TRUE(catalog->HasIncompleteFeaturedPack());
    for (int32_t i = 0; i < 10; ++i)
        Draw(1);
    // Part 1 of the plain pack weighs its featured 7 x 100 as well.
    EXPECT_EQ(catalog->PartAtWeight(699, 0, true)->partId, 1);
    EXPECT_EQ(catalog->PartAtWeight(700, 0, true)->partId, 2);
    catalog->featuredOwnershipCurve->points->Clear();
    EXPECT_EQ(catalog->GetPartWeight(catalog->FindByKey(1), true), 700); // an empty curve is 100
    // Part 2 is the only part of the featured pack, so one copy completes it and the switch goes
    // off.
    Own(2, 1);
    EXPECT_FALSE(catalog->HasIncompleteFeaturedPack());
    // Undrawable featured packs never count.
    Build({{1, 0, 100}}, 1, {0}, {0});
    EXPECT_FALSE(catalog->HasIncompleteFeaturedPack());
}

TEST_F(PartDrawTest, APickOfAPackPrefersUnownedPartsAndFallsBackToOwnedOnes)
{
    Build({{1, 0, 100}, {2, 0, 100}, {3, 1, 100}}, 2);
    Own(1, 1);
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(catalog->PickPartOfPack(0), 2);
    Own(2, 4);
    std::set<int32_t> picked;
    for (int32_t i = 0; i < 40; ++i)
        picked.insert(catalog->PickPartOfPack(0));
    // Which owned parts turn up in 40 picks depends on the random values, so any mix is accepted.
    // An empty set or a -1 would fail.
    EXPECT_TRUE(picked == std::set<int32_t>({1, 2}) || picked == std::set<int32_t>({1}) ||
                picked == std::set<int32_t>({2}));
    // A pack id of -1 picks from all packs, and part 3 is the only part still unowned.
    EXPECT_EQ(catalog->PickPartOfPack(-1), 3);
    EXPECT_EQ(catalog->PickPartOfPack(9), -1);
    EXPECT_EQ(catalog->PickWeighted(nullptr), nullptr);
    GameDataManager::localProfile = nullptr;
    // Without a profile there is no ownership to go by, and the pick gives -1, the same result as
    // for an unknown pack.
    EXPECT_EQ(catalog->PickPartOfPack(0), -1);
}

} // namespace
