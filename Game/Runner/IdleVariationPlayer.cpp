/*
 * Breaks up an idle animation with randomly picked variations. Initialise sorts the given clips
 * into one idle state and a list of variations, and Play then lets Update watch the animation.
 * When Update sees idle begin, it starts VariationRoutine, which alternates between a variation
 * and idle until a check fails. The gate component must be alive and enabled for this to go on.
 * Stop ends the routine and clears observed, so that the next Play looks at the animation afresh.
 */
#include "Game/Runner/IdleVariationPlayer.h"

#include "Game/Runner/AnimationTable.h"
#include "Game/Runner/RideProp.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Random.h"

ZELKOR_REGISTER_CLASS(Quenmoor::IdleClipSettings, "", "IdleClipSettings", "Game")
{
    using Quenmoor::IdleClipSettings;
    b.Sealed();
    ZELKOR_FIELD(slot, Public);
    ZELKOR_FIELD(fadeIn, Public);
    ZELKOR_FIELD(fadeOut, Public);
    ZELKOR_FIELD(clipName, Public);
    ZELKOR_METHOD(GetClipName);
    ZELKOR_METHOD(SetClipName);
}

// Only the clip settings and the two default fades are serialised; the other fields are working
// state.
ZELKOR_REGISTER_CLASS(Quenmoor::IdleVariationPlayer, "", "IdleVariationPlayer", "Game")
{
    using Quenmoor::IdleVariationPlayer;
    ZELKOR_FIELD(animation, Public).NotSerialized();
    ZELKOR_FIELD(slotStates, Public).NotSerialized();
    ZELKOR_FIELD(slotClips, Public).NotSerialized();
    ZELKOR_FIELD(gate, Public).NotSerialized();
    ZELKOR_FIELD(clipSettings, Public);
    ZELKOR_FIELD(defaultFadeIn, Public);
    ZELKOR_FIELD(defaultFadeOut, Public);
    ZELKOR_FIELD(idleState, Public).NotSerialized();
    ZELKOR_FIELD(variationStates, Public).NotSerialized();
    ZELKOR_FIELD(active, Public).NotSerialized();
    ZELKOR_FIELD(wasPlaying, Public).NotSerialized();
    ZELKOR_FIELD(observed, Public).NotSerialized();
    ZELKOR_METHOD(Initialise);
    ZELKOR_METHOD(IsIdlePlaying);
    ZELKOR_METHOD(IsVariationPlaying);
    ZELKOR_METHOD(IsAnyPlaying);
    ZELKOR_METHOD(Play);
    ZELKOR_METHOD(Stop);
    ZELKOR_METHOD(PlayClip);
}

