#pragma once
// What the runner asks of its character's legacy animation and of its items'
// animations: slots of its name tables played as asked, the playback rate
// that follows the speed, freezing, pause and resume; the per-frame timers
// of slides, stumbles and the cheer; and the body's tint (shadow zones,
// death, the flash) on the body renderer and the items' renderers.
#include "Game/Runner/AnimationTable.h"

#include "ScriptingAPI/Math/Color.h"

namespace OrvexEngine
{
class Animation;
} // namespace OrvexEngine

namespace Quenmoor
{

class RunnerController;

class RunnerAnimationRequests final : public System::Object
{
    ZELKOR_CLASS(RunnerAnimationRequests, System::Object)

    static constexpr int32_t kSlotRun = 0;
    static constexpr int32_t kSlotJump = 1;
    static constexpr int32_t kSlotCheer = 16;
    static constexpr float kCheerLength = 1.5f;
    static constexpr float kCheerFadeOut = 0.2f;

    // A missing entry is logged and answers false; an entry with both names
    // empty plays nothing and answers true.
    static bool PlayAnimation(RunnerController* runner, AnimationEntry* entry, bool queued, bool crossFade,
                              float fadeTime);
    static void PlayItemAnimation(RunnerController* runner, AnimationEntry* entry, bool queued, bool crossFade,
                                  float fadeTime);
    static void PlayClip(OrvexEngine::Animation* animation, System::String* clipName, bool queued, bool crossFade,
                         float fadeTime);
    // A slot of the runner's current table, of its default table, or of the
    // current table on the items alone.
    static bool PlaySlot(RunnerController* runner, int32_t slot, bool queued, bool crossFade, float fadeTime);
    static bool PlayDefaultSlot(RunnerController* runner, int32_t slot, bool queued, bool crossFade, float fadeTime);
    static void PlayItemSlot(RunnerController* runner, int32_t slot, bool queued, bool crossFade, float fadeTime);
    static void CrossFadeCheer(RunnerController* runner);

    static void SyncAnimationSpeed(RunnerController* runner);
    static void SetAnimationTime(RunnerController* runner, float time);
    static void FreezeAnimations(RunnerController* runner);
    static void StopAllAnimations(RunnerController* runner);
    static void Pause(RunnerController* runner);
    static void Resume(RunnerController* runner);
    static void UpdateTimers(RunnerController* runner);

    static void SetShadowTint(RunnerController* runner, bool on, bool immediate);
    static void SetBodyColor(RunnerController* runner, OrvexEngine::Color color);
    static void SetBodyAlpha(RunnerController* runner, float alpha);
    static float GetBodyAlpha(RunnerController* runner);
    // The flash: the body's alpha.
    static void Flash(RunnerController* runner, float strength) { SetBodyAlpha(runner, strength); }
    static void StartTintFade(RunnerController* runner, OrvexEngine::Color color, float progress, float speed);
    static void TintFadeStep(RunnerController* runner);
    static void ResetTintNow(RunnerController* runner);
    static void ReapplyShadowTint(RunnerController* runner, bool immediate);
    static void ResetShadowZones(RunnerController* runner, bool immediate);

    static System::String* MissingEntryMessage() { return ZSTR("No animation entry to play"); }
};

} // namespace Quenmoor
