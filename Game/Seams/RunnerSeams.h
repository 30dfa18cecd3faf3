#pragma once
// Stand-ins for what the runner and the character base use of later work:
// the game's behaviour base and ride props (settings and helpers), the
// character animation controller, the runner's animation requests with
// their name tables and its model set-up, the runner's voice, effect
// attachments, shadow rig, power-up state and pick-ups, the
// chaser, the HUD's speed display and the game controller's runner notices.
// Every call is journaled in RunnerSeamJournal() ("RunnerEffectAttachments.
// Attach 0 1 replace"), so tests read what the runner asked for.
#include "Game/Flow/CameraRig.h"
#include "Game/Seams/SeamJournal.h"
#include "Game/Seams/SettingsInputAndHelpers.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Transform;
}

namespace Quenmoor
{

class QMGameRunner;
class RunnerController;

SeamJournal& RunnerSeamJournal();

// The game's behaviour base: one object reference, a float that starts at
// 1.0, and a start and a removal hook (both empty).
class GameBehaviour : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameBehaviour, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    System::Object* GetReference() { return reference; }
    void SetReference(System::Object* value) { reference = value; }
    virtual void OnStartHook() {}
    virtual void OnRemoveHook() {}

    System::Object* reference;
    float weight;
};

// The vehicle or board shown during rides.
class RideProp : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RideProp, OrvexEngine::ZelkorBehaviour)

    void Show();
    void Hide();
    void RigOnto(OrvexEngine::Transform* model);
    // Follows the model with the steering value; the applied tilt comes back.
    void Follow(OrvexEngine::Transform* model, float steering, float& appliedTilt);
    bool HasAnimations() { return hasAnimations; }
    void PlayClip(int32_t index, bool queued, float fadeTime);
    void PlayClipNamed(System::String* name);

    bool hasAnimations;
    int32_t variant;
    bool shown;
};

// One entry of an animation-name table: the clip on the character and the
// clip on its item animations, by slot.
class AnimationEntry final : public System::Object
{
    ZELKOR_CLASS(AnimationEntry, System::Object)

    System::String* clipName;
    System::String* itemClipName;
    int32_t slot;
};

// A table of animation names by slot.
class AnimationTable : public System::Object
{
    ZELKOR_CLASS(AnimationTable, System::Object)

    void Ctor();
    // Null when the slot has no entry.
    virtual AnimationEntry* GetEntry(int32_t slot);
    bool HasClip(int32_t slot);

    System::Collections::Generic::List<AnimationEntry*>* entries;
};

// The character animation controller that blends the runner's clips.
class CharacterAnimationController : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CharacterAnimationController, OrvexEngine::ZelkorBehaviour)

    void StopBlend();
    void PlayOneShot(int32_t slot, bool blendBack);
    void PlaySequence(int32_t first, int32_t second);
    void CancelOneShot(int32_t slot);
    void StartRunBlend();
    void PlayStartClip();
    void EndRideClip();
    void SetLean(float value);
};

// The runner's animation requests and body tint.
class RunnerAnimationRequests final : public System::Object
{
    ZELKOR_CLASS(RunnerAnimationRequests, System::Object)

    // A slot of the runner's table: queued and cross-faded as asked.
    static void PlaySlot(RunnerController* runner, int32_t slot, bool queued, bool crossFade, float fadeTime);
    static void PlayDefaultSlot(RunnerController* runner, int32_t slot, bool queued, bool crossFade, float fadeTime);
    static void PlayItemSlot(RunnerController* runner, int32_t slot, bool queued, bool crossFade, float fadeTime);
    static void SyncAnimationSpeed(RunnerController* runner);
    static void TintFadeStep(RunnerController* runner);
    static void UpdateTimers(RunnerController* runner);
    static void StopAllAnimations(RunnerController* runner);
    static void ResetTintNow(RunnerController* runner);
    static void SetShadowTint(RunnerController* runner, bool on, bool immediate);
    static void Flash(RunnerController* runner, float strength);
    static void CrossFadeCheer(RunnerController* runner);
};

// The runner's model set-up from the selected character.
class RunnerModelSetup final : public System::Object
{
    ZELKOR_CLASS(RunnerModelSetup, System::Object)

    static void FindAnimationTable(RunnerController* runner);
    static void SetUpModel(RunnerController* runner);
    static void ApplyMaterials(RunnerController* runner, bool alternate);
    static void DestroyRideProps(RunnerController* runner);
};

// The character's voice.
class RunnerVoice : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RunnerVoice, OrvexEngine::ZelkorBehaviour)

    void PlayVoice(int32_t soundId, float volume);
};

// The effects attached to the runner by kind.
class RunnerEffectAttachments : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RunnerEffectAttachments, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Attach(int32_t kind, float weight, bool replace);
    void Remove(int32_t kind);
    void RemoveAll();
    bool HasAny() { return attachedCount > 0; }
    void SetPowerupOffset(OrvexEngine::Vector3 offset);
    void SetLateralOffset(float offset);

    int32_t attachedCount;
};

// The runner's blob and real-time shadows.
class RunnerShadowRig : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RunnerShadowRig, OrvexEngine::ZelkorBehaviour)

    void ReparentToBody();
    void SetShadowsOn(bool on);
    void ApplyRegionSetting(System::Object* setting);
};

// The runner's power-up state: two invulnerability flags, the shield, two
// speed-boost flags, the boost phase (0 none, 1 full, 2 wind-down) with its
// speed change, and the protection time.
class RunnerPowerupState : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RunnerPowerupState, OrvexEngine::ZelkorBehaviour)

    bool IsInvulnerable() { return invulnerableA || invulnerableB; }
    bool IsSpeedBoosted() { return speedBoostA || speedBoostB; }
    bool IsShieldUp() { return shieldUp; }
    void EndAll();
    void RecheckSelectedPower();
    void SpendShield();
    void Tick(float stepEnergy);
    void StopSelectedPower();
    // Both invulnerability flags on, protection at least seconds.
    void Protect(float seconds);
    int32_t GetBoostPhase() { return boostPhase; }
    float GetBoostSpeedChange() { return boostSpeedChange; }

    bool invulnerableA;
    bool invulnerableB;
    bool shieldUp;
    bool speedBoostA;
    bool speedBoostB;
    int32_t boostPhase;
    float boostSpeedChange;
    float protectionTime;
    bool selectedPowerActive;
};

// The runner's pick-ups and power meter.
class RunnerPickups final : public System::Object
{
    ZELKOR_CLASS(RunnerPickups, System::Object)

    static void ResetMeterOnStumble(RunnerController* runner);
    static void ClearMeterDisplay(RunnerController* runner);
};

// The chaser behind the runner.
class Chaser : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Chaser, OrvexEngine::ZelkorBehaviour)

    void ReleaseRunner();
    void OnRunnerResurrected();
};

// A HUD object that shows the runner's speed.
class SpeedDisplay : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SpeedDisplay, OrvexEngine::ZelkorBehaviour)

    void ShowValue(float value);
};

// What the game controller hears of the runner's actions.
class RunnerNotices final : public System::Object
{
    ZELKOR_CLASS(RunnerNotices, System::Object)

    static void Jumped(QMGameRunner* controller);
    static void Stumbled(QMGameRunner* controller);
    static void Resurrected(QMGameRunner* controller);
};

} // namespace Quenmoor
