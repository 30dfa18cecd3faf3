/*
 * Builds a small row of controls under the object's own canvas from layout constants given in view
 * points, and wires their events to counters on the script. Update waits for the chosen frame and
 * calls MakeControls once; MakeControls gets each rectangle from MakeArea, which scales it to the
 * real screen, then adds a hit area and a control on top. After that the control events drive the
 * fields through CountClick and NoteSlider.
 */
#include "Tools/SampleData/Scripts/SampleControls.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/UI/Controls/Button.h"
#include "ScriptingAPI/UI/Controls/Slider.h"
#include "ScriptingAPI/UI/Controls/Toggle.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

ZELKOR_REGISTER_CLASS(OrvexSample::SampleHitArea, "OrvexSample", "SampleHitArea", "OrvexSampleScripts") {}

ZELKOR_REGISTER_CLASS(OrvexSample::SampleControls, "OrvexSample", "SampleControls", "OrvexSampleScripts")
{
    ZELKOR_FIELD(made, Private).NotSerialized();
    ZELKOR_FIELD(buttonClicks, Public).NotSerialized();
    ZELKOR_FIELD(sliderValue, Public).NotSerialized();
    ZELKOR_FIELD(firstToggle, Public).NotSerialized();
    ZELKOR_FIELD(secondToggle, Public).NotSerialized();
    ZELKOR_FIELD(slider, Public).NotSerialized();
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(CountClick);
    ZELKOR_METHOD(NoteSlider);
}

