/*
 * Tracks whether a control is hovered, held or selected and shows the result as a tint, a swapped
 * sprite or an animation trigger. Event handlers set a flag and call EvaluateAndTransition, which
 * derives the state; RefreshTransition then replaces it with Disabled where needed, and
 * ApplyStateTransition carries it out. Enabled controls also register in a shared static list,
 * which FindBestInDirection searches to find the neighbour for a move event. OnEnable and
 * OnDisable must stay paired, since they add to and remove from that list.
 */
#include "ScriptingAPI/UI/Controls/Selectable.h"

#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Graphics/Sprite.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Controls/SpriteSwapTarget.h"
#include "ScriptingAPI/UI/EventSystem/EventSystem.h"
#include "ScriptingAPI/UI/Layout/LayoutSystem.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cmath>
#include <limits>

using FormerName = OrvexEngine::FormerlySerializedAsAttribute;

ZELKOR_REGISTER_ENUM(OrvexEngine::NavigationMode, "OrvexEngine", "Mode", "OrvexEngine")
{
    using OrvexEngine::NavigationMode;
    b.Value("None", NavigationMode::None)
        .Value("Horizontal", NavigationMode::Horizontal)
        .Value("Vertical", NavigationMode::Vertical)
        .Value("Automatic", NavigationMode::Automatic)
        .Value("Explicit", NavigationMode::Explicit);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::SelectableTransition, "OrvexEngine", "Transition", "OrvexEngine")
{
    using OrvexEngine::SelectableTransition;
    b.Value("None", SelectableTransition::None)
        .Value("ColorTint", SelectableTransition::ColorTint)
        .Value("SpriteSwap", SelectableTransition::SpriteSwap)
        .Value("Animation", SelectableTransition::Animation);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::SelectionState, "OrvexEngine", "SelectionState", "OrvexEngine")
{
    using OrvexEngine::SelectionState;
    b.Value("Normal", SelectionState::Normal)
        .Value("Highlighted", SelectionState::Highlighted)
        .Value("Pressed", SelectionState::Pressed)
        .Value("Disabled", SelectionState::Disabled);
}

