#pragma once
// UIFillBar shows a value from 0 to 1 as a fill widget over a track, with
// an optional knob at the fill's end, optional discrete steps and change
// callbacks. UISliderBar lets a press, a drag or the arrow keys set it;
// UIScrollerBar's fill is a handle of adjustable length sliding along the
// track, as a scroll view drives it.
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Input/Event.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Camera;
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIElement;

enum class FillStart : int32_t
{
    FromLeft = 0,
    FromRight = 1,
    FromBottom = 2,
    FromTop = 3,
};

enum class LegacyAxis : int32_t
{
    AxisX = 0,
    AxisY = 1,
    Converted = 2,
};

class UIFillBar : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIFillBar, OrvexEngine::ZelkorBehaviour)

    using ReleasedCallback = System::Delegate<void()>;
    static constexpr int32_t kMaxSteps = 20;

    void Ctor();

    static UIFillBar* get_current() { return s_Current; }
    static void ResetForTests() { s_Current = nullptr; }

    float get_value();
    void set_value(float value);
    FillStart get_fillDirection() { return storedFill; }
    void set_fillDirection(FillStart value);
    bool get_fillsAcross() { return storedFill == FillStart::FromLeft || storedFill == FillStart::FromRight; }
    bool get_fillsBackward() { return storedFill == FillStart::FromRight || storedFill == FillStart::FromTop; }
    UIElement* get_fillWidget() { return fillWidget.Get(); }
    void set_fillWidget(UIElement* value);
    UIElement* get_trackWidget() { return trackWidget.Get(); }
    void set_trackWidget(UIElement* value);
    float get_alpha();
    void set_alpha(float value);
    OrvexEngine::Transform* get_ownTransform();
    OrvexEngine::Camera* get_eventCamera();

    float ValueAtScreenPoint(OrvexEngine::Vector2 screenPoint);
    virtual float ValueAtLocalPoint(OrvexEngine::Vector2 localPoint);
    virtual void Refresh();

    void Start();
    void Update();
    void OnValidate();

    ReleasedCallback* onReleased;
    zelkor::EngineRef<OrvexEngine::Transform> knob;
    zelkor::EngineRef<UIElement> trackWidget;
    zelkor::EngineRef<UIElement> fillWidget;
    float storedValue;
    FillStart storedFill;
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
    bool needsRefresh;
    zelkor::EngineRef<OrvexEngine::Camera> eventCamera;
    float grabOffset;
    int32_t stepCount;
    EventDelegate::EntryList* onValueChanged;

protected:
    virtual void ConvertLegacy() {}
    virtual void HookInput() {}
    // Runs the change list with this bar as current, unless another bar's
    // list is running.
    void FireChanged();
    void FireReleased();
    void PlaceKnob(OrvexEngine::Vector3 worldPoint);

    static UIFillBar* s_Current;
};

class UISliderBar : public UIFillBar
{
    ZELKOR_CLASS(UISliderBar, UIFillBar)

    void Ctor();

    float get_sliderValue() { return get_value(); }
    void set_sliderValue(float value) { set_value(value); }
    bool get_isReversed() { return get_fillsBackward(); }
    void set_isReversed(bool) {}

    void OnTrackPressed(OrvexEngine::GameObject* source, bool pressed);
    void OnTrackDragged(OrvexEngine::GameObject* source, OrvexEngine::Vector2 delta);
    void OnKnobPressed(OrvexEngine::GameObject* source, bool pressed);
    void OnKnobDragged(OrvexEngine::GameObject* source, OrvexEngine::Vector2 delta);
    void OnKeyPressed(OrvexEngine::KeyCode key);

    zelkor::EngineRef<OrvexEngine::Transform> legacyFill;
    float legacyValue;
    LegacyAxis legacyAxis;
    bool legacyReversed;

protected:
    void ConvertLegacy() override;
    void HookInput() override;
    void HookKnob(OrvexEngine::GameObject* object);
    // False (and nothing to do) while the controller drives the kit; else
    // the event system's camera is taken for the next mapping.
    bool TakesPointer();
};

class UIScrollerBar final : public UISliderBar
{
    ZELKOR_CLASS(UIScrollerBar, UISliderBar)

    void Ctor();

    float get_spanFraction() { return spanFraction; }
    void set_spanFraction(float value);
    float get_scrollValue() { return get_value(); }
    void set_scrollValue(float value) { set_value(value); }
    void Refresh() override;
    float ValueAtLocalPoint(OrvexEngine::Vector2 localPoint) override;

    float spanFraction;
    float legacyScroll;
    LegacyAxis legacyScrollAxis;

protected:
    void ConvertLegacy() override;
    void HookInput() override;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::FillStart);
ZELKOR_ENUM(Quenmoor::LegacyAxis);
