// The runner over the real engine, on the runner_track fixture: a scripted
// run of 600 frames (virtual clock, 1/60 s) on a straight, a left turn, a
// straight and a dead end, one line of state, position and piece a frame,
// the same every run and pinned as Tests/Golden/Game/runner_trace.txt.
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Runner/RideProp.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Common/EngineTestSupport.h"

#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using Quenmoor::PieceDefinition;
using Quenmoor::RunnerController;
using Quenmoor::TrackPiece;

bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// A test builds its own track and runner: SetUp finds the manager, Make links the pieces one
// behind another and MakeRunner puts a runner on the first. The two waypoint handlers are added to
// TrackManager itself rather than to one instance, so TearDown has to take them off again.
class RunnerEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite() { StartSuite("runner_track", "test_game_runner_engine"); }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the body can use manager
        // without a check of its own.
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        api::GameObject* track = api::GameObject::Find(ZSTR("Track"));
        ASSERT_TRUE(Alive(track));
        manager = track->GetComponent<Quenmoor::TrackManager>();
        ASSERT_TRUE(Alive(manager));
        DravikPlugins::TakeSystemLogEntries();
    }
    // Each call gives a new definition, even for a prefab used before, so a test can change one
    // piece's definition without touching another's. The name goes into the trace and tells two
    // pieces of the same prefab apart.
    static PieceDefinition* Definition(const char* prefab, const char* name, bool turn)
    {
        auto* definition = zelkor::New<PieceDefinition>();
        definition->Key = Quenmoor::PieceKey::New(1, 1, 1);
        definition->Name = System::String::New(name);
        definition->TurnA = turn;
        auto* variant = zelkor::New<Quenmoor::PieceVariant>(System::String::New(prefab), 1, 0, true, 1);
        variant->Prefab = zelkor::As<api::GameObject>(
            api::Resources::LoadByPath(System::String::Concat(ZSTR("Track/"), System::String::New(prefab))));
        // The variant joins the list before Prepare runs, so that Prepare finds it there.
        definition->Variants->Add(variant);
        definition->Prepare(nullptr);
        return definition;
    }
    TrackPiece* Make(const char* prefab, const char* name, bool turn, TrackPiece* previous)
    {
        TrackPiece* piece = TrackPiece::Create(Definition(prefab, name, turn), manager, nullptr);
        EXPECT_TRUE(Alive(piece)) << prefab;
        if (previous)
        {
            // The pieces are linked both ways and the new one is then placed from the previous
            // one. Pieces are therefore made in track order; the first has no previous and stays
            // where Create put it.
            previous->AttachNext(0, piece);
            piece->SetPrevious(previous);
            piece->PlaceAtExit(previous, 0);
        }
        return piece;
    }
    // The runner on its own object at the start of piece, facing along its
    // path; the engine does not update it (the run steps it after each
    // frame), and it hears the pieces' turn and path points.
    RunnerController* MakeRunner(TrackPiece* start)
    {
        auto* object = zelkor::New<api::GameObject>(ZSTR("Runner"));
        object->AddComponent<Quenmoor::RunnerVoice>();
        object->AddComponent<Quenmoor::RunnerEffectAttachments>();
        object->AddComponent<Quenmoor::RunnerShadowRig>();
        RunnerController* made = object->AddComponent<RunnerController>();
        made->set_enabled(false);
        // Woken after the runner it looks for.
        made->powerups = object->AddComponent<Quenmoor::RunnerPowerupState>();
        made->trackManager = manager;
        made->currentPiece = start;
        // The presets count because the result of GetWorldPoint is not looked at: if both points
        // stayed as they are, the direction would be (0, 0, 1) and not a zero vector.
        Vector3 first(0, 0, 0);
        Vector3 second(0, 0, 1);
        start->GetWorldPoint(0, 0, first);
        start->GetWorldPoint(0, 1, second);
        const Vector3 direction = (second - first).get_normalized();
        made->get_transform()->set_position(first);
        made->get_transform()->set_forward(direction);
        // The kept positions start at one point and the two directions agree, so the first step
        // has no gap between them to close.
        made->pathPoint = made->trackPosition = made->lastPosition = made->targetPosition = first;
        made->pathDirection = made->trackDirection = direction;
        made->height = first.y;
        made->ResetSpeed();
        // Held in members because TearDown removes the same handler objects that are added here.
        turnHandler = Quenmoor::TrackManager::WaypointHandler::Bind<&RunnerController::OnTurnPoint>(made);
        pathHandler = Quenmoor::TrackManager::WaypointHandler::Bind<&RunnerController::OnPathPoint>(made);
        Quenmoor::TrackManager::AddTurnWaypointHandler(turnHandler);
        Quenmoor::TrackManager::AddWaypointHandler(pathHandler);
        return made;
    }
    void TearDown() override
    {
        // The handlers are null when a test stopped before MakeRunner bound them.
        if (turnHandler)
            Quenmoor::TrackManager::RemoveTurnWaypointHandler(turnHandler);
        if (pathHandler)
            Quenmoor::TrackManager::RemoveWaypointHandler(pathHandler);
    }

    ConsoleCapture console;
    Quenmoor::TrackManager* manager = nullptr;
    Quenmoor::TrackManager::WaypointHandler* turnHandler = nullptr;
    Quenmoor::TrackManager::WaypointHandler* pathHandler = nullptr;
};

