#pragma once
// ScreenBase: the root of every screen and popup, with the wiring for the
// kit's buttons. ManagedScreen: a screen the screen manager loads by name
// and drives through load, open, enter, leave, close, back and unload.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Dravik
{
class JsonObject;
}
namespace OrvexEngine
{
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class EventDelegate;
class UIPressButton;

// The wiring for buttons; it keeps no state. Content modes: 0 text, 1 icon.
class ScreenBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ScreenBase, OrvexEngine::ZelkorBehaviour)

    using Callback = System::Delegate<void()>;
    using Values = System::Array<System::Object*>;

    static constexpr int32_t kContentText = 0;
    static constexpr int32_t kContentIcon = 1;

    // The click list becomes one entry calling this screen's named method.
    void BindButtonMethod(UIPressButton* button, System::String* methodName, Values* values);
    // The click list becomes one entry calling the callback.
    static void BindButtonCallback(UIPressButton* button, Callback* callback, Values* values);
    // Parameter i takes value i, as far as both reach.
    static void SetCallbackParameters(EventDelegate* entry, Values* values);
    void SetupButton(UIPressButton* button, System::String* text, System::String* methodName, int32_t mode);
    static void SetupButton(UIPressButton* button, System::String* text, Callback* callback, int32_t mode);
    static void SetButtonContent(UIPressButton* button, System::String* text, int32_t mode);
    static void HideButton(UIPressButton* button);
    static void AttachToParent(OrvexEngine::GameObject* child, OrvexEngine::Transform* parent);
};

class ManagedScreen : public ScreenBase
{
    ZELKOR_CLASS(ManagedScreen, ScreenBase)

    // Subclasses call the base first, then do their own work.
    virtual void OnLoaded() {}
    virtual void OnUnloaded() {}
    virtual void Open(Dravik::JsonObject* context);
    virtual void Close();
    virtual void Enter(Dravik::JsonObject* context);
    virtual void Leave(bool hide);
    // Immediate activation changes; any transition belongs to a subclass.
    virtual void Hide();
    virtual void Show();
    virtual void OnBack() {}

    System::String* name;
    // Entering this screen leaves the one that was current visible.
    bool overlay;
    // Between Enter and Leave.
    bool entered;
};

} // namespace Quenmoor
