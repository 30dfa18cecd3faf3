#pragma once
// RunnerController: the player's character. It owns the runner's state
// machine, its speed and vertical motion, its place on the track, its ride
// modes, the run's pick-up bookkeeping and the references to the helper
// components on its object. State, set-up and the small operations are in
// RunnerController.cpp; jump, slide, stumble, death and resurrection in
// RunnerActions.cpp; the per-frame motion in RunnerMotion.cpp; triggers,
// track events and rides in RunnerTriggers.cpp.
#include "Game/Runner/AnimationTable.h"
#include "Game/Runner/CharacterAnimationController.h"
#include "Game/Runner/CharacterBase.h"
#include "Game/Runner/RideProp.h"
#include "Game/Runner/RunnerAnimationRequests.h"
#include "Game/Runner/RunnerEffectAttachments.h"
#include "Game/Runner/RunnerModelSetup.h"
#include "Game/Runner/RunnerPowerupState.h"
#include "Game/Runner/RunnerShadowRig.h"
#include "Game/Runner/RunnerVoice.h"
#include "Game/Settings/Session/RunnerState.h"

#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Quaternion.h"

namespace System::Collections
{
class IEnumerator;
} // namespace System::Collections

namespace System::Collections::Generic
{
template <class K, class V> class Dictionary;
} // namespace System::Collections::Generic

namespace OrvexEngine
{
class AnimationState;
class Collider;
class SphereCollider;
} // namespace OrvexEngine

namespace Quenmoor
{

class CharacterRig;
class RegionRecord;
class RunnerSpeedDisplay;
class TrackTrigger;

// Why the runner died (an int); the values the runner handles itself.
struct DeathCause
{
    static constexpr int32_t Unknown = 0;
    static constexpr int32_t SecondStumble = 1;
    static constexpr int32_t PropRideCrash = 3;
    static constexpr int32_t FallDrop = 7;
    static constexpr int32_t ShieldableDefault = 10;
    static constexpr int32_t None = 12;
    static constexpr int32_t FallDropRight = 13;
};

// How a ride starts: with its entry animation, or directly.
struct RideEntryMode
{
    static constexpr int32_t WithEntry = 0;
    static constexpr int32_t Direct = 1;
};

class RunnerController : public CharacterBase
{
    ZELKOR_CLASS(RunnerController, CharacterBase)

    template <class T> using List = System::Collections::Generic::List<T>;
    template <class K, class V> using Dictionary = System::Collections::Generic::Dictionary<K, V>;
    using PropRideHandler = System::Delegate<void()>;

    static constexpr float kDefaultMinSpeed = 10.0f;
    static constexpr float kDefaultMaxSpeed = 20.0f;
    static constexpr float kDefaultGravity = -25.0f;
    static constexpr float kDefaultMinJumpSpeed = 8.0f;
    static constexpr float kDefaultMaxJumpSpeed = 10.0f;
    static constexpr float kTurnRequestLifetime = 0.25f;

    // ---- State, set-up and events (RunnerController.cpp) ----

    void Ctor();
    static void Cctor();
    void Awake();
    void Start();
    void OnDestroy();
    void TickDelayedActions();
    void ResetForRun();
    void ClearActionFlags();
    void SetUpModel() override;
    void OnGamePaused() override;
    void OnGameResumed() override;
    void OnRunStarted() override;

    static void add_PropRideStarted(PropRideHandler* handler) { PropRideStarted += handler; }
    static void remove_PropRideStarted(PropRideHandler* handler) { PropRideStarted -= handler; }
    static void add_PropRideEnded(PropRideHandler* handler) { PropRideEnded += handler; }
    static void remove_PropRideEnded(PropRideHandler* handler) { PropRideEnded -= handler; }
    static void RaisePropRideStarted();
    static void RaisePropRideEnded();

