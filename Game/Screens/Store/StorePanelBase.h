#pragma once
// StorePanelBase: the base of the panels a store screen embeds. Init anchors
// the panel to the container the hosting screen gives and remembers that
// screen; ShowStatus writes the status line. The hooks are left empty for
// the hosting screens. StoreEntryPanel and LinkedScreenEntryPanel open
// their screens by name, from the button their prefab binds to
// OnOpenPressed: the bank's specials tab leads to the store, the store's
// to the bank.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Dravik
{
class JsonObject;
}

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class UIAnchoredRect;
class UILabel;

class StorePanelBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(StorePanelBase, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    virtual void Init(OrvexEngine::GameObject* container, OrvexEngine::ZelkorBehaviour* hostScreen);
    virtual void OnShown() {}
    virtual void OnHidden() {}
    virtual void OnStoreChanged() {}
    virtual void ShowStatus(System::String* text);
    virtual void OnBack() {}

    int32_t panelMode;
    zelkor::EngineRef<UILabel> statusLabel;
    zelkor::EngineRef<UIAnchoredRect> rect;
    zelkor::EngineRef<OrvexEngine::ZelkorBehaviour> owner;
};

class StoreEntryPanel : public StorePanelBase
{
    ZELKOR_CLASS(StoreEntryPanel, StorePanelBase)

    void Ctor() { StorePanelBase::Ctor(); }
    void OnHidden() override {}

    // Opens the store on its first section, marked as opened from a panel.
    static void OpenStoreScreen(bool highlight);
    void OnOpenPressed() { OpenStoreScreen(false); }
    // The context it opens the store with.
    static Dravik::JsonObject* StoreContext(bool highlight);

    static System::String* panelName;
    static System::String* StoreScreenName() { return ZSTR("Store"); }
    static System::String* SectionKey() { return ZSTR("section"); }
    static System::String* FromPanelKey() { return ZSTR("fromPanel"); }
    static System::String* HighlightKey() { return ZSTR("highlight"); }
};

class LinkedScreenEntryPanel : public StorePanelBase
{
    ZELKOR_CLASS(LinkedScreenEntryPanel, StorePanelBase)

    void Ctor() { StorePanelBase::Ctor(); }

    static void OpenLinkedScreen();
    void OnOpenPressed() { OpenLinkedScreen(); }

    static System::String* panelName;
    // The bank, by the name the wheel and the screen itself use.
    static System::String* LinkedScreenName() { return ZSTR("BankScreen"); }
};

} // namespace Quenmoor
