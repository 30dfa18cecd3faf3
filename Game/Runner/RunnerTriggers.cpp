// The runner's trigger handlers (obstacles, fall zones, camera and shadow
// zones, ride gates, launchers, speed gates), the turn-point and path-point
// handlers of the track pieces, and the start and end of the four ride
// modes with the zone's ride type mapped to runner states.
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/TrackTrigger.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Runner/RunnerEffectAttachments.h"
#include "Game/Track/RunnerTrackParts.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Characters/CharacterRig.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Physics/Physics.h"

ZELKOR_REGISTER_ENUM(Quenmoor::TrackTriggerType, "", "TrackTriggerType", "Game")
{
    using Quenmoor::TrackTriggerType;
    b.Value("None", TrackTriggerType::None);
    b.Value("CameraZone", TrackTriggerType::CameraZone);
    b.Value("DeadlyWall", TrackTriggerType::DeadlyWall);
    b.Value("FallZone", TrackTriggerType::FallZone);
    b.Value("ShieldableObstacle", TrackTriggerType::ShieldableObstacle);
    b.Value("StumbleObstacle", TrackTriggerType::StumbleObstacle);
    b.Value("LandingZone", TrackTriggerType::LandingZone);
    b.Value("ShadowZone", TrackTriggerType::ShadowZone);
    b.Value("RideGateIn", TrackTriggerType::RideGateIn);
    b.Value("RideGateOut", TrackTriggerType::RideGateOut);
    b.Value("Launcher", TrackTriggerType::Launcher);
    b.Value("SpeedGate", TrackTriggerType::SpeedGate);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TrackTrigger, "", "TrackTrigger", "Game")
{
    using Quenmoor::TrackTrigger;
    ZELKOR_FIELD(type, Public);
    ZELKOR_FIELD(value, Public);
    ZELKOR_FIELD(flag, Public);
    ZELKOR_FIELD(cameraSettings, Public);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::Mathf;
using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

namespace
{

// The zone's ride type: 0 none, 1 prop, 2 surface, 3 surface-follow, 4 roll.
constexpr int32_t kRideNone = 0;
constexpr int32_t kRideProp = 1;
constexpr int32_t kRideSurface = 2;
constexpr int32_t kRideSurfaceFollow = 3;
constexpr int32_t kRideRoll = 4;

constexpr int32_t kSlotRun = 0;
constexpr int32_t kSlotRideEntry = 5;
constexpr int32_t kSlotRideExit = 6;
constexpr int32_t kSlotFall = 8;
constexpr int32_t kSlotWall = 10;
constexpr float kCrossFade = 0.1f;

constexpr int32_t kSoundShieldHit = 23;
constexpr int32_t kSoundSurfaceIn = 25;
constexpr int32_t kSoundSurface = 30;
constexpr int32_t kSoundPropTurn = 14;
constexpr int32_t kEffectSlide = 1;
constexpr int32_t kEffectRide = 3;
constexpr int32_t kEffectRideStart = 4;

constexpr float kShieldProtection = 0.2f;
constexpr float kSurfaceSphereHeight = 0.2f;
constexpr float kSphereHeight = 0.6f;
constexpr float kSurfaceStartDelay = 0.25f;
// A tilt ride launches once past this many points before the piece's end.
constexpr int32_t kLaunchPointsFromEnd = 3;
constexpr int32_t kCategoryNoRideSync = 7;
constexpr int32_t kSideLeft = 1;
constexpr int32_t kSideRight = 2;

bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

Vector3 AbsComponents(const Vector3& v)
{
    return Vector3(Mathf::Abs(v.x), Mathf::Abs(v.y), Mathf::Abs(v.z));
}

void PlayGameSound(int32_t soundId, float volume, float pitch)
{
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(soundId, volume, pitch, nullptr);
}

System::String* NameOf(OrvexEngine::Component* component)
{
    return Alive(component) ? component->get_gameObject()->get_name() : ZSTR("null");
}

template <class T> T* OnParent(OrvexEngine::Collider* other)
{
    Transform* parent = other->get_transform()->get_parent();
    if (!Alive(parent))
        return nullptr;
    T* found = parent->GetComponent<T>();
    return Alive(found) ? found : nullptr;
}

} // namespace

void TrackTrigger::Ctor()
{
    ZelkorBehaviour::Ctor();
    type = TrackTriggerType::None;
    value = DeathCause::None;
    flag = false;
    cameraSettings = nullptr;
}

// ---- Trigger colliders -----------------------------------------------------------

void RunnerController::OnTriggerEnter(OrvexEngine::Collider* other)
{
    if (!Alive(other) || !currentPiece || !gameController)
        return;
    TrackTrigger* trigger = other->GetComponent<TrackTrigger>();
    if (!Alive(trigger))
        return;
    const bool invulnerable = powerups && powerups->IsProtected();
    const bool dead = state == RunnerState::Dead;
    switch (trigger->type)
    {
    case TrackTriggerType::None:
        break;
    case TrackTriggerType::CameraZone:
        if (trigger->cameraSettings)
            trigger->cameraSettings->Copy()->ApplyTo(gameController->GetCameraRig());
        break;
    case TrackTriggerType::DeadlyWall:
        if (IgnoresDeathZone(invulnerable))
            break;
        onTrack = false;
        RunnerAnimationRequests::PlaySlot(this, kSlotWall, false, true, kCrossFade);
        Die(trigger->value, 0.0f);
        TakePendingFall(trigger);
        break;
    case TrackTriggerType::FallZone:
        if (IgnoresDeathZone(invulnerable))
            break;
        onTrack = false;
        RunnerAnimationRequests::PlaySlot(this, kSlotFall, false, true, kCrossFade);
        TakePendingFall(trigger);
        break;
    case TrackTriggerType::ShieldableObstacle:
        if (!invulnerable && !dead)
            HitShieldableObstacle(trigger);
        break;
    case TrackTriggerType::StumbleObstacle:
        if (invulnerable || dead)
            break;
        Stumble(0.0f, false);
        TakePendingFall(trigger);
        if (ObstacleHitHandler* handler = OnParent<ObstacleHitHandler>(other))
            handler->OnHit();
        break;
    case TrackTriggerType::LandingZone:
        if (!invulnerable && !dead && airborne)
            EnterLandingZone(other, trigger);
        break;
    case TrackTriggerType::ShadowZone:
        if (shadowZoneCount < 0)
        {
            shadowZoneCount = 0;
            RunnerAnimationRequests::ResetTintNow(this);
        }
        if (++shadowZoneCount == 1)
            RunnerAnimationRequests::SetShadowTint(this, true, false);
        break;
    case TrackTriggerType::RideGateIn:
        PassRideGateIn();
        break;
    case TrackTriggerType::RideGateOut:
        PassRideGateOut();
        break;
    case TrackTriggerType::Launcher:
        Launch();
        break;
    case TrackTriggerType::SpeedGate:
        if (SpeedGateHandler* gate = OnParent<SpeedGateHandler>(other))
            gate->OnPassed(other, speed / GetEffectiveMaxSpeed());
        else
            DravikLog::LogError(logTag, ZSTR("The speed gate {0} has no handler"), NameOf(other));
        break;
    default:
        DravikLog::LogError(logTag, ZSTR("{0} touched {1}, of the unknown trigger type {2}"), NameOf(this),
                            NameOf(other), static_cast<int32_t>(trigger->type));
        break;
    }
}

void RunnerController::OnTriggerExit(OrvexEngine::Collider* other)
{
    if (!Alive(other))
        return;
    TrackTrigger* trigger = other->GetComponent<TrackTrigger>();
    if (!Alive(trigger) || trigger->type != TrackTriggerType::ShadowZone)
        return;
    if (--shadowZoneCount <= 0)
        RunnerAnimationRequests::SetShadowTint(this, false, false);
}

bool RunnerController::IgnoresDeathZone(bool invulnerable)
{
    if (invulnerable || state == RunnerState::Dead || state == RunnerState::PropRide)
        return true;
    // Jumping up through a wall on a straight piece clears it.
    return !currentPiece->IsTurning() && airborne && rising;
}

void RunnerController::TakePendingFall(TrackTrigger* trigger)
{
    pendingFallType = static_cast<int32_t>(trigger->type);
    pendingFallCause = trigger->value;
    pendingFallFlag = trigger->flag;
}

void RunnerController::HitShieldableObstacle(TrackTrigger* trigger)
{
    if (currentPiece->IsObstacle() && powerups && powerups->GetKind7Active())
    {
        powerups->EndShield(false);
        powerups->StartProtection(kShieldProtection, true);
        RunnerAnimationRequests::Flash(this, 1.0f);
        PlayGameSound(kSoundShieldHit, 1.0f, 1.0f);
        return;
    }
    int32_t cause = trigger->value;
    bool flag = trigger->flag;
    if (cause == DeathCause::None)
        currentPiece->GetLayoutKind(cause, flag);
    if (cause == DeathCause::None)
        cause = DeathCause::ShieldableDefault;
    Die(cause, flag ? 0.5f : 0.0f);
}

void RunnerController::EnterLandingZone(OrvexEngine::Collider* other, TrackTrigger* trigger)
{
    if (state != RunnerState::SurfaceFollowRide && previousState != RunnerState::SurfaceFollowRide)
    {
        StopRide();
        Stumble(0.0f, false);
    }
    onTrack = true;
    TrackPiece* piece = other->GetComponentInParent<TrackPiece>();
    if (!Alive(piece) || piece != currentPiece.Get())
        DravikLog::LogError(logTag, ZSTR("The landing zone {0} is not on the runner's piece"), NameOf(other));
    if (TrackSegment* segment = TrackSegment::Of(Alive(piece) ? piece : nullptr))
    {
        if (segment->leftOpen)
            steering = -1.0f;
        else if (segment->rightOpen)
            steering = 1.0f;
    }
    TakePendingFall(trigger);
}

void RunnerController::PassRideGateIn()
{
    if (state == RunnerState::Dead || state == RunnerState::Falling)
        return;
    ZoneRecord* zone = trackManager ? trackManager->FindZone(currentPiece->GetZoneId()) : nullptr;
    if (!Alive(zone))
        return;
    UseRideAnimations(zone->RideKey);
    switch (zone->RideType)
    {
    case kRideNone:
        break;
    case kRideProp:
        StartPropRide(RideEntryMode::WithEntry);
        break;
    case kRideSurface:
        StartSurfaceRide(RideEntryMode::WithEntry);
        break;
    case kRideSurfaceFollow:
        StartSurfaceFollowRide(RideEntryMode::WithEntry);
        break;
    case kRideRoll:
        StartRollRide(RideEntryMode::WithEntry);
        break;
    default:
        LogUnknownRideType(zone->RideType);
        break;
    }
    if (zone->RideCameraClip)
        if (auto* rig = zelkor::As<CameraRig>(gameController->GetCameraRig()))
            rig->PlayClipNamed(zone->RideCameraClip);
    currentPiece->HideToggleGroup();
}

void RunnerController::PassRideGateOut()
{
    ZoneRecord* zone = trackManager ? trackManager->FindZone(currentPiece->GetZoneId()) : nullptr;
    if (!Alive(zone))
        return;
    if (state != RunnerState::Dead && state != RunnerState::TiltRide && state != RunnerState::Falling)
    {
        switch (zone->RideType)
        {
        case kRideNone:
            break;
        case kRideProp:
            EndPropRide();
            break;
        case kRideSurface:
            EndSurfaceRide();
            break;
        case kRideSurfaceFollow:
            EndSurfaceFollowRide();
            break;
        case kRideRoll:
            EndRollRide(false);
            break;
        default:
            LogUnknownRideType(zone->RideType);
            break;
        }
        RestoreDefaultAnimations();
    }
    if (auto* rig = zelkor::As<CameraRig>(gameController->GetCameraRig()))
        rig->ReturnToNormalClip();
}

void RunnerController::LogUnknownRideType(int32_t rideType)
{
    DravikLog::LogError(logTag, ZSTR("Unknown ride type {0}"), rideType);
}

void RunnerController::LogUnknownEntryMode(int32_t mode)
{
    DravikLog::LogError(logTag, ZSTR("Unknown ride entry mode {0}"), mode);
}

void RunnerController::Launch()
{
    speed = Mathf::Max(savedSpeed, minSpeed);
    velocity = AbsComponents(trackDirection) * speed;
    const float most = GetEffectiveMaxSpeed();
    if (speed > most)
        velocity = velocity.get_normalized() * most;
    RunnerAnimationRequests::PlaySlot(this, kSlotFall, false, true, kCrossFade);
    airborne = true;
    onTrack = true;
    const Vector3 modelPosition = GetModelWorldPosition();
    pendingHeightOffset = modelPosition.y;
    Transform* body = characterTransform.Get();
    body->set_position(modelPosition);
    body->set_rotation(GetModelWorldRotation());
    applyHeightOffset = true;
    RestoreModel();
    appliedTilt = 0.0f;
    if (state != RunnerState::Running)
        StopRide();
}

RunnerState RunnerController::ZoneRideState()
{
    ZoneRecord* zone = currentPiece && trackManager ? trackManager->FindZone(currentPiece->GetZoneId()) : nullptr;
    if (!Alive(zone))
        return RunnerState::Running;
    switch (zone->RideType)
    {
    case kRideNone:
        return RunnerState::Running;
    case kRideProp:
        return RunnerState::PropRide;
    case kRideSurface:
        return RunnerState::SurfaceRide;
    case kRideSurfaceFollow:
        return RunnerState::SurfaceFollowRide;
    case kRideRoll:
        return RunnerState::RollRide;
    default:
        LogUnknownRideType(zone->RideType);
        return RunnerState::Running;
    }
}

void RunnerController::SyncRideWithTrack()
{
    const RunnerState wanted = ZoneRideState();
    if (wanted == state || (currentPiece && currentPiece->IsCategory(kCategoryNoRideSync)))
        return;
    switch (wanted)
    {
    case RunnerState::Running:
        if (state == RunnerState::PropRide)
            EndPropRide();
        else if (state == RunnerState::SurfaceRide)
            EndSurfaceRide();
        else if (state == RunnerState::SurfaceFollowRide)
            EndSurfaceFollowRide();
        else if (state == RunnerState::RollRide)
            EndRollRide(false);
        break;
    case RunnerState::PropRide:
        StartPropRide(RideEntryMode::Direct);
        break;
    case RunnerState::SurfaceRide:
        StartSurfaceRide(RideEntryMode::WithEntry);
        break;
    case RunnerState::SurfaceFollowRide:
        StartSurfaceFollowRide(RideEntryMode::Direct);
        break;
    case RunnerState::RollRide:
        StartRollRide(RideEntryMode::Direct);
        break;
    default:
        break;
    }
}

// ---- Ride props and the model ------------------------------------------------------

void RunnerController::SelectRideProp(int32_t key)
{
    if (rideProp)
        rideProp->Hide();
    rideProp = nullptr;
    zelkor::EngineRef<RideProp> found;
    if (rideProps && rideProps->TryGetValue(key, found) && found)
    {
        rideProp = found.Get();
        rideProp->Show();
    }
}

void RunnerController::RestoreModel()
{
    Transform* model = modelTransform.Get();
    if (!model)
        return;
    zelkor::NotNull(characterRig.Get())->AttachTo(characterTransform.Get());
    if (mainRenderer)
    {
        Transform* renderer = mainRenderer->get_transform();
        renderer->SetParent(model, false);
        renderer->set_localPosition(Vector3::get_zero());
        renderer->set_localRotation(Quaternion::get_identity());
    }
}

void RunnerController::SetSphereHeight(float y)
{
    if (!triggerSphere)
        return;
    flatForward = triggerSphere->get_center();
    flatForward.y = y;
    triggerSphere->set_center(flatForward);
}

void RunnerController::ResetModelLocal()
{
    if (modelTransform)
        zelkor::NotNull(characterRig.Get())->AttachTo(characterTransform.Get());
}

// ---- Ride starts ---------------------------------------------------------------

bool RunnerController::StartPropRide(int32_t mode)
{
    if (state == RunnerState::PropRide)
        return false;
    SelectRideProp(currentPiece ? currentPiece->GetZoneId() : -1);
    if (rideProp && modelTransform)
    {
        rideProp->RigOnto(modelTransform.Get());
        rideRigged = true;
    }
    // The prop is rigged for the landing; the ride itself waits for it.
    if (airborne)
        return false;
    SetState(RunnerState::PropRide);
    if (sliding)
        EndSlide();
    if (mode == RideEntryMode::Direct)
    {
        if (rideProp)
            rideProp->PlayClip(0, false, 0.0f);
        RunnerAnimationRequests::PlaySlot(this, kSlotRun, false, false, 0.0f);
    }
    else if (mode == RideEntryMode::WithEntry)
    {
        if (rideProp)
        {
            rideProp->PlayClip(1, false, 0.0f);
            rideProp->PlayClip(0, true, kCrossFade);
        }
        RunnerAnimationRequests::PlaySlot(this, kSlotRideEntry, false, true, kCrossFade);
        RunnerAnimationRequests::PlaySlot(this, kSlotRun, true, true, kCrossFade);
    }
    else
    {
        LogUnknownEntryMode(mode);
    }
    RaisePropRideStarted();
    return true;
}

bool RunnerController::RefusesGroundRide()
{
    return airborne || state == RunnerState::Dead || state == RunnerState::TiltRide || state == RunnerState::Falling;
}

bool RunnerController::StartSurfaceRide(int32_t mode)
{
    if (RefusesGroundRide())
        return false;
    SetState(RunnerState::SurfaceRide);
    PlayGameSound(kSoundSurfaceIn, 1.0f, 1.0f);
    stumbleDelay = 0.0f;
    if (mode == RideEntryMode::Direct)
        RunnerAnimationRequests::PlaySlot(this, kSlotRun, false, false, 0.0f);
    else if (mode == RideEntryMode::WithEntry)
    {
        RunnerAnimationRequests::PlaySlot(this, kSlotRideEntry, false, true, kCrossFade);
        RunnerAnimationRequests::PlaySlot(this, kSlotRun, true, true, kCrossFade);
    }
    else
        LogUnknownEntryMode(mode);
    SetSphereHeight(kSurfaceSphereHeight);
    if (effects)
        effects->AttachThemeEffect(kEffectRide, 1.0f, false, nullptr);
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->FadeLoopingSound(get_gameObject(), true, 1.0f, 1.0f, 0.0f);
    StartCoroutine(SurfaceRideStartEffect(this));
    return true;
}

System::Collections::IEnumerator* RunnerController::SurfaceRideStartEffect(RunnerController* self)
{
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(kSurfaceStartDelay);
    if (self->effects)
        self->effects->AttachThemeEffect(kEffectRideStart, 1.0f, true, nullptr);
    if (self->voice)
        PlayGameSound(kSoundSurface, 1.0f, 1.0f);
}

bool RunnerController::StartFollowingRide(RunnerState ride, int32_t mode)
{
    if (RefusesGroundRide())
        return false;
    if (sliding)
        EndSlide();
    SetState(ride);
    stumbleDelay = 0.0f;
    SelectRideProp(currentPiece ? currentPiece->GetZoneId() : -1);
    CharacterAnimationController* blender = animationBlender.Get();
    if (mode == RideEntryMode::Direct)
    {
        if (rideProp && rideProp->HasAnimations())
            rideProp->PlayClip(0, false, 0.0f);
        if (blender)
            blender->StartRunBlend();
        RunnerAnimationRequests::PlayItemSlot(this, kSlotRun, false, false, 0.0f);
    }
    else if (mode == RideEntryMode::WithEntry)
    {
        if (rideProp)
        {
            rideProp->PlayClip(1, false, 0.0f);
            rideProp->PlayClip(0, true, kCrossFade);
        }
        if (blender)
            blender->PlayStartClip();
        RunnerAnimationRequests::PlayItemSlot(this, kSlotRideEntry, false, true, kCrossFade);
        RunnerAnimationRequests::PlayItemSlot(this, kSlotRun, true, true, kCrossFade);
    }
    else
    {
        LogUnknownEntryMode(mode);
    }
    AttachRideEffect();
    return true;
}

void RunnerController::AttachRideEffect()
{
    if (effects)
        effects->AttachThemeEffect(kEffectRide, static_cast<float>(rideProp ? rideProp->variant : 0), false, nullptr);
}

bool RunnerController::StartSurfaceFollowRide(int32_t mode)
{
    return StartFollowingRide(RunnerState::SurfaceFollowRide, mode);
}

bool RunnerController::StartRollRide(int32_t mode)
{
    return StartFollowingRide(RunnerState::RollRide, mode);
}

// ---- Ride ends -----------------------------------------------------------------

void RunnerController::BackToRunning()
{
    if (state != RunnerState::Running)
        SetState(RunnerState::Running);
    if (rideProp)
        rideProp->Hide();
}

void RunnerController::EndPropRide()
{
    RunnerAnimationRequests::PlaySlot(this, kSlotRideExit, false, true, kCrossFade);
    RunnerAnimationRequests::PlayDefaultSlot(this, kSlotRun, true, true, kCrossFade);
    if (rideProp)
        rideProp->Hide();
    RestoreModel();
    appliedTilt = 0.0f;
    RaisePropRideEnded();
    BackToRunning();
}

void RunnerController::EndSurfaceRide()
{
    ResetModelLocal();
    SetSphereHeight(kSphereHeight);
    appliedTilt = 0.0f;
    RunnerAnimationRequests::PlayDefaultSlot(this, kSlotRun, false, true, kCrossFade);
    fastEmerge = false;
    if (effects)
    {
        effects->SetPowerupEffectOffset(Vector3::get_zero());
        effects->DetachThemeEffect(kEffectRide);
        effects->DetachThemeEffect(kEffectSlide);
    }
    PlayGameSound(kSoundSurface, 1.0f, 0.8f);
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->FadeLoopingSound(get_gameObject(), false, 1.0f, 1.0f, 0.0f);
    BackToRunning();
}

void RunnerController::EndSurfaceFollowRide()
{
    ResetModelLocal();
    if (animationBlender)
        animationBlender->EndRideClip();
    RunnerAnimationRequests::PlayItemSlot(this, kSlotRideExit, false, true, kCrossFade);
    if (effects)
        effects->SetPowerupEffectOffset(Vector3::get_zero());
    if (rideProp)
        rideProp->Hide();
    RunnerAnimationRequests::PlayDefaultSlot(this, kSlotRun, true, true, kCrossFade);
    RestoreModel();
    appliedTilt = 0.0f;
    if (effects)
        effects->DetachThemeEffect(kEffectRide);
    BackToRunning();
}

void RunnerController::EndRollRide(bool silent)
{
    if (animationBlender)
        animationBlender->EndRideClip();
    if (effects)
    {
        effects->DetachThemeEffect(kEffectRide);
        effects->SetPowerupEffectOffset(Vector3::get_zero());
    }
    RestoreModel();
    appliedTilt = 0.0f;
    if (rideProp)
        rideProp->Hide();
    if (!silent)
    {
        RunnerAnimationRequests::PlayItemSlot(this, kSlotRideExit, false, true, kCrossFade);
        RunnerAnimationRequests::PlaySlot(this, kSlotRideExit, false, true, kCrossFade);
        RunnerAnimationRequests::PlayDefaultSlot(this, kSlotRun, true, true, kCrossFade);
    }
    BackToRunning();
}

// ---- Track-piece events --------------------------------------------------------

void RunnerController::OnTurnPoint(TrackPiece* piece, int32_t pointIndex)
{
    if (state == RunnerState::Falling || !onTrack || !Alive(piece))
        return;
    bool taken = false;
    if (turnSide != 0)
    {
        int32_t path = -1;
        if (turnSide == kSideLeft && piece->AcceptsTurnA())
            path = TrackManager::ConstantZero();
        else if (turnSide == kSideRight && piece->AcceptsTurnB() &&
                 piece->IsValidPath(TrackManager::RightPathIndex(piece)))
            path = TrackManager::RightPathIndex(piece);
        // A side the piece does not take counts as no turn.
        turnSide = 0;
        if (path >= 0)
            taken = TakeTurn(piece, path, pointIndex);
    }
    if (taken || turnBlend || airborne)
        return;
    QMGameRunner* controller = gameController.Get();
    const float radius = controller ? controller->GetRunnerTuningValue() : 7.5f;
    if (piece->IsTurnPointNear(characterTransform->get_position(), radius))
        piece->DecrementWaypointIndex();
    else
        LeavePath(1.0f);
}

bool RunnerController::TakeTurn(TrackPiece* piece, int32_t path, int32_t pointIndex)
{
    piece->SetCurrentPath(path);
    Vector3 from = Vector3::get_zero();
    Vector3 to = Vector3::get_zero();
    piece->GetWorldPoint(path, pointIndex, from);
    piece->GetWorldPoint(path, pointIndex + 1, to);
    const Vector3 forward = (to - from).get_normalized();
    if (forward.get_sqrMagnitude() > Mathf::Epsilon)
    {
        characterTransform->set_forward(forward);
        pathDirection = forward;
    }
    speed = Mathf::Max(speed, minSpeed);
    velocity = AbsComponents(trackDirection) * speed;
    acceleration = Vector3::get_zero();
    if (state == RunnerState::PropRide && !airborne)
        PlayGameSound(kSoundPropTurn, 1.0f, 1.0f);
    return true;
}

void RunnerController::OnPathPoint(TrackPiece* piece, int32_t pointIndex)
{
    if (state == RunnerState::TiltRide && Alive(piece) && piece->IsMidSection() &&
        pointIndex >
            piece->GetWorldPointCount(piece->GetCurrentPath() > 0 ? piece->GetCurrentPath() : 0) - kLaunchPointsFromEnd)
        Launch();
}

} // namespace Quenmoor
