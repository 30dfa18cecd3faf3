// The runner's per-frame motion: speed from velocity and acceleration,
// gravity, the advance along the current piece's path through the track
// manager, landing and falling, edge falls, lateral steering, the special
// ride modes' motion, the falling death and the end of a path.
#include "Game/Runner/RunnerController.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Runner/RunnerEffectAttachments.h"
#include "Game/Runner/RunnerShadowRig.h"
#include "Game/Track/RunnerTrackParts.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Characters/CharacterRig.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Physics/Physics.h"

#include <cmath>
#include <limits>

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::Mathf;
using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

namespace
{

// The frame length the step energy is measured against (1/60 as a float).
constexpr float kReferenceFrame = 0.016666668f;
constexpr float kStepEnergyScale = 4.5f;
// Above the track, a runner on foot within this height is pulled down.
constexpr float kGroundPull = 3.0f;
// Below the track, a falling runner within this depth still lands.
constexpr float kFallCatch = 6.0f;
constexpr float kFallDeathTime = 0.5f;
constexpr float kFallVoiceTime = 0.25f;
constexpr float kDeadEndGrace = 0.25f;
// The runner starts falling this long after it left the path.
constexpr float kLeftPathFallDelay = 0.25f;
// Share of the remaining turn made in each frame, whatever the frame's length: a 90 degree gap
// loses 5.4 degrees in the first frame and less in each one after.
constexpr float kModelRollRate = 0.06f;
// Applied once a frame while a crashed prop ride coasts: a speed of 10 becomes 6.1, then about
// 3.7, so the slide dies out within a few frames.
constexpr float kCoastFactor = 0.61f;
// The tilt ride turns the model 45 degrees a unit of steering; the rig
// leans 22 degrees a unit the other way, so a unit of steering is this many
// of the rig's (its pivots, 3.8 above the feet, are the model's).
constexpr float kTiltDegreesPerSteer = 45.0f;
constexpr float kTiltLeanPerSteer = kTiltDegreesPerSteer / CharacterRig::kLeanDegrees;
constexpr float kSurfaceRayRise = 4.48f;
constexpr float kSurfaceTurnRate = 3.0f;
constexpr float kSubmergeDepth = 0.3f;
// Rate times time must equal the depth (1.2 * 0.25 = 0.3). UpdateSurfaceRide switches from the
// ramp to the fixed depth at that moment, and the model would jump if the three values disagreed.
constexpr float kSubmergeRate = 1.2f;
constexpr float kSubmergeTime = 0.25f;
constexpr float kEmergeTime = 0.5f;
constexpr float kFastEmergeTime = 0.25f;
constexpr float kSubmergedLimit = 1.0f;
constexpr float kRollLeftDegrees = 21.5f;
constexpr float kRollRightDegrees = 27.0f;
constexpr float kRollDip = 0.1f;

// Animation slots and sounds of the motion.
constexpr int32_t kSlotRun = 0;
constexpr int32_t kSlotFall = 8;
constexpr int32_t kSlotTiltLand = 15;
constexpr float kCrossFade = 0.1f;
constexpr int32_t kVoiceLanding = 35;
constexpr int32_t kVoiceFalling = 37;
constexpr int32_t kSoundRideLanding = 32;
constexpr int32_t kEffectLanding = 0;
constexpr int32_t kEffectRide = 3;

// False for infinities as well as for values that are not a number; AdvanceOnTrack uses it to
// throw away a bad path result before it reaches the body.
bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Used to rebuild velocity from a heading. The magnitude is unchanged, so Update reads the same
// speed back: heading (-1, 0, 0) at speed 10 gives (10, 0, 0).
Vector3 AbsComponents(const Vector3& v)
{
    return Vector3(Mathf::Abs(v.x), Mathf::Abs(v.y), Mathf::Abs(v.z));
}

// Zero counts as positive, so the result is 1 or -1 and never cancels the angle it multiplies.
float Sign(float value)
{
    return value >= 0.0f ? 1.0f : -1.0f;
}

void PlayGameSound(int32_t soundId, float volume, float pitch)
{
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(soundId, volume, pitch, nullptr);
}

} // namespace

// ---- The frame ----------------------------------------------------------------

