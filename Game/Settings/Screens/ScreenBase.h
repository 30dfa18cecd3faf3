#pragma once
// ScreenBase: the root of every screen and popup, with the wiring for the
// kit's buttons. ManagedScreen: a screen the screen manager loads by name
// and drives through load, open, enter, leave, close, back and unload.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Dravik
{
class JsonObject;
}

namespace Quenmoor
{

class ScreenBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ScreenBase, OrvexEngine::ZelkorBehaviour)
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
