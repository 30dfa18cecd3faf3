#pragma once
// What the sound tests ask of the engine beyond
// the stand-in scene and the settings tests' audio sources: one-shots with
// the volume scale and the source's pitch at the time, pausing, the loop
// channels' source set-up, and float preferences. Installed for
// the whole program before its first test (a call resolves once, on its
// first use), and again by Reset(), since the engine's own bindings may be
// registered after them; each test starts from nothing with Reset().
#include <map>
#include <string>
#include <vector>

namespace OrvexEngine
{
class AudioClip;
class AudioSource;
} // namespace OrvexEngine

namespace contentworld
{

struct OneShot
{
    const OrvexEngine::AudioSource* source;
    const OrvexEngine::AudioClip* clip;
    float volume;
    float pitch;
};

struct State
{
    std::vector<OneShot> oneShots;
    std::map<const OrvexEngine::AudioSource*, int32_t> pauses;
    std::map<std::string, float> floats;
};

void Install();
void Reset();
State& Get();

} // namespace contentworld