void RunnerController::Update()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    Transform* body = characterTransform.Get();
    // Kept from before the move, because UpdateGroundContact rewrites the flag; CheckFallDeath
    // compares the two to find the frame of a landing.
    const bool wasGrounded = grounded;

    // The tint fade and the model roll come before the test for death, so both go on after the
    // runner has died.
    RunnerAnimationRequests::TintFadeStep(this);
    if (slerpModelRoll && modelTransform)
        modelTransform->set_rotation(
            Quaternion::Slerp(modelTransform->get_rotation(), modelRollTarget, kModelRollRate));
    if (state == RunnerState::Dead)
    {
        UpdateDead(dt);
        return;
    }

    // Has to run before lastPosition and pathPoint are overwritten below: it measures how far the
    // body got since the start of the previous frame.
    MeasureStep(dt);
    if (trackManager && trackManager->GetUseRunnerDistanceForEvents())
    {
        // A boost doubles the limit, so the last argument stays relative to what is allowed now:
        // speed 20 with a maximum of 20 gives 1.0, or 0.5 during a boost.
        const float limit = powerups && powerups->AnyBoostActive() ? 2.0f * maxSpeed : maxSpeed;
        trackManager->UpdateDistancesAhead(-pieceDistance, speed / 15.0f, speed / limit);
    }
    UpdateShortTimers(dt);
    // Tested again because the timers may just have run a delayed Jump or Stumble, and the state
    // can differ from the one tested above.
    if (state == RunnerState::Dead)
        return;

    if (powerups)
        powerups->Tick(stepEnergy);
    // Velocity carries the speed from frame to frame; speed is only its magnitude. Code that wants
    // a speed change to last must therefore write velocity too, as AdvanceOnTrack does.
    velocity = velocity + acceleration * dt;
    speed = velocity.get_magnitude();
    // Acceleration counts for a single frame, so whoever wants a lasting push has to set it again
    // each frame.
    acceleration = Vector3::get_zero();

    // Gravity is added to the vertical speed, so a downward pull is a negative value. It acts on a
    // grounded runner too: height dips under the track and SnapToTrack lifts it back in the same
    // frame.
    const float g = grounded ? gravity : 2.0f * gravity;
    verticalSpeed += g * dt;
    lastPosition = zelkor::NotNull(body)->get_position();
    height = lastPosition.y + verticalSpeed * dt;

    AdvanceOnTrack(dt);
    PlaceBody(dt);
    // Tested only on the ground, so a jump carries the runner past an open edge. It comes before
    // the contact step, which then finds onTrack cleared and does not snap the runner back.
    if (!airborne)
        CheckEdgeFall(true);
    UpdateGroundContact();
    if (state == RunnerState::TiltRide && !airborne)
        UpdateTiltRide();
    if (!airborne && currentPiece && currentPiece->HasMarkerFlag())
    {
        // Drops the slope from the heading so that the body stands upright on these pieces; the
        // sideways axis used by UpdateLateral is then level.
        flatForward = body->get_forward();
        flatForward.y = 0.0f;
        body->set_forward(flatForward);
    }
    // Must follow the placing and snapping steps, which put the body back on the path's centre
    // line, and come before UpdateRideMotion, whose surface ray aims at the shifted body.
    UpdateLateral();
    UpdateRideMotion(dt);
    CheckBelowGround(dt);
    RunnerAnimationRequests::UpdateTimers(this);
    CheckFallDeath(wasGrounded);
    RunnerAnimationRequests::SyncAnimationSpeed(this);
    if (shadowRig)
        shadowRig->PlaceBlobShadow(state == RunnerState::Running, trackPosition, body->get_position(), trackDirection);
    UpdateLookPoint();
    CheckPathEnd(dt);
}

float RunnerController::GetFrameAdvance()
{
    // The engine's own test for a destroyed object comes first, so a destroyed, dead or disabled
    // runner reports no advance.
    if (!OrvexEngine::Object::op_Implicit(this) || state == RunnerState::Dead || !get_enabled())
        return 0.0f;
    return speed * OrvexEngine::Time::get_deltaTime();
}

