#pragma once
// CharacterAnimationController: the running character's clips on its legacy
// Animation, addressed by slot (0 to 19, the character's list). While it
// blends, every frame mixes a random cycle of the run clips with the left
// and right lean clips on layer 1 by the lean the runner sets; one-shots and
// sequences leave the blend, and a one-shot blends back into running near
// its end.
#include "Game/Runner/AnimationTable.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace System::Collections
{
class IEnumerator;
} // namespace System::Collections

namespace OrvexEngine
{
class Animation;
class AnimationState;
} // namespace OrvexEngine

namespace Quenmoor
{

class CharacterAnimationController : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CharacterAnimationController, OrvexEngine::ZelkorBehaviour)

    template <class T> using List = System::Collections::Generic::List<T>;
    using StateList = List<OrvexEngine::AnimationState*>;

    // The slot groups.
    enum class SlotGroup : int32_t
    {
        None = 0,
        Run = 1,
        OneShot = 2,
        Lean = 3,
        Plain = 4,
    };
    static constexpr int32_t kSlotCentre = 0;
    static constexpr int32_t kSlotStart = 5;
    static constexpr int32_t kSlotHold = 6;
    static constexpr int32_t kSlotLeanLeft = 11;
    static constexpr int32_t kSlotLeanRight = 12;
    static constexpr int32_t kLeanLayer = 1;
    static constexpr float kRunCrossFade = 0.4f;
    static constexpr float kInstantFade = 0.001f;

    static SlotGroup GroupOf(int32_t slot);
    // The weights of the centre run clip and the two lean clips for a lean.
    static void LeanWeights(float lean, float& centre, float& left, float& right);

    void Ctor();
    // Stops, then takes the character's animation and its list (entry i
    // names slot i's clip; null entries allowed) and sorts the states found
    // into the run and one-shot groups. A list too short for the lean pair
    // is logged once: the lean is left out and the run still plays.
    void Initialise(OrvexEngine::Animation* target, List<AnimationEntry*>* clips);
    void StartRunning();
    void PlayStartClipAndRun();
    void PlayHoldClip();
    void StopBlend();
    // blendIn: blended in over runFadeOut (else played at once). A slot
    // without a state is skipped and the blend goes on.
    void PlayOneShot(int32_t slot, bool blendIn);
    void CancelOneShot(int32_t slot);
    void PlaySequence(System::Array<int32_t>* slots);
    void PlaySequence(int32_t first, int32_t second);
    void SetLean(float value) { lean = value; }
    void FadeOutRunGroup(float time);
    void ResetRunCycle();
    void DrawNextRun();
    // The per-frame blend; late, so it sees the lean the runner set this
    // frame.
    void LateUpdate();
    void OnDestroy() { Stop(); }
    void OnApplicationQuit() { Stop(); }
    void Stop();

    // The names the runner calls them by.
    void StartRunBlend() { StartRunning(); }
    void PlayStartClip() { PlayStartClipAndRun(); }
    void EndRideClip() { PlayHoldClip(); }

    bool IsBlending() { return blending; }
    // The slot's state, null when the slot is outside the list or has none.
    OrvexEngine::AnimationState* SlotState(int32_t slot);
    System::String* SlotClip(int32_t slot);
    int32_t GetRunCurrent() { return runCurrent; }
    int32_t GetRunNext() { return runNext; }

    zelkor::EngineRef<OrvexEngine::Animation> animation;
    System::Array<OrvexEngine::AnimationState*>* slotStates;
    List<AnimationEntry*>* slotClips;
    float startClipFade;
    float holdClipFade;
    float runFadeOut;
    float blendBackTime;
    float lean;
    bool blending;
    float blendBackTimer;
    StateList* oneShotStates;
    StateList* runStates;
    int32_t runCount;
    int32_t runCurrent;
    int32_t runNext;
    float runCrossFade;
    float runDuration;
    float runTimer;

private:
    void LeaveBlend();
    // A slot without a clip name plays nothing.
    void CrossFadeTo(System::String* clip, float fade);
    void RunCycle(float weight);
    void ApplyLean();
    void RewindOneShots(OrvexEngine::AnimationState* keep);
    void StartBlendBack(float delay, bool zeroOthersFirst);
    static System::Collections::IEnumerator* BlendBackRoutine(CharacterAnimationController* self, float delay,
                                                              bool zeroOthersFirst, float duration);
    static System::Collections::IEnumerator* DelayedPlayRoutine(CharacterAnimationController* self, float delay,
                                                                System::String* clipName);
};

} // namespace Quenmoor
