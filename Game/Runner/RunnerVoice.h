#pragma once
// The runner's sounds: plain game sounds by id, and the selected
// character's voice, whose second set sits 6 ids above the first. Both go
// to the scene's sound manager; without one nothing plays.
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class RunnerVoice : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RunnerVoice, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    float GetVoicePitch() { return voicePitch; }
    void SetVoicePitch(float value) { voicePitch = value; }

    // A sound manager without a selected character is a null reference.
    void PlayVoice(int32_t soundId, float volume);
    static void PlaySound(int32_t soundId, float volume, float pitch);
    // Called by the runner when it pauses and resumes; nothing to do.
    void Pause() {}
    void Resume() {}

    float voicePitch;
};

} // namespace Quenmoor
