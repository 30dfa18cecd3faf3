/*
 * Keeps the runner's state, speed, track position and action flags, and ties its components to the
 * game flow and the track events. Construction sets defaults, Awake checks loaded tuning and looks
 * up the sibling components, and Start joins the track and controller, resets the run and places
 * the runner on its path. Speed lives in two fields: the scalar speed, and a velocity that the
 * speed setters build from the absolute components of trackDirection, so the direction has to be
 * set before they are called. State changes go through SetState and its neighbours, which remember
 * the state being left. OnDestroy undoes what Awake and Start attached.
 */
#include "Game/Runner/RunnerController.h"

#include "Game/Data/GameDataAndRules.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerSpeedDisplay.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Characters/CharacterRig.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Physics/Physics.h"

#include <cmath>

using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;

ZELKOR_REGISTER_ENUM(Quenmoor::RunnerState, "", "RunnerState", "Game")
{
    using Quenmoor::RunnerState;
    b.Value("Running", RunnerState::Running);
    b.Value("Dead", RunnerState::Dead);
    b.Value("PropRide", RunnerState::PropRide);
    b.Value("TiltRide", RunnerState::TiltRide);
    b.Value("SurfaceRide", RunnerState::SurfaceRide);
    b.Value("Falling", RunnerState::Falling);
    b.Value("SurfaceFollowRide", RunnerState::SurfaceFollowRide);
    b.Value("RollRide", RunnerState::RollRide);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerSpeedDisplay, "", "RunnerSpeedDisplay", "Game") {}