void RunnerController::UpdateDead(float dt)
{
    if ((deathCause == DeathCause::FallDrop || deathCause == 9 || deathCause == DeathCause::FallDropRight) && shadowRig)
        shadowRig->SetShadowsVisible(false);
    // After this cause the body stays exactly where it stopped.
    if (deathCause == DeathCause::SecondStumble)
        return;
    Transform* body = zelkor::NotNull(characterTransform.Get());
    if (airborne)
    {
        // A runner killed in the air drops under single gravity, straight above the track point.
        // Once the next height would be below the track the body is no longer moved, so it rests
        // at its last height.
        verticalSpeed += gravity * dt;
        pathPoint = body->get_position();
        height = pathPoint.y + verticalSpeed * dt;
        if (height >= trackPosition.y)
            body->set_position(Vector3(trackPosition.x, height, trackPosition.z));
        return;
    }
    if (deathCause == DeathCause::PropRideCrash && previousState == RunnerState::PropRide)
    {
        speed *= kCoastFactor;
        velocity = AbsComponents(trackDirection) * speed;
        trackPosition = trackPosition + trackDirection * (speed * dt);
        body->set_position(trackPosition);
    }
}

void RunnerController::MeasureStep(float dt)
{
    const Vector3 position = zelkor::NotNull(characterTransform.Get())->get_position();
    const float d = DistanceXZ(position, lastPosition);
    // Skips the divisions below on a frame of almost no length, such as a paused one, and treats
    // tiny movements as standing still.
    if (d > 0.001f && dt > 0.0001f)
    {
        lateralGap = Vector3::Distance(pathPoint, lastPosition);
        // Distance per 1/60 second, whatever the real frame length. Moving 0.25 in 1/60 second
        // gives 0.25 and an energy of 0.28; moving 0.5 in 1/30 second gives 0.25 again and twice
        // the energy, so the sum over a second is the same.
        const float perFrame = d / dt / 60.0f;
        stepEnergy = (dt / kReferenceFrame) * perFrame * perFrame * kStepEnergyScale;
    }
    else
    {
        lateralGap = 0.0f;
        stepEnergy = 0.0f;
    }
}

void RunnerController::UpdateShortTimers(float dt)
{
    if (turning)
    {
        // A turn request that met no turn within its lifetime is dropped, so it cannot act on a
        // later corner.
        turnTime += dt;
        if (turnTime > kTurnRequestLifetime)
            turning = false;
    }
    // Zero means that no jump is waiting. The field is zeroed before the call, so the jump fires
    // once and anything Jump writes to the field is kept.
    if (jumpDelay > 0.0f)
    {
        jumpDelay -= dt;
        if (jumpDelay <= 0.0f)
        {
            jumpDelay = 0.0f;
            Jump(0.0f);
        }
    }
    if (stumbleDelay > 0.0f)
    {
        stumbleDelay -= dt;
        if (stumbleDelay <= 0.0f)
        {
            stumbleDelay = 0.0f;
            Stumble(0.0f, false);
        }
    }
}

// ---- Along the track ------------------------------------------------------------

void RunnerController::LeavePath(float grace)
{
    // From here on AdvanceOnTrack moves in a straight line instead of asking the track manager,
    // and CheckPathEnd counts the grace down to the runner's death.
    leftPath = true;
    leftPathTime = OrvexEngine::Time::get_time();
    pathEndGrace = grace;
}

