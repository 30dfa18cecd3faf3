/*
 * Declares the scrollbar's state and the receivers through which events reach it. The public
 * setters and input handlers change that state, and RefreshVisuals turns it into handle anchors at
 * once, so the canvas rebuild callbacks are empty. The stored value stays unsnapped; get_value
 * applies the steps at each read.
 */
#pragma once
// OrvexEngine.UI.Scrollbar: a selectable whose handle slides inside its
// parent rect. The value (0 to 1, optionally in steps) places the handle,
// size is the handle's share of the bar; dragging, holding beside the
// handle (a page per frame) and move events change the value.
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Events/ScriptEvent.h"
#include "ScriptingAPI/UI/Controls/CanvasRebuildQueue.h"
#include "ScriptingAPI/UI/Controls/Selectable.h"

namespace OrvexEngine
{

// RepairLoadedFields treats TopToBottom as the highest valid number, so a direction added after it
// needs that check changed too.
enum class ScrollbarDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

// The numbers double as component indices: SetAxis and the layout mirroring take 0 for x and 1 for
// y.
enum class ScrollbarAxis : int32_t
{
    Horizontal = 0,
    Vertical = 1,
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::ScrollbarDirection);
ZELKOR_ENUM(OrvexEngine::ScrollbarAxis);

namespace OrvexEngine
{

class ScrollbarValueEvent : public Events::ScriptEvent<float>
{
    ZELKOR_CLASS(ScrollbarValueEvent, Events::ScriptEvent<float>)
    void Ctor() { ScriptEvent::Ctor(); }
};

class Scrollbar : public Selectable,
                  public IDragStartReceiver,
                  public IDragReceiver,
                  public IDragPrepareReceiver,
                  public ICanvasRebuildTarget
{
    ZELKOR_CLASS(Scrollbar, Selectable)

    void Ctor();

    RectTransform* get_handleRect() const { return m_HandleRect.Get(); }
    void set_handleRect(RectTransform* value);
    ScrollbarDirection get_direction() const { return m_Direction; }
    void set_direction(ScrollbarDirection value);
    // The stored value snapped to the steps.
    float get_value() const;
    // Notifies listeners; call ApplyValue with false to change the value silently.
    void set_value(float value) { ApplyValue(value, true); }
    float get_size() const { return m_Size; }
    void set_size(float value);
    int32_t get_numberOfSteps() const { return m_NumberOfSteps; }
    void set_numberOfSteps(int32_t value);
    ScrollbarValueEvent* get_onValueChanged() const { return m_OnValueChanged; }
    void set_onValueChanged(ScrollbarValueEvent* value) { m_OnValueChanged = value; }
    // How far one move event goes: 0.25 with 5 steps, so a move lands on the next step, and a
    // fixed 0.1 for a continuous bar.
    float get_stepSize() const { return m_NumberOfSteps > 1 ? 1.0f / static_cast<float>(m_NumberOfSteps - 1) : 0.1f; }
    ScrollbarAxis get_axis() const;
    bool get_reverseValue() const;
    bool get_repeatingClicks() const { return m_RepeatingClicks; }

    void ApplyValue(float input, bool notify);
    void SetDirection(ScrollbarDirection direction, bool includeRectLayouts);

    void OnPointerDown(PointerEventRecord* record) override;
    void OnPointerUp(PointerEventRecord* record) override;
    void HandleDragStart(PointerEventRecord* record) override;
    void HandleDrag(PointerEventRecord* record) override;
    void HandleDragPrepare(PointerEventRecord* record) override;
    void OnMove(AxisEventRecord* record) override;
    Selectable* FindNeighbourLeft() override;
    Selectable* FindNeighbourRight() override;
    Selectable* FindNeighbourUp() override;
    Selectable* FindNeighbourDown() override;

    void Rebuild(CanvasRebuildStage) override {}
    // Answers for both the rebuild interface and the component; without the qualifier the call
    // would recurse forever.
    Transform* get_transform() override { return Component::get_transform(); }
    void LayoutDone() override {}
    void GraphicDone() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void RepairLoadedFields() override;

    void RefreshVisuals();
    System::Collections::IEnumerator* RepeatPageSteps(PointerEventRecord* record);

private:
    void FindHandleArea();
    bool CanDrag(PointerEventRecord* record);
    void UpdateDrag(PointerEventRecord* record);

    zelkor::EngineRef<RectTransform> m_HandleRect;
    ScrollbarDirection m_Direction;
    // Clamped by ApplyValue but not snapped, so changing the step count loses no precision.
    float m_Value;
    // Fraction of the bar the handle covers; set_size keeps it between 0 and 1.
    float m_Size;
    int32_t m_NumberOfSteps;
    ScrollbarValueEvent* m_OnValueChanged;

    // Cached parent of m_HandleRect, refreshed by set_handleRect and OnEnable.
    zelkor::EngineRef<RectTransform> m_HandleArea;
    // Grab point relative to the handle's centre, valid for the current drag.
    Vector2 m_Offset;
    DrivenPropertyTracker m_Tracker;
    System::Collections::IEnumerator* m_RepeatRoutine;
    // Keeps RepeatPageSteps looping; cleared by pointer up and by a drag start.
    bool m_RepeatingClicks;
};

} // namespace OrvexEngine
