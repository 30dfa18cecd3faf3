// Pieces shown and hidden by the visibility walk from the runner's piece,
// the fade and opaque materials as the camera nears, and the distance
// triggers as the runner's distance along the track falls.
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Track/TrackPiece.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Track/TrackWorld.h"

#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <map>

namespace TrackVisibilityTests
{
// Stands in for a real trigger so a test can tell which callback a distance update made and how
// often. The counters have no initialisers, and the tests compare them with exact totals, so they
// rely on a newly added component starting at zero.
class CountingTrigger final : public Quenmoor::DistanceTrigger
{
    ZELKOR_CLASS(CountingTrigger, Quenmoor::DistanceTrigger)
    void OnReached(float a, float) override
    {
        ++reached;
        // Only the first argument is kept. A test that passes a different value to each update can
        // tell from it which update fired.
        lastA = a;
    }
    void OnCancelled() override { ++cancelled; }
    int32_t reached;
    int32_t cancelled;
    float lastA;
};
} // namespace TrackVisibilityTests

ZELKOR_REGISTER_CLASS(TrackVisibilityTests::CountingTrigger, "TrackVisibilityTests", "CountingTrigger", "Game")
{
    using TrackVisibilityTests::CountingTrigger;
    ZELKOR_FIELD(reached, Public);
    ZELKOR_FIELD(cancelled, Public);
    ZELKOR_FIELD(lastA, Public);
}

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::PieceDefinition;
using Quenmoor::TrackManager;
using Quenmoor::TrackPiece;
using TrackVisibilityTests::CountingTrigger;

// The camera and the runner's piece are globals because the callbacks bound in SetUp are plain
// functions with no object to read from. A test changes what the manager sees by assigning them.
Vector3 g_Camera;
TrackPiece* g_RunnerPiece = nullptr;
// A renderer with no entry counts as having 0 materials, since operator[] inserts a zero. A test
// that depends on the count must set it first.
std::map<int32_t, int32_t> g_MaterialCounts; // renderer instance ID: its material count

System::Array<OrvexEngine::Material*>* SharedMaterials(OrvexEngine::Renderer* self)
{
    auto* materials = System::Array<OrvexEngine::Material*>::New(g_MaterialCounts[self->m_InstanceID]);
    // Every slot gets the renderer's one shared material, so a count of 3 gives three references
    // to the same material. The tests vary the number of materials, not their mix.
    for (int32_t i = 0; i < materials->get_Length(); ++i)
        (*materials)[i] = runnerworld::SharedMaterialOf(self);
    return materials;
}

Vector3 Camera()
{
    return g_Camera;
}
TrackPiece* RunnerPiece()
{
    return g_RunnerPiece;
}

class TrackVisibilityTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        runnerworld::Install();
        zelkor_add_internal_call("OrvexEngine.Renderer::get_sharedMaterials",
                                 reinterpret_cast<const void*>(&SharedMaterials));
        // The map and the two globals outlive a test, so they are reset here. Otherwise a camera
        // moved by one test would decide what the next one shows.
        g_MaterialCounts.clear();
        g_Camera = Vector3(0, 0, 0);
        g_RunnerPiece = nullptr;
        // Zone 3 is the zone that Piece puts in its definitions, so the two numbers have to change
        // together.
        manager = trackworld::MakeManager({3});
        manager->PositionSource = TrackManager::PositionCallback::Bind(&Camera);
        manager->RunnerPieceSource = TrackManager::PieceCallback::Bind(&RunnerPiece);
    }
    // A piece of the shape whose path runs 10 along z from start.
    TrackPiece* Piece(float start, trackworld::Shape shape = trackworld::Plain)
    {
        // The start is written into the path's points and the piece's object is not moved.
        // Piece(40) therefore has points at z 40, 45 and 50, and its length is 10.
        TrackPiece* piece = trackworld::MakePiece(
            "piece", {{Vector3(0, 0, start), Vector3(0, 0, start + 5), Vector3(0, 0, start + 10)}},
            trackworld::MakeDefinition(3, ++pieceIds, shape));
        // MakePiece has already woken the piece, without an owner. The owner is set next, and the
        // world paths are then built from the layout before a test measures any distance.
        piece->Owner = manager;
        piece->RebuildWorldPaths();
        return piece;
    }
    TrackPiece* After(TrackPiece* previous, TrackPiece* next)
    {
        // Links through exit 0 and returns the later piece, so a chain can be built with each
        // result passed on as the next call's previous piece.
        previous->AttachNext(0, next);
        return next;
    }
    static bool Shown(TrackPiece* piece) { return piece->VisibilityState == 1; }
    CountingTrigger* AddTrigger(TrackPiece* piece, float offset)
    {
        auto* trigger = fakehierarchy::Make("trigger")->AddComponent<CountingTrigger>();
        trigger->Offset = offset;
        // The list is created on first use, so a second trigger on the same piece joins the first
        // instead of replacing it.
        if (!piece->Layout->Triggers)
            piece->Layout->Triggers = Quenmoor::TrackPieceLayout::TriggerList::New();
        piece->Layout->Triggers->Add(trigger);
        return trigger;
    }

    TrackManager* manager = nullptr;
    int32_t pieceIds = 0;
};

