#pragma once
// OrvexEngine.UI.Toggle and ToggleGroup: an on/off selectable shown by
// fading its check graphic, and the group that keeps at most one of its
// toggles on (or exactly one, unless switching off is allowed).
#include "ScriptingAPI/Events/ScriptEvent.h"
#include "ScriptingAPI/UI/Controls/CanvasRebuildQueue.h"
#include "ScriptingAPI/UI/Controls/Selectable.h"

namespace OrvexEngine
{
class ToggleGroup;

enum class ToggleTransition : int32_t
{
    None = 0,
    Fade = 1,
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::ToggleTransition);

namespace OrvexEngine
{

class ToggleValueEvent : public Events::ScriptEvent<bool>
{
    ZELKOR_CLASS(ToggleValueEvent, Events::ScriptEvent<bool>)
    void Ctor() { ScriptEvent::Ctor(); }
};

class Toggle : public Selectable, public IClickReceiver, public ISubmitReceiver, public ICanvasRebuildTarget
{
    ZELKOR_CLASS(Toggle, Selectable)

    void Ctor();

    ToggleGroup* get_group() const { return m_Group.Get(); }
    void set_group(ToggleGroup* value);
    bool get_isOn() const { return m_IsOn; }
    void set_isOn(bool value) { Set(value, true); }
    void Set(bool value, bool notify);

    void HandleClick(PointerEventRecord* record) override;
    void HandleSubmit(EventRecord* record) override;

    void Rebuild(CanvasRebuildStage) override {}
    Transform* get_transform() override { return Component::get_transform(); }
    void LayoutDone() override {}
    void GraphicDone() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDidApplyAnimationProperties() override;
    void RepairLoadedFields() override;

    static constexpr float kFadeDuration = 0.1f;

    ToggleTransition toggleTransition;
    zelkor::EngineRef<Graphic> graphic;

private:
    void SetToggleGroup(ToggleGroup* newGroup, bool setMember);
    void PlayEffect(bool instant);
    void InternalToggle();

    zelkor::EngineRef<ToggleGroup> m_Group;

public:
    ToggleValueEvent* onValueChanged;

private:
    bool m_IsOn;
};

class ToggleGroup : public UIComponentBase
{
    ZELKOR_CLASS(ToggleGroup, UIComponentBase)

    using ToggleList = System::Collections::Generic::List<Toggle*>;

    void Ctor();

    bool get_allowSwitchOff() const { return m_AllowSwitchOff; }
    void set_allowSwitchOff(bool value) { m_AllowSwitchOff = value; }

    // Turns every other registered toggle off; an unregistered toggle raises
    // ArgumentException and changes nothing.
    void NotifyToggleOn(Toggle* toggle);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    bool AnyTogglesOn();
    // The registered toggles that are on, at the time of the call.
    ToggleList* ActiveToggles();
    void SetAllTogglesOff();
    ToggleList* get_registeredToggles() const { return m_Toggles; }

private:
    void ValidateToggleIsInGroup(Toggle* toggle);

    bool m_AllowSwitchOff;
    ToggleList* m_Toggles;
};

} // namespace OrvexEngine
