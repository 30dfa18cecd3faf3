#pragma once
// AttachableScreenBase: a list screen that lives inside whatever hosts it (a
// pause panel, a menu page): its panel is anchored to the object the screen
// sits under. The hooks and queries are for the subclasses; the defaults
// do nothing and answer true. A pause panel hosting one builds it, refreshes
// it and shows, hides or updates it through the four list operations.
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace Quenmoor
{

class AttachableScreenBase : public ScreenBase
{
    ZELKOR_CLASS(AttachableScreenBase, ScreenBase)

    void Ctor();
    // Subclasses call this first from their own overrides.
    virtual void AnchorToParent();
    virtual void HookA(System::Object* value);
    virtual void HookB(System::Object* value);
    virtual void HookC(System::Object* value);
    virtual bool QueryA();
    virtual bool QueryB();
    virtual bool QueryC(System::Object* value);
    static System::String* DefaultKey();
    // What a hosting panel calls; the defaults do nothing.
    virtual void Build(bool flag);
    virtual void RefreshList() {}
    virtual void SetListVisible(bool visible);
    virtual void UpdateList(bool flag);

    zelkor::EngineRef<OrvexEngine::GameObject> attachedPanel;
    static System::String* s_DefaultKey;
};

// The plain companion of the attachable screens: no state of its own.
class AttachableScreenInfo final : public System::Object
{
    ZELKOR_CLASS(AttachableScreenInfo, System::Object)
};

} // namespace Quenmoor
