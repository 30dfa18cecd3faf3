/*
 * Registers replacement engine calls by name, so that sound code run by a test reaches the
 * functions here. One-shots, pauses and float preferences are recorded in this file's own State,
 * while playing, loop and clip are written to the audio sources kept by settingsworld. Reset
 * clears just the former, so the sources have to be reset on their own side.
 */
#include "Tests/Game/Content/ContentWorld.h"

#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "Tests/Game/Settings/SettingsWorld.h"

#include <gtest/gtest.h>

namespace contentworld
{

namespace
{

using OrvexEngine::AudioClip;
using OrvexEngine::AudioSource;

// Built on first use, so it is ready whichever file asks first. Reset assigns over the same
// object, so a reference from Get stays valid.
State& S()
{
    static State s_State;
    return s_State;
}

// A null key shares its entry with the empty string.
std::string Key(System::String* key)
{
    return key ? key->ToUtf8() : std::string();
}

void PlayOneShot(AudioSource* self, AudioClip* clip, float volume)
{
    S().oneShots.push_back({self, clip, volume, settingsworld::Get().sources[self].pitch});
}
void Pause(AudioSource* self)
{
    // A running balance: two pauses and one resume leave 1, and a resume without a pause gives -1.
    ++S().pauses[self];
    settingsworld::Get().sources[self].playing = false;
}
void UnPause(AudioSource* self)
{
    --S().pauses[self];
    settingsworld::Get().sources[self].playing = true;
}
void SetLoop(AudioSource* self, bool value)
{
    settingsworld::Get().sources[self].loop = value;
}
void SetClip(AudioSource* self, AudioClip* clip)
{
    settingsworld::Get().sources[self].clip = clip;
}
void SetBool(AudioSource*, bool) {}
void SetFloat(AudioSource*, float) {}

bool TrySetFloat(System::String* key, float value)
{
    S().floats[Key(key)] = value;
    return true;
}
float GetFloat(System::String* key, float fallback)
{
    auto found = S().floats.find(Key(key));
    return found == S().floats.end() ? fallback : found->second;
}
// The cast drops the signature, so the compiler cannot check a function against the call it
// replaces; parameters must be matched by hand.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

class InstallCalls final : public ::testing::Environment
{
public:
    void SetUp() override { Install(); }
};

// The variable exists for its initializer, which runs before main. GoogleTest takes ownership of
// the environment.
[[maybe_unused]] ::testing::Environment* const g_Calls = ::testing::AddGlobalTestEnvironment(new InstallCalls);

} // namespace

void Install()
{
    Add("OrvexEngine.AudioSource::PlayOneShot", &PlayOneShot);
    Add("OrvexEngine.AudioSource::INTERNAL_CALL_Pause", &Pause);
    Add("OrvexEngine.AudioSource::INTERNAL_CALL_UnPause", &UnPause);
    Add("OrvexEngine.AudioSource::set_loop", &SetLoop);
    Add("OrvexEngine.AudioSource::set_clip", &SetClip);
    Add("OrvexEngine.AudioSource::set_playOnAwake", &SetBool);
    Add("OrvexEngine.AudioSource::set_bypassEffects", &SetBool);
    Add("OrvexEngine.AudioSource::set_bypassListenerEffects", &SetBool);
    Add("OrvexEngine.AudioSource::set_bypassReverbZones", &SetBool);
    Add("OrvexEngine.AudioSource::set_spatialBlend", &SetFloat);
    Add("OrvexEngine.AudioSource::set_reverbZoneMix", &SetFloat);
    Add("OrvexEngine.PlayerPrefs::TrySetFloat", &TrySetFloat);
    Add("OrvexEngine.PlayerPrefs::GetFloat", &GetFloat);
}

void Reset()
{
    Install();
    S() = State();
}

State& Get()
{
    return S();
}

} // namespace contentworld
