// The runner's actions: jump, slide, stumble, death by cause, the surface
// ride's come-up, the placement for a resurrection and the cheer.
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/Chaser.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Physics/Physics.h"

#include <cmath>

using OrvexEngine::Mathf;
using OrvexEngine::Vector3;

namespace Quenmoor
{

namespace
{

// Sound numbers of the sound manager's table and the character's voice.
constexpr int32_t kVoiceJump = 34;
constexpr int32_t kVoiceStumble = 33;
constexpr int32_t kVoiceHit = 36;
constexpr int32_t kVoiceFall = 37;
constexpr int32_t kVoiceCheer = 38;
constexpr int32_t kSoundCheer = 13;
constexpr int32_t kSoundFatalStumble = 18;
constexpr int32_t kSoundStumble = 19;
constexpr int32_t kSoundShield = 23;
constexpr int32_t kSoundCrash = 24;
constexpr int32_t kSoundSlide = 25;
constexpr int32_t kSoundDrop = 26;
constexpr int32_t kSoundSplash = 30;

// Animation slots.
constexpr int32_t kSlotRun = 0;
constexpr int32_t kSlotJump = 1;
constexpr int32_t kSlotSlide = 2;
constexpr int32_t kSlotSlideLoop = 3;
constexpr int32_t kSlotStumble = 4;
constexpr int32_t kSlotDeathHit = 7;
constexpr int32_t kSlotFall = 8;
constexpr int32_t kSlotDeathCrash = 9;
constexpr int32_t kCheerLayer = 5;

// Effect kinds of the effect attachments.
constexpr int32_t kEffectLanding = 0;
constexpr int32_t kEffectSlide = 1;
constexpr int32_t kEffectCrash = 2;
constexpr int32_t kEffectRide = 3;

// Local heights of the trigger sphere's centre.
constexpr float kColliderSlide = 0.2f;
constexpr float kColliderDive = 0.05f;
constexpr float kColliderStanding = 0.6f;
constexpr float kColliderSurface = 0.2f;

constexpr float kFade = 0.1f;
const Vector3 kPowerupOffsetLow(0.0f, -0.6f, 0.0f);

// Drops the sign of each component, so a velocity built from it is not negative: direction (0, 0,
// -1) at speed 10 gives (0, 0, 10). The slope's sign is lost as well, which is why Jump asks
// trackDirection whether the track goes down.
Vector3 AbsComponents(Vector3 v)
{
    return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

void PlayGameSound(int32_t soundId, float volume, float pitch)
{
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(soundId, volume, pitch, nullptr);
}

// The reference is tested before the call, so a null piece counts as not being a mid section.
bool IsMidSection(TrackPiece* piece)
{
    return zelkor::EngineRef<TrackPiece>(piece) && piece->IsMidSection();
}

// Moves the model's local position from `from` to `to` over `seconds`.
System::Collections::IEnumerator* MoveModelOver(OrvexEngine::Transform* model, Vector3 from, Vector3 to, float seconds)
{
    float elapsed = 0.0f;
    // The wait comes before the move, and the model is tested after each wait because it may have
    // gone in the meantime. With zero seconds the loop ends at once and the model stays where it
    // is.
    while (elapsed < seconds)
    {
        co_yield nullptr;
        if (!zelkor::EngineRef<OrvexEngine::Transform>(model))
            co_return;
        elapsed += OrvexEngine::Time::get_deltaTime();
        model->set_localPosition(Vector3::Lerp(from, to, elapsed / seconds));
    }
}

} // namespace

// Returns true when the jump is accepted, which includes one that is only stored with a delay. The
// state decides first whether a jump is possible and how strong it is; the checks on air, stumble
// and delay come after that.
bool RunnerController::Jump(float delay)
{
    float factor = 1.0f;
    switch (state)
    {
    case RunnerState::Dead:
    case RunnerState::PropRide:
    case RunnerState::TiltRide:
    case RunnerState::Falling:
        return false;
    case RunnerState::SurfaceRide:
        // On a surface ride a jump means coming up fast. It counts as accepted even if the runner
        // is not submerged, since the result of Emerge is not used.
        Emerge(true);
        return true;
    case RunnerState::RollRide:
        // During a boost the jump still runs through its steps, clips and flags, but with a
        // thousandth of the lift the runner stays practically on the ground.
        if (powerups && powerups->BoostPhase() != 0)
            factor = 0.001f;
        else
            factor = trackDirection.y < 0.0f ? Mathf::Clamp(0.75f - std::fabs(velocity.y / 14.0f), 0.3f, 0.75f) : 0.75f;
        if (effects)
            effects->DetachThemeEffect(kEffectRide);
        break;
    case RunnerState::SurfaceFollowRide:
        // Downhill the lift shrinks with the vertical speed, within 0.3 to 0.75: a velocity.y of
        // -4.2 gives 0.75 - 0.3 = 0.45, and -7 gives 0.25, which is raised to 0.3. On level or
        // rising track it is 0.75.
        factor = trackDirection.y < 0.0f ? Mathf::Clamp(0.75f - std::fabs(velocity.y / 14.0f), 0.3f, 0.75f) : 0.75f;
        break;
    default:
        break;
    }
    if (airborne || stumbling || stumbleDelay > 0.0f)
        return false;
    // A positive delay is only stored, and the runner keeps its slide and clips for now. A call
    // with zero clears the stored delay and jumps at once.
    jumpDelay = delay;
    if (delay > 0.0f)
        return true;
    // Must come before EndSlide, which clears the sliding flag tested here and does not detach the
    // slide effect when running.
    if (sliding && effects)
    {
        effects->SetPowerupEffectOffset(Vector3::get_zero());
        effects->DetachThemeEffect(kEffectSlide);
    }

    if (voice)
        voice->PlayVoice(kVoiceJump, 1.0f);
    // The speed is clamped before the factor is applied, so a ride's factor can bring the lift
    // below minJumpSpeed.
    verticalSpeed = factor * Mathf::Clamp(speed, minJumpSpeed, maxJumpSpeed);
    EndSlide();
    // Set before StartTiltRide is reached below, because that method turns back a runner who is
    // neither airborne nor protected.
    airborne = true;

    TrackPiece* piece = currentPiece.Get();
    const bool midSection = IsMidSection(piece);
    int32_t slot = kSlotJump;
    // A random jump slot is used only if the current table has a clip for it; otherwise the plain
    // jump slot stays. Mid sections keep the plain jump too.
    if (!midSection && jumpSlots && jumpSlots->get_Count() > 0)
    {
        slot = (*jumpSlots)[OrvexEngine::Random::Range(0, jumpSlots->get_Count())];
        if (!animationNames || !animationNames->HasClip(slot))
            slot = kSlotJump;
    }
    // On these rides the blender moves the body, so the requests here go to the items alone. The
    // run clip is queued behind the jump to give the items something to return to.
    const bool blendedRide = state == RunnerState::SurfaceFollowRide || state == RunnerState::RollRide;
    if (blendedRide && animationBlender)
    {
        animationBlender->PlayOneShot(slot, false);
        RunnerAnimationRequests::PlayItemSlot(this, slot, false, false, 0.0f);
        RunnerAnimationRequests::PlayItemSlot(this, kSlotRun, true, false, 0.0f);
    }
    else
    {
        RunnerAnimationRequests::PlaySlot(this, slot, false, false, 0.0f);
    }
    if (rideProp && rideProp->HasAnimations() && animationNames)
        if (AnimationEntry* entry = animationNames->GetEntry(slot))
            rideProp->PlayClipNamed(entry->clipName);

    // StartTiltRide may end a roll ride and change the state, so the test after this block must
    // read state afresh.
    if (midSection && pathIndex >= 3 && pathIndex <= 5)
    {
        onTrack = true;
        StartTiltRide();
    }
    if (state == RunnerState::RollRide || (state == RunnerState::SurfaceFollowRide && !animationBlender))
        RunnerAnimationRequests::PlaySlot(this, kSlotRun, true, true, kFade);
    if (QMGameRunner* controller = gameController.Get())
        controller->ChaserJumpWithRunner();
    return true;
}

// Entry needs a runner in the air or under protection; otherwise only onTrack is cleared. A roll
// ride is ended and the default animations are restored before the new state is set.
void RunnerController::StartTiltRide()
{
    const bool invulnerable = powerups && powerups->IsProtected();
    if (!airborne && !invulnerable)
    {
        onTrack = false;
        return;
    }
    if (state == RunnerState::RollRide)
    {
        EndRollRide(true);
        RestoreDefaultAnimations();
    }
    savedSpeed = speed;
    SetState(RunnerState::TiltRide);
    // Called after the state change, so EndSlide does its common work and skips the branches for
    // the rides.
    if (invulnerable && sliding)
        EndSlide();
}

// The state chooses the duration, clips, effects and sphere height; the common end then marks the
// slide as running and lowers the sphere. States that cannot slide return before that, leaving
// flag, timer and sphere untouched.
bool RunnerController::Slide()
{
    if (airborne || sliding || stumbling)
        return false;
    float colliderHeight = kColliderSlide;
    switch (state)
    {
    case RunnerState::Running:
        // Faster runs slide longer, up to 0.75 seconds. With a slideTimePerSpeed of 0.03, speed 20
        // gives 0.6, while speed 30 would give 0.9 and is cut to 0.75.
        slideDuration = std::fmin(speed * slideTimePerSpeed, 0.75f);
        PlayGameSound(kSoundSlide, 1.0f, 1.0f);
        RunnerAnimationRequests::PlaySlot(this, kSlotSlide, false, true, kFade);
        // Queued without a fade, so the loop takes over when the slide clip has finished.
        RunnerAnimationRequests::PlaySlot(this, kSlotSlideLoop, true, false, 0.0f);
        if (effects)
        {
            effects->AttachThemeEffect(kEffectSlide, 1.0f, false, nullptr);
            effects->SetPowerupEffectOffset(kPowerupOffsetLow);
        }
        break;
    case RunnerState::PropRide:
        slideDuration = 1.0f;
        RunnerAnimationRequests::PlaySlot(this, kSlotSlide, false, true, kFade);
        break;
    case RunnerState::SurfaceRide:
        PlayGameSound(kSoundSplash, 0.5f, 0.8f);
        if (effects)
        {
            effects->DetachThemeEffect(kEffectRide);
            effects->AttachThemeEffect(kEffectSlide, 1.0f, false, nullptr);
        }
        slideDuration = 1.0f;
        // Emerge acts only while this flag is set, so it has to go together with the dive's
        // effects and lower sphere.
        submerged = true;
        submergeStart = OrvexEngine::Time::get_time();
        submergedTime = 0.0f;
        colliderHeight = kColliderDive;
        break;
    case RunnerState::SurfaceFollowRide:
        slideDuration = 1.0f;
        if (animationBlender)
            animationBlender->PlayOneShot(kSlotSlide, true);
        RunnerAnimationRequests::PlayItemSlot(this, kSlotSlide, false, false, 0.0f);
        break;
    case RunnerState::RollRide:
        slideDuration = 0.75f;
        PlayGameSound(kSoundSlide, 1.0f, 1.0f);
        if (animationBlender)
            animationBlender->PlaySequence(kSlotSlide, kSlotSlideLoop);
        RunnerAnimationRequests::PlayItemSlot(this, kSlotSlide, false, false, 0.0f);
        if (effects)
        {
            effects->AttachThemeEffect(kEffectSlide, 1.0f, false, nullptr);
            effects->SetPowerupEffectOffset(kPowerupOffsetLow);
        }
        break;
    case RunnerState::Dead:
    case RunnerState::TiltRide:
    case RunnerState::Falling:
        return false;
    default:
        Dravik::DravikLog::LogError(logTag, ZSTR("Slide in an unexpected state {0}"),
                                    System::String::New(StateName(state)));
        return false;
    }
    sliding = true;
    slideTime = 0.0f;
    if (triggerSphere)
    {
        // Only the height changes; x and z are read first so that they can be written back as they
        // were.
        Vector3 centre = triggerSphere->get_center();
        centre.y = colliderHeight;
        triggerSphere->set_center(centre);
    }
    return true;
}

// Ends a slide whether its time ran out in UpdateTimers or a jump or tilt ride cut it short.
// Without a slide it does nothing, so callers need not check first.
void RunnerController::EndSlide()
{
    if (!sliding)
        return;
    sliding = false;
    if (triggerSphere)
    {
        Vector3 centre = triggerSphere->get_center();
        centre.y = kColliderStanding;
        triggerSphere->set_center(centre);
    }
    if (effects)
        effects->SetPowerupEffectOffset(Vector3::get_zero());
    switch (state)
    {
    case RunnerState::SurfaceRide:
        // A submerged runner gets the sphere height 0.2 from Emerge, replacing the standing height
        // 0.6 just set, so this must come after the sphere block.
        Emerge(false);
        break;
    case RunnerState::SurfaceFollowRide:
        if (animationBlender)
            animationBlender->CancelOneShot(kSlotSlide);
        RunnerAnimationRequests::PlayItemSlot(this, kSlotSlide, false, false, 0.0f);
        break;
    case RunnerState::RollRide:
        if (animationBlender)
            animationBlender->CancelOneShot(kSlotSlideLoop);
        break;
    default:
        break;
    }
}

// Returns whether the runner was submerged on entry. Clearing the flag makes a second call do
// nothing, so the splash and the effect change happen once per dive.
bool RunnerController::Emerge(bool fast)
{
    if (!submerged)
        return false;
    if (state == RunnerState::SurfaceRide)
    {
        // Cleared directly, because EndSlide itself calls this method on a surface ride.
        sliding = false;
        submerged = false;
        emergeStart = OrvexEngine::Time::get_time();
        rideTime = 0.0f;
        fastEmerge = fast;
        if (triggerSphere)
        {
            Vector3 centre = triggerSphere->get_center();
            centre.y = kColliderSurface;
            triggerSphere->set_center(centre);
        }
        PlayGameSound(kSoundSplash, 0.5f, 0.7f);
        if (effects)
        {
            effects->DetachThemeEffect(kEffectSlide);
            effects->AttachThemeEffect(kEffectRide, 1.0f, false, nullptr);
        }
    }
    return true;
}

// Tries the outcomes in order: refused, stored for later, absorbed by the shield, fatal, or an
// ordinary stumble that costs speed. True covers the stored and the fatal ones too; a stumble
// taken by the shield returns false.
bool RunnerController::Stumble(float delay, bool onlyOnFoot)
{
    if (state != RunnerState::Running && state != RunnerState::Falling)
        return false;
    if (onlyOnFoot && (airborne || jumpDelay > 0.0f))
        return false;
    if (powerups && powerups->IsProtected())
        return false;
    // The shield and the second-stumble test lie below this return, so a delayed call uses up no
    // shield and kills nobody.
    stumbleDelay = delay;
    if (delay > 0.0f)
        return true;
    // The shield is spent in place of the stumble: speed stays, and timeSinceStumble is not reset,
    // so this hit does not open the window for a fatal one.
    if (powerups && powerups->GetKind7Active())
    {
        powerups->EndShield(false);
        RunnerAnimationRequests::Flash(this, 1.0f);
        PlayGameSound(kSoundShield, 1.0f, 1.0f);
        return false;
    }
    // A second stumble inside the window is fatal. With a window of 5 seconds, one after 4 seconds
    // kills and one after exactly 5 does not. Die runs before the sound is played because it stops
    // the run's sounds.
    if (timeSinceStumble < stumbleWindow)
    {
        Die(DeathCause::SecondStumble, 0.0f);
        PlayGameSound(kSoundFatalStumble, 0.75f, 1.0f);
        if (QMGameRunner* controller = gameController.Get())
            controller->CountStumble();
        return true;
    }
    // A falling runner can only be killed by the window test; there is no run to slow down and no
    // stumble clip to play.
    if (state == RunnerState::Falling)
        return true;

    if (gameController)
        if (auto* rig = zelkor::As<CameraRig>(gameController->GetCameraRig()))
            rig->Shake(0.15f, 1.0f, 1.0f);
    if (QMGameRunner* controller = gameController.Get())
        controller->CountStumble();
    // Costs 15 percent of the speed but not below the minimum: 20 becomes 17, or 18 if minSpeed is
    // 18. Velocity and stumble duration are worked out from the reduced speed, so this comes
    // first.
    speed = std::fmax(speed * 0.85f, minSpeed);
    velocity = AbsComponents(trackDirection) * speed;
    stumbling = true;
    stumbleTime = 0.0f;
    // A zero maximum would divide to NaN; the stumble then takes its longest time.
    stumbleDuration = Mathf::Lerp(animRateMin, animRateMax, maxSpeed > 0.0f ? speed / maxSpeed : 1.0f);
    ResetPowerMeterOnStumble();
    timeSinceStumble = 0.0f;
    if (voice)
        voice->PlayVoice(kVoiceStumble, 1.0f);
    PlayGameSound(kSoundStumble, 0.75f, 1.0f);
    RunnerAnimationRequests::PlaySlot(this, kSlotStumble, false, false, 0.0f);
    RunnerAnimationRequests::PlaySlot(this, kSlotRun, true, true, kFade);
    return true;
}

// Sets the dead state and clears what was pending, then lets PlayDeathEffects show the cause. The
// speed is kept in speedAtDeath because PlaceForResurrection derives the new speed from it.
void RunnerController::Die(int32_t cause, float shake)
{
    SetState(RunnerState::Dead);
    speedAtDeath = speed;
    // Pending turns, stumbles and jumps are dropped so that none of them is carried into the death
    // or the next life.
    turnSide = 0;
    turning = false;
    stumbleDelay = 0.0f;
    jumpDelay = 0.0f;
    deathCause = cause;

    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->StopRunSounds();
    // Leaves one last step of the tint fade: TintFadeStep blends 99 percent to white, and at 0.02
    // seconds a frame the progress then reaches 1.01 and the fade is over.
    tintProgress = 0.99f;
    tintColor = OrvexEngine::Color::get_white();
    tintSpeed = 1.0f;

    if (powerups)
        powerups->ResetAll(true);
    if (effects && effects->HasAnyEffect())
        effects->DetachAll();
    if (animationBlender)
        animationBlender->StopBlend();
    // Has to follow DetachAll, which would otherwise remove the crash effect attached here.
    PlayDeathEffects(cause);

    // This shake comes on top of the one that some causes start themselves; zero leaves just that
    // one.
    if (shake > 0.0f && gameController)
        if (auto* rig = zelkor::As<CameraRig>(gameController->GetCameraRig()))
            rig->Shake(shake, 1.0f, 1.0f);
}

// Chooses voice, sound, clip and model movement by cause number. A cause without a case gets no
// effect here, though Die has already done the rest.
void RunnerController::PlayDeathEffects(int32_t cause)
{
    auto playVoice = [this](int32_t id)
    {
        if (voice)
            voice->PlayVoice(id, 1.0f);
    };
    auto shakeCamera = [this](float amplitude)
    {
        if (gameController)
            if (auto* rig = zelkor::As<CameraRig>(gameController->GetCameraRig()))
                rig->Shake(amplitude, 1.0f, 1.0f);
    };
    // The offset counts from the dropped position, not from where the model stood. Cause 13 moves
    // it in one second from (0, -0.5, 0) to (6, -5.5, 0), cause 7 to (-6, -5.5, 0).
    auto dropModel = [this](Vector3 offset)
    {
        if (!modelTransform)
            return;
        const Vector3 dropped(0.0f, -0.5f, 0.0f);
        modelTransform->set_localPosition(dropped);
        StartCoroutine(MoveModelOver(modelTransform.Get(), dropped, dropped + offset, 1.0f));
    };

    switch (cause)
    {
    case 0:
    case 4:
    case 8:
        playVoice(kVoiceFall);
        break;
    case 2:
        PlayGameSound(kSoundCrash, 1.0f, 1.0f);
        RunnerAnimationRequests::PlaySlot(this, kSlotFall, false, true, kFade);
        if (effects)
            effects->AttachThemeEffect(kEffectCrash, 1.0f, true, nullptr);
        // The runner stays hidden after this cause until PlaceForResurrection makes it visible
        // again.
        SetVisible(false);
        break;
    case 3:
    case 5:
        playVoice(kVoiceHit);
        RunnerAnimationRequests::PlaySlot(this, kSlotDeathCrash, false, true, kFade);
        break;
    case 6:
    case 9:
    case 10:
        playVoice(kVoiceHit);
        RunnerAnimationRequests::PlaySlot(this, kSlotDeathHit, false, true, kFade);
        shakeCamera(0.15f);
        break;
    case 7:
    case 13:
        PlayGameSound(kSoundDrop, 1.0f, 1.0f);
        dropModel(Vector3(cause == 13 ? 6.0f : -6.0f, -5.0f, 0.0f));
        break;
    case 11:
        playVoice(kVoiceFall);
        onTrack = false;
        RunnerAnimationRequests::PlaySlot(this, kSlotDeathHit, false, false, 0.0f);
        if (modelTransform)
        {
            // Read before the model is dropped, since the throw ends relative to this position.
            // From a start of zero with steering to the positive side it ends at (6, 4, -2).
            const Vector3 start = modelTransform->get_localPosition();
            const Vector3 dropped(0.0f, -0.5f, 0.0f);
            modelTransform->set_localPosition(dropped);
            if (!slerpModelRoll)
                StartCoroutine(MoveModelOver(modelTransform.Get(), dropped,
                                             start + Vector3(steering > 0.0f ? 6.0f : -6.0f, 4.0f, -2.0f), 1.0f));
        }
        shakeCamera(0.05f);
        break;
    default:
        break;
    }
}

// Works in a fixed order: clear the old run, write the new place, stop what still plays, resume
// the zone's ride, then set speed and protection. The chaser lets go of the runner before the body
// moves and is told of the return last.
void RunnerController::PlaceForResurrection(TrackPiece* piece, int32_t path, Vector3 position, Vector3 direction,
                                            bool protect)
{
    RunnerModelSetup::ApplyMaterials(this, useAlternateMaterial);
    SetVisible(true);
    acceleration = Vector3::get_zero();
    pathEndGrace = 0.0f;
    meterValue = 0;
    ShowMeter(0.0f);
    coinStreak = 0;
    streakLevel = 1;

    // Runs before the new place is written, so that the reset cannot overwrite it.
    ResetForRun();

    currentPiece = piece;
    pathIndex = path;
    trackPosition = position;
    pathPoint = position;
    trackDirection = direction;
    pathDirection = direction;
    // Last, target and current position are made equal, so the jump from the place of death is not
    // taken for movement.
    lastPosition = position;
    targetPosition = position;
    stepEnergy = 0.0f;
    lateralGap = 0.0f;
    pieceDistance = 0.0f;
    shadowZoneCount = 0;
    RunnerAnimationRequests::ResetTintNow(this);

    Chaser* chaser = gameController ? zelkor::As<Chaser>(gameController->GetChaser()) : nullptr;
    if (chaser)
        chaser->ReleaseRunner();
    OrvexEngine::Transform* body = &*characterTransform;
    body->set_position(position);
    body->set_forward(direction);
    height = position.y;
    // Twice the window lies outside it, so the first stumble after the return is not fatal.
    timeSinceStumble = 2.0f * stumbleWindow;
    streakLevel = 1;
    bestStreakLevel = 1;
    RestoreModel();
    appliedTilt = 0.0f;
    pendingHeightOffset = GetModelWorldPosition().y;
    RunnerAnimationRequests::StopAllAnimations(this);
    StopRide();
    if (shadowRig)
        shadowRig->SetShadowsVisible(true);

    // Comes after StopAllAnimations and StopRide, which would otherwise end the ride and the run
    // clip started here.
    ResumeZoneRide(piece);

    // The runner returns at half the speed it died with, but not below the minimum: 30 gives 15,
    // or 18 if minSpeed is 18.
    speed = std::fmax(speedAtDeath * 0.5f, minSpeed);
    velocity = AbsComponents(trackDirection) * speed;

    if (protect && powerups)
    {
        powerups->StartProtection(RunnerPowerupState::kBoostProtection, true);
        // Replaces the materials applied at the top of this method while the protection lasts.
        RunnerModelSetup::ApplyMaterials(this, true);
    }
    if (chaser)
        chaser->set_enabled(true);
    // The controller shows the pieces around the place the runner came back to.
    if (QMGameRunner* controller = gameController.Get())
        controller->RefreshTrackAroundRunner();
    if (chaser)
        chaser->OnRunnerResurrected();
}

// Puts the runner back into the ride of the zone it returns to. Without a track manager, a live
// piece or a zone record it changes nothing, and the runner stays on foot.
void RunnerController::ResumeZoneRide(TrackPiece* piece)
{
    if (!trackManager || !zelkor::EngineRef<TrackPiece>(piece))
        return;
    const int32_t zoneId = piece->GetZoneId();
    ZoneRecord* zone = trackManager->FindZone(zoneId);
    if (!zelkor::EngineRef<ZoneRecord>(zone))
        return;
    // Must precede the run request, because PlaySlot looks its clip up in the table that is
    // current at that moment.
    UseRideAnimations(zoneId);
    RunnerAnimationRequests::PlaySlot(this, kSlotRun, false, false, 0.0f);
    switch (zone->ResumeKind)
    {
    case 1:
        if (piece->IsMidSection())
            StartTiltRide();
        break;
    case 2:
        StartPropRide(RideEntryMode::Direct);
        break;
    case 3:
        StartSurfaceRide(RideEntryMode::Direct);
        break;
    case 4:
        StartSurfaceFollowRide(RideEntryMode::Direct);
        break;
    case 5:
        StartRollRide(RideEntryMode::Direct);
        break;
    // Other kinds start no ride, yet the camera still goes back to its normal clip below.
    default:
        break;
    }
    if (gameController)
        if (auto* rig = zelkor::As<CameraRig>(gameController->GetCameraRig()))
            rig->ReturnToNormalClip();
}

// Voice, sound and effect come in any state; the clip is added only when the runner is neither
// airborne, stumbling nor sliding and its state allows it.
void RunnerController::Cheer()
{
    if (voice)
        voice->PlayVoice(kVoiceCheer, 1.5f);
    PlayGameSound(kSoundCheer, 1.0f, 1.0f);
    if (effects)
        effects->AttachThemeEffect(kEffectLanding, 2.0f, false, nullptr);
    if (airborne || stumbling || sliding)
        return;
    if (state != RunnerState::Running && state != RunnerState::PropRide && state != RunnerState::SurfaceFollowRide &&
        state != RunnerState::RollRide)
        return;
    if (cheerState)
        cheerState->set_layer(kCheerLayer);
    // Starts the timer with which UpdateTimers blends the cheer out again, so both fields must be
    // set along with the cross-fade.
    clipFadePending = true;
    clipFadeTime = 0.0f;
    RunnerAnimationRequests::CrossFadeCheer(this);
}

} // namespace Quenmoor
