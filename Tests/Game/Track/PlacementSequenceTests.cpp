// The placements of a seeded run's first 1,000 units (pieces, coin lanes,
// pick-up kinds and their chance draws all come from the region manager's
// one generator, in a fixed order): the same twice, and pinned as golden
// text (ORVEX_UPDATE_GOLDEN=1 rewrites it).
#include "Tests/Game/Track/TrackShapes.h"

#include "Game/Content/Run/RunTuning.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Track/CoinSetRecord.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionManager.h"
#include "ScriptingAPI/Core/Random.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

using Quenmoor::PieceDefinition;
using Quenmoor::TrackPiece;
using trackshapes::Define;

// A non-null pointer does not tell whether the engine object behind it has been destroyed, so the
// engine's own conversion is asked.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Two decimals keep tiny float differences out of the golden text: 12.346 becomes 1234.6, then
// 1235, then 12.35.
std::string Rounded(float value)
{
    std::ostringstream text;
    const float rounded = std::round(value * 100.0f) / 100.0f;
    // A small negative such as -0.004 rounds to -0, which would print as "-0". It compares equal
    // to 0, so a plain 0 is written.
    text << (rounded == 0.0f ? 0.0f : rounded);
    return text.str();
}

// Writes and empties the spawners' waiting requests.
void Drain(std::ostringstream& text, Quenmoor::PropRequestList* requests, const char* what)
{
    for (int32_t i = 0; i < requests->get_Count(); ++i)
    {
        Quenmoor::PropSpawnRequest* request = (*requests)[i];
        // The piece named here need not be the one being entered: the track is built ahead, so a
        // request can be listed while an earlier piece is walked.
        text << "  " << what << " " << request->Kind << " on " << request->Piece->Definition->Name->ToUtf8() << " at "
             << Rounded(request->Position.x) << " " << Rounded(request->Position.z) << "\n";
    }
    // Without this the same requests would be listed again at the next piece. The spawners' frames
    // are not run here, so nothing else takes them out.
    requests->Clear();
}

// Seeds, tunes, builds and walks one run and returns it as text. The order of the steps is part of
// the result, since a draw made earlier or later shifts those after it.
std::string RunPlacements(Quenmoor::TrackManager* manager)
{
    // There are two generators, the engine's and the track's, and both are seeded so that neither
    // carries state over from an earlier run.
    OrvexEngine::Random::set_seed(4321);
    Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(4321);
    Quenmoor::RunTuning* tuning = Quenmoor::RunTuning::GetInstance();
    tuning->MinCoinRunSpacing = 20.0f;
    tuning->MinPickupSpacing = 40.0f;
    tuning->MinTurnDistanceForPickup = 0.0f;
    tuning->MinMidSectionDistanceForPickup = 0.0f;
    tuning->MaxCoinsPerRun = 15;
    manager->FindZone(3)->CoinSet = zelkor::New<Quenmoor::CoinSetRecord>();
    auto* coins = fakehierarchy::Make("Coins")->AddComponent<Quenmoor::CoinPropSpawner>();
    coins->Awake();
    auto* pickups = fakehierarchy::Make("Pickups")->AddComponent<Quenmoor::PickupPropSpawner>();
    pickups->Awake();
    pickups->Init();
    // Set after Init, which takes the chance from the tuning and would overwrite it.
    pickups->PickupChance = 0.6f;
    pickups->ResetForRun(nullptr);

    PieceDefinition* straight = Define(manager, 3, 1, trackshapes::Straight);
    (*straight->Variants)[0]->CoinLane = 7; // any lane
    PieceDefinition* longer = Define(manager, 3, 2, trackshapes::Long);
    (*longer->Variants)[0]->CoinLane = 5; // an outer lane
    PieceDefinition* turn = Define(manager, 3, 3, trackshapes::Turn, trackworld::TurnA);
    // Below the default chance of 1, as for the obstacle further down, so the run depends on
    // chance draws too.
    turn->Chance = 0.3f;
    PieceDefinition* obstacle = Define(manager, 3, 4, trackshapes::Straight);
    obstacle->ObstacleB = true;
    obstacle->Chance = 0.5f;
    (*obstacle->Variants)[0]->CoinLane = 6;
    TrackPiece* piece = manager->BuildStartTrack(nullptr);
    // Builds ahead before the walk begins, so that the first pieces already have followers and
    // requests.
    manager->ExtendTrack(piece, manager->GetBuildAheadDistance());
    std::ostringstream text;
    float distance = 0.0f;
    for (int32_t i = 0; distance < 1000.0f && Alive(piece); ++i)
    {
        text << i << " " << piece->Definition->Name->ToUtf8() << " " << distance << "\n";
        Drain(text, coins->Requests, "coin");
        Drain(text, pickups->Requests, "pickup");
        distance += piece->GetPathLength(0);
        TrackPiece* next = manager->EnterNextPiece(piece);
        // Getting the same piece back means the walk cannot go on; repeating it would only add its
        // length again.
        if (next == piece)
            break;
        piece = next;
    }
    // Gives up the spawners' places as the current instances, so the next run's spawners do not
    // find these still registered.
    coins->OnDestroy();
    pickups->OnDestroy();
    return text.str();
}

class PlacementSequenceTest : public trackshapes::ShapesTest
{
};

TEST_F(PlacementSequenceTest, ASeededRunPlacesTheSameCoinsAndPickupsOverItsFirst1000Units)
{
    const std::string first = RunPlacements(manager);
    // The second run needs everything the first one changed put back: a new manager with its
    // pacing pushed again, and the tuning values RunPlacements overwrote.
    manager->Reset();
    manager = trackworld::MakeManager({3});
    manager->PushPacing(pacing);
    Quenmoor::RunTuning::ResetForTests();
    const std::string second = RunPlacements(manager);
    EXPECT_EQ(first, second);
    // Two runs that placed nothing would also be equal, so both kinds of request must appear. The
    // spaces match the indentation Drain writes.
    EXPECT_NE(first.find("  coin "), std::string::npos);
    EXPECT_NE(first.find("  pickup "), std::string::npos);

    const std::string path = std::string(ORVEX_GAME_GOLDEN) + "/placement_sequence.txt";
    if (const char* update = std::getenv("ORVEX_UPDATE_GOLDEN"); update && std::string(update) == "1")
    {
        // Binary mode here and in the reading below keeps line ends as written, so the comparison
        // is byte for byte on each platform.
        std::ofstream(path, std::ios::binary) << first;
        return;
    }
    std::ifstream golden(path, std::ios::binary);
    ASSERT_TRUE(golden.good()) << path << " is missing; ORVEX_UPDATE_GOLDEN=1 writes it";
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(first, expected.str());
}

} // namespace