void RunnerController::AdvanceOnTrack(float dt)
{
    if (!leftPath)
    {
        TrackPiece* piece = currentPiece.Get();
        const int32_t chosen = piece ? piece->GetCurrentPath() : 0;
        // A negative path number means none is chosen, and the first path is used.
        const int32_t lane = chosen > 0 ? chosen : 0;
        // A lane past the piece's paths is a fault of the data; the track's
        // queries answer empty values for it, so the frame can go on.
        if (!piece || lane >= piece->GetPathCount())
            OrvexEngine::Debug::Break();
        // The advance writes its results straight into these fields, so the old values are needed
        // to undo it in the two cases below.
        const Vector3 keptPoint = pathPoint;
        const Vector3 keptDirection = pathDirection;
        int32_t index = pathIndex;
        advanceResult =
            zelkor::NotNull(trackManager.Get())
                ->AdvanceAlongTrack(piece, index, true, pathPoint, pathDirection, speed, onTrack, pieceDistance, lane);
        if (!IsFinite(pathPoint) || !IsFinite(pathDirection) || !std::isfinite(advanceResult))
        {
            // A path point that is not a number ends the path there.
            pathPoint = keptPoint;
            pathDirection = keptDirection;
            advanceResult = 0.0f;
            LeavePath(kDeadEndGrace);
        }
        else if (leftPath)
        {
            // The turn point missed the turn during the advance: the runner
            // runs straight on from where it was, not back onto the corner
            // that the advance would put it on.
            pathPoint = keptPoint + keptDirection * (speed * dt);
            pathDirection = keptDirection;
        }
        trackDirection = pathDirection;
        trackPosition = pathPoint;
        pathIndex = index;
        // The advance may have moved on to another piece. The side of the last turn belongs to the
        // old piece, and a piece of the tested kind has no path to follow, so the runner leaves
        // the path at once.
        if (piece != currentPiece.Get())
        {
            turnSide = 0;
            currentPiece = piece;
            if (piece && piece->IsKindTwoOrFlagged())
                LeavePath(kDeadEndGrace);
        }
        TrackPiece* now = currentPiece.Get();
        const bool turningPiece = now && now->IsTurning();
        // On a turning piece the body keeps its heading until path point 2, then swings round. A
        // falling runner does not swing, except past that point on a turning piece.
        turnBlend = !turningPiece;
        if (state == RunnerState::Falling)
            turnBlend = false;
        if (turningPiece && pathIndex >= 2)
            turnBlend = true;
    }
    else
    {
        // Off the path the last good direction and speed carry the track point on.
        trackPosition = trackPosition + trackDirection * (speed * dt);
    }
    if (turnBlend && trackDirection.get_sqrMagnitude() > Mathf::Epsilon)
    {
        Transform* body = characterTransform.Get();
        // Closes half the angle each frame: a 90 degree corner leaves 45, then 22.5. A direction
        // of no length is kept out above, as it gives no heading.
        body->set_forward(Vector3::Lerp(body->get_forward(), trackDirection, 0.5f));
        speed = Mathf::Max(speed, minSpeed);
        // Without rebuilding velocity the minimum speed would be lost when the next frame reads
        // speed from it.
        velocity = AbsComponents(trackDirection) * speed;
    }
}

void RunnerController::PlaceBody(float dt)
{
    targetPosition = trackPosition;
    if (applyHeightOffset)
    {
        // The pending value replaces the body's height rather than adding to it, and serves for
        // one frame only.
        targetPosition.y = pendingHeightOffset + verticalSpeed * dt;
        applyHeightOffset = false;
    }
    else if (!((state == RunnerState::PropRide || state == RunnerState::TiltRide) && !onTrack))
    {
        // Skipped for prop and tilt rides off the track, which keep the track point's own height.
        targetPosition.y = height;
    }
    characterTransform->set_position(targetPosition);
}

void RunnerController::UpdateGroundContact()
{
    if (!onTrack)
    {
        grounded = false;
        return;
    }
    const float y = height;
    const float ground = trackPosition.y;
    bool contact;
    // With the ground at 10, a falling runner lands between 4 and 10. Otherwise a runner on foot
    // at 12 is pulled down and one at 14 is not, while a jumping runner touches down only once
    // below 10.
    if (state == RunnerState::Falling)
        contact = ground - kFallCatch <= y && y <= ground;
    else
        contact = !(y >= ground && ((airborne && state != RunnerState::TiltRide) || y > ground + kGroundPull));
    // The edge test answers true at once while falling; a falling runner in
    // the catch band must still land, so only a real edge stops it here.
    if (!contact || (state != RunnerState::Falling && CheckEdgeFall(false)))
        return;
    const bool tilt = state == RunnerState::TiltRide;
    // Ordinary contact only snaps, without landing clip, voice or effect. A tilt ride takes this
    // short way too unless the powerups protect it.
    if ((!airborne && !tilt) || (tilt && !(powerups && powerups->IsProtected())))
    {
        SnapToTrack();
        return;
    }
    // Cleared first, so that the ride sync and the landing step already see a runner on the
    // ground.
    airborne = false;
    SyncRideWithTrack();
    LandInState();
    SnapToTrack();
}

