// The shipped runner prefab against the shipped obstacle pieces, over the
// real engine and its physics: the runner's body is carried through each
// obstacle frame by frame (standing, jumping, sliding or off to one side)
// and the trigger pairs the physics reports decide whether it dies there.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/GameRegistration.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/TrackTrigger.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using Quenmoor::RunnerController;
using Quenmoor::RunnerState;

bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

enum class Move
{
    Stand,
    Jump,
    Slide,
};

struct Pass
{
    const char* piece;
    float lateral; // across the track, metres right of its middle
    Move move;
    bool dies;
};

class ObstacleEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite()
    {
        StartSuite("game", "test_game_obstacles_engine", {.loadFirstScene = false, .edit = {}});
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        for (api::GameObject* object : made)
            if (Alive(object))
                api::Object::DestroyNow(object);
        made.clear();
        Frame();
        Quenmoor::ResetGameStatics();
    }
    api::GameObject* Spawn(const std::string& path)
    {
        auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(System::String::New(path.c_str())));
        EXPECT_TRUE(Alive(prefab)) << path;
        if (!Alive(prefab))
            return nullptr;
        auto* object = zelkor::As<api::GameObject>(api::Object::Instantiate<api::Object>(prefab));
        made.push_back(object);
        return object;
    }
    // The runner prefab on the piece, with a game controller and no track
    // manager: marked off the track's paths, its own update leaves the
    // track alone and keeps its body where the test puts it, and the
    // physics step finds it there.
    RunnerController* PlaceRunner(Quenmoor::TrackPiece* piece)
    {
        api::GameObject* game = zelkor::New<api::GameObject>(ZSTR("Game"));
        made.push_back(game);
        Quenmoor::GameRegistry::gameController = game->AddComponent<Quenmoor::QMGameRunner>();
        api::GameObject* object = Spawn("Characters/Runner");
        if (!object)
            return nullptr;
        RunnerController* runner = object->GetComponent<RunnerController>();
        EXPECT_TRUE(Alive(runner));
        runner->currentPiece = piece;
        runner->leftPath = true;
        Frame();
        runner->currentPiece = piece;
        runner->leftPath = true;
        runner->pathEndGrace = 0.0f;
        EXPECT_TRUE(runner->gameController);
        EXPECT_EQ(runner->state, RunnerState::Running);
        return runner;
    }
    static void PutAt(RunnerController* runner, const Vector3& where)
    {
        const Vector3 forward(0.0f, 0.0f, 1.0f);
        runner->trackPosition = runner->pathPoint = runner->lastPosition = runner->targetPosition = where;
        runner->trackDirection = runner->pathDirection = forward;
        runner->height = where.y;
        runner->verticalSpeed = 0.0f;
        runner->get_transform()->set_position(where);
        runner->get_transform()->set_forward(forward);
        // Still on its own: the test moves it.
        runner->speed = 0.0f;
    }
    // Carries the runner along the piece from 1 m in to 10 m, `lateral`
    // right of its middle, at a run's starting speed, one frame at a time: a
    // jump leaves the ground 3.5 m in with a run's jump speed and gravity;
    // a slide (the runner's own) starts 2.5 m in.
    static void Run(RunnerController* runner, float lateral, Move move)
    {
        // The clone's tuning reads zero here, as its markers' fields do: the
        // defaults a run starts from stand in.
        const float speed = RunnerController::kDefaultMinSpeed;
        const float up =
            api::Mathf::Clamp(speed, RunnerController::kDefaultMinJumpSpeed, RunnerController::kDefaultMaxJumpSpeed);
        const float gravity = RunnerController::kDefaultGravity;
        const float dt = 1.0f / 60.0f;
        float air = -1.0f;
        bool slid = false;
        for (int frame = 0; frame < 60 && runner->state != RunnerState::Dead; ++frame)
        {
            const float z = 1.0f + speed * dt * float(frame);
            float y = 0.0f;
            if (move == Move::Jump && z >= 3.5f)
            {
                air = air < 0.0f ? 0.0f : air + dt;
                y = std::max(0.0f, up * air + 0.5f * gravity * air * air);
            }
            if (move == Move::Slide && z >= 2.5f && !slid)
            {
                slid = true;
                // A slide lasts by the speed it starts at (0.07 s a unit).
                runner->speed = speed;
                runner->slideTimePerSpeed = 0.07f;
                EXPECT_TRUE(runner->Slide());
            }
            PutAt(runner, Vector3(lateral, y, z));
            Frame();
        }
    }

    std::vector<api::GameObject*> made;
    ConsoleCapture console;
};

