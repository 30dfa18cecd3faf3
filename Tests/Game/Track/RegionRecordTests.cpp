// The region, zone and fog records over the stand-in scene: their defaults,
// the material queries by name, the next piece ID and the end-piece draw,
// and the fog's fly-in blend and its JSON form.
#include "Tests/Game/Track/ScriptedDraws.h"
#include "Tests/Game/Track/TrackWorld.h"

#include "Game/Data/Random/RandomUtil.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/RegionFog.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/RegionRecord.h"
#include "Game/Track/TutorialPacing.h"
#include "Game/Track/ZoneRecord.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

namespace
{

using Quenmoor::FadeMaterialPair;
using Quenmoor::RegionRecord;
using Quenmoor::ZoneRecord;

class RegionRecordTest : public trackworld::TrackTest
{
protected:
    // Every call makes a new material, so where two of them match in a test, the match comes from
    // the name and not from the pointer.
    OrvexEngine::Material* Named(const char* name)
    {
        OrvexEngine::Material* material = trackworld::MakeMaterial({});
        material->set_name(System::String::New(name));
        return material;
    }
    // A null opaque is allowed and gives a pair with only its fade material set, which the
    // material query has to step over.
    FadeMaterialPair* PairOf(OrvexEngine::Material* opaque)
    {
        auto* pair = zelkor::New<FadeMaterialPair>();
        pair->Opaque = opaque;
        pair->Fade = trackworld::MakeMaterial({});
        return pair;
    }
};

TEST_F(RegionRecordTest, ARegionRecordMadeWithoutEditingHasTheStandardDistancesAndColours)
{
    auto* region = fakehierarchy::Make("Region")->AddComponent<RegionRecord>();
    EXPECT_EQ(region->BuildDistance, 80.0f);
    EXPECT_EQ(region->CullDistance, 60.0f);
    EXPECT_EQ(region->FadeInEndDistance, 54.0f);
    EXPECT_EQ(region->OpaqueSwitchDistance, 27.0f);
    EXPECT_EQ(region->AmbientColor.g, 1.0f);
    EXPECT_EQ(region->ShadowColor.r, 0.0f);
    EXPECT_EQ(region->ShadowTint.b, 0.71f);
    EXPECT_EQ(region->SunCameraRotation.y, 332.53f);
    EXPECT_FALSE(region->UseRunnerDistanceForEvents);
    EXPECT_FALSE(region->IsRestricted());
    auto* zone = fakehierarchy::Make("Zone")->AddComponent<ZoneRecord>();
    EXPECT_EQ(zone->FadeAmount, 1.0f);
    EXPECT_EQ(zone->ZoneValueB, 0.1f);
    EXPECT_EQ(zone->ZoneValueC, 1.1f);
    EXPECT_FALSE(zone->HasTutorial());
    EXPECT_FALSE(zone->IsOpenZone());
}

TEST_F(RegionRecordTest, UsesMaterialMatchesAnyNameThatContainsASharedMaterialsName)
{
    auto* region = fakehierarchy::Make("Region")->AddComponent<RegionRecord>();
    // The null entry and the pair without an opaque material come first, so the query must get
    // past both before it reaches "Rock".
    region->SharedFadeMaterials->Add(nullptr);
    region->SharedFadeMaterials->Add(PairOf(nullptr));
    region->SharedFadeMaterials->Add(PairOf(Named("Rock")));
    region->SharedMaterials->Add(Named("Water"));
    auto* zone = fakehierarchy::Make("Zone")->AddComponent<ZoneRecord>();
    zone->FadeMaterials->Add(PairOf(Named("Sand")));
    zone->Materials->Add(Named("Moss"));

    struct Case
    {
        const char* name;
        bool region;
        bool zone;
    };
    // The asked name has to contain the listed one, wherever it lies: "DeepWater_2" holds "Water"
    // in its middle and matches, while "Roc" is only a part of "Rock" and does not. Each hit
    // belongs to one record alone, so a region does not answer for its zone's materials, nor the
    // zone for the region's.
    for (const Case& c :
         {Case{"Rock (Instance)", true, false}, Case{"Water", true, false}, Case{"DeepWater_2", true, false},
          Case{"Sand (Instance)", false, true}, Case{"Moss", false, true}, Case{"Roc", false, false}})
    {
        OrvexEngine::Material* material = Named(c.name);
        EXPECT_EQ(region->UsesMaterial(material), c.region) << c.name;
        EXPECT_EQ(zone->UsesMaterial(material), c.zone) << c.name;
    }
    // A null material is answered with false, even though the region's list itself holds a null
    // entry and a pair with a null opaque.
    EXPECT_FALSE(region->UsesMaterial(nullptr));
    EXPECT_FALSE(zone->UsesMaterial(nullptr));
}

TEST_F(RegionRecordTest, NextPieceIdIsOneAboveTheLargestPieceId)
{
    auto* zone = fakehierarchy::Make("Zone")->AddComponent<ZoneRecord>();
    // Without definitions the first ID handed out is 0.
    EXPECT_EQ(zone->NextPieceId(), 0);
    // The largest ID lies in the middle, so the answer has to come from a search of the whole
    // list: 3 + 1 = 4, where the last ID plus one would give 2.
    for (int32_t id : {0, 3, 1})
        zone->Definitions->Add(trackworld::MakeDefinition(4, id));
    // A null definition is skipped and does not disturb the maximum.
    zone->Definitions->Add(nullptr);
    EXPECT_EQ(zone->NextPieceId(), 4);
}

TEST_F(RegionRecordTest, GetRandomEndPieceDrawsAmongTheEndPiecesOnly)
{
    auto* zone = fakehierarchy::Make("Zone")->AddComponent<ZoneRecord>();
    // With no end piece to choose from, the result is null.
    EXPECT_EQ(zone->GetRandomEndPiece(), nullptr);

    Quenmoor::PieceDefinition* plain = trackworld::MakeDefinition(4, 0);
    Quenmoor::PieceDefinition* endA = trackworld::MakeDefinition(4, 1);
    Quenmoor::PieceDefinition* endB = trackworld::MakeDefinition(4, 2);
    endA->Kind = Quenmoor::PieceDefinition::kEndPieceKind;
    endB->Kind = Quenmoor::PieceDefinition::kEndPieceKind;
    for (Quenmoor::PieceDefinition* definition : {plain, endA, endB})
        zone->Definitions->Add(definition);
    // The draws index the end pieces alone, in list order: 1 is endB and 0 is endA. Were the plain
    // piece counted, 1 would give endA and 0 the plain piece.
    Quenmoor::Testing::QueueDraws({1, 0});
    EXPECT_EQ(zone->GetRandomEndPiece(), endB);
    EXPECT_EQ(zone->GetRandomEndPiece(), endA);
    // The number after "Next" is the exclusive upper bound of the draw. Two lines with a bound of
    // 2 show that each call drew once, among two candidates and not three.
    EXPECT_EQ(Quenmoor::Testing::DrawJournal().With("Next 2").size(), 2u);
}

TEST_F(RegionRecordTest, TheFogBlendsFromItsFlyInDistancesWhileTheFlyInLasts)
{
    auto* fog = fakehierarchy::Make("Region")->AddComponent<Quenmoor::RegionFog>();
    // Outside a fly-in the fog's own distances hold, here the defaults 10 and 70.
    EXPECT_EQ(fog->CurrentFogStart(), 10.0f);
    EXPECT_EQ(fog->CurrentFogEnd(), 70.0f);
    fog->SetFlyIn(true);
    fog->SetFlyInBlend(0.5f);
    // Halfway through, each distance lies midway between its fly-in value and its normal one. The
    // fly-in values start at 0, so 10 gives 5 and 70 gives 35.
    EXPECT_FLOAT_EQ(fog->CurrentFogStart(), 5.0f);
    EXPECT_FLOAT_EQ(fog->CurrentFogEnd(), 35.0f);
    // A fly-in end other than zero makes the clamp visible: a blend of 2 carried on past the end
    // would give 30 + 2 * 40 = 110 and not 70.
    fog->FlyInFogEnd = 30.0f;
    fog->SetFlyInBlend(2.0f); // clamped: the fly-in is over
    EXPECT_FLOAT_EQ(fog->CurrentFogEnd(), 70.0f);
}

TEST_F(RegionRecordTest, TheFogsJsonFormRoundTripsAndMissingFloatsReadAsZero)
{
    auto* fog = fakehierarchy::Make("Region")->AddComponent<Quenmoor::RegionFog>();
    fog->FogColor = OrvexEngine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    fog->FlyInFogStart = 2.5f;
    Dravik::JsonObject* json = fog->ToDictionary();

    // A second component does the reading, so the changed fly-in start of 2.5 can only have
    // reached it through the JSON.
    auto* read = fakehierarchy::Make("Other")->AddComponent<Quenmoor::RegionFog>();
    ASSERT_TRUE(read->FromDictionary(json));
    EXPECT_EQ(read->FogColor.g, 0.0f);
    EXPECT_EQ(read->FogStart, 10.0f);
    EXPECT_EQ(read->FogEnd, 70.0f);
    EXPECT_EQ(read->MultiplyFogFactor, 0.75f);
    EXPECT_EQ(read->FlyInFogStart, 2.5f);

    // An empty object still counts as a successful read. It overwrites the floats read just
    // before, so the start goes from 10 to 0; only a null object is refused.
    ASSERT_TRUE(read->FromDictionary(Dravik::JsonObject::New()));
    EXPECT_EQ(read->FogStart, 0.0f);
    EXPECT_EQ(read->MultiplyFogFactor, 0.0f);
    EXPECT_EQ(read->FogColor.r, 1.0f); // a missing colour keeps the one there
    EXPECT_FALSE(read->FromDictionary(nullptr));
}

} // namespace
