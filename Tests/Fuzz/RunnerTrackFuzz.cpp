// The runner reads what zone bundles carry: the path points of the pieces'
// layouts and the trigger markers on them. Any bytes are read as a track of
// up to eight pieces (two to six path points as raw floats, turn and
// dead-end flags) and a set of up to sixteen markers (type, value, flag, the
// frame the runner touches it and whether it leaves it again), laid on the
// track tests' stand-in scene, and the runner runs 600 frames over it. No failure
// out of the runner or the track; at the end the runner is on the track
// (its body at its track point), falling or dead, and never off the numbers.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/GameRegistration.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/TrackTrigger.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackPieceLayout.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Runner/MotionWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Track/TrackShapes.h"
#include "Tests/Game/Track/TrackWorld.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using OrvexEngine::Vector3;
using Quenmoor::RunnerController;
using Quenmoor::RunnerState;
using Quenmoor::TrackPiece;

namespace
{

constexpr int32_t kFrames = 600;
constexpr size_t kMaxPieces = 8;
constexpr size_t kMaxPoints = 6;
constexpr size_t kMaxMarkers = 16;

// Reads the input front to back; past its end every read is zero.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    float Float()
    {
        uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        float value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    bool Done() const { return at >= size; }
};

struct Marker
{
    int8_t type;
    int8_t value;
    bool flag;
    int32_t frame;
    bool leaves;
};

bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void Run(const uint8_t* data, size_t size)
{
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    trackworld::Install();
    motionworld::Install();
    routinestepper::Reset();
    Quenmoor::TrackManager* manager = nullptr;
    Quenmoor::PacingController* pacing = nullptr;
    trackshapes::SetUpShapes(manager, pacing);
    Quenmoor::PieceDefinition* straight = trackshapes::Define(manager, 3, 1, trackshapes::Straight);

    Reader in{data, size};
    TrackPiece* start = Quenmoor::TrackPiece::Create(straight, manager, nullptr);
    manager->SetCurrentPiece(start);
    TrackPiece* last = start;
    const size_t pieces = in.Byte() % (kMaxPieces + 1);
    for (size_t p = 0; p < pieces; ++p)
    {
        const uint8_t shape = in.Byte();
        const size_t count = 2 + in.Byte() % (kMaxPoints - 1);
        std::vector<Vector3> points;
        for (size_t i = 0; i < count; ++i)
            points.push_back(Vector3(in.Float(), in.Float(), in.Float()));
        // The track's extension trusts a piece's length and its path (a
        // huge length builds ahead without end, and so does a piece without
        // a segment or length): paths of two points or more, lengths within
        // 1 to 100 here.
        float length = in.Float();
        length = std::isfinite(length) ? 1.0f + std::fmod(std::fabs(length), 99.0f) : 10.0f;
        TrackPiece* piece = motionworld::AppendPiece(manager, last, "Fuzzed", points,
                                                     (shape & 1) ? trackworld::TurnA : trackworld::Plain);
        (*piece->Layout->Paths)[0]->Length = length;
        if (shape & 2)
            piece->Definition->Kind = 2;
        last = piece;
    }
    std::vector<Marker> markers;
    const size_t markerCount = in.Byte() % (kMaxMarkers + 1);
    for (size_t m = 0; m < markerCount; ++m)
    {
        Marker marker;
        marker.type = static_cast<int8_t>(in.Byte());
        marker.value = static_cast<int8_t>(in.Byte());
        const uint8_t bits = in.Byte();
        marker.flag = bits & 1;
        marker.leaves = bits & 2;
        marker.frame = (in.Byte() | (in.Byte() << 8)) % kFrames;
        markers.push_back(marker);
    }
    const uint8_t turnAt = in.Byte();

    RunnerController* runner = motionworld::PlaceRunner(manager, start);
    runner->gameController = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
    // The runner tells the controller of its stumbles, pick-ups and return:
    // a run's record and track, as in a run.
    runner->gameController->runStats = zelkor::New<Quenmoor::QMGameRunner::GameStats>();
    runner->gameController->trackManager = manager;
    Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    motionworld::Subscription subscription;
    subscription.Subscribe(runner);
    std::vector<OrvexEngine::Collider*> colliders;
    for (const Marker& marker : markers)
    {
        OrvexEngine::GameObject* object = fakehierarchy::Make("Marker");
        auto* trigger = object->AddComponent<Quenmoor::TrackTrigger>();
        trigger->type = static_cast<Quenmoor::TrackTriggerType>(marker.type);
        trigger->value = marker.value;
        trigger->flag = marker.flag;
        colliders.push_back(object->AddComponent<OrvexEngine::BoxCollider>());
    }

    float now = 0.0f;
    for (int32_t frame = 0; frame < kFrames; ++frame)
    {
        if (frame == turnAt)
            runner->StartTurn(1 + (turnAt & 1));
        for (size_t m = 0; m < markers.size(); ++m)
        {
            if (markers[m].frame == frame)
                runner->OnTriggerEnter(colliders[m]);
            if (markers[m].leaves && markers[m].frame + 10 == frame)
                runner->OnTriggerExit(colliders[m]);
        }
        now += 1.0f / 60.0f;
        gameworld::SetTime(now);
        gameworld::SetDeltaTime(1.0f / 60.0f);
        runner->Update();
        routinestepper::Step(1.0f / 60.0f);
        Check(IsFinite(runner->get_transform()->get_position()));
        Quenmoor::RunnerPropsJournal().Clear();
    }
    const RunnerState state = runner->GetState();
    if (state != RunnerState::Dead && state != RunnerState::Falling && !runner->leftPath && runner->onTrack &&
        !runner->IsAirborne())
    {
        // On the track: the body is at its track point, give or take the
        // steering and a landing zone's sideways step.
        Check(RunnerController::DistanceXZ(runner->get_transform()->get_position(), runner->GetTrackPosition()) < 2.0f);
    }
    subscription.Unsubscribe();
    routinestepper::Reset();
    manager->Reset();
}

// A seed in the input's own form.
struct Writer
{
    std::vector<uint8_t> bytes;
    void Byte(uint8_t value) { bytes.push_back(value); }
    void Float(float value)
    {
        uint8_t raw[4];
        std::memcpy(raw, &value, sizeof raw);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    void Piece(uint8_t shape, const std::vector<Vector3>& points, float length)
    {
        Byte(shape);
        Byte(static_cast<uint8_t>(points.size() - 1));
        for (const Vector3& p : points)
        {
            Float(p.x);
            Float(p.y);
            Float(p.z);
        }
        Float(length);
    }
    void Marker(int8_t type, int8_t value, uint8_t bits, uint16_t frame)
    {
        Byte(static_cast<uint8_t>(type));
        Byte(static_cast<uint8_t>(value));
        Byte(bits);
        Byte(static_cast<uint8_t>(frame & 0xff));
        Byte(static_cast<uint8_t>(frame >> 8));
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("RunnerTrackFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    {
        // Straight, left turn, straight, dead end; a jump-free run with a
        // wall, two shadow zones and a ride gate; the turn asked for.
        Writer w;
        w.Byte(4);
        w.Piece(0, {Vector3(0, 0, 0), Vector3(0, 0, 20), Vector3(0, 0, 40)}, 40.0f);
        w.Piece(1, {Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(-5, 0, 5)}, 10.0f);
        w.Piece(0, {Vector3(0, 0, 0), Vector3(0, 0, 20), Vector3(0, 0, 40)}, 40.0f);
        w.Piece(2, {Vector3(0, 0, 0), Vector3(0, 0, 10)}, 10.0f);
        w.Byte(5);
        w.Marker(7, 12, 2, 30);
        w.Marker(7, 12, 2, 35);
        w.Marker(8, 12, 0, 60);
        w.Marker(5, 12, 0, 90);
        w.Marker(2, 4, 1, 500);
        w.Byte(254);
        OrvexFuzzAddSeed(corpus, w.bytes);
    }
    {
        // A path point off the numbers, markers outside the table.
        Writer w;
        w.Byte(2);
        w.Piece(0, {Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(NAN, 0, 10)}, 10.0f);
        w.Piece(1, {Vector3(0, 0, 0), Vector3(0, INFINITY, 5), Vector3(-5, 0, 5)}, 10.0f);
        w.Byte(3);
        w.Marker(12, 0, 0, 5);
        w.Marker(-3, 0, 3, 6);
        w.Marker(10, 0, 0, 7);
        w.Byte(0);
        OrvexFuzzAddSeed(corpus, w.bytes);
    }
    OrvexFuzzAddSeed(corpus, "", 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // The runner or the track throwing on bytes is a finding: nothing is caught.
    Run(data, size);
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    // 600 frames an input: fewer mutations keep the run to seconds.
    return 1000;
}
