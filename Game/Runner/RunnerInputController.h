#pragma once
// RunnerInputController: turns the player's swipes, double taps, the device
// tilt and the turn keys into the runner's commands. A jump or a slide is
// kept for 0.5 s and offered each frame until the runner takes it; a turn is
// kept for 1 s and taken on the first turning piece, one turn a piece. It is
// the game level's player slot; the level hands it its runner.
#include "Game/Settings/Input/TouchInput.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

class QMGameRunner;
class RunnerController;
class TrackPiece;

class RunnerInputController : public ComponentBase
{
    ZELKOR_CLASS(RunnerInputController, ComponentBase)

    static constexpr float kJumpBufferTime = 0.5f;
    static constexpr float kTurnBufferTime = 1.0f;
    static constexpr float kTiltTurnThreshold = 0.4f;
    static constexpr int32_t kTurnLeft = 1;
    static constexpr int32_t kTurnRight = 2;

    // The gesture a swipe angle makes, its sectors moved by the tilt.
    enum class Swipe : int32_t
    {
        Up = 0,
        Right = 1,
        Down = 2,
        Left = 3,
    };

    void Ctor();
    // Initialise: the game controller from the registry, the reset state.
    void SetUp() override;
    void TearDown() override;

    // The runner this controller steers (null detaches it).
    void AttachToRunner(RunnerController* parent);
    RunnerController* GetRunner();

    void ResetInput();
    void StartInput(TouchInput* touchInput, bool reset);
    void StopInput(bool reset);
    void UpdateInput();
    void OnSwipe(float startX, float startY, float endX, float endY);
    // The touch input's swipe: from its start to where it became one.
    void OnSwipePoints(OrvexEngine::Vector2 start, OrvexEngine::Vector2 end);
    void OnDoubleTap(OrvexEngine::Vector2 position);
    void SwipeRight();
    void SwipeLeft();
    void QueueJump();
    void QueueSlide();
    bool TryJump();
    bool TrySlide();
    void PressRight();
    void PressLeft();
    float ReadTilt();
    void TakeTurns();

    // The direction angle of a swipe (0 up, 90 right) and its gesture.
    static float SwipeAngle(float dx, float dy);
    static Swipe ClassifySwipe(float angle, float tiltX);
    // The steering a tilt asks for: -sign(tx) * min(20 tx^2, 1).
    static float SteeringFromTilt(float tiltX);

    // Kept by their base types: describing the runner, the piece or the
    // game controller from inside this class would describe the track
    // manager, which describes the game controller, which holds this class.
    zelkor::EngineRef<OrvexEngine::Component> runner;
    zelkor::EngineRef<OrvexEngine::Component> gameController;
    OrvexEngine::Vector3 tilt;
    OrvexEngine::Vector3 steerVector;
    OrvexEngine::Vector3 steerAxis;
    bool turnLeftQueued;
    bool turnRightQueued;
    float turnQueueTimer;
    bool leanOnSwipe;
    zelkor::EngineRef<OrvexEngine::Component> lastTurnPiece;
    bool jumpQueued;
    float jumpQueueTimer;
    bool slideQueued;
    float slideQueueTimer;
    bool tiltTurnAlways;
    bool inputActive;
    float steerTarget;
    float swipeLean;

private:
    QMGameRunner* GetGameController();
    void QueueTurn(bool right);
    void SwipeSideways(bool right);
};

} // namespace Quenmoor