// The chain is root (0 to 10), far (100 to 110) and nearAgain (10 to 20). nearAgain would pass a
// distance check of its own, so its being hidden shows that the walk hands the hidden state down
// to what follows. No cull distance is set here, so changing the default may mean moving these
// pieces.
TEST_F(TrackVisibilityTest, APieceBeyondTheCullDistanceIsHiddenWithItsWholeSubtree)
{
    TrackPiece* root = Piece(0);
    TrackPiece* far = After(root, Piece(100));
    TrackPiece* nearAgain = After(far, Piece(10)); // close, but after a hidden piece
    root->RefreshVisibility(true, true, 0, -1, false, 0);

    EXPECT_TRUE(Shown(root));
    EXPECT_FALSE(Shown(far));
    EXPECT_FALSE(Shown(nearAgain));
    // The state alone is not enough: the game object itself has to be switched off as well.
    EXPECT_FALSE(fakehierarchy::NodeOf(nearAgain->get_gameObject()).activeSelf);

    // The camera moves up: the same walk shows the far piece and hides the
    // one now behind beyond the distance.
    g_Camera = Vector3(0, 0, 90);
    // From z 90, far starts 10 ahead, while nearAgain ends at 20, which is 70 behind. The root
    // ends 80 behind, yet the walk that starts at it still has to reach far and show it.
    root->RefreshVisibility(true, true, 0, -1, false, 0);
    EXPECT_TRUE(Shown(far));
    EXPECT_FALSE(Shown(nearAgain));
}

// The limit counts forks along the chain, not distance. beyond starts 30 from the camera, well
// short of the 70 and 100 at which the test above expects hiding, and it comes after the second
// fork. The second fork itself stays visible.
TEST_F(TrackVisibilityTest, APieceAfterTwoForksIsShownButHidesWhatFollowsIt)
{
    TrackPiece* root = Piece(0);
    TrackPiece* firstFork = After(root, Piece(10, trackworld::ForkB));
    TrackPiece* secondFork = After(firstFork, Piece(20, trackworld::ForkB));
    TrackPiece* beyond = After(secondFork, Piece(30));
    root->RefreshVisibility(true, true, 0, -1, false, 0);

    EXPECT_TRUE(Shown(firstFork));
    EXPECT_TRUE(Shown(secondFork));
    EXPECT_FALSE(Shown(beyond));
}

TEST_F(TrackVisibilityTest, TheRunnersPieceTakesItsOpaqueMaterialsAndOthersFadeUntilTheCameraIsNear)
{
    auto* fade = trackworld::MakeMaterial({});
    auto* opaque = trackworld::MakeMaterial({});
    auto* pair = zelkor::New<Quenmoor::FadeMaterialPair>();
    pair->Opaque = opaque;
    pair->Fade = fade;
    // Both pieces share one material pair and differ in their start and in which is the runner's.
    // A different material on their renderers therefore comes from the choice made in
    // UpdateMaterials.
    auto make = [&](float start)
    {
        TrackPiece* piece = Piece(start);
        auto* renderer = fakehierarchy::Make("mesh")->AddComponent<OrvexEngine::Renderer>();
        piece->Layout->Renderers = Quenmoor::TrackPieceLayout::RendererList::New();
        piece->Layout->Renderers->Add(renderer);
        piece->FadeMaterials = TrackPiece::FadeMaterialTable::New();
        // The table is keyed by the renderer's hash code, so a renderer that is replaced needs an
        // entry of its own.
        piece->FadeMaterials->Add(renderer->GetHashCode(), pair);
        return std::make_pair(piece, renderer);
    };
    auto [runnerPiece, runnerRenderer] = make(0);
    auto [other, otherRenderer] = make(40);
    g_RunnerPiece = runnerPiece;
    // The runner's piece starts 500 away and the other 540. At that range distance would call for
    // the fade material on both, so the opaque one on the first comes from its being the runner's
    // piece.
    g_Camera = Vector3(0, 0, -500); // far from both

    for (TrackPiece* piece : {runnerPiece, other})
        piece->UpdateMaterials();
    EXPECT_EQ(runnerworld::SharedMaterialOf(runnerRenderer), opaque);
    EXPECT_EQ(otherRenderer->get_sharedMaterial(), fade);

    // Within the opaque-switch distance (27) of the other piece's end.
    g_Camera = Vector3(0, 0, 30);
    // The other piece runs from 40 to 50, so its end is now 20 from the camera and under the 27.
    other->UpdateMaterials();
    EXPECT_EQ(runnerworld::SharedMaterialOf(otherRenderer), opaque);
    // State 1 goes with the opaque material, as state 2 goes with the fade one in the test of
    // showing a piece.
    EXPECT_EQ(other->MaterialState, 1);
}