// The FormerName entries let data stored under those older keys still load into the fields, so
// removing one would lose such saved values.
ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Navigation, "OrvexEngine", "Navigation", "OrvexEngine")
{
    b.Serializable();
    ZELKOR_FIELD(m_Mode, Private).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("mode");
    ZELKOR_FIELD(m_SelectOnUp, Private).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("selectOnUp");
    ZELKOR_FIELD(m_SelectOnDown, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("selectOnDown");
    ZELKOR_FIELD(m_SelectOnLeft, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("selectOnLeft");
    ZELKOR_FIELD(m_SelectOnRight, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("selectOnRight");
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::ColorTransitionBlock, "OrvexEngine", "ColorBlock", "OrvexEngine")
{
    b.Serializable();
    ZELKOR_FIELD(m_NormalColor, Private).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("normalColor");
    // Two older keys lead to this field, so data saved under either name ends up in the highlight
    // colour.
    ZELKOR_FIELD(m_HighlightedColor, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("m_SelectedColor")
        .Attribute<FormerName>("highlightedColor");
    ZELKOR_FIELD(m_PressedColor, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("pressedColor");
    ZELKOR_FIELD(m_DisabledColor, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("disabledColor");
    ZELKOR_FIELD(m_ColorMultiplier, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_FadeDuration, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("fadeDuration");
    ZELKOR_METHOD(get_defaultColorBlock);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::TransitionSprites, "OrvexEngine", "SpriteState", "OrvexEngine")
{
    b.Serializable();
    ZELKOR_FIELD(m_HighlightedSprite, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("m_SelectedSprite")
        .Attribute<FormerName>("highlightedSprite");
    ZELKOR_FIELD(m_PressedSprite, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("pressedSprite");
    ZELKOR_FIELD(m_DisabledSprite, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("disabledSprite");
}

ZELKOR_REGISTER_CLASS(OrvexEngine::AnimationTriggerSet, "OrvexEngine", "AnimationTriggers", "OrvexEngine")
{
    b.Serializable();
    ZELKOR_FIELD(m_NormalTrigger, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("normalTrigger");
    ZELKOR_FIELD(m_HighlightedTrigger, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("m_SelectedTrigger")
        .Attribute<FormerName>("highlightedTrigger");
    ZELKOR_FIELD(m_PressedTrigger, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("pressedTrigger");
    ZELKOR_FIELD(m_DisabledTrigger, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("disabledTrigger");
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Selectable, "OrvexEngine", "Selectable", "OrvexEngine")
{
    b.Implements<OrvexEngine::IMoveReceiver>();
    b.Implements<OrvexEngine::IPointerDownReceiver>();
    b.Implements<OrvexEngine::IPointerUpReceiver>();
    b.Implements<OrvexEngine::IPointerEnterReceiver>();
    b.Implements<OrvexEngine::IPointerExitReceiver>();
    b.Implements<OrvexEngine::ISelectReceiver>();
    b.Implements<OrvexEngine::IDeselectReceiver>();
    b.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    ZELKOR_FIELD(m_Navigation, Private).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("navigation");
    ZELKOR_FIELD(m_Transition, Private).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("transition");
    ZELKOR_FIELD(m_Colors, Private).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("colors");
    ZELKOR_FIELD(m_SpriteState, Private).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("spriteState");
    ZELKOR_FIELD(m_AnimationTriggers, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("animationTriggers");
    ZELKOR_FIELD(m_Interactable, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_TargetGraphic, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("highlightGraphic")
        .Attribute<FormerName>("m_HighlightGraphic");
    // Run-time state from here on, rebuilt by events, by group changes and by OnEnable rather than
    // loaded.
    ZELKOR_FIELD(m_CanvasGroupsAllow, Private).NotSerialized();
    ZELKOR_FIELD(m_CurrentSelectionState, Private).NotSerialized();
    ZELKOR_FIELD(m_GroupScratchList, Private).NotSerialized();
    ZELKOR_FIELD(m_IsPointerInside, Private).NotSerialized();
    ZELKOR_FIELD(m_IsPointerDown, Private).NotSerialized();
    ZELKOR_FIELD(m_HasSelection, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(s_ActiveSelectables, Private);
    ZELKOR_METHOD(OnBeforeSerialize);
    ZELKOR_METHOD(OnAfterDeserialize);
    ZELKOR_METHOD(IsInteractable);
    ZELKOR_METHOD(Select);
    ZELKOR_METHOD(get_interactable);
    ZELKOR_METHOD(set_interactable);
}

namespace OrvexEngine
{

// Holds the enabled controls in the order they were enabled; created on first use.
Selectable::SelectableList* Selectable::s_ActiveSelectables;

Navigation Navigation::get_defaultNavigation()
{
    // Value initialisation leaves the four explicit neighbours empty; only the mode is set.
    Navigation navigation{};
    navigation.m_Mode = NavigationMode::Automatic;
    return navigation;
}

ColorTransitionBlock ColorTransitionBlock::get_defaultColorBlock()
{
    ColorTransitionBlock block{};
    block.m_NormalColor = Color(1, 1, 1, 1);
    block.m_HighlightedColor = Color(245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1);
    block.m_PressedColor = Color(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1);
    // The same grey as the pressed colour, told apart by an alpha of 128 / 255, about one half.
    block.m_DisabledColor = Color(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f);
    block.m_ColorMultiplier = 1.0f;
    block.m_FadeDuration = 0.1f;
    return block;
}

namespace
{
// Compares exactly, with no tolerance, so the slightest change counts as a different colour.
bool SameColor(Color l, Color r)
{
    return l.r == r.r && l.g == r.g && l.b == r.b && l.a == r.a;
}
} // namespace

// A field added to the block must be compared here as well, or two blocks that differ only in it
// would count as equal.
bool operator==(const ColorTransitionBlock& l, const ColorTransitionBlock& r)
{
    return SameColor(l.m_NormalColor, r.m_NormalColor) && SameColor(l.m_HighlightedColor, r.m_HighlightedColor) &&
           SameColor(l.m_PressedColor, r.m_PressedColor) && SameColor(l.m_DisabledColor, r.m_DisabledColor) &&
           l.m_ColorMultiplier == r.m_ColorMultiplier && l.m_FadeDuration == r.m_FadeDuration;
}

void AnimationTriggerSet::Ctor()
{
    m_NormalTrigger = System::String::New(kNormalTrigger);
    m_HighlightedTrigger = System::String::New(kHighlightedTrigger);
    m_PressedTrigger = System::String::New(kPressedTrigger);
    m_DisabledTrigger = System::String::New(kDisabledTrigger);
}

void Selectable::Ctor()
{
    UIComponentBase::Ctor();
    m_Navigation = Navigation::get_defaultNavigation();
    m_Transition = SelectableTransition::ColorTint;
    m_Colors = ColorTransitionBlock::get_defaultColorBlock();
    m_SpriteState = TransitionSprites{};
    m_AnimationTriggers = zelkor::New<AnimationTriggerSet>();
    m_Interactable = true;
    m_TargetGraphic = zelkor::EngineRef<Graphic>();
    // Assumed until OnCanvasGroupChanged finds a group that says otherwise.
    m_CanvasGroupsAllow = true;
    m_CurrentSelectionState = SelectionState::Normal;
    // One list reused for every object visited in OnCanvasGroupChanged, which saves creating a
    // list per step up the hierarchy.
    m_GroupScratchList = zelkor::New<System::Collections::Generic::List<CanvasGroup*>>();
}

Selectable::SelectableList* Selectable::get_allSelectables()
{
    // Whichever control or search asks first creates the list, so callers never have to test it
    // for null.
    if (s_ActiveSelectables == nullptr)
        s_ActiveSelectables = zelkor::New<SelectableList>();
    return s_ActiveSelectables;
}

void Selectable::ResetForTests()
{
    if (s_ActiveSelectables)
        s_ActiveSelectables->Clear();
}

// --- properties

void Selectable::set_navigation(const Navigation& value)
{
    // The setters refresh only when the value really changed, so assigning an equal value does not
    // start the transition again.
    if (PropertySetter::SetValue(m_Navigation, value))
        RefreshTransition(false);
}

void Selectable::set_transition(SelectableTransition value)
{
    if (PropertySetter::SetValue(m_Transition, value))
        RefreshTransition(false);
}

void Selectable::set_colors(const ColorTransitionBlock& value)
{
    if (PropertySetter::SetValue(m_Colors, value))
        RefreshTransition(false);
}

void Selectable::set_spriteState(const TransitionSprites& value)
{
    if (PropertySetter::SetValue(m_SpriteState, value))
        RefreshTransition(false);
}

void Selectable::set_animationTriggers(AnimationTriggerSet* value)
{
    if (PropertySetter::SetReference(m_AnimationTriggers, value))
        RefreshTransition(false);
}

void Selectable::set_targetGraphic(Graphic* value)
{
    if (PropertySetter::SetReference(m_TargetGraphic, value))
        RefreshTransition(false);
}

// The remembered selection state is left alone. RefreshTransition shows Disabled on top of it, and
// switching the control back on brings the earlier look back.
void Selectable::set_interactable(bool value)
{
    if (PropertySetter::SetValue(m_Interactable, value))
        RefreshTransition(false);
}

ISpriteSwapTarget* Selectable::get_image() const
{
    if (m_TargetGraphic == nullptr)
        return nullptr;
    // Crosses from the graphic to an interface it may or may not implement. Null means the graphic
    // cannot swap sprites, and SwapSprite then does nothing.
    return dynamic_cast<ISpriteSwapTarget*>(m_TargetGraphic.Get());
}

// --- state

bool Selectable::IsPressed()
{
    if (!IsActive())
        return false;
    // Both flags are needed: sliding off while holding ends the pressed look, and sliding back in
    // restores it before the button is released.
    return m_IsPointerInside && m_IsPointerDown;
}

bool Selectable::ShouldHighlight(EventRecord* record)
{
    if (!IsActive() || IsPressed())
        return false;
    // Selection alone is enough to highlight; the pointer tests below can add to it but never take
    // it away.
    bool selected = m_HasSelection;
    if (auto* pointer = zelkor::As<PointerEventRecord>(record))
    {
        GameObject* pressed = pointer->get_pressTarget();
        GameObject* self = get_gameObject();
        const bool pressedIsSelf = pressed != nullptr && self->Equals(pressed);
        // Three pointer cases highlight: held here but slid off, hovering while this object is the
        // press target, and hovering with nothing pressed. So when a press that began on another
        // control is dragged across this one, it stays unlit.
        selected |= (m_IsPointerDown && !m_IsPointerInside && pressedIsSelf) ||
                    (!m_IsPointerDown && m_IsPointerInside && pressedIsSelf) ||
                    (!m_IsPointerDown && m_IsPointerInside && pressed == nullptr);
    }
    else
        selected |= m_IsPointerInside;
    return selected;
}

// The order sets the priority: Pressed beats Highlighted, and Normal is what remains. Disabled is
// never returned from here, since RefreshTransition adds it afterwards.
SelectionState Selectable::EvaluateSelectionState(EventRecord* record)
{
    if (IsPressed())
        return SelectionState::Pressed;
    if (ShouldHighlight(record))
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshTransition(bool instant)
{
    // Works on a copy, so Disabled is shown without being stored and the real state returns once
    // interaction is allowed again.
    SelectionState state = m_CurrentSelectionState;
    if (IsActive() && !IsInteractable())
        state = SelectionState::Disabled;
    ApplyStateTransition(state, instant);
}

void Selectable::EvaluateAndTransition(EventRecord* record)
{
    // The flags set by the callers are kept, but an inactive control neither recomputes its state
    // nor shows it.
    if (!IsActive())
        return;
    m_CurrentSelectionState = EvaluateSelectionState(record);
    RefreshTransition(false);
}

// Collects the tint, sprite and trigger for the state first, then uses the one that m_Transition
// selects. Normal has no sprite of its own, so SwapSprite receives null and the override is
// removed.
void Selectable::ApplyStateTransition(SelectionState state, bool instant)
{
    Color tint(0, 0, 0, 1);
    Sprite* sprite = nullptr;
    System::String* trigger = System::String::New("");
    switch (state)
    {
    case SelectionState::Normal:
        tint = m_Colors.m_NormalColor;
        trigger = m_AnimationTriggers ? m_AnimationTriggers->m_NormalTrigger : trigger;
        break;
    case SelectionState::Highlighted:
        tint = m_Colors.m_HighlightedColor;
        sprite = m_SpriteState.m_HighlightedSprite.Get();
        trigger = m_AnimationTriggers ? m_AnimationTriggers->m_HighlightedTrigger : trigger;
        break;
    case SelectionState::Pressed:
        tint = m_Colors.m_PressedColor;
        sprite = m_SpriteState.m_PressedSprite.Get();
        trigger = m_AnimationTriggers ? m_AnimationTriggers->m_PressedTrigger : trigger;
        break;
    case SelectionState::Disabled:
        tint = m_Colors.m_DisabledColor;
        sprite = m_SpriteState.m_DisabledSprite.Get();
        trigger = m_AnimationTriggers ? m_AnimationTriggers->m_DisabledTrigger : trigger;
        break;
    }
    // An object that is inactive in the hierarchy shows nothing; ClearStateInstantly goes round
    // this test on purpose by calling the three effects directly.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case SelectableTransition::ColorTint:
        TintTargetGraphic(tint * m_Colors.m_ColorMultiplier, instant);
        break;
    case SelectableTransition::SpriteSwap:
        SwapSprite(sprite);
        break;
    case SelectableTransition::Animation:
        FireAnimationTrigger(trigger);
        break;
    case SelectableTransition::None:
        break;
    }
}

void Selectable::TintTargetGraphic(Color color, bool instant)
{
    if (m_TargetGraphic == nullptr)
        return;
    // A duration of zero applies the colour at once, as OnEnable and ClearStateInstantly need;
    // otherwise the block's fade time is used.
    m_TargetGraphic->FadeToColor(color, instant ? 0.0f : m_Colors.m_FadeDuration, true, true, true);
}

void Selectable::SwapSprite(Sprite* sprite)
{
    if (ISpriteSwapTarget* target = get_image())
        target->SetOverrideSprite(sprite);
}

void Selectable::FireAnimationTrigger(System::String* name)
{
    Animator* animator = GetComponent<Animator>();
    if (zelkor::EngineRef<Animator>(animator) == nullptr || !animator->get_isActiveAndEnabled() ||
        animator->get_runtimeAnimatorController() == nullptr || System::String::IsNullOrEmpty(name))
        return;
    if (m_AnimationTriggers)
    {
        // All four triggers are reset before the new one is set. A trigger stays set until a
        // transition consumes it, so an old one left over could later pull the animator into a
        // state the control has already left.
        animator->ResetTrigger(m_AnimationTriggers->m_NormalTrigger);
        animator->ResetTrigger(m_AnimationTriggers->m_PressedTrigger);
        animator->ResetTrigger(m_AnimationTriggers->m_HighlightedTrigger);
        animator->ResetTrigger(m_AnimationTriggers->m_DisabledTrigger);
    }
    animator->SetTrigger(name);
}

// Called on disable to forget hover, press and selection and to undo the visible effect. Tint goes
// to plain white without the colour multiplier, the sprite override is removed, and animation
// returns to the normal trigger. Nothing fades, because the control is about to stop being shown.
void Selectable::ClearStateInstantly()
{
    m_IsPointerInside = false;
    m_IsPointerDown = false;
    m_HasSelection = false;
    switch (m_Transition)
    {
    case SelectableTransition::ColorTint:
        TintTargetGraphic(Color(1, 1, 1, 1), true);
        break;
    case SelectableTransition::SpriteSwap:
        SwapSprite(nullptr);
        break;
    case SelectableTransition::Animation:
        FireAnimationTrigger(m_AnimationTriggers ? m_AnimationTriggers->m_NormalTrigger : nullptr);
        break;
    case SelectableTransition::None:
        break;
    }
}

// --- navigation

Selectable* Selectable::FindNeighbourLeft()
{
    // An explicit neighbour is returned as assigned, even when empty or inactive; NavigateTo does
    // the checking.
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnLeft.Get();
    // Tests bits rather than equality, so a mode that contains the Horizontal bits along with
    // others also searches sideways. The direction is turned by the control's own rotation, so
    // left means left as the control itself is oriented.
    if ((static_cast<int32_t>(m_Navigation.m_Mode) & static_cast<int32_t>(NavigationMode::Horizontal)) != 0)
        return FindBestInDirection(get_transform()->get_rotation() * Vector3(-1, 0, 0));
    return nullptr;
}

Selectable* Selectable::FindNeighbourRight()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnRight.Get();
    if ((static_cast<int32_t>(m_Navigation.m_Mode) & static_cast<int32_t>(NavigationMode::Horizontal)) != 0)
        return FindBestInDirection(get_transform()->get_rotation() * Vector3(1, 0, 0));
    return nullptr;
}

Selectable* Selectable::FindNeighbourUp()
{
    // Up and down follow the same pattern with the Vertical bits, where positive y is up.
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnUp.Get();
    if ((static_cast<int32_t>(m_Navigation.m_Mode) & static_cast<int32_t>(NavigationMode::Vertical)) != 0)
        return FindBestInDirection(get_transform()->get_rotation() * Vector3(0, 1, 0));
    return nullptr;
}

Selectable* Selectable::FindNeighbourDown()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnDown.Get();
    if ((static_cast<int32_t>(m_Navigation.m_Mode) & static_cast<int32_t>(NavigationMode::Vertical)) != 0)
        return FindBestInDirection(get_transform()->get_rotation() * Vector3(0, -1, 0));
    return nullptr;
}

// Finds the point where a direction from the centre meets the rect's border, in local space. For
// (0.6, 0.8) the larger part is 0.8, giving (0.75, 1); on a 100 by 40 rect centred at the origin
// that is (37.5, 20), on the top edge. A zero direction is not scaled and yields the centre.
Vector3 Selectable::PointOnRectEdge(RectTransform* rect, Vector2 dir)
{
    if (zelkor::EngineRef<RectTransform>(rect) == nullptr)
        return Vector3(0, 0, 0);
    if (dir.x != 0.0f || dir.y != 0.0f)
    {
        // Dividing by the larger part makes it exactly 1 in size, which reaches the border on that
        // axis while the other stays within it.
        const float scale = std::max(std::fabs(dir.x), std::fabs(dir.y));
        dir = Vector2(dir.x / scale, dir.y / scale);
    }
    const Rect r = rect->get_rect();
    const Vector2 centre = r.get_center();
    return Vector3(centre.x + r.width * dir.x * 0.5f, centre.y + r.height * dir.y * 0.5f, 0.0f);
}

// Measures from the edge of this control to the centre of each candidate, in world space, and
// keeps the best score. Starting at the edge rather than the centre keeps a large control's own
// extent out of the distance.
Selectable* Selectable::FindBestInDirection(Vector3 dir)
{
    dir = Vector3::Normalize(dir);
    Transform* own = get_transform();
    // The world direction is turned back into local space because PointOnRectEdge works on the
    // local rect.
    const Vector3 localDir = Quaternion::Inverse(own->get_rotation()) * dir;
    const Vector3 pos = own->TransformPoint(PointOnRectEdge(zelkor::As<RectTransform>(own), Vector2(localDir)));
    float bestScore = -std::numeric_limits<float>::infinity();
    Selectable* bestPick = nullptr;
    SelectableList* all = get_allSelectables();
    for (int32_t i = 0; i < all->Count(); ++i)
    {
        Selectable* sel = (*all)[i];
        // The list contains this control too while it is enabled, and it must not become its own
        // neighbour.
        if (sel == this || zelkor::EngineRef<Selectable>(sel) == nullptr)
            continue;
        // Controls that cannot be used, or that opted out of navigation with mode None, are no
        // targets either.
        if (!sel->IsInteractable() || sel->m_Navigation.m_Mode == NavigationMode::None)
            continue;
        Transform* other = sel->get_transform();
        Vector3 centre(0, 0, 0);
        if (auto* rect = zelkor::As<RectTransform>(other))
            centre = Vector3(rect->get_rect().get_center());
        const Vector3 v = other->TransformPoint(centre) - pos;
        const float dot = Vector3::Dot(dir, v);
        // Drops whatever lies behind or exactly sideways. It also drops a candidate at distance
        // zero, whose dot product is 0, before the division below.
        if (dot <= 0.0f)
            continue;
        // Equals the cosine of the angle divided by the distance, so near and straight ahead both
        // count. A centre 100 straight ahead scores 100 / 10000 = 0.01. One at 40 ahead and 40
        // aside scores 40 / 3200 = 0.0125 and wins, while one at 60 and 60 scores about 0.0083 and
        // loses.
        const float score = dot / v.get_sqrMagnitude();
        // Strictly greater, so on a tie the control enabled earlier is kept.
        if (score > bestScore)
        {
            bestScore = score;
            bestPick = sel;
        }
    }
    return bestPick;
}

void Selectable::NavigateTo(AxisEventRecord* record, Selectable* target)
{
    // Without a usable target the selection simply stays where it is; explicit neighbours may be
    // unset or inactive.
    if (zelkor::EngineRef<Selectable>(target) == nullptr || !target->IsActive())
        return;
    record->set_selectedObject(target->get_gameObject());
}

// --- events

int32_t Selectable::AxisStepOfMove(MoveDirection direction, bool horizontal, bool reversed)
{
    // Serves controls that hold a value, such as the scrollbar: the result is the sign of the
    // change, or 0 when the move should navigate instead. A neighbour on that side takes
    // precedence over the value. Right and Up count as forward; with reversed set, Right gives -1
    // and Left gives 1.
    const int32_t forward = reversed ? -1 : 1;
    switch (direction)
    {
    case MoveDirection::Left:
        return horizontal && FindNeighbourLeft() == nullptr ? -forward : 0;
    case MoveDirection::Right:
        return horizontal && FindNeighbourRight() == nullptr ? forward : 0;
    case MoveDirection::Up:
        return !horizontal && FindNeighbourUp() == nullptr ? forward : 0;
    case MoveDirection::Down:
        return !horizontal && FindNeighbourDown() == nullptr ? -forward : 0;
    case MoveDirection::None:
        break;
    }
    return 0;
}

// The neighbour lookups are virtual, so a derived control can withhold a neighbour, and NavigateTo
// accepts the resulting null.
void Selectable::OnMove(AxisEventRecord* record)
{
    switch (record->moveDirection)
    {
    case MoveDirection::Left:
        NavigateTo(record, FindNeighbourLeft());
        break;
    case MoveDirection::Up:
        NavigateTo(record, FindNeighbourUp());
        break;
    case MoveDirection::Right:
        NavigateTo(record, FindNeighbourRight());
        break;
    case MoveDirection::Down:
        NavigateTo(record, FindNeighbourDown());
        break;
    case MoveDirection::None:
        break;
    }
}

void Selectable::OnPointerDown(PointerEventRecord* record)
{
    if (record->button != PointerButton::Left)
        return;
    // Selecting comes before the press flag is set, and the evaluation at the end then has the
    // last word and shows Pressed. With navigation mode None a click does not take the selection,
    // yet the press is still shown.
    if (IsInteractable() && m_Navigation.m_Mode != NavigationMode::None)
        if (EventSystem* system = EventSystem::get_current())
            system->SetSelection(get_gameObject(), record);
    m_IsPointerDown = true;
    EvaluateAndTransition(record);
}

void Selectable::OnPointerUp(PointerEventRecord* record)
{
    if (record->button != PointerButton::Left)
        return;
    // Cleared before the evaluation, which would otherwise still find the control pressed.
    m_IsPointerDown = false;
    EvaluateAndTransition(record);
}

void Selectable::OnPointerEnter(PointerEventRecord* record)
{
    m_IsPointerInside = true;
    EvaluateAndTransition(record);
}

void Selectable::OnPointerExit(PointerEventRecord* record)
{
    m_IsPointerInside = false;
    EvaluateAndTransition(record);
}

void Selectable::OnSelect(EventRecord* record)
{
    // ShouldHighlight starts from this flag, so a selected control stays highlighted after the
    // pointer has left.
    m_HasSelection = true;
    EvaluateAndTransition(record);
}

void Selectable::OnDeselect(EventRecord* record)
{
    m_HasSelection = false;
    EvaluateAndTransition(record);
}

void Selectable::Select()
{
    EventSystem* system = EventSystem::get_current();
    // Does nothing while another selection change is still in progress, so changes are not nested.
    if (system == nullptr || system->get_alreadySelecting())
        return;
    system->SetSelection(get_gameObject());
}

// --- life cycle

void Selectable::Awake()
{
    // A graphic assigned beforehand is kept; otherwise the one on the same object is used, if
    // there is one.
    if (m_TargetGraphic == nullptr)
        m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIComponentBase::OnEnable();
    get_allSelectables()->Add(this);
    // Hover and press play no part here, as OnDisable has cleared them; selection can have been
    // set since. The transition is instant, so the control appears in its proper look instead of
    // fading into it.
    m_CurrentSelectionState = m_HasSelection ? SelectionState::Highlighted : SelectionState::Normal;
    RefreshTransition(true);
}

void Selectable::OnDisable()
{
    // Leaves the list first, so that a neighbour search can no longer pick a control that is going
    // away.
    get_allSelectables()->Remove(this);
    ClearStateInstantly();
    UIComponentBase::OnDisable();
}

void Selectable::OnDidApplyAnimationProperties()
{
    // An animation writes the fields directly and bypasses the setters, so the refresh they would
    // do is done here.
    RefreshTransition(false);
}

// Climbs from this object to the root and asks the canvas groups on the way whether interaction is
// allowed. The climb ends at the first group that forbids it or that ignores its parents. A
// permitting group with that setting on this object therefore keeps the control usable below a
// parent group that forbids it.
void Selectable::OnCanvasGroupChanged()
{
    bool allow = true;
    for (zelkor::EngineRef<Transform> t(get_transform()); t != nullptr;
         t = zelkor::EngineRef<Transform>(t->get_parent()))
    {
        t->GetComponentsToList<CanvasGroup>(m_GroupScratchList);
        bool stop = false;
        // Does not break off early: all groups on one object are examined, so a blocking group
        // still counts when it comes after one that ignores its parents.
        for (int32_t i = 0; i < m_GroupScratchList->Count(); ++i)
        {
            CanvasGroup* group = (*m_GroupScratchList)[i];
            if (!group->get_interactable())
            {
                allow = false;
                stop = true;
            }
            if (group->get_ignoreParentGroups())
                stop = true;
        }
        if (stop)
            break;
    }
    // Emptied so the list does not keep references to groups between calls.
    m_GroupScratchList->Clear();
    // Group changes that leave the answer the same cause no new transition.
    if (allow != m_CanvasGroupsAllow)
    {
        m_CanvasGroupsAllow = allow;
        RefreshTransition(false);
    }
}

// Loaded numbers may match no enumerator, and the switches on them would then do nothing. The
// range tests rely on Explicit and Animation having the highest values, so new enumerators placed
// after them need these limits moved.
void Selectable::RepairLoadedFields()
{
    const auto mode = static_cast<int32_t>(m_Navigation.m_Mode);
    if (mode < 0 || mode > static_cast<int32_t>(NavigationMode::Explicit))
        m_Navigation.m_Mode = NavigationMode::Automatic;
    const auto transition = static_cast<int32_t>(m_Transition);
    if (transition < 0 || transition > static_cast<int32_t>(SelectableTransition::Animation))
        m_Transition = SelectableTransition::ColorTint;
    // Replaces a missing trigger set with the default names.
    if (m_AnimationTriggers == nullptr)
        m_AnimationTriggers = zelkor::New<AnimationTriggerSet>();
}

} // namespace OrvexEngine
