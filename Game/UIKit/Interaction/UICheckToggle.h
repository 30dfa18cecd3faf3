#pragma once
// UICheckToggle: an on/off control a click flips; its check mark fades in
// or out, an optional animation plays and the change list fires. Toggles
// sharing a non-zero group are radio buttons. ToggledComponents and
// ToggledObjects switch behaviours or objects with the toggle on their
// object.
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UiKitList.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Animation;
class Animator;
class GameObject;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIElement;

// The interaction classes' statics (the running button, bar, toggle,
// trigger, popup list and typewriter, the language lists' handler, the
// toggle list), cleared between tests.
void ResetInteractionStatics();

class UICheckToggle final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UICheckToggle, OrvexEngine::ZelkorBehaviour)

    using Gate = System::Delegate<bool(bool)>;
    static constexpr float kMarkFadeSeconds = 0.15f;

    void Ctor();

    static UICheckToggle* get_current() { return s_Current; }
    static UiKitList<UICheckToggle*>* get_allToggles();
    static UICheckToggle* FindOnInGroup(int32_t group);
    static void ResetForTests();

    bool get_value() { return hasStarted ? isOn : startsOn; }
    void set_value(bool state);
    bool get_isChecked() { return get_value(); }
    void set_isChecked(bool state) { set_value(state); }

    void Start();
    void OnEnable();
    void OnDisable();
    void OnClicked();
    void Apply(bool state);

    int32_t group;
    zelkor::EngineRef<UIElement> checkMark;
    zelkor::EngineRef<OrvexEngine::Animation> markAnimation;
    zelkor::EngineRef<OrvexEngine::Animator> markAnimator;
    bool startsOn;
    bool switchInstantly;
    bool allowNoneInGroup;
    EventDelegate::EntryList* onValueChanged;
    Gate* gate;
    zelkor::EngineRef<UIElement> legacyMark;
    zelkor::EngineRef<OrvexEngine::Animation> legacyMarkAnimation;
    zelkor::EngineRef<OrvexEngine::GameObject> legacyReceiver;
    System::String* legacyMessage;
    bool legacyStartsOn;
    bool isOn;
    bool hasStarted;

private:
    void SetMarkAlpha(bool on, bool instant);
    void PlayAnimation(bool on);

    static UiKitList<UICheckToggle*>* s_AllToggles;
    static UICheckToggle* s_Current;
};

class ToggledComponents final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ToggledComponents, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Awake();
    void FollowToggle();

    System::Collections::Generic::List<OrvexEngine::Behaviour*>* whenOn;
    System::Collections::Generic::List<OrvexEngine::Behaviour*>* whenOff;
    zelkor::EngineRef<OrvexEngine::Behaviour> legacyTarget;
    bool legacyInverse;
};

class ToggledObjects final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ToggledObjects, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Awake();
    void FollowToggle();

    System::Collections::Generic::List<OrvexEngine::GameObject*>* whenOn;
    System::Collections::Generic::List<OrvexEngine::GameObject*>* whenOff;
    zelkor::EngineRef<OrvexEngine::GameObject> legacyTarget;
    bool legacyInverse;
};

} // namespace Quenmoor