    float GetSpeed() { return speed; }
    float GetReportedSpeed() { return state == RunnerState::TiltRide ? savedSpeed : speed; }
    void SetSavedSpeed(float value) { savedSpeed = value; }
    float GetSpeedAtDeath() { return speedAtDeath; }
    void SetSpeedAtDeath(float value) { speedAtDeath = value; }
    float GetStepEnergy() { return stepEnergy; }
    float GetLateralGap() { return lateralGap; }
    void SetSteering(float value) { steering = value; }
    float GetSteering() { return steering; }
    void AddSteering(float delta) { steering += delta; }
    void ClearAcceleration();
    void AddAcceleration(float value);
    void SetSpeedAndScale(float factor);
    void SetSpeed(float value, bool allowBelowMin);
    void ResetSpeed();
    // A limit that is negative or not finite keeps the current one.
    void SetSpeedLimits(float min, float max);
    float GetEffectiveMaxSpeed();
    void ClampToMaxSpeed();
    OrvexEngine::Vector3 GetTrackPosition() { return trackPosition; }
    OrvexEngine::Vector3 GetTrackDirection() { return trackDirection; }
    OrvexEngine::Vector3 GetLookPoint() { return lookPoint; }
    OrvexEngine::Vector3 GetModelPosition();
    TrackPiece* GetCurrentPiece() { return currentPiece.Get(); }
    int32_t GetPathIndex() { return pathIndex; }
    // What the track reads of its runner: the piece ahead decorations show
    // while the runner follows the track; the advance is this frame's run
    // along it (nothing while the runner stands, is dead or switched off).
    bool IsFollowingTrack() { return onTrack; }
    float GetFrameAdvance();
    OrvexEngine::Transform* GetModel() { return modelTransform.Get(); }
    System::Object* GetCharacterRecord() { return characterRecord; }
    OrvexEngine::Vector3 GetModelWorldPosition();
    OrvexEngine::Quaternion GetModelWorldRotation();
    void ShowSpeedOn(RunnerSpeedDisplay* display);
    RunnerPowerupState* GetPowerups() { return powerups.Get(); }
    RunnerEffectAttachments* GetEffects() { return effects.Get(); }
    RunnerState GetState() { return state; }
    bool IsState(RunnerState value) { return state == value; }
    bool IsTiltRide() { return state == RunnerState::TiltRide; }
    void SetState(RunnerState value);
    void Kill();
    void StartFalling();
    void StopRide();
    int32_t GetDeathCause() { return deathCause; }
    bool IsAirborne() { return airborne; }
    bool IsStumbling() { return stumbling; }
    bool IsSliding() { return sliding; }
    bool IsSubmerged() { return submerged; }
    bool IsTurning() { return turning; }
    bool IsBusy() { return airborne || sliding || stumbling; }
    bool IsJumpPending() { return jumpDelay > 0.0f; }
    bool IsStumblePending() { return stumbling || stumbleDelay > 0.0f; }
    bool CanSteerFreely();
    bool IsSpeedBoosted();
    bool StartTurn(int32_t side);
    void ClearDelays();
    void ResetStumbleMemory() { timeSinceStumble = 2.0f * stumbleWindow; }
    float GetStumbleMemorySpan() { return 2.0f * stumbleWindow; }
    float GetStumbleRecovery() { return timeSinceStumble / (2.0f * stumbleWindow); }
    void SetTimeSinceStumble(float value) { timeSinceStumble = value; }
    void RestoreDefaultAnimations();
    void UseRideAnimations(int32_t zoneId);
    static float DistanceXZ(OrvexEngine::Vector3 a, OrvexEngine::Vector3 b);
    // A gravity or jump speed that is negative (for jumps) or not finite
    // keeps the current one.
    void SetGravity(float value);
    void SetJumpSpeeds(float min, float max);
    static System::String* LogTag() { return logTag; }
    static const char* StateName(RunnerState value);

    // Track-piece events, subscribed at start through the track manager. The
    // turn and path points act (RunnerTriggers.cpp); the mid-section pair
    // does nothing.
    void OnTurnPoint(TrackPiece* piece, int32_t pointIndex);
    void OnPathPoint(TrackPiece* piece, int32_t pointIndex);
    void OnMidSectionEntered(TrackPiece*, int32_t) {}
    void OnMidSectionLeft(TrackPiece*, int32_t) {}

    // Ride operations of RunnerTriggers.cpp that set-up and resurrection call.
    bool StartPropRide(int32_t mode);
    bool StartSurfaceRide(int32_t mode);
    bool StartSurfaceFollowRide(int32_t mode);
    bool StartRollRide(int32_t mode);
    // The ride effect (kind 3), given the ride prop's variant number.
    void AttachRideEffect();
    void EndRollRide(bool silent);
    void RestoreModel();

