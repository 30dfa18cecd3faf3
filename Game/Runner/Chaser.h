#pragma once
// Chaser: the pursuer behind the runner. Each frame its follow state hands
// it the runner's position, forward and speed and a distance; it places
// itself that far behind along the forward, easing its distance at most 100
// units a second. It also jumps with gravity, plays a timed action clip (the
// roar at a run's start), grabs the runner with the hand on the runner's
// side, pauses with the game and fades its materials to a tint.
#include "Game/Runner/CharacterBase.h"

#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace System::Collections
{
class IEnumerator;
} // namespace System::Collections

namespace OrvexEngine
{
class AnimationState;
class SphereCollider;
} // namespace OrvexEngine

namespace Quenmoor
{

class QualityMaterialSwitcher;
class RunnerController;

class Chaser : public CharacterBase
{
    ZELKOR_CLASS(Chaser, CharacterBase)

    using Handler = System::Delegate<void()>;

    // The clip slots.
    static constexpr int32_t kSlotAfterCatch = 0;
    static constexpr int32_t kSlotRun = 1;
    static constexpr int32_t kSlotJump = 2;
    static constexpr int32_t kSlotCatch = 3;
    static constexpr int32_t kSlotAction = 4;
    static constexpr int32_t kClipCount = 5;
    static constexpr float kStartDistance = 10.0f;
    static constexpr float kJumpSpeed = 8.5f;
    static constexpr float kGravity = 25.0f;
    static constexpr float kDistanceRate = 100.0f;
    static constexpr float kActionReturnFade = 0.13f;
    static constexpr int32_t kRoarSound = 19;

    // The five clip names by slot, made on first use.
    static System::Array<System::String*>* ClipNames();
    static System::String* LeftHandName();
    static System::String* RightHandName();

    void Ctor();
    void Awake();
    void Start();
    void Update();
    // Unsubscribes and releases the chaser's object.
    void Remove();
    // A chaser destroyed with its level (not through Remove) leaves the
    // controller's events too: the next run would call into a dead object.
    void OnDestroy() { Unsubscribe(); }
    void OnGamePaused() override;
    void OnGameResumed() override;
    void OnRunStarted() override;
    // Back to speed 1 after the runner's resurrection.
    void OnRunnerResurrected();
    void ApplyMaterials();

    void Jump(float delay);
    void PlayAction(float duration, float fade);
    void CatchRunner();
    void ReleaseRunner();
    void PlayClip(int32_t slot, bool queued, bool crossFade, float fade);
    // The placement alone, at the target distance.
    void FollowStep();

    void SetFollowSpeed(float value) { followSpeed = value; }
    void SetRotation(OrvexEngine::Quaternion rotation);
    void SetAnchor(OrvexEngine::Vector3 value) { anchor = value; }
    void SetFollowDirection(OrvexEngine::Vector3 direction);
    void SetTargetDistance(float value) { targetDistance = value; }
    bool IsHoldingRunner() { return holdingRunner; }
    bool IsAirborne() { return airborne; }
    bool IsActionPlaying() { return actionPlaying; }
    float GetDistance() { return distance; }
    float GetTargetDistance() { return targetDistance; }
    float GetFollowSpeed() { return followSpeed; }
    float GetJumpDelay() { return jumpDelay; }
    OrvexEngine::Vector3 GetVelocity() { return velocity; }

    // The region's shadow tint, or white; at once or faded in.
    void Tint(bool regionColour, bool immediate);
    void SetFade(float time, OrvexEngine::Color colour, float speed);
    void ResetTint();

    zelkor::EngineRef<OrvexEngine::GameObject> modelSource;
    zelkor::EngineRef<QualityMaterialSwitcher> materialSwitcher;
    zelkor::EngineRef<OrvexEngine::Transform> leftHand;
    zelkor::EngineRef<OrvexEngine::Transform> rightHand;
    zelkor::EngineRef<OrvexEngine::SphereCollider> bodyCollider;
    OrvexEngine::Vector3 startPosition;
    OrvexEngine::Vector3 startForward;
    OrvexEngine::Vector3 position;
    OrvexEngine::Vector3 followDirection;
    float followSpeed;
    OrvexEngine::Vector3 velocity;
    OrvexEngine::Vector3 positionCache;
    OrvexEngine::Vector3 anchor;
    float targetDistance;
    float distance;
    OrvexEngine::Vector3 colliderCentre;
    bool airborne;
    float jumpDelay;
    bool holdingRunner;
    float actionTimer;
    bool actionPlaying;
    System::Array<System::String*>* clipNames;
    System::Collections::Generic::List<OrvexEngine::AnimationState*>* animationStates;
    float fadeTime;
    float fadeSpeed;
    OrvexEngine::Color fadeColour;

    static System::Array<System::String*>* s_ClipNames;
    static void ResetForTests() { s_ClipNames = nullptr; }

private:
    RunnerController* Runner();
    System::String* Clip(int32_t slot);
    void PlayNow(System::String* clip);
    void SetStateSpeeds(float speed);
    // Steps 7 to 9 of the frame: the placement behind the anchor.
    void Place();
    void FadeStep();
    void Unsubscribe();
    static System::Collections::IEnumerator* RoarSound();

    Handler* pausedHandler;
    Handler* resumedHandler;
    Handler* runStartedHandler;
};

} // namespace Quenmoor
