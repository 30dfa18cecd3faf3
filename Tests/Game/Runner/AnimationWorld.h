#pragma once
// What the animation tests add to the runner's stand-in scene: a legacy
// animation's states with their weight, enabled flag, time, speed, layer and
// length, and a journal of the component's plays, cross-fades, blends and
// stops ("Blend run0 0 0.1", "Play jump 4"); a renderer's material, whose
// colour is the last one set on it (white before); a transform's local Euler
// angles. Install after
// runnerworld::Install; it drops every state and line.
#include "ScriptingAPI/Animation/Animation.h"

#include <string>
#include <vector>

namespace Quenmoor
{
class RunnerController;
} // namespace Quenmoor

namespace animationworld
{

struct StateRecord
{
    std::string name;
    float weight = 0.0f;
    bool enabled = false;
    float time = 0.0f;
    float speed = 1.0f;
    int32_t layer = 0;
    float length = 1.0f;
    int32_t wrapMode = 0;
};

void Install();
// The runner's character: a clip "slotN" of 1 s and a table entry naming it
// for every slot (its default and current table), a body renderer and the
// model's rig over them.
void GiveCharacter(Quenmoor::RunnerController* runner);
// The table component a runner's wake-up takes its default table from, with
// the entries "slotN" of GiveCharacter.
void AddTableSource(OrvexEngine::GameObject* runnerObject);
// An animation on its own object with one clip of the length per name.
OrvexEngine::Animation* MakeAnimation(const std::vector<std::pair<std::string, float>>& clips);
void AddClip(OrvexEngine::Animation* animation, const std::string& name, float length);
StateRecord& State(OrvexEngine::Animation* animation, const std::string& name);
// The local Euler angles last set on the object's transform.
OrvexEngine::Vector3 LocalEuler(OrvexEngine::GameObject* object);
// The lines since the last Reset or TakeCalls.
std::vector<std::string> TakeCalls();
std::vector<std::string> Calls();
// Of the lines since the last Reset or TakeCalls, the plays and cross-fades.
std::vector<std::string> Plays();
void SetPlaying(const std::string& name, bool playing);

// A test file with animation fakes of its own hands them here: an engine
// call binds once per program, so every test goes through these fakes and
// they answer with the set given, until it is taken back (null).
struct Overrides
{
    bool (*isPlaying)(OrvexEngine::Animation*, System::String*) = nullptr;
    void (*crossFade)(OrvexEngine::Animation*, System::String*, float, OrvexEngine::PlayMode) = nullptr;
    OrvexEngine::AnimationState* (*crossFadeQueued)(OrvexEngine::Animation*, System::String*, float,
                                                    OrvexEngine::QueueMode, OrvexEngine::PlayMode) = nullptr;
    OrvexEngine::AnimationState* (*playQueued)(OrvexEngine::Animation*, System::String*, OrvexEngine::QueueMode,
                                               OrvexEngine::PlayMode) = nullptr;
    bool (*play)(OrvexEngine::Animation*, System::String*, OrvexEngine::PlayMode) = nullptr;
    void (*rewind)(OrvexEngine::Animation*, System::String*) = nullptr;
    System::String* (*stateName)(OrvexEngine::AnimationState*) = nullptr;
};
void SetOverrides(const Overrides* overrides);

} // namespace animationworld
