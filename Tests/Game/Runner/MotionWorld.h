#pragma once
// What the runner's motion and trigger tests add to the track's stand-in
// scene: world rotations (a transform's world placement is its local one
// here), the debugger break counted, coroutines stepped, and a runner on
// its own object (with the character of Tests/Game/Runner/AnimationWorld.h)
// placed at the start of a built track, stepped frame by frame on a clock
// of its own.
#include "Game/Runner/RunnerController.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Track/TrackShapes.h"

#include <string>
#include <vector>

namespace motionworld
{

void Install();
// How often Debug.Break was asked for since the last reset.
int32_t Breaks();
// A named object under parent, which its transform's parent answers.
OrvexEngine::GameObject* MakeChild(const char* name, OrvexEngine::GameObject* parent);

// A piece of one path through points, of zone 3 and the shape's flags, at
// previous's exit (which it continues).
Quenmoor::TrackPiece* AppendPiece(Quenmoor::TrackManager* manager, Quenmoor::TrackPiece* previous, const char* name,
                                  const std::vector<OrvexEngine::Vector3>& points,
                                  trackworld::Shape kind = trackworld::Plain);
// A runner on start (current, at its first point, facing its path), woken,
// with the components the motion asks for and the manager as its track.
Quenmoor::RunnerController* PlaceRunner(Quenmoor::TrackManager* manager, Quenmoor::TrackPiece* start);

// The two track-piece events that act, heard by a runner as its start
// subscribes them.
class Subscription
{
public:
    void Subscribe(Quenmoor::RunnerController* runner);
    void Unsubscribe();

private:
    // Rooted: the track's lists may drop the handlers (a reset) before the
    // next test removes them.
    zelkor::Handle<Quenmoor::TrackManager::WaypointHandler> turnHandler;
    zelkor::Handle<Quenmoor::TrackManager::WaypointHandler> pathHandler;
};

class MotionTest : public trackshapes::ShapesTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // PlaceRunner with its character, subscribed to the track-piece events.
    Quenmoor::RunnerController* MakeRunner(Quenmoor::TrackPiece* start);
    // One frame of dt: the clock moves on and the runner updates.
    void Frame(float dt = 1.0f / 60.0f);
    void Frames(int32_t count, float dt = 1.0f / 60.0f);
    // A first piece of the definition with the build-ahead distance of
    // pieces after it.
    Quenmoor::TrackPiece* StartOn(Quenmoor::PieceDefinition* definition);
    Quenmoor::TrackPiece* Append(Quenmoor::TrackPiece* previous, const char* name,
                                 const std::vector<OrvexEngine::Vector3>& points,
                                 trackworld::Shape kind = trackworld::Plain)
    {
        return AppendPiece(manager, previous, name, points, kind);
    }
    OrvexEngine::Vector3 Position();

    Quenmoor::RunnerController* runner = nullptr;
    float now = 0.0f;

private:
    Subscription subscription;
};

} // namespace motionworld
