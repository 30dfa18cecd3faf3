/*
 * Turns requests for animation slots into clips on the runner's body and items, and runs its
 * animation speeds, action timers and tint fades. A slot is looked up in the current or default
 * table, and PlayAnimation sends the entry to the character rig or PlayClip, then to the items.
 * All lasting state sits in the runner's fields. A tint fade is only set up by StartTintFade;
 * repeated calls of TintFadeStep carry it out, and UpdateTimers likewise needs a call each frame.
 */
#include "Game/Runner/RunnerAnimationRequests.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Runner/RunnerVoice.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/RunnerModelSetup.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Characters/CharacterRig.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <limits>

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerAnimationRequests, "", "RunnerAnimationRequests", "Game")
{
    using Quenmoor::RunnerAnimationRequests;
    b.Sealed();
    ZELKOR_METHOD(PlayAnimation);
    ZELKOR_METHOD(PlayItemAnimation);
    ZELKOR_METHOD(PlayClip);
    ZELKOR_METHOD(SyncAnimationSpeed);
    ZELKOR_METHOD(Pause);
    ZELKOR_METHOD(Resume);
    ZELKOR_METHOD(SetShadowTint);
    ZELKOR_METHOD(TintFadeStep);
}

namespace Quenmoor
{

namespace
{

using OrvexEngine::AnimationState;
using OrvexEngine::Color;
using OrvexEngine::PlayMode;
using OrvexEngine::QueueMode;
using OrvexEngine::TrackedReference;

constexpr int32_t kSoundBoost = 3;
const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);

template <class T> bool Alive(T* object)
{
    return zelkor::EngineRef<T>(object).IsAlive();
}

// Entries that are not renderer groups are passed over, and a runner without a list simply has no
// items to visit.
template <class F> void ForEachGroup(RunnerController* runner, F&& visit)
{
    if (!runner->rendererGroups)
        return;
    for (System::Object* item : *runner->rendererGroups)
        if (auto* group = zelkor::As<RendererGroup>(item))
            visit(group);
}

// Each renderer's material of the items.
template <class F> void ForEachItemMaterial(RunnerController* runner, F&& visit)
{
    ForEachGroup(runner,
                 [&](RendererGroup* group)
                 {
                     for (int32_t i = 0; group->renderers && i < group->renderers->get_Length(); ++i)
                         if (OrvexEngine::Renderer* renderer = (*group->renderers)[i]; Alive(renderer))
                             visit(renderer->get_material());
                 });
}

// The body renderer's material and every item renderer's, in that order.
template <class F> void ForEachMaterial(RunnerController* runner, F&& visit)
{
    if (OrvexEngine::Renderer* body = runner->mainRenderer.Get())
        visit(body->get_material());
    ForEachItemMaterial(runner, visit);
}

// Dead states are skipped, since the lists can outlive the clips they were collected from.
void SetSpeeds(System::Collections::Generic::List<AnimationState*>* states, float speed)
{
    if (!states)
        return;
    for (AnimationState* state : *states)
        if (TrackedReference::IsAlive(state))
            state->set_speed(speed);
}

AnimationEntry* EntryOf(AnimationTable* table, int32_t slot)
{
    return table ? table->GetEntry(slot) : nullptr;
}

// The rig plays a slot by kind when its table names the entry's clip for
// it; a ride's own clip it does not know is played by name.
CharacterRig* RigPlaying(RunnerController* runner, AnimationEntry* entry)
{
    CharacterRig* rig = runner->characterRig.Get();
    // The rig must drive the same Animation as the runner, or its clip would play elsewhere. Null
    // tells PlayAnimation to play the entry by name.
    if (!rig || rig->animation.Get() != runner->characterAnimation.Get())
        return nullptr;
    return System::String::Equals(rig->ClipNameFor(entry->slot), entry->clipName) ? rig : nullptr;
}

// The model's renderers through its rig, keeping alpha, then the items'.
void LerpTint(RunnerController* runner, Color color, float t, float alpha)
{
    if (CharacterRig* rig = runner->characterRig.Get())
    {
        // The rig's blend may also change alpha, so the caller's value is written back to each
        // material afterwards.
        rig->LerpTint(color, t);
        for (int32_t i = 0; rig->renderers && i < rig->renderers->get_Length(); ++i)
        {
            OrvexEngine::Material* material = (*rig->renderers)[i]->get_material();
            Color tinted = material->get_color();
            tinted.a = alpha;
            material->set_color(tinted);
        }
    }
    ForEachItemMaterial(runner,
                        [&](OrvexEngine::Material* material)
                        {
                            // Blends from the present colour, not from the one at the start of the
                            // fade, so steps build on each other: a channel going from 0 to 1 with
                            // t at 0.5 and then 0.6 reads 0.5 and then 0.8. Alpha is overwritten
                            // because the blend changes it too.
                            Color tinted = Color::Lerp(material->get_color(), color, t);
                            tinted.a = alpha;
                            material->set_color(tinted);
                        });
}

} // namespace

