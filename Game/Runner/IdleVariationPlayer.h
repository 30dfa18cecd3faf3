#pragma once
// While a character stands in its idle clip (slot 0), now and then
// cross-fades to one of its variation clips (slots 17 to 19) and back. A
// gate component must be enabled for it to act.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Animation;
class AnimationState;
} // namespace OrvexEngine

namespace Quenmoor
{

class AnimationEntry;

// The fade times of one slot's clip.
class IdleClipSettings final : public System::Object
{
    ZELKOR_CLASS(IdleClipSettings, System::Object)

    void Ctor();
    System::String* GetClipName() { return clipName; }
    void SetClipName(System::String* value) { clipName = value; }

    int32_t slot;
    float fadeIn;
    float fadeOut;
    System::String* clipName;
};

class IdleVariationPlayer : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(IdleVariationPlayer, OrvexEngine::ZelkorBehaviour)

    using EntryList = System::Collections::Generic::List<AnimationEntry*>;
    using StateList = System::Collections::Generic::List<OrvexEngine::AnimationState*>;
    using SettingsList = System::Collections::Generic::List<IdleClipSettings*>;

    static constexpr int32_t kIdleSlot = 0;
    static constexpr int32_t kFirstVariationSlot = 17;
    static constexpr int32_t kLastVariationSlot = 19;

    void Ctor();

    void Initialise(OrvexEngine::Behaviour* gate, OrvexEngine::Animation* animation, EntryList* slotClips);
    void CollectStates(StateList* list, OrvexEngine::AnimationState*& idle);
    bool IsIdlePlaying();
    bool IsVariationPlaying();
    bool IsAnyPlaying() { return IsIdlePlaying() || IsVariationPlaying(); }
    void Play();
    void Stop();
    static void PlayClip(OrvexEngine::Animation* animation, System::String* clipName, bool queued, bool crossFade,
                         float fade);

    void Update();
    // Disabled or gone: the routine stays, but finds the player inactive.
    void OnDisable() { ClearState(); }
    void OnDestroy() { ClearState(); }
    void Reset();

    zelkor::EngineRef<OrvexEngine::Animation> animation;
    System::Array<OrvexEngine::AnimationState*>* slotStates;
    EntryList* slotClips;
    zelkor::EngineRef<OrvexEngine::Behaviour> gate;
    SettingsList* clipSettings;
    float defaultFadeIn;
    float defaultFadeOut;
    OrvexEngine::AnimationState* idleState;
    StateList* variationStates;
    bool active;
    bool wasPlaying;
    bool observed;

private:
    void ClearState()
    {
        active = false;
        observed = false;
    }
    bool GateOpen();
    static System::Collections::IEnumerator* VariationRoutine(IdleVariationPlayer* self);
};

} // namespace Quenmoor