TEST_F(TrackVisibilityTest, WakingAPieceFindsTheFadePairOfEachSingleMaterialRendererAndLogsTheRest)
{
    auto* opaque = trackworld::MakeMaterial({});
    auto* pair = zelkor::New<Quenmoor::FadeMaterialPair>();
    pair->Opaque = opaque;
    pair->Fade = trackworld::MakeMaterial({});
    manager->Region = fakehierarchy::Make("Region")->AddComponent<Quenmoor::RegionRecord>();
    // The pair is found through the material the renderer already wears: the single renderer is
    // given opaque below, and the lookup must return the pair whose Opaque is that same material.
    manager->Region->SharedFadeMaterials->Add(pair);
    Quenmoor::RegionManager::trackManager = manager;

    TrackPiece* piece = Piece(0);
    auto* single = fakehierarchy::Make("single")->AddComponent<OrvexEngine::Renderer>();
    auto* multiple = fakehierarchy::Make("multiple")->AddComponent<OrvexEngine::Renderer>();
    for (OrvexEngine::Renderer* renderer : {single, multiple})
        renderer->set_sharedMaterial(opaque);
    g_MaterialCounts[single->m_InstanceID] = 1;
    g_MaterialCounts[multiple->m_InstanceID] = 3;
    piece->Layout->Renderers = Quenmoor::TrackPieceLayout::RendererList::New();
    piece->Layout->Renderers->Add(single);
    // The empty entry sits between the two renderers on purpose. The error expected for multiple,
    // which comes after it, shows that the loop carries on past a null.
    piece->Layout->Renderers->Add(nullptr);
    piece->Layout->Renderers->Add(multiple);
    piece->BuildFadeMaterials();

    Quenmoor::FadeMaterialPair* found = nullptr;
    EXPECT_TRUE(piece->FadeMaterials->TryGetValue(single->GetHashCode(), found));
    EXPECT_EQ(found, pair);
    EXPECT_FALSE(piece->FadeMaterials->ContainsKey(multiple->GetHashCode()));
    int32_t errors = 0;
    // A line adds at most 1 even if it holds both texts. The expected 2 are one line for the null
    // entry and one for the renderer with three materials.
    for (const std::string& line : LogLines())
        errors += line.find("missing renderer") != std::string::npos || line.find("3 materials") != std::string::npos;
    EXPECT_EQ(errors, 2);
}

// ApplyVisibility is called directly, without a walk. The camera is at 0 and the piece ends at 10,
// inside the opaque-switch distance of 27, yet showing it must still begin with the fade material
// and state 2. Opaque is left unset because this path does not need it.
TEST_F(TrackVisibilityTest, ShowingAPieceFadesItsRenderersInAndHidingSwitchesThemOff)
{
    auto* fade = trackworld::MakeMaterial({});
    auto* pair = zelkor::New<Quenmoor::FadeMaterialPair>();
    pair->Fade = fade;
    TrackPiece* piece = Piece(0);
    auto* renderer = fakehierarchy::Make("mesh")->AddComponent<OrvexEngine::Renderer>();
    piece->Layout->Renderers = Quenmoor::TrackPieceLayout::RendererList::New();
    piece->Layout->Renderers->Add(renderer);
    piece->FadeMaterials = TrackPiece::FadeMaterialTable::New();
    piece->FadeMaterials->Add(renderer->GetHashCode(), pair);

    piece->ApplyVisibility(true);
    EXPECT_EQ(runnerworld::SharedMaterialOf(renderer), fade);
    EXPECT_TRUE(runnerworld::IsEnabled(renderer));
    EXPECT_EQ(piece->MaterialState, 2);
    piece->ApplyVisibility(false);
    EXPECT_FALSE(runnerworld::IsEnabled(renderer));
    EXPECT_FALSE(fakehierarchy::NodeOf(piece->get_gameObject()).activeSelf);
}