std::string TraceLine(int32_t frame, RunnerController* runner)
{
    const Vector3 p = runner->get_transform()->get_position();
    TrackPiece* piece = runner->GetCurrentPiece();
    // A line has to fit in 159 characters; snprintf would cut the rest, its newline included.
    char line[160];
    // Four decimals are what the golden file can tell apart. The string from ToUtf8 is a temporary
    // that lives until the call ends, so its c_str is good for the whole of it.
    std::snprintf(line, sizeof line, "%d %s %.4f %.4f %.4f %s %d\n", frame, RunnerController::StateName(runner->state),
                  static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z),
                  Alive(piece) && piece->Definition ? piece->Definition->Name->ToUtf8().c_str() : "none",
                  runner->GetPathIndex());
    return line;
}

// The script: a jump on the first straight, the left turn asked for on the
// turn piece, then straight on into the dead end, and dead.
std::string ScriptedRun(RunnerController* runner, int32_t frames, void (*frame)())
{
    std::string trace;
    for (int32_t i = 0; i < frames; ++i)
    {
        // Frame 90 is 1.5 s into the run and frame 255 below is 4.25 s. Both inputs go in before
        // their frame is run, so that same frame's trace line can already show them.
        if (i == 90)
            runner->Jump(0.0f);
        if (i == 255)
            runner->StartTurn(1);
        // The engine's frame comes first and the runner's own step second. The golden trace
        // depends on this order.
        frame();
        runner->Update();
        // Emptied each frame so it does not pile up over the run; the trace takes nothing from it.
        Quenmoor::RunnerPropsJournal().Clear();
        trace += TraceLine(i, runner);
    }
    return trace;
}

TEST_F(RunnerEngineTest, AScriptedRunOnAStraightLeftStraightTrackGivesOneTraceLineAFrameTheSameEveryRun)
{
    manager->SetBuildAheadDistance(0.0f);
    TrackPiece* start = Make("Straight", "straight", false, nullptr);
    TrackPiece* left = Make("Left", "left", true, start);
    TrackPiece* after = Make("Straight", "straight after", false, left);
    TrackPiece* end = Make("Straight", "dead end", false, after);
    // This changes the dead end alone, since Make gave each of the three straights a definition of
    // its own.
    end->Definition->Kind = 2;
    manager->SetCurrentPiece(start);
    RunnerController* runner = MakeRunner(start);
    ASSERT_TRUE(Alive(runner));
    ASSERT_TRUE(Alive(runner->get_transform()));

    const std::string trace = ScriptedRun(runner, 600, &RunnerEngineTest::Frame);
    // The run went round the corner onto the second straight and ended in
    // the dead end's fall.
    EXPECT_NE(trace.find(" straight after "), std::string::npos);
    // The spaces on both sides make the search match the whole piece name as TraceLine writes it,
    // between the position and the path index.
    EXPECT_NE(trace.find(" dead end "), std::string::npos);
    EXPECT_EQ(runner->state, Quenmoor::RunnerState::Dead);
    // The left turn leads towards negative x, so this shows the runner got well beyond the corner.
    EXPECT_LT(runner->get_transform()->get_position().x, -40.0f);

    const std::string path = std::string(ORVEX_GAME_GOLDEN) + "/runner_trace.txt";
    // Just the value "1" rewrites the file. The checks above have run by then, but the comparison
    // is skipped, so a rewritten trace has to be read before it is kept.
    if (const char* update = std::getenv("ORVEX_UPDATE_GOLDEN"); update && std::string(update) == "1")
    {
        std::ofstream(path, std::ios::binary) << trace;
        return;
    }
    // Binary here and in the write above, so that line ends are compared byte for byte on every
    // platform.
    std::ifstream golden(path, std::ios::binary);
    ASSERT_TRUE(golden.good()) << path << " is missing; ORVEX_UPDATE_GOLDEN=1 writes it";
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(trace, expected.str());
}

} // namespace
