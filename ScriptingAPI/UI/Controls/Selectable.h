/*
 * Declares the settings blocks of a control, the trigger-name object and the Selectable class that
 * holds one of each. Input reaches a control through the receiver interfaces, whose Handle methods
 * forward to virtual On methods, and a derived control such as Slider changes behaviour by
 * overriding those and calling the base version where the default is still wanted. The neighbour
 * lookups are virtual as well, so a control can give up navigation along one axis and use those
 * moves for itself. Loading follows the same pattern: the deserialize callback leads to the
 * virtual RepairLoadedFields.
 */
#pragma once
// OrvexEngine.Selectable: the base of every interactive canvas control. It
// combines its own interactable flag with the canvas groups above it, keeps
// the selection state the pointer and selection events drive, shows that
// state on its target (colour tint, sprite swap or animator triggers) and
// finds its neighbours for keyboard and game-pad navigation.
#include "ScriptingAPI/UI/EventSystem/EventDispatch.h"
#include "ScriptingAPI/UI/EventSystem/UIComponentBase.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Math/Vector3.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

#include <cstdint>

namespace OrvexEngine
{
class CanvasGroup;
class Graphic;
class ISpriteSwapTarget;
class RectTransform;
// Needed ahead of its definition because Navigation refers to Selectable, while Selectable holds a
// Navigation by value and so needs that struct complete first.
class Selectable;
class Sprite;

// Slider tests for Automatic by name: in that mode it reports no neighbour along its own axis, so
// that moves there change its value. The other modes go to the Selectable lookup unchanged.
enum class NavigationMode : int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Automatic = 3,
    Explicit = 4,
};

enum class SelectableTransition : int32_t
{
    None = 0,
    ColorTint = 1,
    SpriteSwap = 2,
    Animation = 3,
};

// One value at a time describes the whole control, while the facts behind it (pointer inside,
// pointer down, has selection) are kept as separate flags in Selectable.
enum class SelectionState : int32_t
{
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Disabled = 3,
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::NavigationMode);
ZELKOR_ENUM(OrvexEngine::SelectableTransition);
ZELKOR_ENUM(OrvexEngine::SelectionState);

namespace OrvexEngine
{

// m_Mode has no default initialiser, so a local Navigation declared without an initialiser has an
// indeterminate mode. Start from get_defaultNavigation or from a copy of an existing block.
struct Navigation
{
    NavigationMode m_Mode;
    zelkor::EngineRef<Selectable> m_SelectOnUp;
    zelkor::EngineRef<Selectable> m_SelectOnDown;
    zelkor::EngineRef<Selectable> m_SelectOnLeft;
    zelkor::EngineRef<Selectable> m_SelectOnRight;

    // Automatic, no neighbours.
    static Navigation get_defaultNavigation();

    NavigationMode get_mode() const { return m_Mode; }
    void set_mode(NavigationMode value) { m_Mode = value; }
    Selectable* get_selectOnUp() const { return m_SelectOnUp.Get(); }
    void set_selectOnUp(Selectable* value) { m_SelectOnUp = value; }
    Selectable* get_selectOnDown() const { return m_SelectOnDown.Get(); }
    void set_selectOnDown(Selectable* value) { m_SelectOnDown = value; }
    Selectable* get_selectOnLeft() const { return m_SelectOnLeft.Get(); }
    void set_selectOnLeft(Selectable* value) { m_SelectOnLeft = value; }
    Selectable* get_selectOnRight() const { return m_SelectOnRight.Get(); }
    void set_selectOnRight(Selectable* value) { m_SelectOnRight = value; }

    // Compares the raw pointers, so two blocks match when they name the same neighbour objects.
    // The neighbour slots count in each mode: two Automatic blocks that differ in m_SelectOnUp
    // alone are unequal.
    friend bool operator==(const Navigation& l, const Navigation& r)
    {
        return l.m_Mode == r.m_Mode && l.m_SelectOnUp.Get() == r.m_SelectOnUp.Get() &&
               l.m_SelectOnDown.Get() == r.m_SelectOnDown.Get() && l.m_SelectOnLeft.Get() == r.m_SelectOnLeft.Get() &&
               l.m_SelectOnRight.Get() == r.m_SelectOnRight.Get();
    }
};

// The six fields carry no initialisers, so a block built by hand has to set all of them;
// get_defaultColorBlock gives a filled one to edit.
struct ColorTransitionBlock
{
    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    float m_ColorMultiplier;
    float m_FadeDuration;

