/*
 * Runs the toggle's on/off state and the group rule that ties several toggles together. Clicks,
 * submits and property writes all end in Toggle::Set, which stores the state, lets the group
 * correct it, fades the check graphic and then raises the event. A group turns the other toggles
 * off by calling their Set in turn, so the two classes call into each other. A toggle must be
 * registered before it notifies its group, which is why enabling registers first and disabling
 * unregisters.
 */
#include "ScriptingAPI/UI/Controls/Toggle.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

ZELKOR_REGISTER_ENUM(OrvexEngine::ToggleTransition, "OrvexEngine", "ToggleTransition", "OrvexEngine")
{
    using OrvexEngine::ToggleTransition;
    b.Value("None", ToggleTransition::None).Value("Fade", ToggleTransition::Fade);
}

// Scripts see this class under another name, ToggleEvent, nested in Toggle.
ZELKOR_REGISTER_CLASS(OrvexEngine::ToggleValueEvent, "OrvexEngine", "ToggleEvent", "OrvexEngine")
{
    b.Serializable();
    b.NestedIn<OrvexEngine::Toggle>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Toggle, "OrvexEngine", "Toggle", "OrvexEngine")
{
    b.Implements<OrvexEngine::IClickReceiver>();
    b.Implements<OrvexEngine::ISubmitReceiver>();
    b.Implements<OrvexEngine::ICanvasRebuildTarget>();
    ZELKOR_FIELD(toggleTransition, Public);
    ZELKOR_FIELD(graphic, Public);
    ZELKOR_FIELD(m_Group, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(onValueChanged, Public);
    // Data saved when the field was called m_IsActive still loads into it.
    ZELKOR_FIELD(m_IsOn, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("m_IsActive");
    ZELKOR_METHOD(get_isOn);
    ZELKOR_METHOD(set_isOn);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ToggleGroup, "OrvexEngine", "ToggleGroup", "OrvexEngine")
{
    ZELKOR_FIELD(m_AllowSwitchOff, Private).Attribute<OrvexEngine::SerializeField>();
    // Membership is not saved: each toggle keeps its own group reference and registers again when
    // it is enabled.
    ZELKOR_FIELD(m_Toggles, Private).NotSerialized();
    ZELKOR_METHOD(SetAllTogglesOff);
    ZELKOR_METHOD(AnyTogglesOn);
}

namespace OrvexEngine
{

// --- Toggle

void Toggle::Ctor()
{
    Selectable::Ctor();
    toggleTransition = ToggleTransition::Fade;
    graphic = zelkor::EngineRef<Graphic>();
    m_Group = zelkor::EngineRef<ToggleGroup>();
    onValueChanged = zelkor::New<ToggleValueEvent>();
    m_IsOn = false;
}

void Toggle::set_group(ToggleGroup* value)
{
    m_Group = value;
    SetToggleGroup(value, true);
    PlayEffect(true);
}

// Moves the registration, and stores the group only when setMember is true. OnDisable passes null
// with setMember false, so the toggle leaves the group's list but keeps m_Group for the next
// OnEnable. It depends on IsActive() being false by then, since an active toggle is registered
// again right away.
void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMember)
{
    ToggleGroup* old = m_Group.Get();
    if (m_Group != nullptr)
        m_Group->UnregisterToggle(this);
    if (setMember)
        m_Group = newGroup;
    if (m_Group != nullptr && IsActive())
        m_Group->RegisterToggle(this);
    const bool isNew = zelkor::EngineRef<ToggleGroup>(newGroup) != nullptr &&
                       !zelkor::EngineRef<ToggleGroup>(newGroup).operator==(old);
    if (isNew && m_IsOn && IsActive() && m_Group != nullptr)
        m_Group->NotifyToggleOn(this);
}

void Toggle::Set(bool value, bool notify)
{
    if (m_IsOn == value)
        return;
    // Stored before the group is asked, because AnyTogglesOn also counts this toggle. When A turns
    // on while B is on, B's Set sees A already on and lets B go off; were A stored later, B would
    // find no toggle on and switch itself back.
    m_IsOn = value;
    if (m_Group != nullptr && IsActive())
    {
        // Turning off the only toggle that is on, in a group that disallows it, ends here: m_IsOn
        // goes to false, AnyTogglesOn finds none, and the state returns to true. The effect and
        // event below still run, so listeners receive true.
        if (m_IsOn || (!m_Group->AnyTogglesOn() && !m_Group->get_allowSwitchOff()))
        {
            m_IsOn = true;
            m_Group->NotifyToggleOn(this);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (notify && onValueChanged)
        onValueChanged->Invoke(m_IsOn);
}

void Toggle::PlayEffect(bool instant)
{
    if (graphic == nullptr)
        return;
    // Does not look at toggleTransition; the caller decides whether the fade takes kFadeDuration
    // or no time.
    graphic->FadeToAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : kFadeDuration, true);
}

void Toggle::InternalToggle()
{
    if (!IsActive() || !IsInteractable())
        return;
    Set(!m_IsOn, true);
}

void Toggle::HandleClick(PointerEventRecord* record)
{
    if (record->button != PointerButton::Left)
        return;
    InternalToggle();
}

void Toggle::HandleSubmit(EventRecord*) { InternalToggle(); }

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    SetToggleGroup(m_Group.Get(), false);
    // Re-registering with the same group is no change of group, yet a toggle
    // turned on while away must not leave two toggles on.
    if (m_Group != nullptr && m_IsOn && IsActive())
        m_Group->NotifyToggleOn(this);
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::Start() { PlayEffect(true); }

void Toggle::OnDidApplyAnimationProperties()
{
    if (graphic != nullptr)
    {
        CanvasRenderer* renderer = graphic->get_attachedCanvasRenderer();
        if (zelkor::EngineRef<CanvasRenderer>(renderer) != nullptr)
        {
            // Any alpha not close to 0 counts as visible, so a graphic halfway through a fade does
            // too.
            const bool visible = !Mathf::Approximately(renderer->GetColor().a, 0.0f);
            if (visible != m_IsOn)
            {
                // Takes on the displayed state first, so that Set sees a change and does not
                // return early. With m_IsOn true and alpha 0, the field becomes false and
                // Set(true) then applies the group rule, fades the graphic in and raises the
                // event. The final value is the one the field held on entry.
                m_IsOn = visible;
                Set(!visible, true);
            }
        }
    }
    Selectable::OnDidApplyAnimationProperties();
}

void Toggle::RepairLoadedFields()
{
    Selectable::RepairLoadedFields();
    const auto transition = static_cast<int32_t>(toggleTransition);
    // A loaded number outside the enum, such as 5 or -1, falls back to Fade.
    if (transition < 0 || transition > static_cast<int32_t>(ToggleTransition::Fade))
        toggleTransition = ToggleTransition::Fade;
    if (onValueChanged == nullptr)
        onValueChanged = zelkor::New<ToggleValueEvent>();
}

// --- ToggleGroup

void ToggleGroup::Ctor()
{
    UIComponentBase::Ctor();
    m_AllowSwitchOff = false;
    m_Toggles = zelkor::New<ToggleList>();
}

void ToggleGroup::ValidateToggleIsInGroup(Toggle* toggle)
{
    if (toggle == nullptr || !m_Toggles->Contains(toggle))
        zelkor::Raise<System::ArgumentException>(
            System::String::Format(ZSTR("Toggle {0} is not part of ToggleGroup {1}"),
                                   static_cast<System::Object*>(toggle), static_cast<System::Object*>(this))
                ->ToUtf8()
                .c_str());
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle)
{
    // Checked before the loop, so a toggle outside the group raises while the others are still
    // untouched.
    ValidateToggleIsInGroup(toggle);
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
    {
        Toggle* other = (*m_Toggles)[i];
        if (other == toggle)
            continue;
        other->Set(false, true);
    }
}

void ToggleGroup::RegisterToggle(Toggle* toggle)
{
    // Keeps each toggle in the list once; with a duplicate, one removal would leave an entry
    // behind.
    if (!m_Toggles->Contains(toggle))
        m_Toggles->Add(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle)
{
    // Doing nothing for a non-member matters, because SetToggleGroup unregisters before it
    // registers, even on the first enable.
    if (m_Toggles->Contains(toggle))
        m_Toggles->Remove(toggle);
}

bool ToggleGroup::AnyTogglesOn()
{
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
        if ((*m_Toggles)[i]->get_isOn())
            return true;
    return false;
}

ToggleGroup::ToggleList* ToggleGroup::ActiveToggles()
{
    // A new list per call, so the caller may change it without affecting the group's own list.
    auto* on = zelkor::New<ToggleList>();
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
        if ((*m_Toggles)[i]->get_isOn())
            on->Add((*m_Toggles)[i]);
    return on;
}

void ToggleGroup::SetAllTogglesOff()
{
    const bool old = m_AllowSwitchOff;
    // Without this, the last toggle to go off would find no other on and Set would turn it back
    // on. The group's own setting returns after the loop.
    m_AllowSwitchOff = true;
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
        (*m_Toggles)[i]->Set(false, true);
    m_AllowSwitchOff = old;
}

} // namespace OrvexEngine