namespace OrvexSample
{
namespace
{
// The replay's points are view points of a 1280 x 720 view; the controls
// sit at the same fractions of the screen, whatever its pixel size.
constexpr float kViewWidth = 1280.0f;
constexpr float kViewHeight = 720.0f;
// Centres (view points, y down) and the common size of the four controls,
// in the lower left, clear of the two-finger tap at y 440.
constexpr float kControlsY = 620.0f;
// With centres 140 apart and a width of 120, neighbours keep a gap of 20: the button spans x 10 to
// 130 and the first toggle 150 to 270. Vertically the row covers y 540 to 700.
constexpr float kControlWidth = 120.0f;
constexpr float kControlHeight = 160.0f;
constexpr float kButtonX = 70.0f;
constexpr float kFirstToggleX = 210.0f;
constexpr float kSecondToggleX = 350.0f;
constexpr float kSliderX = 490.0f;
} // namespace

void SampleHitArea::OnPopulateMesh(OrvexEngine::VertexHelper* vh)
{
    // Nothing is added after the clear, so the mesh has no vertices whatever the helper held on
    // entry.
    vh->Clear();
}

void SampleControls::Update()
{
    // The test is "at or after" rather than "equal", so a script that becomes active after that
    // frame still builds its controls on its first update.
    if (!made && OrvexEngine::Time::get_frameCount() >= kControlsFrame)
        MakeControls();
}

// Makes a named child of parent centred on (x, y) in view points, y down, and returns its
// rectangle, or null if the new object's transform is not a RectTransform.
OrvexEngine::RectTransform* SampleControls::MakeArea(System::String* name, OrvexEngine::RectTransform* parent,
                                                     float x, float y, float width, float height)
{
    auto* object = zelkor::New<OrvexEngine::GameObject>(name);
    object->AddComponent<OrvexEngine::RectTransform>();
    auto* rect = zelkor::As<OrvexEngine::RectTransform>(object->get_transform());
    if (rect == nullptr)
        return nullptr;
    rect->SetParent(parent, false);
    // Anchored at the parent's lower-left corner, in screen pixels.
    const float sx = float(OrvexEngine::Screen::get_width()) / kViewWidth;
    // The axes scale separately: both factors are 1.5 on a 1920 x 1080 screen, but 1.6 and about
    // 2.13 on 2048 x 1536, where the controls come out taller in proportion.
    const float sy = float(OrvexEngine::Screen::get_height()) / kViewHeight;
    rect->set_anchorMin(OrvexEngine::Vector2(0, 0));
    rect->set_anchorMax(OrvexEngine::Vector2(0, 0));
    rect->set_sizeDelta(OrvexEngine::Vector2(width * sx, height * sy));
    // Flips y, since view points count down and anchored positions count up. The button's (70,
    // 620) becomes (105, 150) on a 1920 x 1080 screen: 70 * 1.5 and (720 - 620) * 1.5.
    rect->set_anchoredPosition(OrvexEngine::Vector2(x * sx, (kViewHeight - y) * sy));
    object->AddComponent<OrvexEngine::CanvasRenderer>();
    return rect;
}

void SampleControls::MakeControls()
{
    // Set before the early returns below, so a failed attempt is not repeated on each frame.
    made = true;
    auto* canvas = zelkor::As<OrvexEngine::RectTransform>(get_transform());
    if (canvas == nullptr)
        return;
    using OrvexEngine::RectTransform;
    // Controls as children of a full-screen root, so the canvas's own
    // rect and pivot do not move them.
    RectTransform* root = MakeArea(ZSTR("Controls"), canvas, kViewWidth / 2, kViewHeight / 2, kViewWidth, kViewHeight);
    if (root == nullptr)
        return;

    RectTransform* buttonRect = MakeArea(ZSTR("Button"), root, kButtonX, kControlsY, kControlWidth, kControlHeight);
    auto* buttonArea = buttonRect->get_gameObject()->AddComponent<SampleHitArea>();
    auto* button = buttonRect->get_gameObject()->AddComponent<OrvexEngine::Button>();
    button->set_targetGraphic(buttonArea);
    button->get_onClick()->AddListener(OrvexEngine::Events::EventCallback<>::Bind<&SampleControls::CountClick>(this));

    // The group sits on the root, the common parent of both toggles.
    auto* group = root->get_gameObject()->AddComponent<OrvexEngine::ToggleGroup>();
    OrvexEngine::Toggle* toggles[2] = {};
    const float toggleX[2] = {kFirstToggleX, kSecondToggleX};
    for (int i = 0; i < 2; ++i)
    {
        RectTransform* rect = MakeArea(i == 0 ? ZSTR("Toggle1") : ZSTR("Toggle2"), root, toggleX[i], kControlsY,
                                       kControlWidth, kControlHeight);
        auto* area = rect->get_gameObject()->AddComponent<SampleHitArea>();
        OrvexEngine::Toggle* toggle = rect->get_gameObject()->AddComponent<OrvexEngine::Toggle>();
        toggle->set_targetGraphic(area);
        // Index 0 starts on and index 1 off. The states are set before the toggles join the group,
        // so it never receives two that are on.
        toggle->set_isOn(i == 0);
        toggle->set_group(group);
        toggles[i] = toggle;
    }
    firstToggle = toggles[0];
    secondToggle = toggles[1];

    // The slider: its handle moves inside the slider's own rect, so a press
    // there sets the value from where it lands.
    RectTransform* sliderRect = MakeArea(ZSTR("Slider"), root, kSliderX, kControlsY, kControlWidth, kControlHeight);
    auto* sliderArea = sliderRect->get_gameObject()->AddComponent<SampleHitArea>();
    slider = sliderRect->get_gameObject()->AddComponent<OrvexEngine::Slider>();
    RectTransform* handle = MakeArea(ZSTR("Handle"), sliderRect, 0, 0, 8, kControlHeight);
    // Undoes the flip in MakeArea, which turned y 0 into the full screen height and put the handle
    // far above the slider.
    handle->set_anchoredPosition(OrvexEngine::Vector2(0, 0));
    slider->set_targetGraphic(sliderArea);
    slider->set_handleRect(handle);
    slider->get_onValueChanged()->AddListener(
        OrvexEngine::Events::EventCallback<float>::Bind<&SampleControls::NoteSlider>(this));
    // Takes the starting value directly, so the field is right even before the first change is
    // reported.
    sliderValue = slider->get_value();
}
} // namespace OrvexSample
