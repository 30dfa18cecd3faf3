#pragma once
// What the input, sound and sprite tests ask of the engine besides the
// stand-in scene: a touch table, the mouse, keys and named buttons, the
// screen's density, audio sources with their clips, and sprite renderers'
// sorting orders and sprites. Every call reads and writes the state below,
// which each test starts from nothing.
#include "ScriptingAPI/Core/Input.h"

#include <map>
#include <string>
#include <vector>

namespace OrvexEngine
{
class AudioClip;
class AudioSource;
class Renderer;
} // namespace OrvexEngine

namespace settingsworld
{

struct ClipState
{
    float length = 0.0f;
    int32_t loadState = 2;
};

struct SourceState
{
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playing = false;
    int32_t plays = 0;
    int32_t stops = 0;
    OrvexEngine::AudioClip* clip = nullptr;
};

struct State
{
    std::vector<OrvexEngine::Touch> touches;
    OrvexEngine::Vector3 mousePosition;
    bool mouseDown = false;
    bool mouseHeld = false;
    bool mouseUp = false;
    std::vector<int32_t> keysDown;
    std::map<std::string, int32_t> buttonsDown; // name: 1 down, 2 held, 3 up
    float dpi = 160.0f;
    int32_t touchReads = 0;
    std::map<const OrvexEngine::AudioSource*, SourceState> sources;
    std::map<const OrvexEngine::AudioClip*, ClipState> clips;
    std::map<const OrvexEngine::Renderer*, int32_t> sortingOrders;
    std::map<const OrvexEngine::Renderer*, const void*> sprites;
};

// Registers the calls (once a process) and starts from nothing.
void Reset();
State& Get();

OrvexEngine::Touch MakeTouch(int32_t finger, float x, float y, int32_t phase);
// A clip script object of that length, alive for engine references.
OrvexEngine::AudioClip* MakeClip(float length, int32_t loadState = 2);

} // namespace settingsworld