    // A new copy each call.
    static ColorTransitionBlock get_defaultColorBlock();

    Color get_normalColor() const { return m_NormalColor; }
    void set_normalColor(Color value) { m_NormalColor = value; }
    Color get_highlightedColor() const { return m_HighlightedColor; }
    void set_highlightedColor(Color value) { m_HighlightedColor = value; }
    Color get_pressedColor() const { return m_PressedColor; }
    void set_pressedColor(Color value) { m_PressedColor = value; }
    Color get_disabledColor() const { return m_DisabledColor; }
    void set_disabledColor(Color value) { m_DisabledColor = value; }
    // The multiplier and the fade time are stored as given, with no range check in the setters.
    float get_colorMultiplier() const { return m_ColorMultiplier; }
    void set_colorMultiplier(float value) { m_ColorMultiplier = value; }
    float get_fadeDuration() const { return m_FadeDuration; }
    void set_fadeDuration(float value) { m_FadeDuration = value; }

    // Exact, component by component (the colour's own == is approximate).
    friend bool operator==(const ColorTransitionBlock& l, const ColorTransitionBlock& r);
};

// Three sprites serve four selection states. Normal has no slot here, so code that swaps sprites
// has to treat that state as having no replacement sprite.
struct TransitionSprites
{
    zelkor::EngineRef<Sprite> m_HighlightedSprite;
    zelkor::EngineRef<Sprite> m_PressedSprite;
    zelkor::EngineRef<Sprite> m_DisabledSprite;

    Sprite* get_highlightedSprite() const { return m_HighlightedSprite.Get(); }
    void set_highlightedSprite(Sprite* value) { m_HighlightedSprite = value; }
    Sprite* get_pressedSprite() const { return m_PressedSprite.Get(); }
    void set_pressedSprite(Sprite* value) { m_PressedSprite = value; }
    Sprite* get_disabledSprite() const { return m_DisabledSprite.Get(); }
    void set_disabledSprite(Sprite* value) { m_DisabledSprite = value; }

    // Identity of the three sprites, not their content: two different Sprite objects with the same
    // picture make the blocks unequal.
    friend bool operator==(const TransitionSprites& l, const TransitionSprites& r)
    {
        return l.m_HighlightedSprite.Get() == r.m_HighlightedSprite.Get() &&
               l.m_PressedSprite.Get() == r.m_PressedSprite.Get() && l.m_DisabledSprite.Get() == r.m_DisabledSprite.Get();
    }
};

// The animator trigger fired per state; one object per selectable.
class AnimationTriggerSet final : public System::Object
{
    ZELKOR_CLASS(AnimationTriggerSet, System::Object)

    void Ctor();

    // The setters replace the string pointer and do nothing else; no trigger is fired and no
    // control is told of the change.
    System::String* get_normalTrigger() const { return m_NormalTrigger; }
    void set_normalTrigger(System::String* value) { m_NormalTrigger = value; }
    System::String* get_highlightedTrigger() const { return m_HighlightedTrigger; }
    void set_highlightedTrigger(System::String* value) { m_HighlightedTrigger = value; }
    System::String* get_pressedTrigger() const { return m_PressedTrigger; }
    void set_pressedTrigger(System::String* value) { m_PressedTrigger = value; }
    System::String* get_disabledTrigger() const { return m_DisabledTrigger; }
    void set_disabledTrigger(System::String* value) { m_DisabledTrigger = value; }

    // The names a new set holds.
    static constexpr const char* kNormalTrigger = "Normal";
    static constexpr const char* kHighlightedTrigger = "Highlighted";
    static constexpr const char* kPressedTrigger = "Pressed";
    static constexpr const char* kDisabledTrigger = "Disabled";