void RunnerController::LandInState()
{
    switch (state)
    {
    case RunnerState::Running:
        // A stumble keeps its own clip; the run clip would cut it short.
        if (!stumbling)
            RunnerAnimationRequests::PlaySlot(this, kSlotRun, false, true, kCrossFade);
        if (effects)
            effects->AttachThemeEffect(kEffectLanding, 1.0f, true, nullptr);
        if (voice)
            voice->PlayVoice(kVoiceLanding, 1.0f);
        break;
    case RunnerState::TiltRide:
        RunnerAnimationRequests::PlaySlot(this, kSlotTiltLand, false, false, 0.0f);
        break;
    case RunnerState::SurfaceFollowRide:
    case RunnerState::RollRide:
        // Only a ride just entered from another state needs the run clip, and not when a blender
        // drives the animation.
        if (previousState != state && !stumbling && !animationBlender)
            RunnerAnimationRequests::PlaySlot(this, kSlotRun, false, true, kCrossFade);
        if (state == RunnerState::RollRide && effects)
            AttachRideEffect();
        PlayGameSound(kSoundRideLanding, 0.2f, 1.0f);
        break;
    case RunnerState::PropRide:
    case RunnerState::SurfaceRide:
        break;
    default:
        // Reached, for instance, when the state is still Falling. The caller snaps the body to the
        // track all the same.
        DravikLog::LogError(logTag, ZSTR("Landed in the unexpected state {0}"), System::String::New(StateName(state)));
        break;
    }
}

void RunnerController::SnapToTrack()
{
    Transform* body = characterTransform.Get();
    body->set_position(trackPosition);
    // Height must match the track again, since CheckBelowGround later in the frame starts a fall
    // for any height under it. Zeroing the vertical speed keeps gravity from building up while the
    // runner is on the ground.
    height = body->get_position().y;
    verticalSpeed = 0.0f;
    grounded = true;
}

// ---- Edges, steering and rides --------------------------------------------------

bool RunnerController::CheckEdgeFall(bool apply)
{
    // Answers true without touching any flag, so callers can't take true to mean that a fall began
    // just now.
    if (state == RunnerState::Dead || state == RunnerState::Falling)
        return true;
    // The piece's definition carries the obstacle flags; its sides and
    // exclusions come with a segment record when it has one.
    TrackPiece* piece = currentPiece.Get();
    PieceDefinition* definition = piece ? piece->Definition : nullptr;
    TrackSegment* segment = TrackSegment::Of(piece);
    if (!definition || (powerups && powerups->IsProtected()) || !definition->HasObstacleABC() ||
        (segment && segment->Excluded()))
        return false;
    // The defaults without a zone, width 0 and threshold 1, choose no side, so nobody falls there.
    ZoneRecord* zone = trackManager ? trackManager->GetCurrentZone() : nullptr;
    const float width = zone ? zone->EdgeWidth : 0.0f;
    const float threshold = zone ? zone->FallThreshold : 1.0f;
    float side = 0.0f;
    if (width > 0.0f)
    {
        // An open side drops the runner unless it steers far enough: with width 0.3 and leftOpen
        // set, steering 0 falls and -0.4 stays on. With both sides open every steering value
        // falls.
        if (segment && segment->leftOpen && steering > -width)
            side = 1.0f;
        else if (segment && segment->rightOpen && steering < width)
            side = -1.0f;
    }
    else if (threshold < 1.0f)
    {
        // Used only when the zone has no edge width. With a threshold of 0.7, steering -0.8 falls
        // and 0.5 stays on.
        if (steering < -threshold)
            side = -1.0f;
        else if (steering > threshold)
            side = 1.0f;
    }
    if (side == 0.0f)
        return false;
    RunnerAnimationRequests::PlaySlot(this, kSlotFall, false, true, kCrossFade);
    // Without apply only the clip starts and the flags are cleared. As the caller then skips the
    // snap, a height below the track makes CheckBelowGround start the fall in the same frame.
    if (apply)
    {
        StartFalling();
        StartEdgeFall(side, false);
    }
    onTrack = false;
    grounded = false;
    return true;
}

