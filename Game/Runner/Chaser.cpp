/*
 * Turns the values handed in by the follow state into the chaser's place, clips and tint. Start
 * binds the controller's events, finds the model's parts and plays the run clip; Clip and the
 * calls that play clips rely on what it has set up. Update then advances the jump, the timed
 * action, the distance and the fade in that order, and Place writes the result to the transform.
 * Follow speed acts as the switch: at zero Place leaves the chaser where it stands. The flags
 * airborne, actionPlaying and holdingRunner keep a move from starting again while it is under way.
 */
#include "Game/Runner/Chaser.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Services/Core/GameObjectUtil.h"
#include "Game/Services/Pooling/ObjectRelease.h"
#include "Game/Settings/Quality/QualityMaterialSwitcher.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Physics/Physics.h"

#include <cmath>
#include <limits>

// modelSource is the one instance field not marked NotSerialized; the others hold state built up
// while the game runs.
ZELKOR_REGISTER_CLASS(Quenmoor::Chaser, "", "Chaser", "Game")
{
    using Quenmoor::Chaser;
    ZELKOR_FIELD(modelSource, Public);
    ZELKOR_FIELD(materialSwitcher, Public).NotSerialized();
    ZELKOR_FIELD(leftHand, Public).NotSerialized();
    ZELKOR_FIELD(rightHand, Public).NotSerialized();
    ZELKOR_FIELD(bodyCollider, Public).NotSerialized();
    ZELKOR_FIELD(startPosition, Public).NotSerialized();
    ZELKOR_FIELD(startForward, Public).NotSerialized();
    ZELKOR_FIELD(position, Public).NotSerialized();
    ZELKOR_FIELD(followDirection, Public).NotSerialized();
    ZELKOR_FIELD(followSpeed, Public).NotSerialized();
    ZELKOR_FIELD(velocity, Public).NotSerialized();
    ZELKOR_FIELD(positionCache, Public).NotSerialized();
    ZELKOR_FIELD(anchor, Public).NotSerialized();
    ZELKOR_FIELD(targetDistance, Public).NotSerialized();
    ZELKOR_FIELD(distance, Public).NotSerialized();
    ZELKOR_FIELD(colliderCentre, Public).NotSerialized();
    ZELKOR_FIELD(airborne, Public).NotSerialized();
    ZELKOR_FIELD(jumpDelay, Public).NotSerialized();
    ZELKOR_FIELD(holdingRunner, Public).NotSerialized();
    ZELKOR_FIELD(actionTimer, Public).NotSerialized();
    ZELKOR_FIELD(actionPlaying, Public).NotSerialized();
    ZELKOR_FIELD(clipNames, Public).NotSerialized();
    ZELKOR_FIELD(animationStates, Public).NotSerialized();
    ZELKOR_FIELD(fadeTime, Public).NotSerialized();
    ZELKOR_FIELD(fadeSpeed, Public).NotSerialized();
    ZELKOR_FIELD(fadeColour, Public).NotSerialized();
    ZELKOR_FIELD(pausedHandler, Private).NotSerialized();
    ZELKOR_FIELD(resumedHandler, Private).NotSerialized();
    ZELKOR_FIELD(runStartedHandler, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(s_ClipNames, Private);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(Remove);
    ZELKOR_METHOD(OnDestroy);
    ZELKOR_METHOD(Jump);
    ZELKOR_METHOD(PlayAction);
    ZELKOR_METHOD(CatchRunner);
    ZELKOR_METHOD(ReleaseRunner);
    ZELKOR_METHOD(PlayClip);
    ZELKOR_METHOD(FollowStep);
    ZELKOR_METHOD(SetFollowSpeed);
    ZELKOR_METHOD(SetRotation);
    ZELKOR_METHOD(SetAnchor);
    ZELKOR_METHOD(SetFollowDirection);
    ZELKOR_METHOD(SetTargetDistance);
    ZELKOR_METHOD(IsHoldingRunner);
    ZELKOR_METHOD(Tint);
    ZELKOR_METHOD(SetFade);
    ZELKOR_METHOD(ResetTint);
    ZELKOR_METHOD(OnRunnerResurrected);
}

namespace Quenmoor
{

namespace
{

using OrvexEngine::AnimationState;
using OrvexEngine::PlayMode;
using OrvexEngine::QueueMode;
using OrvexEngine::Vector3;

constexpr float kCatchFade = 0.1f;
constexpr float kJumpFade = 0.1f;
// Used for the queued cross-fades, PlayClip's included, whose fade argument applies only to the
// unqueued one.
constexpr float kQueuedFade = 0.3f;

template <class T> T* Live(T* object)
{
    return zelkor::EngineRef<T>(object).operator->();
}

} // namespace

System::Array<System::String*>* Chaser::s_ClipNames = nullptr;

// Builds the array on first use and hands out the same one afterwards, so chasers share it and
// writing to an element changes that clip for all of them.
System::Array<System::String*>* Chaser::ClipNames()
{
    if (!s_ClipNames)
    {
        s_ClipNames = System::Array<System::String*>::New(kClipCount);
        (*s_ClipNames)[kSlotAfterCatch] = ZSTR("chaser_hold");
        (*s_ClipNames)[kSlotRun] = ZSTR("chaser_run");
        (*s_ClipNames)[kSlotJump] = ZSTR("chaser_jump");
        (*s_ClipNames)[kSlotCatch] = ZSTR("chaser_catch");
        (*s_ClipNames)[kSlotAction] = ZSTR("chaser_roar");
    }
    return s_ClipNames;
}

System::String* Chaser::LeftHandName()
{
    return ZSTR("HandLeft");
}

System::String* Chaser::RightHandName()
{
    return ZSTR("HandRight");
}

void Chaser::Ctor()
{
    CharacterBase::Ctor();
    // Distance and target start equal, so no easing is due until a new target is set.
    targetDistance = kStartDistance;
    distance = kStartDistance;
    fadeSpeed = 1.0f;
    fadeColour = OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    animationStates = System::Collections::Generic::List<AnimationState*>::New();
}

void Chaser::Awake()
{
    WakeUp();
    bodyCollider = GetComponent<OrvexEngine::SphereCollider>();
    // The centre is read once here; without a sphere collider colliderCentre is left as it was.
    if (bodyCollider)
        colliderCentre = bodyCollider->get_center();
    materialSwitcher = GetComponentInChildren<QualityMaterialSwitcher>();
}

void Chaser::Start()
{
    OnStartHook();
    gameController = QMGameRunner::Current().Get();
    if (QMGameRunner* controller = gameController.Get())
    {
        // The delegates are kept in fields because Unsubscribe hands the same objects back to the
        // controller.
        runStartedHandler = Handler::Bind<&Chaser::OnRunStarted>(this);
        pausedHandler = Handler::Bind<&Chaser::OnGamePaused>(this);
        resumedHandler = Handler::Bind<&Chaser::OnGameResumed>(this);
        controller->AddRunStartedListener(runStartedHandler);
        controller->AddPauseListeners(pausedHandler, resumedHandler);
    }
    velocity = Vector3(0, 0, 0);
    OrvexEngine::Transform* own = Live(characterTransform.Get());
    // The forward is set before it is read back, so startForward and the first followDirection
    // point along (0, 0, -1) however the object was placed.
    own->set_forward(Vector3(0, 0, -1));
    startPosition = own->get_position();
    startForward = own->get_forward();
    position = startPosition;
    followDirection = startForward;
    targetDistance = kStartDistance;
    distance = kStartDistance;
    model = modelSource.Get();
    // Clip reads this array, so it must be set before the search below asks for the run clip.
    clipNames = ClipNames();
    OrvexEngine::GameObject* body = Live(model.Get());
    characterAnimation = nullptr;
    auto* animations = body->GetComponentsInChildren<OrvexEngine::Animation>(false);
    // The first animation that owns the run clip is taken and the search ends there.
    for (int32_t i = 0; animations && i < animations->get_Length(); ++i)
        if ((*animations)[i]->GetClip(Clip(kSlotRun)))
        {
            characterAnimation = (*animations)[i];
            break;
        }
    mainRenderer = body->GetComponentInChildren<OrvexEngine::Renderer>();
    renderers = body->GetComponentsInChildren<OrvexEngine::Renderer>(false);
    // A model without this hand is accepted: CatchRunner tests the reference before it attaches
    // the runner.
    if (OrvexEngine::GameObject* left = Dravik::GameObjectUtil::FindChildRecursive(LeftHandName(), body))
        leftHand = left->get_transform();
    if (OrvexEngine::GameObject* right = Dravik::GameObjectUtil::FindChildRecursive(RightHandName(), body))
        rightHand = right->get_transform();
    OrvexEngine::Animation* animation = Live(characterAnimation.Get());
    // SetStateSpeeds walks this list to freeze and restart the clips, so it is filled from the
    // animation chosen above.
    animationStates->Clear();
    for (int32_t i = 0; i < animation->GetStateCount(); ++i)
        animationStates->Add(animation->GetStateAtIndex(i));
    PlayNow(Clip(kSlotRun));
    ApplyMaterials();
}

// Clears the handlers after removing them, so a second call, as when OnDestroy follows Remove,
// finds nothing left to remove.
void Chaser::Unsubscribe()
{
    if (QMGameRunner* controller = gameController.Get())
    {
        if (runStartedHandler)
            controller->RemoveRunStartedListener(runStartedHandler);
        if (pausedHandler || resumedHandler)
            controller->RemovePauseListeners(pausedHandler, resumedHandler);
    }
    runStartedHandler = nullptr;
    pausedHandler = nullptr;
    resumedHandler = nullptr;
}

void Chaser::Remove()
{
    // Must come before gameController is cleared: Unsubscribe reaches the events through it and
    // would otherwise leave them bound.
    Unsubscribe();
    gameController = nullptr;
    OnRemoveHook();
    Dravik::ObjectRelease::Release(get_gameObject());
}

System::String* Chaser::Clip(int32_t slot)
{
    return (*zelkor::NotNull(clipNames))[slot];
}

RunnerController* Chaser::Runner()
{
    return zelkor::NotNull(zelkor::As<RunnerController>(Live(gameController.Get())->GetRunner()));
}

// Rewinds a clip that is already playing, so that it starts again from the beginning instead of
// carrying on.
void Chaser::PlayNow(System::String* clip)
{
    OrvexEngine::Animation* animation = Live(characterAnimation.Get());
    if (animation->IsPlaying(clip))
        animation->Rewind(clip);
    animation->Play(clip, PlayMode::StopAll);
}

void Chaser::SetStateSpeeds(float speed)
{
    // The list was filled in Start, and a state may have gone since then, hence the test before
    // each write.
    for (AnimationState* state : *animationStates)
        if (OrvexEngine::TrackedReference::IsAlive(state))
            state->set_speed(speed);
}

void Chaser::OnGamePaused()
{
    // Speed 0 holds the clips at their present pose, and disabling the component stops Update, so
    // jump delay, fall, action timer and fade wait as well.
    SetStateSpeeds(0.0f);
    set_enabled(false);
}

void Chaser::OnGameResumed()
{
    set_enabled(true);
    // Sets speed 1 for all states; speeds from before the pause are not remembered.
    SetStateSpeeds(1.0f);
}

void Chaser::OnRunnerResurrected()
{
    SetStateSpeeds(1.0f);
}

System::Collections::IEnumerator* Chaser::RoarSound()
{
    // Waits for the end of the frame in which the run starts. The routine uses nothing of the
    // chaser, so it can be static.
    co_yield zelkor::New<OrvexEngine::WaitForEndOfFrame>();
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(kRoarSound, 0.75f, 1.0f, nullptr);
}

void Chaser::OnRunStarted()
{
    // A model without the action clip skips the animation, but the sound is still started. The
    // fade of 0 makes PlayAction cut straight to the clip.
    if (Live(characterAnimation.Get())->GetClip(Clip(kSlotAction)))
        PlayAction(2.0f, 0.0f);
    StartCoroutine(RoarSound());
}

void Chaser::ApplyMaterials()
{
    if (materialSwitcher)
        materialSwitcher->ApplyQualityTo(false);
}

// A positive delay only stores the time; Update counts it down and calls back with 0 to start the
// real jump. A new delay replaces one still waiting, and calls in the air are ignored.
void Chaser::Jump(float delay)
{
    if (airborne)
        return;
    if (delay > 0.0f)
    {
        jumpDelay = delay;
        return;
    }
    jumpDelay = 0.0f;
    airborne = true;
    velocity.y = kJumpSpeed;
    OrvexEngine::Animation* animation = Live(characterAnimation.Get());
    animation->CrossFade(Clip(kSlotJump), kJumpFade, PlayMode::StopAll);
    // The run clip is queued behind the jump clip, so the chaser runs on without Update having to
    // switch clips on landing.
    animation->CrossFadeQueued(Clip(kSlotRun), kQueuedFade, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
}

// A call during a running action is dropped: it neither restarts the clip nor extends the timer.
// Update counts the timer down and fades back to the run clip.
void Chaser::PlayAction(float duration, float fade)
{
    if (duration <= 0.0f || actionPlaying)
        return;
    actionPlaying = true;
    actionTimer = duration;
    if (fade > 0.0f)
        Live(characterAnimation.Get())->CrossFade(Clip(kSlotAction), fade, PlayMode::StopAll);
    else
        PlayNow(Clip(kSlotAction));
}

void Chaser::CatchRunner()
{
    if (holdingRunner)
        return;
    // Once set, ShouldCatch turns false, so the follow state does not grab again each frame, and
    // it sets the follow speed to 0.
    holdingRunner = true;
    OrvexEngine::Animation* animation = Live(characterAnimation.Get());
    animation->CrossFade(Clip(kSlotCatch), kCatchFade, PlayMode::StopAll);
    animation->CrossFadeQueued(Clip(kSlotAfterCatch), kQueuedFade, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
    RunnerController* runner = Runner();
    // Steering above 0 picks the right hand; 0 or below picks the left. If that hand was not
    // found, the catch clips play but the runner is not attached.
    OrvexEngine::Transform* hand = runner->GetSteering() > 0.0f ? rightHand.Get() : leftHand.Get();
    if (hand)
        runner->AttachBodyTo(nullptr, hand, Vector3(-0.4f, -0.5f, 0.0f), OrvexEngine::Quaternion::get_identity());
}

void Chaser::ReleaseRunner()
{
    holdingRunner = false;
    PlayNow(Clip(kSlotRun));
    // Casts directly instead of using Runner(), which insists on a runner; here a missing one just
    // means there is nothing to detach.
    RunnerController* runner = zelkor::As<RunnerController>(Live(gameController.Get())->GetRunner());
    if (runner)
        runner->get_transform()->SetParent(nullptr);
}

// A slot outside 0 to 4 is ignored. Queued clips wait for the others to complete, while unqueued
// ones stop whatever is playing.
void Chaser::PlayClip(int32_t slot, bool queued, bool crossFade, float fade)
{
    if (slot < 0 || slot >= kClipCount)
        return;
    OrvexEngine::Animation* animation = Live(characterAnimation.Get());
    System::String* clip = Clip(slot);
    if (queued && crossFade)
        animation->CrossFadeQueued(clip, kQueuedFade, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
    else if (queued)
        animation->PlayQueued(clip, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
    else if (crossFade)
        animation->CrossFade(clip, fade, PlayMode::StopAll);
    else
        PlayNow(clip);
}

void Chaser::SetRotation(OrvexEngine::Quaternion rotation)
{
    Live(characterTransform.Get())->set_rotation(rotation);
}

// Stored as well as applied, because Place sets the forward again from followDirection. It
// therefore overrides a rotation given earlier through SetRotation.
void Chaser::SetFollowDirection(Vector3 direction)
{
    followDirection = direction;
    Live(characterTransform.Get())->set_forward(direction);
}

void Chaser::Update()
{
    QMGameRunner* controller = Live(gameController.Get());
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (jumpDelay > 0.0f)
    {
        jumpDelay -= dt;
        // The jump starts within this frame, so the gravity and movement below already apply to
        // it.
        if (jumpDelay <= 0.0f)
            Jump(0.0f);
    }
    // From a jump speed of 8.5, a pull of 25 a second brings the rise to an end after 0.34
    // seconds, about 1.4 units up; the starting height is reached again after about 0.68 seconds.
    if (airborne)
        velocity.y -= kGravity * dt;
    OrvexEngine::Transform* own = Live(characterTransform.Get());
    // Start and Jump give velocity no x or z, so this step changes only the height; while the
    // chaser follows, Place sets x and z afterwards.
    if (velocity.get_sqrMagnitude() >= 1e-10f)
        own->set_position(own->get_position() + velocity * dt);
    positionCache = own->get_position();
    RunnerController* runner = zelkor::NotNull(zelkor::As<RunnerController>(controller->GetRunner()));
    // The runner's height serves as the ground, so the chaser lands once it has dropped below the
    // runner, not when it is merely level.
    if (positionCache.y < runner->get_transform()->get_position().y)
    {
        airborne = false;
        // Landed: a fall left over would sink a chaser that does not follow
        // (and the runner in its hand) without end.
        if (velocity.y < 0.0f)
            velocity.y = 0.0f;
    }
    if (actionPlaying)
    {
        actionTimer -= dt;
        if (actionTimer < 0.0f)
        {
            Live(characterAnimation.Get())->CrossFade(Clip(kSlotRun), kActionReturnFade, PlayMode::StopAll);
            actionPlaying = false;
        }
    }
    // Moves the distance by at most one step and lands exactly on the target instead of swinging
    // around it. With a frame of 0.02 seconds the step is 2, so going from 10 to 2.5 gives 8, 6, 4
    // and then 2.5.
    const float step = kDistanceRate * dt;
    distance = std::fabs(targetDistance - distance) <= step ? targetDistance
                                                            : distance + (targetDistance > distance ? step : -step);
    // Runs after the landing test and the easing, since it uses both the airborne flag and the new
    // distance.
    Place();
    FadeStep();
}

void Chaser::Place()
{
    // In the air the height comes from the jump, otherwise from the anchor, so landing puts the
    // chaser back on the runner's level.
    const float height = airborne ? positionCache.y : anchor.y;
    if (followSpeed <= 0.0f)
        return;
    OrvexEngine::Transform* own = Live(characterTransform.Get());
    own->set_forward(followDirection);
    // With the anchor at z 100, a direction of (0, 0, 1) and a distance of 10, the chaser stands
    // at z 90. Only x and z of this result reach the transform.
    position = anchor - followDirection * distance;
    own->set_position(Vector3(position.x, height, position.z));
}

void Chaser::FollowStep()
{
    // Place takes its height from this cache while airborne, so it is refreshed first. The
    // distance skips the easing, but a follow speed of 0 still prevents the move.
    positionCache = Live(characterTransform.Get())->get_position();
    distance = targetDistance;
    Place();
}

void Chaser::Tint(bool regionColour, bool immediate)
{
    const OrvexEngine::Color colour =
        regionColour ? RegionManager::GetShadowTint() : OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    if (!immediate)
    {
        // Starts a fade that FadeStep carries on in later frames; the immediate branch below
        // writes the colour to each renderer itself.
        SetFade(OrvexEngine::Time::get_deltaTime() * QMGameRunner::tintFadeRate, colour, 1.0f);
        return;
    }
    for (int32_t i = 0; renderers && i < renderers->get_Length(); ++i)
        Live((*renderers)[i])->get_material()->set_color(colour);
}

// The time is the blend fraction from which FadeStep starts, not a duration in seconds.
void Chaser::SetFade(float time, OrvexEngine::Color colour, float speed)
{
    fadeTime = time;
    fadeColour = colour;
    fadeSpeed = speed;
}

void Chaser::ResetTint()
{
    // A start of 0.99 lies just under the limit of 1 at which FadeStep stops, so one step does
    // nearly all the work: a channel at 0.5 goes to 0.995.
    SetFade(0.99f, OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
}

void Chaser::FadeStep()
{
    // A fade runs only while its fraction is above 0 and below 1; anything else means that none is
    // in progress.
    if (fadeTime < std::numeric_limits<float>::denorm_min() || fadeTime >= 1.0f || !renderers)
        return;
    const float dt = OrvexEngine::Time::get_deltaTime();
    for (int32_t i = 0; i < renderers->get_Length(); ++i)
    {
        OrvexEngine::Material* material = Live((*renderers)[i])->get_material();
        const OrvexEngine::Color current = material->get_color();
        OrvexEngine::Color target = fadeColour;
        // Each material keeps its own alpha; only red, green and blue move towards the tint.
        target.a = current.a;
        // Blends from the present colour, not from a stored starting one, so the steps add up:
        // fractions of 0.1 and then 0.2 cover 28 percent of the way.
        material->set_color(OrvexEngine::Color::Lerp(current, target, fadeTime));
        fadeTime += fadeSpeed * dt;
    }
}

} // namespace Quenmoor