// Returns false only for a missing entry, which is logged. An entry may name a body clip, an item
// clip or both; each is played if its name is set, and having neither still returns true.
bool RunnerAnimationRequests::PlayAnimation(RunnerController* runner, AnimationEntry* entry, bool queued,
                                            bool crossFade, float fadeTime)
{
    if (!entry)
    {
        Dravik::DravikLog::LogError(RunnerController::LogTag(), MissingEntryMessage());
        return false;
    }
    // A runner whose model has not been set up yet plays on its items alone.
    if (AnimationEntry::HasName(entry->clipName) && runner->characterAnimation)
    {
        if (CharacterRig* rig = RigPlaying(runner, entry))
            rig->PlayKind(entry->slot, queued, crossFade, fadeTime);
        else
            PlayClip(runner->characterAnimation.Get(), entry->clipName, queued, crossFade, fadeTime);
    }
    if (AnimationEntry::HasName(entry->itemClipName))
        PlayItemAnimation(runner, entry, queued, crossFade, fadeTime);
    return true;
}

void RunnerAnimationRequests::PlayClip(OrvexEngine::Animation* animation, System::String* clipName, bool queued,
                                       bool crossFade, float fadeTime)
{
    OrvexEngine::Animation* live = zelkor::EngineRef<OrvexEngine::Animation>(animation).operator->();
    // Queued clips wait for the others to complete and stop only their own layer; unqueued ones
    // take over at once and stop all layers.
    if (queued && crossFade)
        live->CrossFadeQueued(clipName, fadeTime, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
    else if (queued)
        live->PlayQueued(clipName, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
    else if (crossFade)
        live->CrossFade(clipName, fadeTime, PlayMode::StopAll);
    else
    {
        // A clip that is already playing would just carry on, so it is rewound to make a repeated
        // request start from the beginning.
        if (live->IsPlaying(clipName))
            live->Rewind(clipName);
        live->Play(clipName, PlayMode::StopAll);
    }
}

// Plays the entry's item clip on the Animation of each renderer group. Groups without one are
// skipped, and the body is not touched.
void RunnerAnimationRequests::PlayItemAnimation(RunnerController* runner, AnimationEntry* entry, bool queued,
                                                bool crossFade, float fadeTime)
{
    if (!entry)
        return;
    // The default table's run clip stands in for items that lack the requested one, so they keep
    // moving with the runner.
    System::String* fallback = nullptr;
    if (AnimationEntry* run = EntryOf(runner->defaultAnimationNames, kSlotRun))
        fallback = run->clipName;
    ForEachGroup(runner,
                 [&](RendererGroup* group)
                 {
                     OrvexEngine::Animation* animation = group->animation.Get();
                     if (!animation)
                         return;
                     // A queued clip starts only when the others have completed, and a looping one
                     // would keep it waiting. The runner's enabled loop states are therefore
                     // stopped by name on the item first.
                     if (queued && runner->loopStates)
                         for (AnimationState* state : *runner->loopStates)
                             if (TrackedReference::IsAlive(state) && state->get_enabled() && state->get_clip() &&
                                 state->get_clip()->get_wrapMode() == 2)
                                 animation->Stop(state->get_name());
                     System::String* clip = animation->GetClip(entry->itemClipName) ? entry->itemClipName : fallback;
                     if (AnimationEntry::HasName(clip))
                         PlayClip(animation, clip, queued, crossFade, fadeTime);
                 });
}

bool RunnerAnimationRequests::PlaySlot(RunnerController* runner, int32_t slot, bool queued, bool crossFade,
                                       float fadeTime)
{
    // Uses the table that is current now, which a ride may have exchanged. A slot without an entry
    // ends in the error of PlayAnimation.
    return PlayAnimation(runner, EntryOf(runner->animationNames, slot), queued, crossFade, fadeTime);
}

bool RunnerAnimationRequests::PlayDefaultSlot(RunnerController* runner, int32_t slot, bool queued, bool crossFade,
                                              float fadeTime)
{
    // Reads the default table, so the result does not depend on the ride's animations.
    return PlayAnimation(runner, EntryOf(runner->defaultAnimationNames, slot), queued, crossFade, fadeTime);
}

void RunnerAnimationRequests::PlayItemSlot(RunnerController* runner, int32_t slot, bool queued, bool crossFade,
                                           float fadeTime)
{
    // For callers whose body clip is run by the blender. A slot without an entry is ignored here
    // and logs nothing.
    PlayItemAnimation(runner, EntryOf(runner->animationNames, slot), queued, crossFade, fadeTime);
}

void RunnerAnimationRequests::CrossFadeCheer(RunnerController* runner)
{
    AnimationEntry* entry = EntryOf(runner->animationNames, kSlotCheer);
    if (entry && AnimationEntry::HasName(entry->clipName))
        runner->characterAnimation->CrossFade(entry->clipName);
}

// Ties the playing rate to the running speed. With rates from 0.8 to 1.2, half the maximum speed
// gives 1.0; a maximum of zero gives the upper rate instead of a division by zero.
void RunnerAnimationRequests::SyncAnimationSpeed(RunnerController* runner)
{
    const float rate = OrvexEngine::Mathf::Lerp(runner->animRateMin, runner->animRateMax,
                                                runner->maxSpeed > 0.0f ? runner->speed / runner->maxSpeed : 1.0f);
    auto* states = runner->allStates;
    // A negative index means the state has not been found, so the search is repeated on the next
    // call. Once found, the index stays valid only while allStates keeps its order.
    if (states && runner->halfRateState < 0)
    {
        // Found once: the state of the default table's jump clip plays at
        // half the rate.
        AnimationEntry* jump = EntryOf(runner->defaultAnimationNames, kSlotJump);
        for (int32_t i = 0; jump && AnimationEntry::HasName(jump->clipName) && i < states->get_Count(); ++i)
        {
            AnimationState* state = (*states)[i];
            if (TrackedReference::IsAlive(state) && System::String::Equals(state->get_name(), jump->clipName))
            {
                runner->halfRateState = i;
                break;
            }
        }
    }
    for (int32_t i = 0; states && i < states->get_Count(); ++i)
        if (AnimationState* state = (*states)[i]; TrackedReference::IsAlive(state))
            state->set_speed(i == runner->halfRateState ? rate * 0.5f : rate);
    // Runs last, so a state that is in both lists ends up with the full rate.
    SetSpeeds(runner->loopStates, rate);
}

void RunnerAnimationRequests::SetAnimationTime(RunnerController* runner, float time)
{
    for (auto* states : {runner->allStates, runner->loopStates})
        if (states)
            for (AnimationState* state : *states)
                if (TrackedReference::IsAlive(state))
                    state->set_time(time);
}

// Speed zero holds the clips at their present time instead of stopping them, so SyncAnimationSpeed
// can let them go on from there.
void RunnerAnimationRequests::FreezeAnimations(RunnerController* runner)
{
    SetSpeeds(runner->allStates, 0.0f);
    SetSpeeds(runner->loopStates, 0.0f);
}

void RunnerAnimationRequests::StopAllAnimations(RunnerController* runner)
{
    if (OrvexEngine::Animation* animation = runner->characterAnimation.Get())
        animation->Stop();
    ForEachGroup(runner,
                 [](RendererGroup* group)
                 {
                     if (OrvexEngine::Animation* animation = group->animation.Get())
                         animation->Stop();
                 });
}

// Disabling the runner ends its own updates but not its clips or voice, so those are halted
// separately.
void RunnerAnimationRequests::Pause(RunnerController* runner)
{
    FreezeAnimations(runner);
    if (RunnerVoice* voice = runner->voice.Get())
        voice->Pause();
    runner->set_enabled(false);
}

void RunnerAnimationRequests::Resume(RunnerController* runner)
{
    runner->set_enabled(true);
    // The rates were overwritten with zero by Pause and not saved, so they are worked out again
    // from the runner's speed.
    SyncAnimationSpeed(runner);
    if (runner->IsSpeedBoosted())
        if (GameSoundManager* sounds = GameSoundManager::GetInstance())
            sounds->PlaySound(kSoundBoost, 1.0f, 1.0f, nullptr);
    if (RunnerVoice* voice = runner->voice.Get())
        voice->Resume();
}

// Advances the slide, stumble and cheer timers by one frame and ends what has run its time.
void RunnerAnimationRequests::UpdateTimers(RunnerController* runner)
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    // Compares the height with that of the last position, so it tells something only while
    // lastPosition still holds the older value. Equal heights count as not rising.
    if (runner->airborne)
        runner->rising = runner->lastPosition.y < runner->height;
    if (runner->sliding)
    {
        runner->slideTime += dt;
        // Goes through EndSlide because the sphere, effects and ride need restoring; a stumble
        // ends by its flag alone.
        if (runner->slideTime > runner->slideDuration)
            runner->EndSlide();
    }
    if (runner->stumbling)
    {
        runner->stumbleTime += dt;
        if (runner->stumbleTime > runner->stumbleDuration)
            runner->stumbling = false;
    }
    if (runner->clipFadePending)
    {
        runner->clipFadeTime += dt;
        if (runner->clipFadeTime > kCheerLength)
        {
            // Cleared before the blend, so the fade to weight zero is requested once, even if the
            // table has no cheer clip by then.
            runner->clipFadePending = false;
            AnimationEntry* cheer = EntryOf(runner->animationNames, kSlotCheer);
            if (cheer && AnimationEntry::HasName(cheer->clipName) && runner->characterAnimation)
                runner->characterAnimation->Blend(cheer->clipName, 0.0f, kCheerFadeOut);
        }
    }
}

void RunnerAnimationRequests::SetBodyColor(RunnerController* runner, Color color)
{
    ForEachMaterial(runner, [&](OrvexEngine::Material* material) { material->set_color(color); });
}

float RunnerAnimationRequests::GetBodyAlpha(RunnerController* runner)
{
    OrvexEngine::Renderer* body = runner->mainRenderer.Get();
    // Without a body renderer the alpha counts as opaque, so the items' tint fade does not hide
    // them.
    return body ? body->get_material()->get_color().a : 1.0f;
}

// Writes the body's whole colour to the items as well, so they take on its red, green and blue
// along with the new alpha.
void RunnerAnimationRequests::SetBodyAlpha(RunnerController* runner, float alpha)
{
    OrvexEngine::Renderer* body = runner->mainRenderer.Get();
    if (!body)
        return;
    Color color = body->get_material()->get_color();
    color.a = alpha;
    SetBodyColor(runner, color);
}

void RunnerAnimationRequests::SetShadowTint(RunnerController* runner, bool on, bool immediate)
{
    const Color color = on ? RegionManager::GetShadowTint() : kWhite;
    // The fade starts at one frame's progress rather than zero, because TintFadeStep takes zero to
    // mean that no fade is running.
    if (immediate)
        SetBodyColor(runner, color);
    else
        StartTintFade(runner, color, OrvexEngine::Time::get_deltaTime() * QMGameRunner::tintFadeRate, 1.0f);
    // The game controller has the chaser follow the runner's tint.
    if (QMGameRunner* controller = runner->gameController.Get())
        controller->TintChaser(immediate, on);
}

// Only stores the fade, so a new request replaces a running one, which then continues from the
// colour reached so far.
void RunnerAnimationRequests::StartTintFade(RunnerController* runner, Color color, float progress, float speed)
{
    runner->tintColor = color;
    runner->tintProgress = progress;
    runner->tintSpeed = speed;
}

void RunnerAnimationRequests::TintFadeStep(RunnerController* runner)
{
    // A fade runs only while its progress is above zero and below one. The comparison with the
    // smallest positive float amounts to a test for zero or less.
    if (runner->tintProgress < std::numeric_limits<float>::denorm_min() || runner->tintProgress >= 1.0f)
        return;
    // Read before the blend, so body and items keep the body's present alpha while their colour
    // changes.
    const float alpha = GetBodyAlpha(runner);
    RunnerPowerupState* powerups = runner->GetPowerups();
    // During a boost the colours are left alone, but the progress below still advances, so the
    // fade can run out without being seen.
    if (!powerups || powerups->BoostPhase() == 0)
        LerpTint(runner, runner->tintColor, runner->tintProgress, alpha);
    runner->tintProgress += OrvexEngine::Time::get_deltaTime() * runner->tintSpeed;
}

void RunnerAnimationRequests::ResetTintNow(RunnerController* runner)
{
    // Not quite immediate: the next step blends 99 percent to white, and the fade then ends as
    // soon as the progress has gained another 0.01.
    StartTintFade(runner, kWhite, 0.99f, 1.0f);
}

void RunnerAnimationRequests::ReapplyShadowTint(RunnerController* runner, bool immediate)
{
    // Zones may overlap, so the tint depends on whether the count is above zero, not on the last
    // zone entered or left.
    SetShadowTint(runner, runner->shadowZoneCount > 0, immediate);
}

void RunnerAnimationRequests::ResetShadowZones(RunnerController* runner, bool immediate)
{
    // Zeroed along with the tint, or a later ReapplyShadowTint would bring the shadow back.
    runner->shadowZoneCount = 0;
    SetShadowTint(runner, false, immediate);
}

} // namespace Quenmoor
