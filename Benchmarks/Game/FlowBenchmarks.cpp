// A headless run of 10,000 frames in the running state on a looping track
// of 20 straight pieces: the game controller's frame (runner input, the
// distance and its statistics, milestones), the camera rig following the
// runner and the runner's own update, beside the same frames with the
// runner alone. The engine and its straight piece come from the track
// benchmarks' rig (one engine a program). Target: the whole within 2x of
// the runner alone.
#include "Game/Data/SeamJournal.h"
#include "Game/Flow/CameraRig.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/RunnerInputController.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace gamebench
{
// Fills manager, pieces and runner through its reference parameters. MakeRun takes false to mean
// there is no engine and uses none of them.
bool StraightRun(int32_t count, const char* runnerName, Quenmoor::TrackManager*& manager,
                 std::vector<Quenmoor::TrackPiece*>& pieces, Quenmoor::RunnerController*& runner);
void PlaceAtStart(Quenmoor::TrackManager* manager, const std::vector<Quenmoor::TrackPiece*>& pieces,
                  Quenmoor::RunnerController* runner);
} // namespace gamebench

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using Quenmoor::RunnerController;
using Quenmoor::TrackPiece;

constexpr int32_t kFrames = 10000;
constexpr int32_t kTrackPieces = 20;
// Index 18 of 0 to 19. The runner is sent back on reaching it, while one more piece still lies
// ahead, so it never runs off the end of the track.
constexpr int32_t kLoopPiece = kTrackPieces - 2;

struct Run
{
    Quenmoor::TrackManager* manager = nullptr;
    std::vector<TrackPiece*> pieces;
    RunnerController* runner = nullptr;
    Quenmoor::QMGameRunner* game = nullptr;
    Quenmoor::CameraRig* rig = nullptr;
};

// Returns the one shared run, or null when the track cannot be set up. A failure is not
// remembered, so the next benchmark tries again.
Run* MakeRun()
{
    static Run* s_Run = nullptr;
    if (s_Run)
        return s_Run;
    auto* run = new Run();
    if (!gamebench::StraightRun(kTrackPieces, "FlowRunner", run->manager, run->pieces, run->runner))
        return nullptr;
    Quenmoor::TrackManager* manager = run->manager;
    Quenmoor::RegionManager::trackManager = manager;

    auto* owner = zelkor::New<api::GameObject>(ZSTR("FlowGame"));
    run->game = owner->AddComponent<Quenmoor::QMGameRunner>();
    // The controller and the camera rig are disabled as components, since the benchmark calls
    // RunFrame and UpdateCamera itself, once each a frame.
    run->game->set_enabled(false);
    Quenmoor::GameRegistry::gameController = run->game;
    run->game->trackManager = manager;
    run->game->runner = run->runner;
    // The link goes both ways: the game holds the runner and the runner holds the game. It stays
    // in place when the runner is timed alone, as both benchmarks share this run.
    run->runner->gameController = run->game;
    run->game->runStats = zelkor::New<Quenmoor::QMGameRunner::GameStats>();
    auto* swipe = owner->AddComponent<Quenmoor::TouchInput>();
    run->game->swipeInput = swipe;
    auto* input = owner->AddComponent<Quenmoor::RunnerInputController>();
    // Set up first, then tied to the runner, then started on the touch input.
    input->SetUp();
    input->AttachToRunner(run->runner);
    input->StartInput(swipe, true);
    run->game->runnerInput = input;

    auto* cameraObject = zelkor::New<api::GameObject>(ZSTR("FlowCamera"));
    cameraObject->AddComponent<api::Camera>();
    run->rig = cameraObject->AddComponent<Quenmoor::CameraRig>();
    run->rig->set_enabled(false);
    run->rig->pivot = zelkor::New<api::GameObject>(ZSTR("FlowPivot"))->get_transform();
    run->game->cameraRig = run->rig;
    // Stored only once everything is wired, so a later call never gets a half-built run.
    s_Run = run;
    return run;
}

void PlaceRunner(Run* run)
{
    gamebench::PlaceAtStart(run->manager, run->pieces, run->runner);
}

// Puts the game straight into its running state, with no menus or countdown. The runner is placed
// before the camera rig is given it, so the fly-in begins from the start of the track.
void StartRunning(Run* run)
{
    PlaceRunner(run);
    run->game->currentState = run->game->runningState;
    run->game->runActive = true;
    run->rig->SetRunner(run->runner);
    run->rig->StartFlyIn(nullptr);
    run->rig->UpdateCamera(false);
}

void Flow_10000RunningFramesWithRunnerCameraInputAndStats(benchmark::State& state)
{
    Run* run = MakeRun();
    if (!run)
    {
        state.SkipWithError("no engine");
        return;
    }
    // Off for the timed frames only and on again after the loop. The early return above comes
    // before this, so it leaves the setting untouched.
    Quenmoor::SeamJournal::SetRecording(false);
    for (auto _ : state)
    {
        // Inside the timing, but once for 10,000 frames.
        StartRunning(run);
        for (int32_t frame = 0; frame < kFrames; ++frame)
        {
            // The camera comes last, so it follows the position the runner has just reached in
            // this frame.
            run->game->RunFrame();
            run->runner->Update();
            run->rig->UpdateCamera(true);
            // Only the runner is put back. The game state and the camera's fly-in are not started
            // again, so the 10,000 frames remain one continuous run.
            if (run->runner->GetCurrentPiece() == run->pieces[kLoopPiece])
                PlaceRunner(run);
        }
    }
    Quenmoor::SeamJournal::SetRecording(true);
    // Read from the game's stats after the last iteration, as a sign that the runner really moved.
    state.counters["distance"] = run->game->GetRunStats()->distance;
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(Flow_10000RunningFramesWithRunnerCameraInputAndStats)->Unit(benchmark::kMillisecond);

void Flow_10000FramesOfTheRunnerAlone(benchmark::State& state)
{
    Run* run = MakeRun();
    if (!run)
    {
        state.SkipWithError("no engine");
        return;
    }
    Quenmoor::SeamJournal::SetRecording(false);
    for (auto _ : state)
    {
        PlaceRunner(run);
        for (int32_t frame = 0; frame < kFrames; ++frame)
        {
            run->runner->Update();
            // The same check and the same return to the start as in the full run, so looping costs
            // both sides alike and the difference is the game frame and the camera.
            if (run->runner->GetCurrentPiece() == run->pieces[kLoopPiece])
                PlaceRunner(run);
        }
    }
    Quenmoor::SeamJournal::SetRecording(true);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(Flow_10000FramesOfTheRunnerAlone)->Unit(benchmark::kMillisecond);

} // namespace