    // Each name can be replaced separately, so code that fires a trigger should read these fields
    // and not the constants, which are just the starting values.
    System::String* m_NormalTrigger;
    System::String* m_HighlightedTrigger;
    System::String* m_PressedTrigger;
    System::String* m_DisabledTrigger;
};

} // namespace OrvexEngine

// Placed after the three structs are complete and before Selectable, which holds each of them by
// value.
ZELKOR_VALUE_TYPE(OrvexEngine::Navigation);
ZELKOR_VALUE_TYPE(OrvexEngine::ColorTransitionBlock);
ZELKOR_VALUE_TYPE(OrvexEngine::TransitionSprites);

namespace OrvexEngine
{

class Selectable : public UIComponentBase,
                   public IMoveReceiver,
                   public IPointerDownReceiver,
                   public IPointerUpReceiver,
                   public IPointerEnterReceiver,
                   public IPointerExitReceiver,
                   public ISelectReceiver,
                   public IDeselectReceiver,
                   public ISerializationCallbackReceiver
{
    ZELKOR_CLASS(Selectable, UIComponentBase)

    using SelectableList = System::Collections::Generic::List<Selectable*>;

    // Setup runs through Ctor, and a derived class calls its base Ctor before setting its own
    // fields, as Slider::Ctor does.
    void Ctor();

    static SelectableList* get_allSelectables();

    // Returns a copy. Writing to get_navigation().m_Mode would change a temporary and leave the
    // control as it was; to change one field, copy the block, edit the copy and pass it to
    // set_navigation. The colour and sprite blocks work the same way.
    Navigation get_navigation() const { return m_Navigation; }
    void set_navigation(const Navigation& value);
    SelectableTransition get_transition() const { return m_Transition; }
    void set_transition(SelectableTransition value);
    ColorTransitionBlock get_colors() const { return m_Colors; }
    void set_colors(const ColorTransitionBlock& value);
    TransitionSprites get_spriteState() const { return m_SpriteState; }
    void set_spriteState(const TransitionSprites& value);
    // Unlike the value blocks, this hands out the control's own object. A trigger name changed
    // through the returned pointer takes effect on the control without a call to
    // set_animationTriggers.
    AnimationTriggerSet* get_animationTriggers() const { return m_AnimationTriggers; }
    void set_animationTriggers(AnimationTriggerSet* value);
    Graphic* get_targetGraphic() const { return m_TargetGraphic.Get(); }
    void set_targetGraphic(Graphic* value);
    // The control's own flag alone. It can be true while a canvas group blocks the control, so
    // code that decides whether to react to input should ask IsInteractable.
    bool get_interactable() const { return m_Interactable; }
    void set_interactable(bool value);
    // The target graphic when it can swap sprites (the canvas image), else null.
    ISpriteSwapTarget* get_image() const;
    SelectionState get_currentSelectionState() const { return m_CurrentSelectionState; }

    // The setters of these three flags store the value and nothing more: they neither evaluate the
    // selection state again nor start a transition.
    bool get_isPointerInside() const { return m_IsPointerInside; }
    void set_isPointerInside(bool value) { m_IsPointerInside = value; }
    bool get_isPointerDown() const { return m_IsPointerDown; }
    void set_isPointerDown(bool value) { m_IsPointerDown = value; }
    bool get_hasSelection() const { return m_HasSelection; }
    void set_hasSelection(bool value) { m_HasSelection = value; }

    // Both flags must be true. With m_Interactable true and m_CanvasGroupsAllow false the result
    // is false, yet get_interactable still returns true. Being virtual, it lets a derived control
    // add conditions of its own.
    virtual bool IsInteractable() { return m_CanvasGroupsAllow && m_Interactable; }
    bool IsPressed();
    // The record is not looked at, so the answer is the same for any argument, null included.
    bool IsPressed(EventRecord*) { return IsPressed(); }
    bool ShouldHighlight(EventRecord* record);

    virtual void ClearStateInstantly();
    virtual void ApplyStateTransition(SelectionState state, bool instant);
    // Null means there is no neighbour that way. Slider relies on this: it returns null along its
    // own axis under Automatic, which lets AxisStepOfMove turn the move into a value step.
    virtual Selectable* FindNeighbourLeft();
    virtual Selectable* FindNeighbourRight();
    virtual Selectable* FindNeighbourUp();
    virtual Selectable* FindNeighbourDown();
    Selectable* FindBestInDirection(Vector3 dir);
    static Vector3 PointOnRectEdge(RectTransform* rect, Vector2 dir);

    // An override that uses up some moves should pass the rest on to this version, as Slider does
    // for moves that do not step its value.
    virtual void OnMove(AxisEventRecord* record);
    // For a control with a value along an axis (slider, scroll bar): a move
    // along that axis with no neighbour that way steps the value, +1 or -1
    // (reversed controls step the other way); 0 when the move navigates.
    int32_t AxisStepOfMove(MoveDirection direction, bool horizontal, bool reversed);
    virtual void OnPointerDown(PointerEventRecord* record);
    virtual void OnPointerUp(PointerEventRecord* record);
    virtual void OnPointerEnter(PointerEventRecord* record);
    virtual void OnPointerExit(PointerEventRecord* record);
    virtual void OnSelect(EventRecord* record);
    virtual void OnDeselect(EventRecord* record);
    void Select();

    // Thin adapters from the receiver interfaces. Overriding the On method is enough to change
    // what an event does, and an override can still call the base On method by name, as
    // Slider::OnPointerDown does.
    void HandleMove(AxisEventRecord* record) override { OnMove(record); }
    void HandlePointerDown(PointerEventRecord* record) override { OnPointerDown(record); }
    void HandlePointerUp(PointerEventRecord* record) override { OnPointerUp(record); }
    void HandlePointerEnter(PointerEventRecord* record) override { OnPointerEnter(record); }
    void HandlePointerExit(PointerEventRecord* record) override { OnPointerExit(record); }
    void HandleSelect(EventRecord* record) override { OnSelect(record); }
    void HandleDeselect(EventRecord* record) override { OnDeselect(record); }

    void Awake() override;
    // Overrides must call this version too. Slider calls it first when enabling, before touching
    // its own rects, and last when disabling, after releasing them.
    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasGroupChanged() override;
    void OnDidApplyAnimationProperties() override;

    // Loaded values outside their ranges go back to the defaults.
    virtual void RepairLoadedFields();
    // Nothing has to be prepared for saving; the fields are written as they stand.
    void OnBeforeSerialize() override {}
    // The call is virtual, so the repairs of a derived class run from this one hook. An override
    // has to call the base version, or the fields of Selectable stay unrepaired.
    void OnAfterDeserialize() override { RepairLoadedFields(); }

    static void ResetForTests();

protected:
    void RefreshTransition(bool instant);
    void EvaluateAndTransition(EventRecord* record);
    void NavigateTo(AxisEventRecord* record, Selectable* target);
    void TintTargetGraphic(Color color, bool instant);
    void SwapSprite(Sprite* sprite);
    void FireAnimationTrigger(System::String* name);

private:
    SelectionState EvaluateSelectionState(EventRecord* record);

    Navigation m_Navigation;
    SelectableTransition m_Transition;
    ColorTransitionBlock m_Colors;
    TransitionSprites m_SpriteState;
    AnimationTriggerSet* m_AnimationTriggers;
    bool m_Interactable;
    zelkor::EngineRef<Graphic> m_TargetGraphic;

    // The canvas groups' half of the IsInteractable test. Keeping it apart from m_Interactable
    // means that a group blocking and later allowing the control does not overwrite the control's
    // own setting.
    bool m_CanvasGroupsAllow;
    SelectionState m_CurrentSelectionState;
    System::Collections::Generic::List<CanvasGroup*>* m_GroupScratchList;
    bool m_IsPointerInside;
    bool m_IsPointerDown;
    bool m_HasSelection;

    // One list shared by the whole class, not one per control.
    static SelectableList* s_ActiveSelectables;
};

} // namespace OrvexEngine
