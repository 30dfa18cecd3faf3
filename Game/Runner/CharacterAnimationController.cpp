/*
 * Mixes a character's run clips with its lean clips by weight and plays start, hold, one-shot and
 * sequence clips in their place. Initialise has to come first, since it looks up the animation
 * states by slot and fills the run and one-shot lists the other methods work from. The mix has two
 * writers: LateUpdate while blending is set, and BlendBackRoutine, which ramps the weights up from
 * zero and then hands over by setting blending. Playing another clip means leaving the blend,
 * which also stops waiting coroutines, so a new blend back is started last.
 */
#include "Game/Runner/CharacterAnimationController.h"

#include "Game/Runner/RunnerController.h"
#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/Time.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::CharacterAnimationController, "", "CharacterAnimationController", "Game")
{
    using Quenmoor::CharacterAnimationController;
    ZELKOR_FIELD(animation, Public).NotSerialized();
    ZELKOR_FIELD(slotStates, Public).NotSerialized();
    ZELKOR_FIELD(slotClips, Public).NotSerialized();
    // These four times are the only fields left serialized; the others hold runtime state.
    ZELKOR_FIELD(startClipFade, Public);
    ZELKOR_FIELD(holdClipFade, Public);
    ZELKOR_FIELD(runFadeOut, Public);
    ZELKOR_FIELD(blendBackTime, Public);
    ZELKOR_FIELD(lean, Public).NotSerialized();
    ZELKOR_FIELD(blending, Public).NotSerialized();
    ZELKOR_FIELD(blendBackTimer, Public).NotSerialized();
    ZELKOR_FIELD(oneShotStates, Public).NotSerialized();
    ZELKOR_FIELD(runStates, Public).NotSerialized();
    ZELKOR_FIELD(runCount, Public).NotSerialized();
    ZELKOR_FIELD(runCurrent, Public).NotSerialized();
    ZELKOR_FIELD(runNext, Public).NotSerialized();
    ZELKOR_FIELD(runCrossFade, Public).NotSerialized();
    ZELKOR_FIELD(runDuration, Public).NotSerialized();
    ZELKOR_FIELD(runTimer, Public).NotSerialized();
    ZELKOR_METHOD(Initialise);
    ZELKOR_METHOD(StartRunning);
    ZELKOR_METHOD(PlayStartClipAndRun);
    ZELKOR_METHOD(PlayHoldClip);
    ZELKOR_METHOD(StopBlend);
    ZELKOR_METHOD(PlayOneShot);
    ZELKOR_METHOD(CancelOneShot);
    // PlaySequence has two forms, so each is registered with its signature.
    ZELKOR_METHOD_OVERLOAD(PlaySequence, void(System::Array<int32_t>*));
    ZELKOR_METHOD_OVERLOAD(PlaySequence, void(int32_t, int32_t));
    ZELKOR_METHOD(SetLean);
    ZELKOR_METHOD(FadeOutRunGroup);
    ZELKOR_METHOD(LateUpdate);
    ZELKOR_METHOD(OnDestroy);
    ZELKOR_METHOD(OnApplicationQuit);
}

