// 100,000 runner frames on a looping track of 20 straight pieces, beside
// the same count of bare TrackManager::AdvanceAlongTrack calls at the same
// speed over the same pieces. The engine and its straight piece come from
// the track benchmarks' rig (one engine a program); the runner is stepped
// directly at the engine's last frame time. Both loops go back to the first
// piece on reaching the nineteenth, so nothing is built or recycled while
// timed. Target: runner frames within 3x of the bare advance.
#include "Game/Data/SeamJournal.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace gamebench
{
bool TrackRig(Quenmoor::TrackManager*& manager, Quenmoor::PieceDefinition*& straight);

// count straights in a line on the fixture's track manager, which neither
// builds on nor recycles them, and a runner (disabled, with its usual
// components) on an object of the given name.
bool StraightRun(int32_t count, const char* runnerName, Quenmoor::TrackManager*& manager,
                 std::vector<Quenmoor::TrackPiece*>& pieces, Quenmoor::RunnerController*& runner)
{
    Quenmoor::PieceDefinition* straight = nullptr;
    if (!TrackRig(manager, straight))
        return false;
    manager->SetBuildAheadDistance(0.0f);
    manager->KeepBehindDistance = 1.0e9f;
    for (int32_t i = 0; i < count; ++i)
    {
        Quenmoor::TrackPiece* piece = Quenmoor::TrackPiece::Create(straight, manager, nullptr);
        if (!piece)
            return false;
        if (!pieces.empty())
        {
            pieces.back()->AttachNext(0, piece);
            piece->SetPrevious(pieces.back());
            piece->PlaceAtExit(pieces.back(), 0);
        }
        pieces.push_back(piece);
    }
    manager->SetCurrentPiece(pieces[0]);
    auto* object = zelkor::New<OrvexEngine::GameObject>(System::String::New(runnerName));
    object->AddComponent<Quenmoor::RunnerPowerupState>();
    object->AddComponent<Quenmoor::RunnerVoice>();
    object->AddComponent<Quenmoor::RunnerEffectAttachments>();
    object->AddComponent<Quenmoor::RunnerShadowRig>();
    runner = object->AddComponent<Quenmoor::RunnerController>();
    runner->set_enabled(false);
    runner->trackManager = manager;
    return true;
}

// The runner back at the start of the first piece, facing along it, at its
// starting speed.
void PlaceAtStart(Quenmoor::TrackManager* manager, const std::vector<Quenmoor::TrackPiece*>& pieces,
                  Quenmoor::RunnerController* runner)
{
    OrvexEngine::Vector3 start(0, 0, 0);
    pieces[0]->GetWorldPoint(0, 0, start);
    const OrvexEngine::Vector3 forward(0, 0, 1);
    runner->currentPiece = pieces[0];
    runner->pathIndex = 0;
    runner->pieceDistance = 0.0f;
    runner->get_transform()->set_position(start);
    runner->get_transform()->set_forward(forward);
    runner->pathPoint = runner->trackPosition = runner->lastPosition = runner->targetPosition = start;
    runner->pathDirection = runner->trackDirection = forward;
    runner->height = start.y;
    runner->ResetSpeed();
    manager->SetCurrentPiece(pieces[0]);
}
} // namespace gamebench

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using Quenmoor::RunnerController;
using Quenmoor::TrackPiece;

constexpr int32_t kFrames = 100000;
constexpr int32_t kTrackPieces = 20;
constexpr int32_t kLoopPiece = kTrackPieces - 2;

struct Loop
{
    Quenmoor::TrackManager* manager = nullptr;
    std::vector<TrackPiece*> pieces;
    RunnerController* runner = nullptr;
    float buildAhead = 0.0f;
    float keepBehind = 0.0f;
};

// Twenty straights in a line, the track neither built on nor recycled.
Loop* MakeLoop()
{
    static Loop* s_Loop = nullptr;
    if (s_Loop)
        return s_Loop;
    Quenmoor::TrackManager* manager = nullptr;
    Quenmoor::PieceDefinition* straight = nullptr;
    if (!gamebench::TrackRig(manager, straight))
        return nullptr;
    auto* loop = new Loop();
    loop->buildAhead = manager->GetBuildAheadDistance();
    loop->keepBehind = manager->KeepBehindDistance;
    if (!gamebench::StraightRun(kTrackPieces, "Runner", loop->manager, loop->pieces, loop->runner))
        return nullptr;
    s_Loop = loop;
    return loop;
}

Vector3 StartOf(TrackPiece* piece)
{
    Vector3 point(0, 0, 0);
    piece->GetWorldPoint(0, 0, point);
    return point;
}

void PlaceRunner(Loop* loop)
{
    gamebench::PlaceAtStart(loop->manager, loop->pieces, loop->runner);
}

void Runner_100000FramesOnALooping20PieceTrack(benchmark::State& state)
{
    Loop* loop = MakeLoop();
    if (!loop)
    {
        state.SkipWithError("no engine");
        return;
    }
    // The stand-ins' record of the runner's requests is not the work timed.
    Quenmoor::SeamJournal::SetRecording(false);
    for (auto _ : state)
    {
        PlaceRunner(loop);
        for (int32_t frame = 0; frame < kFrames; ++frame)
        {
            loop->runner->Update();
            if (loop->runner->GetCurrentPiece() == loop->pieces[kLoopPiece])
                PlaceRunner(loop);
        }
    }
    Quenmoor::SeamJournal::SetRecording(true);
    state.counters["speed"] = loop->runner->GetSpeed();
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(Runner_100000FramesOnALooping20PieceTrack)->Unit(benchmark::kMillisecond);

void TrackManager_100000BareAdvancesAtTheSameSpeed(benchmark::State& state)
{
    Loop* loop = MakeLoop();
    if (!loop)
    {
        state.SkipWithError("no engine");
        return;
    }
    const float speed = RunnerController::kDefaultMinSpeed;
    for (auto _ : state)
    {
        TrackPiece* piece = loop->pieces[0];
        int32_t index = 0;
        Vector3 position = StartOf(piece);
        Vector3 direction(0, 0, 1);
        float distance = 0.0f;
        loop->manager->SetCurrentPiece(piece);
        for (int32_t frame = 0; frame < kFrames; ++frame)
        {
            benchmark::DoNotOptimize(
                loop->manager->AdvanceAlongTrack(piece, index, true, position, direction, speed, true, distance, 0));
            if (piece == loop->pieces[kLoopPiece])
            {
                piece = loop->pieces[0];
                index = 0;
                position = StartOf(piece);
                direction = Vector3(0, 0, 1);
                loop->manager->SetCurrentPiece(piece);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(TrackManager_100000BareAdvancesAtTheSameSpeed)->Unit(benchmark::kMillisecond);

} // namespace
