#pragma once
// On the sample's overlay canvas: builds a text field and a drop-down with
// the default control factory at frame 50 (after the first canvas update,
// which the report pins, and once the built-in font is loaded), both
// see-through and culled from the canvas's batch but taking taps, in the
// lower right of the screen. The replay types into the field
// and picks a row of the drop-down; the per-second report reads what the
// field submitted and the drop-down's index.
#include "ScriptingAPI/Core/Behaviour.h"

#include <cstdint>

namespace OrvexEngine
{
class Dropdown;
class InputField;
} // namespace OrvexEngine

namespace OrvexSample
{

class ControlsSample : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ControlsSample, OrvexEngine::ZelkorBehaviour)
    void Update();
    void Build();
    void Submitted(System::String* text) { submitted = text; }

    // Where the controls sit, as fractions of the canvas (from its lower
    // left): the replay's taps are placed from these.
    static constexpr int32_t kBuildFrame = 50;
    static constexpr float kFieldX = 0.65f;
    static constexpr float kDropdownX = 0.85f;
    static constexpr float kControlsY = 0.30f;

    OrvexEngine::InputField* field;
    OrvexEngine::Dropdown* dropdown;
    System::String* submitted;
};

} // namespace OrvexSample