namespace Quenmoor
{

using OrvexEngine::Animation;
using OrvexEngine::AnimationState;
using OrvexEngine::PlayMode;
using OrvexEngine::QueueMode;

namespace
{

bool Alive(OrvexEngine::Object* object)
{
    // The engine's own truth test also covers an object that has been destroyed while a reference
    // to it remains.
    return OrvexEngine::Object::op_Implicit(object);
}

constexpr float kDefaultFade = 0.5f;
// Seconds in idle before a variation, and in the variation before idle again.
constexpr float kIdleWaitMin = 1.0f;
constexpr float kIdleWaitMax = 2.5f;
constexpr float kVariationWaitMin = 1.5f;
constexpr float kVariationWaitMax = 2.5f;

} // namespace

void IdleClipSettings::Ctor()
{
    slot = 0;
    fadeIn = kDefaultFade;
    fadeOut = kDefaultFade;
    clipName = ZSTR("");
}

void IdleVariationPlayer::Ctor()
{
    ZelkorBehaviour::Ctor();
    clipSettings = zelkor::New<SettingsList>();
    defaultFadeIn = kDefaultFade;
    defaultFadeOut = kDefaultFade;
    variationStates = zelkor::New<StateList>();
    active = false;
    observed = false;
}

void IdleVariationPlayer::Initialise(OrvexEngine::Behaviour* gateComponent, Animation* animationComponent,
                                     EntryList* clips)
{
    // Stops everything first, so a routine from an earlier setup cannot play on the new animation.
    // The player then stays disabled until Play.
    set_enabled(false);
    StopAllCoroutines();
    active = false;
    wasPlaying = false;
    observed = false;
    gate = gateComponent;
    animation = animationComponent;
    slotClips = clips;
    // One place for each clip entry, at the same index; a null list gives an empty array.
    slotStates = System::Array<AnimationState*>::New(clips ? clips->get_Count() : 0);
    if (!variationStates)
        variationStates = zelkor::New<StateList>();
    // CollectStates writes idle only when it meets an idle entry, so the local starts from the
    // present state and is stored back afterwards.
    AnimationState* idle = idleState;
    CollectStates(variationStates, idle);
    idleState = idle;
}

void IdleVariationPlayer::CollectStates(StateList* list, AnimationState*& idle)
{
    if (!slotClips)
        return;
    for (int32_t i = 0; i < slotClips->get_Count(); ++i)
    {
        AnimationEntry* entry = (*slotClips)[i];
        // An entry without a name, or a dead animation, yields null; the slot is still written,
        // but the entry is not sorted any further.
        AnimationState* state =
            entry && Alive(animation.Get()) && entry->clipName ? animation->get_Item(entry->clipName) : nullptr;
        if (slotStates && i < slotStates->get_Length())
            (*slotStates)[i] = state;
        if (!state)
            continue;
        // Copies the clip's name into the settings for its slot, because VariationRoutine later
        // finds the fades by name and not by slot.
        if (clipSettings)
            for (int32_t k = 0; k < clipSettings->get_Count(); ++k)
                if (IdleClipSettings* settings = (*clipSettings)[k]; settings && settings->slot == entry->slot)
                    settings->clipName = entry->clipName;
        // Both ends of the slot range count as variations; slots that are neither variation nor
        // idle appear only in slotStates.
        if (entry->slot >= kFirstVariationSlot && entry->slot <= kLastVariationSlot)
            list->Add(state);
        else if (entry->slot == kIdleSlot)
            idle = state;
    }
}

bool IdleVariationPlayer::IsIdlePlaying()
{
    return Alive(animation.Get()) && idleState && animation->IsPlaying(idleState->get_name());
}

bool IdleVariationPlayer::IsVariationPlaying()
{
    if (!Alive(animation.Get()) || !variationStates)
        return false;
    for (int32_t i = 0; i < variationStates->get_Count(); ++i)
        if (AnimationState* state = (*variationStates)[i]; state && animation->IsPlaying(state->get_name()))
            return true;
    return false;
}

void IdleVariationPlayer::Play()
{
    // Update needs both the flag and an open gate, so with the gate shut nothing starts until it
    // opens.
    active = true;
    set_enabled(true);
}

void IdleVariationPlayer::Stop()
{
    set_enabled(false);
    StopAllCoroutines();
    active = false;
    // Makes the next Update after Play act even if the playing state equals the one last seen.
    observed = false;
}

// Without a gate GateOpen is false, so Play has no effect until Initialise supplies a new one.
void IdleVariationPlayer::Reset()
{
    Stop();
    gate = nullptr;
    slotStates = nullptr;
}

// Works only on the animation passed in and leaves the player's own state alone. Without queueing
// or a cross-fade the clip restarts from its beginning.
void IdleVariationPlayer::PlayClip(Animation* target, System::String* clipName, bool queued, bool crossFade, float fade)
{
    if (queued && crossFade)
        target->CrossFadeQueued(clipName, fade, QueueMode::CompleteOthers, PlayMode::StopAll);
    else if (queued)
        target->PlayQueued(clipName, QueueMode::CompleteOthers, PlayMode::StopAll);
    else if (crossFade)
        target->CrossFade(clipName, fade, PlayMode::StopAll);
    else
    {
        if (target->IsPlaying(clipName))
            target->Rewind(clipName);
        target->Play(clipName, PlayMode::StopAll);
    }
}

bool IdleVariationPlayer::GateOpen()
{
    return Alive(gate.Get()) && gate->get_enabled();
}

void IdleVariationPlayer::Update()
{
    if (!active || !GateOpen())
        return;
    const bool idle = IsIdlePlaying();
    const bool any = idle || IsVariationPlaying();
    // Reacts to changes only. A move from idle to a variation keeps any true, so the running
    // routine is not joined by a second one; idle starting after neither was playing does start
    // one.
    if (observed && any == wasPlaying)
        return;
    wasPlaying = any;
    observed = true;
    if (idle)
        StartCoroutine(VariationRoutine(this));
}

System::Collections::IEnumerator* IdleVariationPlayer::VariationRoutine(IdleVariationPlayer* self)
{
    // With no variations there is nothing to pick from, so the routine ends before the random
    // choice below.
    if (!self->variationStates || self->variationStates->get_Count() == 0)
        co_return;
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(OrvexEngine::Random::Range(kIdleWaitMin, kIdleWaitMax));
    for (;;)
    {
        // Much can change during the wait. If the player was stopped, the gate shut or another
        // clip took over, the routine ends instead of cutting in.
        if (!self->active || !self->GateOpen() || !self->IsIdlePlaying())
            co_return;
        // The upper bound is excluded: with three variations the pick is 0, 1 or 2, and the same
        // one may come up twice running.
        const int32_t pick = OrvexEngine::Random::Range(0, self->variationStates->get_Count());
        AnimationState* variation = (*self->variationStates)[pick];
        System::String* name = variation->get_name();
        float fadeIn = self->defaultFadeIn;
        float fadeOut = self->defaultFadeOut;
        // The first settings entry with this clip's name supplies both fades; without a match the
        // defaults stay.
        if (self->clipSettings)
            for (int32_t k = 0; k < self->clipSettings->get_Count(); ++k)
                if (IdleClipSettings* settings = (*self->clipSettings)[k];
                    settings && System::String::Equals(settings->clipName, name))
                {
                    fadeIn = settings->fadeIn;
                    fadeOut = settings->fadeOut;
                    break;
                }
        self->animation->CrossFade(name, fadeIn, PlayMode::StopAll);
        // The wait includes the fade in: with a fade of 0.5 seconds and a wait of 1.5, the
        // variation has about one second at full weight.
        co_yield zelkor::New<OrvexEngine::WaitForSeconds>(
            OrvexEngine::Random::Range(kVariationWaitMin, kVariationWaitMax));
        // Fades back only if a variation is still playing, so a clip started by other code is not
        // interrupted.
        if (!self->active || !self->GateOpen() || !self->IsVariationPlaying())
            co_return;
        self->animation->CrossFade(self->idleState->get_name(), fadeOut, PlayMode::StopAll);
        // Together the two waits make a full round last between 2.5 and 5 seconds.
        co_yield zelkor::New<OrvexEngine::WaitForSeconds>(OrvexEngine::Random::Range(kIdleWaitMin, kIdleWaitMax));
    }
}

} // namespace Quenmoor