    // ---- Actions, death and resurrection (RunnerActions.cpp) ----

    bool Jump(float delay);
    bool Slide();
    void EndSlide();
    bool Stumble(float delay, bool onlyOnFoot);
    void Die(int32_t cause, float shake);
    bool Emerge(bool fast);
    void PlaceForResurrection(TrackPiece* piece, int32_t pathIndex, OrvexEngine::Vector3 position,
                              OrvexEngine::Vector3 direction, bool protect);
    void Cheer();
    void ResetPowerMeterOnStumble();
    void StartTiltRide();

    // ---- Model set-up (RunnerModelSetup.cpp) ----

    // Re-parents the body under parent at the local pose and plays the
    // caught clip (slot 8); the shadow rig goes under shadowParent when
    // given.
    // allStates: every state of the character's animation; the half-rate
    // state is found again.
    void CollectAllStates();
    void AttachBodyTo(OrvexEngine::Component* shadowParent, OrvexEngine::Transform* parent,
                      OrvexEngine::Vector3 localPosition, OrvexEngine::Quaternion localRotation);
    // The shadow rig takes the region's placements and light.
    void PlaceShadowsForRegion(RegionRecord* region);

    // ---- Fields ----

    int32_t savedPowerId;
    int32_t savedMeterValue;
    float tintProgress;
    float tintSpeed;
    OrvexEngine::Color tintColor;
    // The item objects' renderer groups (named apart from the base's
    // renderers, which they would hide).
    List<System::Object*>* rendererGroups;
    Dictionary<int32_t, zelkor::EngineRef<OrvexEngine::Transform>>* attachments;
    List<OrvexEngine::AnimationState*>* allStates;
    List<OrvexEngine::AnimationState*>* loopStates;
    OrvexEngine::AnimationState* cheerState;
    AnimationTable* defaultAnimationNames;
    AnimationTable* animationNames;
    Dictionary<int32_t, AnimationTable*>* rideAnimations;
    List<int32_t>* jumpSlots;
    float animRateMin;
    float animRateMax;
    int32_t halfRateState;
    zelkor::EngineRef<CharacterAnimationController> animationBlender;
    zelkor::EngineRef<OrvexEngine::Transform> anchorA;
    zelkor::EngineRef<OrvexEngine::Transform> anchorB;
    zelkor::EngineRef<OrvexEngine::Transform> propMount;
    System::Object* characterRecord;
    OrvexEngine::Vector3 lookPoint;
    Dictionary<int32_t, zelkor::EngineRef<RideProp>>* rideProps;
    zelkor::EngineRef<RideProp> rideProp;
    bool rideRigged;
    RunnerState state;
    RunnerState previousState;
    float pathEndGrace;
    float maxSpeed;
    float minSpeed;
    float lastAcceleration;
    float speed;
    OrvexEngine::Vector3 velocity;
    OrvexEngine::Vector3 acceleration;
    OrvexEngine::Vector3 trackPosition;
    OrvexEngine::Vector3 trackDirection;
    OrvexEngine::Vector3 lastPosition;
    OrvexEngine::Vector3 targetPosition;
    float stepEnergy;
    float lateralGap;
    float gravity;
    float steering;
    bool turnBlend;
    bool turning;
    float turnTime;
    int32_t turnSide;
    float maxJumpSpeed;
    float minJumpSpeed;
    float height;
    float verticalSpeed;
    bool onTrack;
    bool grounded;
    bool leftPath;
    float leftPathTime;
    float savedSpeed;
    float pendingHeightOffset;
    bool applyHeightOffset;
    float timeBelowGround;
    float speedAtDeath;
    int32_t meterValue;
    int32_t meterMax;
    float meterScale;
    int32_t coinStreak;
    int32_t coinStreakStep;
    int32_t streakLevel;
    int32_t bestStreakLevel;
    int32_t arrivedCoins;
    bool collectRestricted;
    bool loopBlocked;
    zelkor::EngineRef<RunnerPowerupState> powerups;
    zelkor::EngineRef<RunnerVoice> voice;
    zelkor::EngineRef<OrvexEngine::SphereCollider> triggerSphere;
    zelkor::EngineRef<RunnerEffectAttachments> effects;
    zelkor::EngineRef<RunnerShadowRig> shadowRig;
    OrvexEngine::Vector3 triggerCentre;
    OrvexEngine::Vector3 flatForward;
    OrvexEngine::Vector3 rideOffset;
    int32_t pendingFallType;
    int32_t pendingFallCause;
    bool pendingFallFlag;
    int32_t shadowZoneCount;
    float jumpDelay;
    bool airborne;
    bool rising;
    float stumbleDelay;
    bool stumbling;
    float stumbleDuration;
    float timeSinceStumble;
    float stumbleTime;
    float stumbleWindow;
    bool clipFadePending;
    float clipFadeTime;
    bool sliding;
    bool submerged;
    float slideDuration;
    float slideTimePerSpeed;
    float slideTime;
    float submergeStart;
    float emergeStart;
    float submergedTime;
    float rideTime;
    bool fastEmerge;
    OrvexEngine::Vector3 rideEffectOffset;
    bool slerpModelRoll;
    OrvexEngine::Quaternion modelRollTarget;
    float appliedTilt;
    int32_t deathCause;
    // The rig on the model: what attaches, leans, tints and shows it and
    // plays its clips by kind.
    zelkor::EngineRef<CharacterRig> characterRig;

