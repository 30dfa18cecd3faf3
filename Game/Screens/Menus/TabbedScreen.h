#pragma once
// TabbedScreen: a menu screen with a row of tab buttons over one content
// panel per tab. The tabs come from serialized definitions; each button and
// its content are made once, when the screen is built, and a content that
// is missing or reports itself unavailable hides its tab for good. Exactly
// one tab is selected: its content is active and its own button disabled.
// The tab widths share the UI's visible width, capped at the first button's.
#include "Game/Screens/Menus/MenuScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

class TabbedScreen;
class UIElement;

class TabDefinition final : public System::Object
{
    ZELKOR_CLASS(TabDefinition, System::Object)

    System::String* name;
    zelkor::EngineRef<OrvexEngine::GameObject> contentPrefab;
};

// The base of a tab's content panel; the screen asks it through these.
class TabContent : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TabContent, OrvexEngine::ZelkorBehaviour)

    virtual void Initialize() {}
    virtual void OnHidden() {}
    virtual void OnScreenOpened() {}
    virtual void OnShown() {}
    virtual bool IsAvailable() { return true; }
    virtual bool CanPlay() { return true; }
    virtual bool HasAction() { return false; }
    virtual System::String* GetActionLabel() { return nullptr; }
};

class TabButton : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TabButton, OrvexEngine::ZelkorBehaviour)

    bool IsSelected() { return selected; }
    void DestroyContent();
    void NotifyOpened();
    void Setup(System::String* labelText, OrvexEngine::GameObject* contentPrefab, OrvexEngine::GameObject* ownerObject);
    void NotifyShown();
    void OnClicked();
    void NotifyHidden();
    void Select();
    void Deselect();
    TabContent* GetContent() { return content.Get(); }
    UIElement* Face();

    zelkor::EngineRef<UIPressButton> button;
    zelkor::EngineRef<UILabel> label;
    System::String* tabName;
    zelkor::EngineRef<OrvexEngine::GameObject> contentInstance;
    zelkor::EngineRef<TabContent> content;
    zelkor::EngineRef<TabbedScreen> owner;
    bool selected;
};

class TabbedScreen : public MenuScreenBase
{
    ZELKOR_CLASS(TabbedScreen, MenuScreenBase)

    using Definitions = System::Array<TabDefinition*>;
    using Buttons = System::Collections::Generic::List<zelkor::EngineRef<TabButton>>;

    // Fixed texts: the tab button prefab, the context's tab key (a tab
    // name, or a tab's place counted from 1) and the title of the shared
    // tabbed screen, the bank the menus' "Bank" buttons open.
    static System::String* TabButtonPrefabPath() { return ZSTR("UI/Menus/TabButton"); }
    static System::String* TabKey() { return MenuScreenBase::TabKey(); }
    static System::String* DefaultTitle() { return ZSTR("Bank"); }

    void Ctor();

    void Build() override;
    // The back key leaves as the header's back button does.
    void OnBack() override { LeaveCurrentScreen(); }
    // The show with a context: selects the context's tab and lays out.
    void Enter(Dravik::JsonObject* context) override;
    void Open(Dravik::JsonObject* context) override;
    void Hide() override;

    virtual void OnTabSelected(TabButton* tab);
    void SelectTabByName(System::String* tabName);
    TabButton* FindTab(System::String* tabName);
    void LayoutTabs();
    bool HasVisibleTab();
    // The tab the context names; the first tab without a name.
    System::String* WantedTabName(Dravik::JsonObject* context);

    zelkor::EngineRef<OrvexEngine::GameObject> tabBar;
    Definitions* tabDefinitions;
    Buttons* tabButtons;
    int32_t maxTabWidth;
};

} // namespace Quenmoor