namespace Quenmoor
{

namespace
{

using OrvexEngine::AnimationState;
using OrvexEngine::PlayMode;
using OrvexEngine::TrackedReference;

// Uses the engine's own comparison instead of a plain pointer test, so a state that the engine
// counts as null is treated as missing.
bool Present(AnimationState* state)
{
    return TrackedReference::op_Inequality(state, nullptr);
}

// Weight and enabled are set separately because the callers differ: ApplyLean switches a lean clip
// off at weight 0, while BlendBackRoutine keeps it enabled even at 0. A missing state is skipped.
void SetWeight(AnimationState* state, float weight, bool enabled)
{
    if (!Present(state))
        return;
    state->set_weight(weight);
    state->set_enabled(enabled);
}

} // namespace

// Decides which list Initialise puts a slot's state in. Run slots feed the random cycle and
// one-shot slots are the ones RewindOneShots resets. Slot 5, for example, is Plain: it has a state
// but joins neither list.
CharacterAnimationController::SlotGroup CharacterAnimationController::GroupOf(int32_t slot)
{
    switch (slot)
    {
    case 0:
    case 17:
    case 18:
    case 19:
        return SlotGroup::Run;
    case 1:
    case 2:
    case 3:
    case 13:
    case 14:
        return SlotGroup::OneShot;
    case kSlotLeanLeft:
    case kSlotLeanRight:
        return SlotGroup::Lean;
    default:
        return slot >= 0 && slot < AnimationTable::kSlotCount ? SlotGroup::Plain : SlotGroup::None;
    }
}

void CharacterAnimationController::LeanWeights(float value, float& centre, float& left, float& right)
{
    centre = 1.0f;
    left = 0.0f;
    right = 0.0f;
    if (value < 0.0f)
    {
        left = std::clamp(-value, 0.0f, 1.0f);
        centre = 1.0f - left;
    }
    else if (value > 0.0f)
    {
        right = std::clamp(value, 0.0f, 1.0f);
        centre = 1.0f - right;
    }
}

void CharacterAnimationController::Ctor()
{
    ZelkorBehaviour::Ctor();
    startClipFade = 0.1f;
    holdClipFade = 0.1f;
    runFadeOut = 0.1f;
    blendBackTime = 0.2f;
    oneShotStates = StateList::New();
    runStates = StateList::New();
}

void CharacterAnimationController::Initialise(OrvexEngine::Animation* target, List<AnimationEntry*>* clips)
{
    // Stopping first ends coroutines that may still hold states of the previous model, and leaves
    // the component disabled until a run or a blend back enables it.
    Stop();
    animation = target;
    slotClips = clips;
    runCount = 0;
    runCurrent = 0;
    runNext = 0;
    runCrossFade = 0.0f;
    // A new model's states replace the old ones.
    runStates->Clear();
    oneShotStates->Clear();
    OrvexEngine::Animation* live = animation.operator->();
    const int32_t count = zelkor::NotNull(clips)->get_Count();
    slotStates = System::Array<AnimationState*>::New(count);
    for (int32_t slot = 0; slot < count; ++slot)
    {
        AnimationEntry* entry = (*clips)[slot];
        AnimationState* state =
            entry && AnimationEntry::HasName(entry->clipName) ? live->get_Item(entry->clipName) : nullptr;
        // A slot without a state stays null in slotStates and is not added to a list. Run indices
        // therefore count the states found, not slots: if slot 17 has no clip, slot 18 moves up
        // one place.
        if (!Present(state))
            continue;
        (*slotStates)[slot] = state;
        switch (GroupOf(slot))
        {
        case SlotGroup::Run:
            runStates->Add(state);
            ++runCount;
            break;
        case SlotGroup::OneShot:
            oneShotStates->Add(state);
            break;
        default:
            break;
        }
    }
    // The right lean is slot 12, so the list needs at least 13 entries.
    if (count <= kSlotLeanRight)
        Dravik::DravikLog::LogError(RunnerController::LogTag(),
                                    ZSTR("Character animation list has {0} slots; no lean clips"), count);
}

AnimationState* CharacterAnimationController::SlotState(int32_t slot)
{
    if (!slotStates || slot < 0 || slot >= slotStates->get_Length())
        return nullptr;
    AnimationState* state = (*slotStates)[slot];
    return Present(state) ? state : nullptr;
}

System::String* CharacterAnimationController::SlotClip(int32_t slot)
{
    if (!slotClips || slot < 0 || slot >= slotClips->get_Count())
        return nullptr;
    AnimationEntry* entry = (*slotClips)[slot];
    return entry ? entry->clipName : nullptr;
}

// Goes further than LeaveBlend by dropping slotStates, so SlotState returns null for any slot
// until Initialise runs again.
void CharacterAnimationController::Stop()
{
    blending = false;
    blendBackTimer = 0.0f;
    set_enabled(false);
    StopAllCoroutines();
    slotStates = nullptr;
}

// Disabling ends the LateUpdate calls but not the coroutines, so those are stopped explicitly. A
// blend back started after this call still runs on the disabled component and enables it at the
// end.
void CharacterAnimationController::LeaveBlend()
{
    StopAllCoroutines();
    set_enabled(false);
    blending = false;
}

void CharacterAnimationController::StartRunning()
{
    OrvexEngine::Animation* live = animation.operator->();
    live->Stop();
    set_enabled(true);
    AnimationState* left = SlotState(kSlotLeanLeft);
    AnimationState* right = SlotState(kSlotLeanRight);
    AnimationState* centre = SlotState(kSlotCentre);
    // The reset comes before the draw, because DrawNextRun compares its pick with runCurrent to
    // decide whether a cross-fade is needed.
    ResetRunCycle();
    DrawNextRun();
    for (AnimationState* state : {left, right, centre})
        if (state)
        {
            state->set_time(0.0f);
            state->set_enabled(true);
        }
    blending = true;
    // Sets the weights at once, so the clips just enabled do not wait for the next LateUpdate with
    // old weights.
    LateUpdate();
}

void CharacterAnimationController::CrossFadeTo(System::String* clip, float fade)
{
    OrvexEngine::Animation* live = animation.operator->();
    if (AnimationEntry::HasName(clip))
        live->CrossFade(clip, fade, PlayMode::StopAll);
}

void CharacterAnimationController::PlayStartClipAndRun()
{
    LeaveBlend();
    CrossFadeTo(SlotClip(kSlotStart), startClipFade);
    AnimationState* start = SlotState(kSlotStart);
    // The wait ends blendBackTime before the clip does, so the ramp covers its tail: a 1.5 s clip
    // with 0.2 s blend back waits 1.3 s. Without a start state the delay is -0.2, which the
    // routine treats as no wait.
    StartBlendBack((start ? start->get_length() : 0.0f) - blendBackTime, false);
}

void CharacterAnimationController::PlayHoldClip()
{
    CrossFadeTo(SlotClip(kSlotHold), holdClipFade);
    // Without this the next LateUpdate would give the run clips their weights again over the hold
    // clip, and a waiting blend back could still bring running back.
    StopBlend();
}

void CharacterAnimationController::StopBlend()
{
    LeaveBlend();
    if (!slotStates || slotStates->get_Length() == 0)
        return;
    if (AnimationState* left = SlotState(kSlotLeanLeft))
        left->set_enabled(false);
    if (AnimationState* right = SlotState(kSlotLeanRight))
        right->set_enabled(false);
    for (AnimationState* state : *runStates)
        if (Present(state))
            state->set_enabled(false);
}

// Puts the one-shots back to their first frame and switches them off, except the one about to
// play. A null keep resets them all.
void CharacterAnimationController::RewindOneShots(AnimationState* keep)
{
    for (AnimationState* state : *oneShotStates)
    {
        if (!Present(state) || TrackedReference::op_Equality(state, keep))
            continue;
        state->set_time(0.0f);
        state->set_enabled(false);
    }
}

void CharacterAnimationController::PlayOneShot(int32_t slot, bool blendIn)
{
    AnimationState* state = SlotState(slot);
    System::String* clip = SlotClip(slot);
    if (!state || !AnimationEntry::HasName(clip))
        return;
    // Has to precede StartBlendBack below, since it stops every coroutine of this component, the
    // new one included. The slot was checked before this point, so a missing clip leaves the
    // running blend untouched.
    LeaveBlend();
    state->set_time(0.0f);
    RewindOneShots(state);
    OrvexEngine::Animation* live = animation.operator->();
    if (blendIn)
    {
        live->Blend(clip, 1.0f, runFadeOut);
        FadeOutRunGroup(runFadeOut);
    }
    else
    {
        live->Play(clip, PlayMode::StopAll);
        FadeOutRunGroup(kInstantFade);
    }
    // A one-shot played at once asks the routine to zero the run group again before the ramp; a
    // blended one has already faded that group out over runFadeOut.
    StartBlendBack(state->get_length() - blendBackTime, !blendIn);
}

void CharacterAnimationController::CancelOneShot(int32_t slot)
{
    StopAllCoroutines();
    AnimationState* state = SlotState(slot);
    if (!state || !state->get_enabled())
        return;
    // The one-shot fades out while the run mix fades in over the same blendBackTime; the zero
    // delay below makes both start now. The blend back that PlayOneShot had waiting was stopped
    // above, so it cannot start a second ramp later.
    animation->Blend(SlotClip(slot), 0.0f, blendBackTime);
    StartBlendBack(0.0f, false);
}

// Blends the first clip in and schedules the others by the lengths of those before them. No blend
// back is started at the end, so running resumes only through another call, such as StartRunning.
void CharacterAnimationController::PlaySequence(System::Array<int32_t>* slots)
{
    if (!slots || slots->get_Length() == 0)
        return;
    LeaveBlend();
    RewindOneShots(nullptr);
    OrvexEngine::Animation* live = animation.operator->();
    if (System::String* first = SlotClip((*slots)[0]); AnimationEntry::HasName(first))
        live->Blend(first, 1.0f, runFadeOut);
    FadeOutRunGroup(runFadeOut);
    float delay = 0.0f;
    for (int32_t k = 1; k < slots->get_Length(); ++k)
    {
        AnimationState* before = SlotState((*slots)[k - 1]);
        // Delays count from the start of the sequence, because the coroutines all start now. With
        // lengths 1.0 and 0.5, the second clip plays at 1.0 s and the third at 1.5 s. A slot
        // without a state adds no time.
        delay += before ? before->get_length() : 0.0f;
        StartCoroutine(DelayedPlayRoutine(this, delay, SlotClip((*slots)[k])));
    }
}

void CharacterAnimationController::PlaySequence(int32_t first, int32_t second)
{
    auto* slots = System::Array<int32_t>::New(2);
    (*slots)[0] = first;
    (*slots)[1] = second;
    PlaySequence(slots);
}

void CharacterAnimationController::FadeOutRunGroup(float time)
{
    OrvexEngine::Animation* live = animation.operator->();
    for (AnimationState* state : *runStates)
        if (Present(state))
            live->Blend(state->get_name(), 0.0f, time);
    // The lean clips are not in runStates, so they are faded by slot; the centre clip is slot 0
    // and was covered by the loop above.
    for (int32_t slot : {kSlotLeanLeft, kSlotLeanRight})
        if (SlotState(slot))
            live->Blend(SlotClip(slot), 0.0f, time);
}

void CharacterAnimationController::ResetRunCycle()
{
    runCurrent = 0;
    // The first run state gets two lengths before the next draw, so a 0.8 s clip holds for 1.6 s.
    // This counts only when the draw that follows picks index 0 again; another pick starts a
    // cross-fade at once.
    runDuration = runCount > 0 ? 2.0f * (*runStates)[0]->get_length() : 0.0f;
}

void CharacterAnimationController::DrawNextRun()
{
    runTimer = 0.0f;
    // The upper bound is exclusive, so the pick is a valid index into runStates. With no run
    // states it stays 0 and RunCycle returns before using it.
    runNext = runCount > 0 ? OrvexEngine::Random::Range(0, runCount) : 0;
    // Drawing the current clip again starts no cross-fade; it simply plays on for another
    // runDuration.
    if (runNext != runCurrent)
        runCrossFade = kRunCrossFade;
}

void CharacterAnimationController::ApplyLean()
{
    float centre = 1.0f;
    float left = 0.0f;
    float right = 0.0f;
    LeanWeights(lean, centre, left, right);
    SetWeight(SlotState(kSlotLeanLeft), left, left > 0.0f);
    SetWeight(SlotState(kSlotLeanRight), right, right > 0.0f);
    // The run clips share whatever weight the lean leaves over.
    RunCycle(centre);
}

void CharacterAnimationController::LateUpdate()
{
    if (blending)
        ApplyLean();
}

// Works in two phases told apart by runCrossFade: at 0 the current clip holds until runDuration
// has passed, above 0 it is being exchanged for the next one.
void CharacterAnimationController::RunCycle(float weight)
{
    if (runCount <= 0)
        return;
    AnimationState* current = (*runStates)[runCurrent];
    AnimationState* next = (*runStates)[runNext];
    // At full lean the run clips are switched off and the method returns before the timer moves,
    // so the cycle pauses and later picks up where it was.
    if (weight <= 0.0f)
    {
        SetWeight(current, 0.0f, false);
        if (Present(next))
            next->set_enabled(false);
        return;
    }
    runTimer += OrvexEngine::Time::get_deltaTime();
    if (runCrossFade <= 0.0f)
    {
        SetWeight(current, weight, true);
        if (runTimer > runDuration)
        {
            runTimer = 0.0f;
            DrawNextRun();
        }
    }
    else if (runTimer > runCrossFade)
    {
        SetWeight(current, 0.0f, false);
        SetWeight(next, weight, true);
        // From here on a clip holds for one length, not the two that ResetRunCycle gives the
        // first.
        runDuration = Present(next) ? next->get_length() : 0.0f;
        runCrossFade = 0.0f;
        runTimer = 0.0f;
        runCurrent = runNext;
    }
    else
    {
        // The two weights always add up to the given weight. At 0.1 s of the 0.4 s fade f is 0.25,
        // so a weight of 0.8 splits into 0.6 for the current clip and 0.2 for the next.
        const float f = runTimer / runCrossFade;
        SetWeight(current, weight * (1.0f - f), true);
        SetWeight(next, weight * f, true);
    }
}

void CharacterAnimationController::StartBlendBack(float delay, bool zeroOthersFirst)
{
    StartCoroutine(BlendBackRoutine(this, delay, zeroOthersFirst, blendBackTime));
}

// Waits, then raises the run and lean weights from zero to their full share over duration.
// Blending stays false meanwhile, so LateUpdate does not write the same weights. Of the run clips
// only the centre one takes part in the ramp.
System::Collections::IEnumerator* CharacterAnimationController::BlendBackRoutine(CharacterAnimationController* self,
                                                                                 float delay, bool zeroOthersFirst,
                                                                                 float duration)
{
    if (delay > 0.0f)
        co_yield zelkor::New<OrvexEngine::WaitForSeconds>(delay);
    if (zeroOthersFirst)
        self->FadeOutRunGroup(0.0f);
    self->blendBackTimer = 0.0f;
    AnimationState* left = self->SlotState(kSlotLeanLeft);
    AnimationState* right = self->SlotState(kSlotLeanRight);
    AnimationState* centre = self->SlotState(kSlotCentre);
    self->ResetRunCycle();
    self->DrawNextRun();
    for (AnimationState* state : {left, right, centre})
        if (state)
        {
            state->set_time(0.0f);
            state->set_layer(kLeanLayer);
        }
    // Matches the playback speeds of the clips in the layer, so it has to follow the set_layer
    // calls above.
    self->animation->SyncLayer(kLeanLayer);
    // A duration of 0 skips the loop, which also keeps the division below from dividing by zero.
    while (self->blendBackTimer < duration)
    {
        self->blendBackTimer += OrvexEngine::Time::get_deltaTime();
        const float f = self->blendBackTimer / duration;
        float weightCentre = 1.0f;
        float weightLeft = 0.0f;
        float weightRight = 0.0f;
        // The lean is read anew each frame, so steering during the ramp shows. Halfway through, a
        // lean of 0.4 gives right 0.2 and centre 0.3.
        LeanWeights(self->lean, weightCentre, weightLeft, weightRight);
        SetWeight(left, f * weightLeft, true);
        SetWeight(right, f * weightRight, true);
        SetWeight(centre, f * weightCentre, true);
        co_yield zelkor::New<OrvexEngine::WaitForEndOfFrame>();
    }
    // Hands the mix over to LateUpdate, which now runs and finds blending set.
    self->set_enabled(true);
    self->blending = true;
}

System::Collections::IEnumerator* CharacterAnimationController::DelayedPlayRoutine(CharacterAnimationController* self,
                                                                                   float delay,
                                                                                   System::String* clipName)
{
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(delay);
    // The name was looked up when the sequence started, so a slot without one waits out its delay
    // and then plays nothing.
    if (AnimationEntry::HasName(clipName))
        self->animation->Play(clipName, PlayMode::StopAll);
}

} // namespace Quenmoor