void RunnerController::StartEdgeFall(float side, bool force)
{
    // A roll under way keeps its target; working it out again from the body's present rotation
    // would bend the roll halfway.
    if (slerpModelRoll)
        return;
    if (!force && !(currentPiece && currentPiece->HasObstacleABC()))
        return;
    // Fixed once from the body's rotation, then approached by Update frame by frame. Side 1 tips
    // the model by -90 degrees and side -1 by 90.
    modelRollTarget = characterTransform->get_rotation() * Quaternion::AngleAxis(225.0f, Vector3::get_up()) *
                      Quaternion::AngleAxis(-Sign(side) * 90.0f, Vector3::get_right());
    slerpModelRoll = true;
}

float RunnerController::FadedCorrection(float diff)
{
    TrackPiece* piece = currentPiece.Get();
    if (!piece || !piece->IsMidSection())
        return diff;
    // Fades the side offset out at the start of a mid section and in again at its end. For a
    // difference of 0.8 on a path of 6 points: point 0 goes from 0.8 to 0.6, point 1 from 0.2 to
    // 0, points 2 and 3 give 0, point 4 rises to 0.4 and point 5 to 0.8.
    const float t = advanceResult;
    if (pathIndex == 0)
        return Mathf::Lerp(diff, diff * 0.5f, t * 0.5f);
    if (pathIndex == 1)
        return Mathf::Lerp(diff * 0.5f, 0.0f, 0.5f + 0.5f * t);
    // A tilt ride stays centred up to the end of the piece, without the fade-in below.
    if (state == RunnerState::TiltRide)
        return 0.0f;
    const int32_t count = piece->GetWorldPointCount(piece->GetCurrentPath() > 0 ? piece->GetCurrentPath() : 0);
    if (count == pathIndex + 2)
        return Mathf::Lerp(0.0f, diff * 0.5f, t);
    if (count == pathIndex + 1)
        return Mathf::Lerp(diff * 0.5f, diff, t);
    return 0.0f;
}

void RunnerController::UpdateLateral()
{
    if (state == RunnerState::PropRide)
        return;
    Transform* body = characterTransform.Get();
    const Vector3 right = body->get_right();
    Vector3 offset = body->get_position() - trackPosition;
    offset.y = 0.0f;
    // Signed distance to the right of the track. PlaceBody has normally just centred the body, so
    // this is near 0 and the whole offset is applied anew each frame.
    const float current = Vector3::Dot(right, offset);
    const bool surface = state == RunnerState::SurfaceRide || state == RunnerState::SurfaceFollowRide;
    const float wanted = (surface ? 1.15f : 0.85f) * steering;
    const float correction = FadedCorrection(wanted - current);
    body->Translate(right * correction, Transform::kSpaceWorld);
    if (animationBlender)
        animationBlender->SetLean(steering);
    const bool follow = state == RunnerState::SurfaceFollowRide;
    if ((follow || state == RunnerState::RollRide) && effects && currentPiece && !currentPiece->IsCategory(6) &&
        !currentPiece->IsCategory(7))
    {
        float lateral = 0.0f;
        if (!stumbling && !sliding && modelTransform)
        {
            const float edge = follow ? 0.2f : 0.27f;
            // The effect shifts against the steering, weighted by its strength: on a
            // surface-follow ride, steering 0.5 with the model at 0 gives -0.1.
            const float t = steering > 0.0f ? -edge : (steering < 0.0f ? edge : 0.0f);
            lateral = Mathf::Lerp(modelTransform->get_localPosition().x, t, Mathf::Abs(steering));
        }
        effects->SetLateralOffset(lateral);
    }
}

void RunnerController::UpdateRideMotion(float dt)
{
    switch (state)
    {
    case RunnerState::PropRide:
        if (modelTransform && rideProp)
            rideProp->Follow(modelTransform.Get(), steering, appliedTilt);
        break;
    case RunnerState::SurfaceRide:
        UpdateSurfaceRide(dt);
        break;
    case RunnerState::SurfaceFollowRide:
        UpdateSurfaceFollow(dt);
        break;
    case RunnerState::RollRide:
        UpdateRollRide(dt);
        break;
    default:
        break;
    }
}