    static System::String* logTag;
    static System::Event<void()> PropRideStarted;
    static System::Event<void()> PropRideEnded;
    static void ResetForTests() { Cctor(); }

private:
    using WaypointHandler = System::Delegate<void(TrackPiece*, int32_t)>;
    using ControllerHandler = System::Delegate<void()>;

    void SubscribeEvents();
    void UnsubscribeEvents();
    void PlayDeathEffects(int32_t cause);
    void ResumeZoneRide(TrackPiece* piece);

    // Kept by their base type: describing a field of the piece's own handler
    // type would describe the piece from inside the runner's description,
    // and the piece needs that same type.
    System::MulticastDelegate* pathPointHandler;
    System::MulticastDelegate* turnPointHandler;
    System::MulticastDelegate* midSectionEnteredHandler;
    System::MulticastDelegate* midSectionLeftHandler;
    ControllerHandler* pausedHandler;
    ControllerHandler* resumedHandler;
    ControllerHandler* runStartedHandler;

public:
    // Motion along the track

    // The per-frame update (RunnerMotion.cpp).
    void Update();
    // Whether the runner runs off an open edge of its piece; with apply set
    // it starts falling and tilting off that side.
    bool CheckEdgeFall(bool apply);
    void StartEdgeFall(float side, bool force);
    // The tilt ride's step: on the track point, leaned by the steering
    // through the model's rig about its pivots.
    void UpdateTiltRide();

private:
    void UpdateDead(float dt);
    void MeasureStep(float dt);
    void UpdateShortTimers(float dt);
    // Runs straight on off the path and is dead when grace runs out.
    void LeavePath(float grace);
    void AdvanceOnTrack(float dt);
    void PlaceBody(float dt);
    void UpdateGroundContact();
    void LandInState();
    void SnapToTrack();
    // The lateral correction, faded over a mid-section piece.
    float FadedCorrection(float diff);
    void UpdateLateral();
    void UpdateRideMotion(float dt);
    // Places the model on the piece's ride surface raised by rise; whether
    // the ray found it.
    bool FollowRideSurface(float dt, float rise);
    void UpdateSurfaceRide(float dt);
    void UpdateSurfaceFollow(float dt);
    void UpdateRollRide(float dt);
    void CheckBelowGround(float dt);
    void CheckFallDeath(bool wasGrounded);
    void UpdateLookPoint();
    void CheckPathEnd(float dt);

public:
    // Triggers, track events and rides