// Fields marked NotSerialized are runtime state. The unmarked ones, such as the speed limits,
// gravity, stumbleWindow and tintColor, can be filled from the prefab, so a value given to them in
// Ctor is only a starting default.
ZELKOR_REGISTER_CLASS(Quenmoor::RunnerController, "", "RunnerController", "Game")
{
    using Quenmoor::RunnerController;
    b.StaticConstructor<&RunnerController::Cctor>();
    ZELKOR_FIELD(savedPowerId, Public).NotSerialized();
    ZELKOR_FIELD(savedMeterValue, Public).NotSerialized();
    ZELKOR_FIELD(tintProgress, Public).NotSerialized();
    ZELKOR_FIELD(tintSpeed, Public);
    ZELKOR_FIELD(tintColor, Public);
    ZELKOR_FIELD(rendererGroups, Public).NotSerialized();
    ZELKOR_FIELD(attachments, Public).NotSerialized();
    ZELKOR_FIELD(allStates, Public).NotSerialized();
    ZELKOR_FIELD(loopStates, Public).NotSerialized();
    ZELKOR_FIELD(cheerState, Public).NotSerialized();
    ZELKOR_FIELD(defaultAnimationNames, Public).NotSerialized();
    ZELKOR_FIELD(animationNames, Public).NotSerialized();
    ZELKOR_FIELD(rideAnimations, Public).NotSerialized();
    ZELKOR_FIELD(jumpSlots, Public).NotSerialized();
    ZELKOR_FIELD(animRateMin, Public);
    ZELKOR_FIELD(animRateMax, Public);
    ZELKOR_FIELD(halfRateState, Public).NotSerialized();
    ZELKOR_FIELD(animationBlender, Public).NotSerialized();
    ZELKOR_FIELD(anchorA, Public).NotSerialized();
    ZELKOR_FIELD(anchorB, Public).NotSerialized();
    ZELKOR_FIELD(propMount, Public).NotSerialized();
    ZELKOR_FIELD(characterRecord, Public).NotSerialized();
    ZELKOR_FIELD(lookPoint, Public).NotSerialized();
    ZELKOR_FIELD(rideProps, Public).NotSerialized();
    ZELKOR_FIELD(rideProp, Public).NotSerialized();
    ZELKOR_FIELD(rideRigged, Public).NotSerialized();
    ZELKOR_FIELD(state, Public).NotSerialized();
    ZELKOR_FIELD(previousState, Public).NotSerialized();
    ZELKOR_FIELD(pathEndGrace, Public).NotSerialized();
    ZELKOR_FIELD(maxSpeed, Public);
    ZELKOR_FIELD(minSpeed, Public);
    ZELKOR_FIELD(lastAcceleration, Public).NotSerialized();
    ZELKOR_FIELD(speed, Public).NotSerialized();
    ZELKOR_FIELD(velocity, Public).NotSerialized();
    ZELKOR_FIELD(acceleration, Public).NotSerialized();
    ZELKOR_FIELD(trackPosition, Public).NotSerialized();
    ZELKOR_FIELD(trackDirection, Public).NotSerialized();
    ZELKOR_FIELD(lastPosition, Public).NotSerialized();
    ZELKOR_FIELD(targetPosition, Public).NotSerialized();
    ZELKOR_FIELD(stepEnergy, Public).NotSerialized();
    ZELKOR_FIELD(lateralGap, Public).NotSerialized();
    ZELKOR_FIELD(gravity, Public);
    ZELKOR_FIELD(steering, Public).NotSerialized();
    ZELKOR_FIELD(turnBlend, Public).NotSerialized();
    ZELKOR_FIELD(turning, Public).NotSerialized();
    ZELKOR_FIELD(turnTime, Public).NotSerialized();
    ZELKOR_FIELD(turnSide, Public).NotSerialized();
    ZELKOR_FIELD(maxJumpSpeed, Public);
    ZELKOR_FIELD(minJumpSpeed, Public);
    ZELKOR_FIELD(height, Public).NotSerialized();
    ZELKOR_FIELD(verticalSpeed, Public).NotSerialized();
    ZELKOR_FIELD(onTrack, Public).NotSerialized();
    ZELKOR_FIELD(grounded, Public).NotSerialized();
    ZELKOR_FIELD(leftPath, Public).NotSerialized();
    ZELKOR_FIELD(leftPathTime, Public).NotSerialized();
    ZELKOR_FIELD(savedSpeed, Public).NotSerialized();
    ZELKOR_FIELD(pendingHeightOffset, Public).NotSerialized();
    ZELKOR_FIELD(applyHeightOffset, Public).NotSerialized();
    ZELKOR_FIELD(timeBelowGround, Public).NotSerialized();
    ZELKOR_FIELD(speedAtDeath, Public).NotSerialized();
    ZELKOR_FIELD(meterValue, Public).NotSerialized();
    ZELKOR_FIELD(meterMax, Public);
    ZELKOR_FIELD(meterScale, Public);
    ZELKOR_FIELD(coinStreak, Public).NotSerialized();
    ZELKOR_FIELD(coinStreakStep, Public);
    ZELKOR_FIELD(streakLevel, Public).NotSerialized();
    ZELKOR_FIELD(bestStreakLevel, Public).NotSerialized();
    ZELKOR_FIELD(arrivedCoins, Public).NotSerialized();
    ZELKOR_FIELD(collectRestricted, Public).NotSerialized();
    ZELKOR_FIELD(loopBlocked, Public).NotSerialized();
    ZELKOR_FIELD(powerups, Public).NotSerialized();
    ZELKOR_FIELD(voice, Public).NotSerialized();
    ZELKOR_FIELD(triggerSphere, Public).NotSerialized();
    ZELKOR_FIELD(effects, Public).NotSerialized();
    ZELKOR_FIELD(shadowRig, Public).NotSerialized();
    ZELKOR_FIELD(triggerCentre, Public).NotSerialized();
    ZELKOR_FIELD(flatForward, Public).NotSerialized();
    ZELKOR_FIELD(rideOffset, Public).NotSerialized();
    ZELKOR_FIELD(pendingFallType, Public).NotSerialized();
    ZELKOR_FIELD(pendingFallCause, Public).NotSerialized();
    ZELKOR_FIELD(pendingFallFlag, Public).NotSerialized();
    ZELKOR_FIELD(shadowZoneCount, Public).NotSerialized();
    ZELKOR_FIELD(jumpDelay, Public).NotSerialized();
    ZELKOR_FIELD(airborne, Public).NotSerialized();
    ZELKOR_FIELD(rising, Public).NotSerialized();
    ZELKOR_FIELD(stumbleDelay, Public).NotSerialized();
    ZELKOR_FIELD(stumbling, Public).NotSerialized();
    ZELKOR_FIELD(stumbleDuration, Public).NotSerialized();
    ZELKOR_FIELD(timeSinceStumble, Public).NotSerialized();
    ZELKOR_FIELD(stumbleTime, Public).NotSerialized();
    ZELKOR_FIELD(stumbleWindow, Public);
    ZELKOR_FIELD(clipFadePending, Public).NotSerialized();
    ZELKOR_FIELD(clipFadeTime, Public).NotSerialized();
    ZELKOR_FIELD(sliding, Public).NotSerialized();
    ZELKOR_FIELD(submerged, Public).NotSerialized();
    ZELKOR_FIELD(slideDuration, Public).NotSerialized();
    ZELKOR_FIELD(slideTimePerSpeed, Public);
    ZELKOR_FIELD(slideTime, Public).NotSerialized();
    ZELKOR_FIELD(submergeStart, Public).NotSerialized();
    ZELKOR_FIELD(emergeStart, Public).NotSerialized();
    ZELKOR_FIELD(submergedTime, Public).NotSerialized();
    ZELKOR_FIELD(rideTime, Public).NotSerialized();
    ZELKOR_FIELD(fastEmerge, Public).NotSerialized();
    ZELKOR_FIELD(rideEffectOffset, Public);
    ZELKOR_FIELD(slerpModelRoll, Public).NotSerialized();
    ZELKOR_FIELD(modelRollTarget, Public).NotSerialized();
    ZELKOR_FIELD(appliedTilt, Public).NotSerialized();
    ZELKOR_FIELD(deathCause, Public).NotSerialized();
    ZELKOR_FIELD(characterRig, Public).NotSerialized();
    ZELKOR_FIELD(pathPointHandler, Private).NotSerialized();
    ZELKOR_FIELD(turnPointHandler, Private).NotSerialized();
    ZELKOR_FIELD(midSectionEnteredHandler, Private).NotSerialized();
    ZELKOR_FIELD(midSectionLeftHandler, Private).NotSerialized();
    ZELKOR_FIELD(pausedHandler, Private).NotSerialized();
    ZELKOR_FIELD(resumedHandler, Private).NotSerialized();
    ZELKOR_FIELD(runStartedHandler, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(logTag, Public);
    ZELKOR_STATIC_FIELD(PropRideStarted, Public);
    ZELKOR_STATIC_FIELD(PropRideEnded, Public);
    ZELKOR_METHOD(TickDelayedActions);
    ZELKOR_METHOD(ResetForRun);
    ZELKOR_METHOD(ClearActionFlags);
    ZELKOR_METHOD(GetSpeed);
    ZELKOR_METHOD(GetReportedSpeed);
    ZELKOR_METHOD(SetSpeed);
    ZELKOR_METHOD(ResetSpeed);
    ZELKOR_METHOD(SetSpeedLimits);
    ZELKOR_METHOD(AddAcceleration);
    ZELKOR_METHOD(GetState);
    ZELKOR_METHOD(SetState);
    ZELKOR_METHOD(Kill);
    ZELKOR_METHOD(StartFalling);
    ZELKOR_METHOD(StopRide);
    ZELKOR_METHOD(GetDeathCause);
    ZELKOR_METHOD(StartTurn);
    ZELKOR_METHOD(Jump);
    ZELKOR_METHOD(Slide);
    ZELKOR_METHOD(EndSlide);
    ZELKOR_METHOD(Stumble);
    ZELKOR_METHOD(Die);
    ZELKOR_METHOD(Emerge);
    ZELKOR_METHOD(PlaceForResurrection);
    ZELKOR_METHOD(Cheer);
}

namespace Quenmoor
{

// Stays null until Cctor has run, so code that logs under this tag depends on the static
// constructor registered above.
System::String* RunnerController::logTag = nullptr;
// Both events are static and carry no arguments: a listener hears the rides of any runner and is
// not told which one raised the event.
System::Event<void()> RunnerController::PropRideStarted;
System::Event<void()> RunnerController::PropRideEnded;

namespace
{

// Drops the sign of each axis, so a velocity built from it is never negative on any axis whichever
// way the track heads. A direction of (0, 0, -1) at speed 12 gives (0, 0, 12), and (-0.6, 0, 0.8)
// at speed 10 gives (6, 0, 8). The heading itself has to be read from trackDirection.
Vector3 AbsComponents(Vector3 v)
{
    return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

// A serialized tuning value from the runner's prefab (bundles carry them):
// negative or not finite, it is logged and the default taken instead.
void KeepSaneTuning(float& value, float fallback, bool mayBeNegative, const char* name)
{
    // Zero passes. mayBeNegative waives only the sign test, so NaN and the infinities are refused
    // in either case: a minSpeed of -1 falls back to its default, while a gravity of -30 is kept.
    if (std::isfinite(value) && (mayBeNegative || value >= 0.0f))
        return;
    Dravik::DravikLog::LogError(RunnerController::LogTag(), ZSTR("Runner {0} of {1} refused; using {2}"),
                                System::String::New(name), value, fallback);
    // The value is a reference to the runner's own field, so the replacement takes effect there
    // and later readers see the default.
    value = fallback;
}

} // namespace

void RunnerController::Cctor()
{
    logTag = ZSTR("Runner");
    // Assigning new events drops every listener added before this point.
    PropRideStarted = System::Event<void()>();
    PropRideEnded = System::Event<void()>();
}

void RunnerController::Ctor()
{
    CharacterBase::Ctor();
    savedPowerId = -1;
    savedMeterValue = 0;
    tintProgress = 0.0f;
    tintSpeed = 1.0f;
    tintColor = OrvexEngine::Color::get_white();
    // The collections are created here because later code uses some of them without a null test;
    // Awake, for one, calls jumpSlots->Clear() straight away.
    rendererGroups = List<System::Object*>::New();
    attachments = Dictionary<int32_t, zelkor::EngineRef<OrvexEngine::Transform>>::New();
    allStates = List<OrvexEngine::AnimationState*>::New();
    loopStates = List<OrvexEngine::AnimationState*>::New();
    rideAnimations = Dictionary<int32_t, AnimationTable*>::New();
    jumpSlots = List<int32_t>::New();
    animRateMin = 0.75f;
    animRateMax = 1.0f;
    halfRateState = -1;
    rideProps = Dictionary<int32_t, zelkor::EngineRef<RideProp>>::New();
    state = RunnerState::Running;
    previousState = RunnerState::Running;
    // These limits, the gravity and the jump speeds start from the same constants that Awake falls
    // back to when a loaded value is refused, so a missing value and a bad one end up alike.
    maxSpeed = kDefaultMaxSpeed;
    minSpeed = kDefaultMinSpeed;
    velocity = Vector3(0.0f, 0.0f, 1.0f);
    gravity = kDefaultGravity;
    maxJumpSpeed = kDefaultMaxJumpSpeed;
    minJumpSpeed = kDefaultMinJumpSpeed;
    onTrack = true;
    grounded = true;
    meterMax = 200;
    meterScale = 1.0f;
    coinStreakStep = 100;
    streakLevel = 1;
    bestStreakLevel = 1;
    pendingFallCause = DeathCause::None;
    rising = true;
    stumbleDuration = 1.0f;
    stumbleWindow = 10.0f;
    slideDuration = 0.5f;
    slideTimePerSpeed = 0.07f;
    rideTime = 10.0f;
    rideEffectOffset = Vector3(0.0f, 0.0f, 0.6f);
    modelRollTarget = Quaternion::get_identity();
    deathCause = DeathCause::None;
}

void RunnerController::Awake()
{
    WakeUp();
    // The checks come before anything reads the tuning: speed is taken from minSpeed at the end of
    // this method, and a NaN let through here would spread into the velocity. Gravity alone may be
    // negative.
    KeepSaneTuning(minSpeed, kDefaultMinSpeed, false, "minSpeed");
    KeepSaneTuning(maxSpeed, kDefaultMaxSpeed, false, "maxSpeed");
    KeepSaneTuning(gravity, kDefaultGravity, true, "gravity");
    KeepSaneTuning(minJumpSpeed, kDefaultMinJumpSpeed, false, "minJumpSpeed");
    KeepSaneTuning(maxJumpSpeed, kDefaultMaxJumpSpeed, false, "maxJumpSpeed");
    meterValue = 0;
    // Both fields can be loaded from the prefab, but whatever was loaded gives way to these fixed
    // values.
    meterMax = 200;
    coinStreakStep = 100;
    currentPiece = nullptr;
    pathIndex = 0;
    pieceDistance = 0.0f;
    pathPoint = Vector3::get_zero();
    pathDirection = Vector3(0.0f, 0.0f, -1.0f);
    grounded = true;
    onTrack = true;
    leftPath = false;
    leftPathTime = 0.0f;
    advanceResult = 0.0f;
    steering = 0.0f;
    turnBlend = false;
    pendingHeightOffset = 0.0f;
    applyHeightOffset = false;
    state = RunnerState::Running;
    // Cleared first so that a second Awake does not list the slots twice. Slot 1 is the jump slot
    // of RunnerAnimationRequests.
    jumpSlots->Clear();
    jumpSlots->Add(1);
    jumpSlots->Add(13);
    jumpSlots->Add(14);

    // The sibling components are optional: a lookup that finds nothing leaves the reference empty,
    // which is why the other methods test powerups, effects and shadowRig before using them.
    powerups = GetComponent<RunnerPowerupState>();
    // A power-up state woken before the runner was added found none.
    if (powerups && !powerups->GetRunner())
        powerups->Awake();
    voice = GetComponent<RunnerVoice>();
    triggerSphere = GetComponent<OrvexEngine::SphereCollider>();
    effects = GetComponent<RunnerEffectAttachments>();
    shadowRig = GetComponent<RunnerShadowRig>();
    animationBlender = GetComponent<CharacterAnimationController>();
    if (triggerSphere)
        triggerCentre = triggerSphere->get_center();

    RunnerModelSetup::FindAnimationTable(this);
    // A provisional speed, taken after minSpeed has been checked. Start computes it again once
    // trackDirection has been read from the character's transform.
    speed = minSpeed;
    velocity = AbsComponents(trackDirection) * speed;
}

void RunnerController::Start()
{
    OnStartHook();
    // The track manager and the controller are fetched first because the next steps rely on them:
    // SubscribeEvents adds the pause and run listeners only if the controller is there, and
    // ResetForRun places the shadows and picks the current piece only if the track manager is.
    trackManager = RegionManager::GetTrackManager();
    gameController = QMGameRunner::Current().Get();
    SubscribeEvents();
    // The controller's base value replaces the gravity checked in Awake, unless it is not finite,
    // in which case the checked one stays.
    SetGravity(QMGameRunner::GetRunnerBaseValue());
    ResetForRun();
    // Twice the window puts the last stumble well outside it: with the default window of 10 the
    // count starts at 20. A start at zero would look like a stumble that has just happened.
    timeSinceStumble = 2.0f * stumbleWindow;
    // ResetForRun fills currentPiece only when it is empty; here the manager's piece replaces
    // whatever was held.
    if (trackManager)
        currentPiece = trackManager->GetCurrentPiece();
    stepEnergy = 0.0f;
    lateralGap = 0.0f;

    // characterTransform must already be set at this point, as it is dereferenced directly.
    OrvexEngine::Transform* body = &*characterTransform;
    body->set_forward(Vector3(0.0f, 0.0f, -1.0f));
    // The path point, last position, track position and target all start at the same spot, so the
    // first update sees no distance between them. The direction is read back after the forward
    // vector has been set, so it matches the transform.
    pathPoint = body->get_position();
    pathDirection = body->get_forward();
    lastPosition = pathPoint;
    trackPosition = pathPoint;
    targetPosition = pathPoint;
    trackDirection = pathDirection;
    // Has to follow the assignment of trackDirection, from which the velocity is built; with a
    // direction of (0, 0, -1) the velocity becomes minSpeed along positive z.
    ResetSpeed();
    body->set_forward(trackDirection);

    streakLevel = 1;
    bestStreakLevel = 1;
    // The count of shadow zones goes back to zero together with the tint, so the body does not
    // start out shaded by a zone counted earlier.
    shadowZoneCount = 0;
    RunnerAnimationRequests::ResetTintNow(this);
    SetUpModel();
}

void RunnerController::SubscribeEvents()
{
    if (gameController)
    {
        QMGameRunner* controller = gameController.Get();
        // The bound handlers are kept in fields because UnsubscribeEvents hands these same objects
        // back for removal. Subscribing again without unsubscribing would overwrite them and leave
        // the earlier ones registered with no reference here to remove them by.
        pausedHandler = ControllerHandler::Bind<&RunnerController::OnGamePaused>(this);
        resumedHandler = ControllerHandler::Bind<&RunnerController::OnGameResumed>(this);
        runStartedHandler = ControllerHandler::Bind<&RunnerController::OnRunStarted>(this);
        controller->AddPauseListeners(pausedHandler, resumedHandler);
        controller->AddRunStartedListener(runStartedHandler);
    }
    auto* onPathPoint = WaypointHandler::Bind<&RunnerController::OnPathPoint>(this);
    auto* onTurnPoint = WaypointHandler::Bind<&RunnerController::OnTurnPoint>(this);
    auto* onEntered = WaypointHandler::Bind<&RunnerController::OnMidSectionEntered>(this);
    auto* onLeft = WaypointHandler::Bind<&RunnerController::OnMidSectionLeft>(this);
    pathPointHandler = onPathPoint;
    turnPointHandler = onTurnPoint;
    midSectionEnteredHandler = onEntered;
    midSectionLeftHandler = onLeft;
    // The track events are static on TrackManager, so they are subscribed whether or not a
    // controller was found.
    TrackManager::AddWaypointHandler(onPathPoint);
    TrackManager::AddTurnWaypointHandler(onTurnPoint);
    TrackManager::AddMidSectionHandlers(onEntered, onLeft);
}

void RunnerController::UnsubscribeEvents()
{
    // If the controller is already gone there is nothing to remove from it, and its handlers are
    // simply dropped below. The track handlers are removed in either case.
    if (gameController)
    {
        QMGameRunner* controller = gameController.Get();
        if (pausedHandler || resumedHandler)
            controller->RemovePauseListeners(pausedHandler, resumedHandler);
        if (runStartedHandler)
            controller->RemoveRunStartedListener(runStartedHandler);
    }
    // Cleared after removal, so a second call finds nothing to remove and does no harm.
    pausedHandler = nullptr;
    resumedHandler = nullptr;
    runStartedHandler = nullptr;
    if (pathPointHandler)
        TrackManager::RemoveWaypointHandler(static_cast<WaypointHandler*>(pathPointHandler));
    if (turnPointHandler)
        TrackManager::RemoveTurnWaypointHandler(static_cast<WaypointHandler*>(turnPointHandler));
    if (midSectionEnteredHandler || midSectionLeftHandler)
        TrackManager::RemoveMidSectionHandlers(static_cast<WaypointHandler*>(midSectionEnteredHandler),
                                               static_cast<WaypointHandler*>(midSectionLeftHandler));
    pathPointHandler = nullptr;
    turnPointHandler = nullptr;
    midSectionEnteredHandler = nullptr;
    midSectionLeftHandler = nullptr;
}

void RunnerController::SetUpModel()
{
    RunnerModelSetup::SetUpModel(this);
}

void RunnerController::OnGamePaused()
{
    // Animations and effects are halted as a pair, and OnGameResumed restarts the same pair, so
    // anything added to one of these methods needs its counterpart in the other.
    RunnerAnimationRequests::Pause(this);
    if (RunnerEffectAttachments* attached = effects.Get())
        attached->PauseEffects();
}

void RunnerController::OnGameResumed()
{
    RunnerAnimationRequests::Resume(this);
    if (RunnerEffectAttachments* attached = effects.Get())
        attached->ResumeEffects();
}

void RunnerController::OnRunStarted() {}

void RunnerController::OnDestroy()
{
    // The effects are detached while the model still exists, before it is destroyed below.
    if (effects)
        effects->DetachAll();
    if (model)
        OrvexEngine::Object::DestroyImmediate(model.Get(), false);
    // DestroyImmediate takes effect at once, so the references to the model and its parts are
    // cleared straight after it and nothing later can reach them.
    model = nullptr;
    modelTransform = nullptr;
    characterAnimation = nullptr;
    characterRig = nullptr;
    RunnerModelSetup::DestroyRideProps(this);
    // Handlers are bound to this object; left registered, they would be called on a runner that
    // has been destroyed.
    UnsubscribeEvents();
}

void RunnerController::TickDelayedActions()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    // A delay counts down only while positive, so zero means nothing is pending and an action
    // fires once. A delay of 0.05 with steps of 0.016 goes to 0.034, 0.018, 0.002 and then -0.014,
    // which fires on the fourth tick; the negative rest fails this test from then on.
    if (jumpDelay > 0.0f)
    {
        jumpDelay -= dt;
        // The jump is called with a delay of zero, as its wait is already over. If both delays run
        // out in the same tick, the jump comes before the stumble.
        if (jumpDelay <= 0.0f)
            Jump(0.0f);
    }
    if (stumbleDelay > 0.0f)
    {
        stumbleDelay -= dt;
        if (stumbleDelay <= 0.0f)
            Stumble(0.0f, false);
    }
}

void RunnerController::ClearActionFlags()
{
    // Pending delays go first among the flags: left over, they would set off a jump or stumble
    // from before the reset. State, speed and timeSinceStumble are not touched here.
    stumbleDelay = 0.0f;
    jumpDelay = 0.0f;
    airborne = false;
    verticalSpeed = 0.0f;
    stumbling = false;
    stumbleTime = 0.0f;
    sliding = false;
    slideTime = 0.0f;
    clipFadePending = false;
    clipFadeTime = 0.0f;
    turnTime = 0.0f;
    turnBlend = false;
    turning = false;
    turnSide = 0;
    timeBelowGround = 0.0f;
    rideTime = 0.0f;
    submergedTime = 0.0f;
    steering = 0.0f;
    appliedTilt = 0.0f;
    // The resting value of this flag is true, as in Ctor, unlike the others cleared here.
    rising = true;
}

void RunnerController::ResetForRun()
{
    // Resets the actions, effects, power-ups, path flags and state, but not the speed; a caller
    // that also wants the starting speed calls ResetSpeed, as Start does.
    ClearActionFlags();
    deathCause = DeathCause::None;
    if (effects)
        effects->DetachAll();
    // The re-parenting zeroes the rig's placements: the region's come back
    // on top of it, the sun light among them.
    if (shadowRig)
    {
        shadowRig->AttachTo(get_transform());
        if (trackManager)
            PlaceShadowsForRegion(trackManager->GetRegion());
    }
    if (powerups)
        powerups->ResetAll(true);
    slerpModelRoll = false;
    modelRollTarget = Quaternion::get_identity();
    advanceResult = 0.0f;
    pieceDistance = 0.0f;
    onTrack = true;
    grounded = true;
    leftPath = false;
    leftPathTime = 0.0f;
    // A piece already held is kept; the manager is asked only when there is none.
    if (!currentPiece && trackManager)
        currentPiece = trackManager->GetCurrentPiece();
    // Brings any state other than Running back to Running, Dead and Falling included, so this is
    // also what revives a dead runner for the new run.
    StopRide();
    pendingFallType = 0;
    pendingFallCause = DeathCause::None;
    pendingFallFlag = false;
}

void RunnerController::RaisePropRideStarted()
{
    PropRideStarted.Raise();
}

void RunnerController::RaisePropRideEnded()
{
    PropRideEnded.Raise();
}

void RunnerController::ClearAcceleration()
{
    // lastAcceleration is left as it was, so the last added value can still be read after the sum
    // is cleared.
    acceleration = Vector3::get_zero();
}

// The same value is added to all three axes and calls accumulate until ClearAcceleration: adding 2
// and then 3 from zero leaves (5, 5, 5), with lastAcceleration at 3.
void RunnerController::AddAcceleration(float value)
{
    lastAcceleration = value;
    acceleration = acceleration + Vector3(value, value, value);
}

void RunnerController::SetSpeedAndScale(float factor)
{
    speed = factor;
    velocity = velocity * factor;
}

void RunnerController::SetSpeed(float value, bool allowBelowMin)
{
    // Without allowBelowMin a slower value is raised to minSpeed: with a minimum of 10, a request
    // for 6 gives 10. The upper limit is not applied here; ClampToMaxSpeed deals with that
    // separately.
    if (!allowBelowMin && value < minSpeed)
        value = minSpeed;
    speed = value;
    velocity = AbsComponents(trackDirection) * value;
}

void RunnerController::ResetSpeed()
{
    speed = minSpeed;
    velocity = AbsComponents(trackDirection) * speed;
}

void RunnerController::SetSpeedLimits(float min, float max)
{
    // Limits come from remote tuning and zone data: a bad one keeps the current value.
    if (std::isfinite(min) && min >= 0.0f)
        minSpeed = min;
    // Each limit is judged on its own, so a bad maximum does not stop a good minimum from being
    // taken.
    if (std::isfinite(max) && max >= 0.0f)
        maxSpeed = max;
    // The speed restarts from the minimum on every call, even when both limits were refused, so a
    // call during a run discards the speed gained so far.
    ResetSpeed();
}

void RunnerController::SetGravity(float value)
{
    // Only finiteness is asked for, because a negative gravity is allowed, as it is in Awake.
    if (std::isfinite(value))
        gravity = value;
}

void RunnerController::SetJumpSpeeds(float min, float max)
{
    // Both jump speeds must be finite and not negative; a refused one keeps its current value
    // while the other can still change.
    if (std::isfinite(min) && min >= 0.0f)
        minJumpSpeed = min;
    if (std::isfinite(max) && max >= 0.0f)
        maxJumpSpeed = max;
}

float RunnerController::GetEffectiveMaxSpeed()
{
    // A boost doubles the limit only for as long as it is active: a maxSpeed of 20 reads as 40,
    // and as 20 again afterwards, since the field itself is not changed.
    return IsSpeedBoosted() ? maxSpeed * 2.0f : maxSpeed;
}

void RunnerController::ClampToMaxSpeed()
{
    const float limit = GetEffectiveMaxSpeed();
    if (speed > limit)
        velocity = velocity.get_normalized() * limit;
}

// Falls back step by step: the mount during a prop ride, then the model, then the character's
// transform, then the origin. A result of zero can therefore mean that there is nothing to measure
// from.
Vector3 RunnerController::GetModelPosition()
{
    if (state == RunnerState::PropRide && propMount)
        return propMount->get_position();
    if (modelTransform)
        return modelTransform->get_position();
    return characterTransform ? characterTransform->get_position() : Vector3::get_zero();
}

// Reads the model alone, so during a prop ride it can differ from GetModelPosition, which prefers
// the mount.
Vector3 RunnerController::GetModelWorldPosition()
{
    return modelTransform ? modelTransform->get_position() : Vector3::get_zero();
}

Quaternion RunnerController::GetModelWorldRotation()
{
    return modelTransform ? modelTransform->get_rotation() : Quaternion::get_identity();
}

void RunnerController::ShowSpeedOn(RunnerSpeedDisplay* display)
{
    if (display)
        display->ShowValue(speed);
}

void RunnerController::SetState(RunnerState value)
{
    // Only one earlier state is remembered, and it is recorded even when the state does not
    // change: setting Falling twice from Running leaves Falling as the previous state too.
    previousState = state;
    state = value;
}

void RunnerController::Kill()
{
    // Changes the state only; deathCause, the speed and the effects stay as they are.
    previousState = state;
    state = RunnerState::Dead;
}

void RunnerController::StartFalling()
{
    // A repeated call must not go through SetState again, or previousState would turn into Falling
    // and the state before the fall would be lost. It would also restart timeBelowGround.
    if (state == RunnerState::Falling)
        return;
    SetState(RunnerState::Falling);
    onTrack = false;
    grounded = false;
    timeBelowGround = 0.0f;
}

void RunnerController::StopRide()
{
    // A running runner returns early, which keeps previousState intact and leaves the ride prop
    // untouched.
    if (state == RunnerState::Running)
        return;
    SetState(RunnerState::Running);
    if (rideProp)
        rideProp->Hide();
}

bool RunnerController::CanSteerFreely()
{
    // Steering is held back in one case only: on a prop or tilt ride, not airborne and off the
    // track. In the air, or in any other state, the answer is true whatever onTrack says.
    if (airborne || (state != RunnerState::PropRide && state != RunnerState::TiltRide))
        return true;
    return onTrack;
}

bool RunnerController::IsSpeedBoosted()
{
    // A runner without a power-up component counts as not boosted.
    return powerups && powerups->AnyBoostActive();
}

bool RunnerController::StartTurn(int32_t side)
{
    // The side is stored as given, and a turn already in progress is replaced with its time
    // restarted. The result is true on every call.
    turnSide = side;
    turning = true;
    turnTime = 0.0f;
    return true;
}

void RunnerController::ClearDelays()
{
    // Cancels a waiting jump or stumble, because TickDelayedActions takes zero as nothing pending.
    // Actions already under way carry on.
    jumpDelay = 0.0f;
    stumbleDelay = 0.0f;
}

void RunnerController::RestoreDefaultAnimations()
{
    // Without a default table the current one stays in use, so animationNames is not emptied by
    // this call.
    if (defaultAnimationNames)
        animationNames = defaultAnimationNames;
}

void RunnerController::UseRideAnimations(int32_t zoneId)
{
    AnimationTable* table = nullptr;
    // A zone with no entry and one with a null table are treated alike: both go back to the
    // default, so the table of an earlier ride does not linger.
    if (rideAnimations && rideAnimations->TryGetValue(zoneId, table) && table)
        animationNames = table;
    else
        RestoreDefaultAnimations();
}

// Height is ignored: (0, 5, 0) and (3, -2, 4) are 5 apart, from the square root of 9 + 16.
float RunnerController::DistanceXZ(Vector3 a, Vector3 b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

const char* RunnerController::StateName(RunnerState value)
{
    // The names match those registered for the enum at the top, so a new state needs adding in
    // both places. A number outside the listed states falls through to the last return.
    switch (value)
    {
    case RunnerState::Running:
        return "Running";
    case RunnerState::Dead:
        return "Dead";
    case RunnerState::PropRide:
        return "PropRide";
    case RunnerState::TiltRide:
        return "TiltRide";
    case RunnerState::SurfaceRide:
        return "SurfaceRide";
    case RunnerState::Falling:
        return "Falling";
    case RunnerState::SurfaceFollowRide:
        return "SurfaceFollowRide";
    case RunnerState::RollRide:
        return "RollRide";
    }
    return "Unknown";
}

} // namespace Quenmoor