void RunnerController::UpdateTiltRide()
{
    Transform* body = characterTransform.Get();
    body->set_position(trackPosition);
    Transform* model = modelTransform.Get();
    if (!model)
        return;
    CharacterRig* rig = zelkor::NotNull(characterRig.Get());
    // The rig is turned only when the steering changed; appliedTilt remembers the value it was
    // last turned to. Steering 0.5 asks for about 1.02 rig units, which is 22.5 degrees.
    if (Mathf::Abs(steering - appliedTilt) > Mathf::Epsilon)
    {
        float lean = appliedTilt * kTiltLeanPerSteer;
        rig->Lean(rig->GetLeanRoot(), steering * kTiltLeanPerSteer, lean);
        appliedTilt = steering;
    }
    // The anchors' midpoint goes under the pivot, which is above the track point.
    if (anchorA && anchorB)
    {
        const Vector3 middle = (anchorA->get_position() + anchorB->get_position()) * 0.5f;
        rig->SetModelPosition(model->get_position() +
                              Vector3(trackPosition.x - middle.x, 0.0f, trackPosition.z - middle.z));
    }
    // Comes after the model's move, so that the trigger covers the place where the model is now.
    if (triggerSphere)
        triggerSphere->set_center(model->get_localPosition());
}

bool RunnerController::FollowRideSurface(float dt, float rise)
{
    Transform* model = modelTransform.Get();
    if (!model)
        return false;
    const Vector3 origin = trackPosition + Vector3(0.0f, kSurfaceRayRise, 0.0f);
    // The ray starts high above the track point and slants towards the body, so it meets a curved
    // surface at the runner's side offset and not at its centre.
    const Vector3 rayDirection = (characterTransform->get_position() - origin).get_normalized();
    TrackSegment* segment = TrackSegment::Of(currentPiece.Get());
    QMGameRunner* controller = gameController.Get();
    if (!segment || !segment->rideSurface || !controller)
        return false;
    OrvexEngine::RaycastHit hit;
    // The nearest hit has to be the segment's own ride surface. Anything else in between counts as
    // a miss and leaves the model where it was.
    if (!OrvexEngine::Physics::Raycast(origin, rayDirection, hit, std::numeric_limits<float>::infinity(),
                                       controller->collisionLayers.get_value()) ||
        hit.get_collider() != segment->rideSurface.Get())
        return false;
    model->set_rotation(Quaternion::Lerp(model->get_rotation(),
                                         Quaternion::LookRotation(model->get_forward(), hit.get_normal()),
                                         dt * kSurfaceTurnRate));
    rideOffset = Vector3(0.0f, rise, 0.0f);
    zelkor::NotNull(characterRig.Get())->SetModelPosition(hit.get_point() + rideOffset);
    return true;
}

void RunnerController::UpdateSurfaceRide(float dt)
{
    float rise;
    if (submerged)
        rise = submergedTime < kSubmergeTime ? -kSubmergeRate * submergedTime : -kSubmergeDepth;
    else
    {
        // Rises evenly from the full depth: halfway through the span the model is 0.15 under the
        // surface. It counts on rideTime being near 0 when the emerging starts, or the model would
        // pop up.
        const float span = fastEmerge ? kFastEmergeTime : kEmergeTime;
        rise = rideTime < span ? -kSubmergeDepth * (1.0f - rideTime / span) : 0.0f;
    }
    FollowRideSurface(dt, rise);
    if (submerged)
    {
        // Time under the surface is limited; past one second the runner comes up without being
        // asked to.
        submergedTime += dt;
        if (submergedTime > kSubmergedLimit)
            Emerge(false);
    }
    else
    {
        rideTime += dt;
        if (effects)
            effects->PlaceThemeEffect(kEffectRide, modelTransform.Get(), rideEffectOffset);
    }
    if (effects)
        effects->SetPowerupEffectOffset(Vector3(0.0f, -0.6f, 0.0f));
}

void RunnerController::UpdateSurfaceFollow(float dt)
{
    if (!FollowRideSurface(dt, 0.0f))
        DravikLog::LogError(logTag, ZSTR("{0} found no ride surface under it at {1}"),
                            modelTransform ? modelTransform->get_name() : ZSTR("null"), OrvexEngine::Time::get_time());
}

