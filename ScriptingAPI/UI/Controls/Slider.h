/*
 * Gathers the slider's settings, its current value and the entry points that change it. Writing
 * the value property goes through the virtual ApplyValue with notification on, while pointer, drag
 * and move events arrive through overrides of the selectable and the two drag interfaces. The
 * class is also a canvas rebuild target, but those callbacks are empty or forward to the component
 * bases. Setters whose bodies are not inline do more than a getter's plain field read suggests, so
 * change settings through them and not through the fields.
 */
#pragma once
// OrvexEngine.UI.Slider: a selectable holding a value between a minimum and
// a maximum, shown through the anchors of a fill and a handle rect (or the
// fill amount of a filled image) and changed by pressing, dragging and
// move events along its axis.
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Events/ScriptEvent.h"
#include "ScriptingAPI/UI/Controls/CanvasRebuildQueue.h"
#include "ScriptingAPI/UI/Controls/Selectable.h"

namespace OrvexEngine
{
class Camera;
class IFillAmountTarget;

// The numbers are written out, so adding or reordering a name cannot shift the value behind
// another one.
enum class SliderDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::SliderDirection);

namespace OrvexEngine
{

class SliderValueEvent : public Events::ScriptEvent<float>
{
    ZELKOR_CLASS(SliderValueEvent, Events::ScriptEvent<float>)
    void Ctor() { ScriptEvent::Ctor(); }
};

class Slider : public Selectable,
               public IDragReceiver,
               public IDragPrepareReceiver,
               public ICanvasRebuildTarget
{
    ZELKOR_CLASS(Slider, Selectable)

    void Ctor();

    RectTransform* get_fillRect() const { return m_FillRect.Get(); }
    void set_fillRect(RectTransform* value);
    RectTransform* get_handleRect() const { return m_HandleRect.Get(); }
    void set_handleRect(RectTransform* value);
    SliderDirection get_direction() const { return m_Direction; }
    void set_direction(SliderDirection value);
    float get_minValue() const { return m_MinValue; }
    void set_minValue(float value);
    float get_maxValue() const { return m_MaxValue; }
    void set_maxValue(float value);
    bool get_wholeNumbers() const { return m_WholeNumbers; }
    void set_wholeNumbers(bool value);
    virtual float get_value();
    // Asks for notification; a caller that wants to pass notify as false calls ApplyValue
    // directly. ApplyValue is virtual, so a subclass that overrides it also handles writes made
    // here.
    virtual void set_value(float value) { ApplyValue(value, true); }
    float get_normalizedValue();
    void set_normalizedValue(float value);
    SliderValueEvent* get_onValueChanged() const { return m_OnValueChanged; }
    // Swaps the whole event object: listeners added to the former one are not carried over, and a
    // null is stored as given.
    void set_onValueChanged(SliderValueEvent* value) { m_OnValueChanged = value; }
    float get_stepSize() const;
    // 0 horizontal, 1 vertical.
    int32_t get_axis() const;
    bool get_reverseValue() const;

    float ClampValue(float input) const;
    virtual void ApplyValue(float input, bool notify);
    void SetDirection(SliderDirection direction, bool includeRectLayouts);

    void OnPointerDown(PointerEventRecord* record) override;
    void HandleDrag(PointerEventRecord* record) override;
    void HandleDragPrepare(PointerEventRecord* record) override;
    void OnMove(AxisEventRecord* record) override;
    Selectable* FindNeighbourLeft() override;
    Selectable* FindNeighbourRight() override;
    Selectable* FindNeighbourUp() override;
    Selectable* FindNeighbourDown() override;

    void Rebuild(CanvasRebuildStage) override {}
    // The call is qualified because an unqualified one would find this override and recurse
    // without end; IsDestroyed below does the same.
    Transform* get_transform() override { return Component::get_transform(); }
    void LayoutDone() override {}
    void GraphicDone() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override;
    void RepairLoadedFields() override;

    void RefreshVisuals();

private:
    void RefreshCachedReferences();
    bool MayDrag(PointerEventRecord* record);
    void UpdateDrag(PointerEventRecord* record, Camera* camera);

    zelkor::EngineRef<RectTransform> m_FillRect;
    zelkor::EngineRef<RectTransform> m_HandleRect;
    SliderDirection m_Direction;
    float m_MinValue;
    float m_MaxValue;
    bool m_WholeNumbers;
    float m_Value;
    SliderValueEvent* m_OnValueChanged;

    // Held as a Graphic, so code that needs the fill amount must first get an IFillAmountTarget
    // from it.
    zelkor::EngineRef<Graphic> m_FillImage;
    zelkor::EngineRef<Transform> m_FillTransform;
    zelkor::EngineRef<RectTransform> m_FillContainerRect;
    zelkor::EngineRef<Transform> m_HandleTransform;
    zelkor::EngineRef<RectTransform> m_HandleContainerRect;
    Vector2 m_Offset;
    DrivenPropertyTracker m_Tracker;
};

} // namespace OrvexEngine
