#pragma once
// Stand-ins for the immediate-mode GUI's natives, registered under their
// full names until the engine's own GUI module registers the real ones: a
// native style over the stored style record (eight states, four offsets), a
// GUI state with a depth, a copy buffer, a default skin and scripted button
// answers, and the current event's type.
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "ScriptingAPI/Math/Rect.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace OrvexEngine
{
class GUISkin;
class Font;
} // namespace OrvexEngine

namespace guistandin
{

// The native event record: its first word is the type, as in the event
// tests' record, so both readers of a type agree.
struct NativeEvent
{
    int32_t type = 0;
};

struct NativeGUIState
{
    int32_t depth = 0;
    float pixelsPerPoint = 1;
    std::u16string copyBuffer;
    zelkor::Handle<OrvexEngine::GUISkin> defaultSkin;
    std::vector<int32_t> defaultSkinModes;
    // Answers of the button control on events other than layout, in order;
    // false once they run out.
    std::deque<bool> buttonAnswers;
    std::vector<OrvexEngine::Rect> labels;
    std::vector<std::string> labelTexts;
    std::vector<OrvexEngine::Rect> buttons;
    int32_t exitCalls = 0;
    std::vector<bool> changed;
    // Identity only: never dereferenced.
    const void* defaultFont = nullptr;
    int32_t defaultFontSets = 0;
    int32_t stylesFreed = 0;
    int32_t statesFreed = 0;
    int32_t offsetsFreed = 0;
};

// Registers every stand-in (once) and gives the GUI state, reset to its
// defaults by Reset().
void RegisterGUINativeStandIns();
NativeGUIState& State();
void Reset();

// Measures of the stand-in style: 10 points per character wide, 20 points
// per line high, plus the style's padding; a fixed size wins.
constexpr float kCharacterWidth = 10;
constexpr float kLineHeight = 20;

} // namespace guistandin