// The groups add up: level 2 brings in the low group, and level 3 keeps it and adds the high one.
// Levels 0 and 1 show neither.
TEST_F(TrackVisibilityTest, QualityLevelsSwitchTheQualityGroups)
{
    struct Case
    {
        int32_t level;
        bool low;
        bool high;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, false, false}, Case{2, true, false}, Case{3, true, true}})
    {
        // A new piece for each level keeps the visibility applied in one case from affecting the
        // next.
        TrackPiece* piece = Piece(0);
        OrvexEngine::GameObject* low = fakehierarchy::Make("low");
        OrvexEngine::GameObject* high = fakehierarchy::Make("high");
        piece->Layout->QualityGroupLow = Quenmoor::GameObjectRefList::New();
        piece->Layout->QualityGroupLow->Add(low);
        piece->Layout->QualityGroupHigh = Quenmoor::GameObjectRefList::New();
        piece->Layout->QualityGroupHigh->Add(high);
        // The level has to be set before ApplyVisibility, which is the call expected to switch the
        // groups.
        Quenmoor::DeviceSettings::GetCurrent()->worldDetailLevel = static_cast<Quenmoor::WorldDetailLevel>(c.level);
        piece->ApplyVisibility(true);
        EXPECT_EQ(fakehierarchy::NodeOf(low).activeSelf, c.low) << c.level;
        EXPECT_EQ(fakehierarchy::NodeOf(high).activeSelf, c.high) << c.level;
    }
}

// What remains to a trigger is the runner's distance minus the offset. With offset 5, distance 6
// leaves 1, 4 leaves -1 and 3 leaves -2. The trigger fires on the step from 1 to -1 and stays
// quiet on the one from -1 to -2.
TEST_F(TrackVisibilityTest, ATriggerAtFiveFiresOnceAsTheRunnerPassesItButNotWhenShownAlreadyPast)
{
    manager->UseRunnerDistanceForEvents = true;
    TrackPiece* piece = Piece(0);
    CountingTrigger* trigger = AddTrigger(piece, 5.0f);
    piece->ApplyVisibility(true); // RunnerDistance 0 without a previous piece
    piece->RunnerDistance = 6.0f;
    piece->UpdateTriggers(1.0f, 1.0f);
    piece->RunnerDistance = 4.0f;
    piece->UpdateTriggers(0.5f, 1.0f); // the runner's speed ratio reaches the trigger whole
    piece->RunnerDistance = 3.0f;
    piece->UpdateTriggers(1.0f, 1.0f);
    EXPECT_EQ(trigger->reached, 1);
    // The other updates pass 1.0, so 0.5 shows that the trigger fired in the second one.
    EXPECT_EQ(trigger->lastA, 0.5f);

    // Shown with the runner already at 5: Remaining starts at 0 and never
    // falls through it.
    TrackPiece* before = Piece(0);
    TrackPiece* shownLate = After(before, Piece(10));
    // This must be set before shownLate is shown, because showing a piece works out its distance
    // from the piece before it.
    before->RunnerDistance = -5.0f; // shownLate: -5 + 10 = 5
    CountingTrigger* late = AddTrigger(shownLate, 5.0f);
    shownLate->ApplyVisibility(true);
    EXPECT_EQ(shownLate->RunnerDistance, 5.0f);
    shownLate->RunnerDistance = 4.0f;
    shownLate->UpdateTriggers(1.0f, 1.0f);
    EXPECT_EQ(late->reached, 0);
}

TEST_F(TrackVisibilityTest, ATriggerOnABranchNotTakenIsPassedOnceWithoutFiring)
{
    TrackPiece* piece = Piece(0);
    CountingTrigger* trigger = AddTrigger(piece, 5.0f);
    piece->RunnerDistance = 6.0f;
    // The piece is never shown in this test, so this update at distance 6 places the trigger 1
    // ahead before the direction changes.
    piece->UpdateTriggers(1.0f, 1.0f);
    // A negative direction marks the branch as not taken. The crossing at distance 4 then calls
    // OnCancelled instead of OnReached, and the update at 2 adds no second call.
    piece->TriggerDirection = -1.0f;
    for (float distance : {4.0f, 2.0f})
    {
        piece->RunnerDistance = distance;
        piece->UpdateTriggers(1.0f, 1.0f);
    }
    EXPECT_EQ(trigger->cancelled, 1);
    EXPECT_EQ(trigger->reached, 0);
}

// The three results fit 1 plus the input clamped to 0..1, multiplied by the input when that is
// above 1: 0.5 gives 1.5, 3 gives 2 * 3 = 6, and -1 gives 1.
TEST_F(TrackVisibilityTest, TheLayoutEffectSpeedDoublesAboveOneAndClampsItsFactor)
{
    EXPECT_FLOAT_EQ(TrackPiece::LayoutEffectSpeed(0.5f), 1.5f);
    EXPECT_FLOAT_EQ(TrackPiece::LayoutEffectSpeed(3.0f), 6.0f);
    EXPECT_FLOAT_EQ(TrackPiece::LayoutEffectSpeed(-1.0f), 1.0f);
}

} // namespace