void RunnerController::UpdateRollRide(float dt)
{
    Transform* model = modelTransform.Get();
    if (!model)
        return;
    Vector3 euler = model->get_rotation().get_eulerAngles();
    if (airborne)
    {
        // In the air the model is levelled at once, with no blend.
        euler.z = 0.0f;
        model->set_rotation(Quaternion::Euler(euler));
        return;
    }
    // Full steering rolls it to -27 degrees on one side and 21.5 on the other.
    euler.z = -steering * (steering < 0.0f ? kRollLeftDegrees : kRollRightDegrees);
    model->set_rotation(Quaternion::Lerp(model->get_rotation(), Quaternion::Euler(euler), dt * kSurfaceTurnRate));
    // The dip grows with the square of the steering, the same both ways: 0.025 at half steering
    // and 0.1 at full.
    const Vector3 rollOffset(0.0f, -kRollDip * steering * steering, 0.0f);
    zelkor::NotNull(characterRig.Get())->SetModelPosition(characterTransform->get_position() + rollOffset);
}

// ---- Falling and the end of the path ------------------------------------------

void RunnerController::CheckBelowGround(float dt)
{
    if (height < trackPosition.y && state != RunnerState::PropRide)
    {
        timeBelowGround += dt;
        if (state == RunnerState::Falling)
        {
            if (timeBelowGround > kFallVoiceTime && voice)
                voice->PlayVoice(kVoiceFalling, 1.0f);
        }
        else
        {
            // The first frame below the track starts the fall; the voice and death timings count
            // from the same timer.
            StartFalling();
        }
    }
    else if (height >= trackPosition.y && state == RunnerState::Falling && previousState != RunnerState::PropRide)
    {
        // The runner is back at track height during a fall: it runs again and any ride ends. A
        // fall out of a prop ride gets no such return.
        RunnerAnimationRequests::PlaySlot(this, kSlotRun, false, true, kCrossFade);
        StopRide();
    }
}

void RunnerController::CheckFallDeath(bool wasGrounded)
{
    if (state == RunnerState::Falling && timeBelowGround > kFallDeathTime)
    {
        int32_t cause = DeathCause::Unknown;
        bool flag = false;
        if (TrackPiece* piece = currentPiece.Get())
        {
            cause = pendingFallCause;
            flag = pendingFallFlag;
            // A cause noted when the fall began wins; only without one does the piece's layout
            // supply cause and flag. Fall type 2 overrides both causes.
            if (cause == DeathCause::None)
                piece->GetLayoutKind(cause, flag);
            if (pendingFallType == 2)
                cause = DeathCause::FallDrop;
        }
        Die(cause, flag ? 0.5f : 0.0f);
        return;
    }
    // First frame back on the ground. Stumbles, slides, mid sections and these two rides keep the
    // clip they are playing.
    if (!wasGrounded && grounded && !(currentPiece && currentPiece->IsMidSection()) && !stumbling && !sliding &&
        state != RunnerState::PropRide && state != RunnerState::SurfaceRide)
        RunnerAnimationRequests::PlaySlot(this, kSlotRun, false, true, kCrossFade);
}

void RunnerController::UpdateLookPoint()
{
    const bool prop = state == RunnerState::PropRide;
    // The point sits lower on mid sections, and exactly on the mount during a prop ride.
    const float h = prop ? 0.0f : (currentPiece && currentPiece->IsMidSection() ? 0.25f : 0.5f);
    const Vector3 lookOffset = Vector3::get_up() * h;
    Vector3 from = characterTransform->get_position();
    if (prop && propMount)
        from = propMount->get_position();
    else if (modelTransform)
        from = modelTransform->get_position();
    lookPoint = from + lookOffset;
}

void RunnerController::CheckPathEnd(float dt)
{
    // Zero means that no countdown is running.
    if (pathEndGrace <= 0.0f || state == RunnerState::Dead)
        return;
    pathEndGrace -= dt;
    // A grace of 0.25 is already reduced in the frame that left the path, so at a steady frame
    // rate it ends before this delay has passed. A longer grace lets the fall be seen first.
    if (state != RunnerState::Falling && OrvexEngine::Time::get_time() - leftPathTime > kLeftPathFallDelay)
    {
        StartFalling();
        RunnerAnimationRequests::PlaySlot(this, kSlotFall, false, true, kCrossFade);
    }
    if (pathEndGrace <= 0.0f)
    {
        pathEndGrace = 0.0f;
        SetState(RunnerState::Dead);
    }
}

} // namespace Quenmoor