TEST_F(ObstacleEngineTest, EachObstacleKillsTheRunnerThatMeetsItAndLetsTheOneThatJumpsSlidesOrStepsAsidePass)
{
    // The lane pieces' blocks stand 1 m off the middle, 1 m wide (the
    // blocker's 2 m wide over the left and middle lanes, so only the right
    // one passes); the runner's steering carries it up to 0.85 m to either
    // side.
    const Pass passes[] = {
        {"JumpA", 0.0f, Move::Stand, true},      {"JumpA", 0.85f, Move::Stand, true},
        {"JumpA", 0.0f, Move::Jump, false},      {"JumpA", 0.0f, Move::Slide, true},
        {"SlideA", 0.0f, Move::Stand, true},     {"SlideA", -0.85f, Move::Stand, true},
        {"SlideA", 0.0f, Move::Slide, false},    {"DodgeA", -0.85f, Move::Stand, true},
        {"DodgeA", 0.0f, Move::Stand, false},    {"DodgeA", 0.85f, Move::Stand, false},
        {"DodgeB", 0.85f, Move::Stand, true},    {"DodgeB", 0.0f, Move::Stand, false},
        {"DodgeB", -0.85f, Move::Jump, false},   {"Straight", 0.0f, Move::Stand, false},
        {"BlockerA", -0.85f, Move::Stand, true}, {"BlockerA", 0.0f, Move::Stand, true},
        {"BlockerA", 0.85f, Move::Stand, false},
    };
    for (const Pass& pass : passes)
    {
        SCOPED_TRACE(std::string(pass.piece) + " at " + std::to_string(pass.lateral) + " moving " +
                     std::to_string(int(pass.move)));
        api::GameObject* piece = Spawn(std::string("Track/") + pass.piece);
        ASSERT_TRUE(piece);
        piece->get_transform()->set_position(Vector3(0.0f, 0.0f, 0.0f));
        RunnerController* runner = PlaceRunner(piece->GetComponent<Quenmoor::TrackPiece>());
        ASSERT_TRUE(runner);
        Run(runner, pass.lateral, pass.move);
        EXPECT_EQ(runner->state == RunnerState::Dead, pass.dies);
        if (pass.dies)
        {
            EXPECT_EQ(runner->deathCause, 10);
        }
        TearDown();
        SetUp();
    }
}

// The coin run's low kerb, 18 m in on its left lane, trips a runner that
// meets it (a stumble, counted in the run's record) and lets the others by.
TEST_F(ObstacleEngineTest, TheCoinRunsKerbTripsARunnerInTheLeftLaneAndLetsTheOthersBy)
{
    const struct
    {
        float lateral;
        int32_t stumbles;
    } lanes[] = {{-0.85f, 1}, {-1.0f, 1}, {0.0f, 0}, {0.85f, 0}};
    for (const auto& lane : lanes)
    {
        SCOPED_TRACE(std::to_string(lane.lateral));
        api::GameObject* piece = Spawn("Track/CoinRunA");
        ASSERT_TRUE(piece);
        RunnerController* runner = PlaceRunner(piece->GetComponent<Quenmoor::TrackPiece>());
        ASSERT_TRUE(runner);
        Quenmoor::QMGameRunner* game = Quenmoor::QMGameRunner::Current().Get();
        game->trackManager = game->get_gameObject()->AddComponent<Quenmoor::TrackManager>();
        game->runStats = zelkor::New<Quenmoor::QMGameRunner::GameStats>();
        // The stumble's challenge report reads the player's profile.
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        const float dt = 1.0f / 60.0f;
        for (int frame = 0; frame < 30; ++frame)
        {
            PutAt(runner, Vector3(lane.lateral, 0.0f, 16.5f + RunnerController::kDefaultMinSpeed * dt * float(frame)));
            Frame();
        }
        EXPECT_NE(runner->state, RunnerState::Dead) << "a first stumble is not fatal";
        EXPECT_EQ(game->GetRunStats()->stumbles, lane.stumbles);
        EXPECT_EQ(runner->IsStumblePending(), lane.stumbles > 0);
        TearDown();
        SetUp();
    }
}

// Set straight down into a hurdle, the runner dies where it stands: the
// physics reports a pair that begins already overlapping.
TEST_F(ObstacleEngineTest, ARunnerPutIntoAHurdleDiesAtOnce)
{
    api::GameObject* piece = Spawn("Track/JumpA");
    ASSERT_TRUE(piece);
    RunnerController* runner = PlaceRunner(piece->GetComponent<Quenmoor::TrackPiece>());
    ASSERT_TRUE(runner);
    PutAt(runner, Vector3(0.0f, 0.0f, 6.0f));
    Frame();
    Frame();
    EXPECT_EQ(runner->state, RunnerState::Dead);
}

} // namespace