    // RunnerTriggers.cpp; the ride starts, EndRollRide, RestoreModel and
    // the two track-piece handlers are declared above.
    void OnTriggerEnter(OrvexEngine::Collider* other);
    void OnTriggerExit(OrvexEngine::Collider* other);
    void SyncRideWithTrack();
    void EndPropRide();
    void EndSurfaceRide();
    void EndSurfaceFollowRide();
    void SelectRideProp(int32_t key);
    void Launch();

private:
    bool IgnoresDeathZone(bool invulnerable);
    void TakePendingFall(TrackTrigger* trigger);
    void HitShieldableObstacle(TrackTrigger* trigger);
    void EnterLandingZone(OrvexEngine::Collider* other, TrackTrigger* trigger);
    void PassRideGateIn();
    void PassRideGateOut();
    void LogUnknownRideType(int32_t rideType);
    void LogUnknownEntryMode(int32_t mode);
    // The ride state of the current piece's zone (Running without one).
    RunnerState ZoneRideState();
    void SetSphereHeight(float y);
    void ResetModelLocal();
    bool RefusesGroundRide();
    bool StartFollowingRide(RunnerState ride, int32_t mode);
    void BackToRunning();
    bool TakeTurn(TrackPiece* piece, int32_t path, int32_t pointIndex);
    // Effect kind 4 and its sound a moment after a surface ride starts.
    static System::Collections::IEnumerator* SurfaceRideStartEffect(RunnerController* self);

public:
    // Pick-ups, the coin streak and the power meter (RunnerPickups.cpp)

    static constexpr int32_t kDefaultMeterMax = 200;
    static constexpr int32_t kDefaultCoinStreakStep = 100;
    static constexpr int32_t kStreakBonus = 500;
    static constexpr int32_t kMeterFullBonus = 500;
    static constexpr float kSmallHeadStart = 1000.0f;
    static constexpr float kLargeHeadStart = 2500.0f;
    static System::String* GemPickupReason() { return ZSTR("pickup"); }

    void CollectPickup(int32_t kind, float amount);
    void CollectPowerup(int32_t kind);
    void AddCoins(int32_t amount, bool counted);
    void AddMeter(int32_t amount, float delay);
    void FillMeter();
    void ResetMeter();
    void UsePowerIfFull();
    void ResetStreak();
    void AddScore(int32_t amount);
    // The whole metres run since the last call: one point each, before the
    // run's score multiplier.
    void AddMetres(int32_t metres);
    void AddGems(int32_t amount, System::String* reason);
    void UseBorrowedPower();
    void RestoreSelectedPower();
    void ApplyMeterUpgrade();
    void SetMeterScale(int32_t level, float scale);
    bool IsKindActive(int32_t kind);
    // What a pick-up on the track asks of the runner: the timed power-up
    // (kind 3) pulls coins in; pick-ups are collected at the runner's own
    // position; a coin's value goes to the run's counted coins.
    bool HasMagnet() { return IsKindActive(3); }
    bool HasEffect(int32_t effect) { return IsKindActive(effect); }
    OrvexEngine::Vector3 GetPickupPoint();
    void AddPickupValue(int32_t value) { AddCoins(value, true); }
    void ActivatePickup(int32_t kind) { CollectPowerup(kind); }
    // The pick-up effect of gems, coin bags and kind 9: power-up slot 0 for a second.
    void PlayPickupEffect();
    // The collection effect of a coin of level 1 to 3 (a coin's kind + 1):
    // the pick-up flash and the sound manager's coin sound. Level 0 (a
    // special pick-up, whose own effect is PlayPickupEffect) shows nothing.
    void PlayCoinEffect(int32_t level);
    // A flying coin has reached the coin counter: counted in arrivedCoins.
    void CoinArrived();
    // In the surface ride (state 4) the runner collects attracted coins only
    // while collectRestricted is set.
    bool IsCollectRestricted() { return collectRestricted; }
    // While set, the sound manager keeps the state-6 and state-7 loops quiet.
    bool IsLoopBlocked() { return loopBlocked; }
    // The runner's own action for a pick-up of kind 9: nothing beyond the
    // pick-up's common steps.
    void SpecialPickupAction() {}
    void StartSmallHeadStart();
    void StartLargeHeadStart();
    void ActivatePowerupAmount(int32_t kind, float amount);
    void ToggleStandingInvulnerable();
    bool IsStandingInvulnerable();
    void ToggleStandingCoversAll();
    bool IsStandingCoversAll();
    float GetBoostSpeedChange();
    bool GetBoostProgress(int32_t kind, float& fraction);
    bool HasMultiplePowers();
    bool IsBoostVisible();
    bool IsImmune();
    bool IsOnTurnPieceEarly();
    bool IsOnMidSection();
    // The bonus a new streak level gives besides the crossing's 500.
    static int32_t StreakLevelBonus(int32_t level);

private:
    void ShowMeter(float fill);
    static System::Collections::IEnumerator* DelayedMeterAdd(RunnerController* self, int32_t amount, float delay);
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::RunnerState);
