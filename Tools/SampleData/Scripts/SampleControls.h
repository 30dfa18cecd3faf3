#pragma once
// The sample's selectable controls, made at run time under the overlay
// canvas by a script on it: a button, two toggles in a group (the first on)
// and a slider, each over a hit area that draws nothing but takes raycasts.
// The replay taps the button and the second toggle and drags the slider to
// its middle; the per-second report reads the counts kept here.
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"

#include <cstdint>

namespace OrvexEngine
{
class RectTransform;
class Slider;
class Toggle;
} // namespace OrvexEngine

namespace OrvexSample
{

// The frame the controls are made in: after the replay's taps on the cube
// and the panel (so the first canvas update rebuilds the panel alone),
// before its first tap on a control.
inline constexpr int32_t kControlsFrame = 42;

// A raycast target with an empty mesh.
class SampleHitArea : public OrvexEngine::Graphic
{
    ZELKOR_CLASS(SampleHitArea, OrvexEngine::Graphic)
    void OnPopulateMesh(OrvexEngine::VertexHelper* vh) override;
    using Graphic::OnPopulateMesh;
};

class SampleControls : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SampleControls, OrvexEngine::ZelkorBehaviour)
    void Update();
    void MakeControls();
    OrvexEngine::RectTransform* MakeArea(System::String* name, OrvexEngine::RectTransform* parent, float x, float y,
                                         float width, float height);
    void CountClick() { ++buttonClicks; }
    void NoteSlider(float value) { sliderValue = value; }

    bool made;
    int32_t buttonClicks;
    float sliderValue;
    OrvexEngine::Toggle* firstToggle;
    OrvexEngine::Toggle* secondToggle;
    OrvexEngine::Slider* slider;
};
} // namespace OrvexSample
