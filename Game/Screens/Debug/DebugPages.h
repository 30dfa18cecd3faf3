#pragma once
// The developer's debug menu pages. DebugPage: the base, a screen the UI
// manager opens by name, refreshed each time it becomes current; dragging on
// it scrolls the menu's scroll view. CurrencyDebugPage: adds or removes one
// currency of the local profile in steps read from its six buttons'
// captions. ActionDebugPage: six buttons routed to handlers by the digit that
// ends the button's name.
#include "Game/Data/CurrencyKind.h"
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class ScreenManagerBase;
class UIAtlasSprite;
class UICheckToggle;
class UILabel;
class UIPressButton;
class UIScroller;

using GameObjectHandler = System::Delegate<void(OrvexEngine::GameObject*)>;

class DebugPage : public ManagedScreen
{
    ZELKOR_CLASS(DebugPage, ManagedScreen)

    template <class T> using RefList = System::Collections::Generic::List<zelkor::EngineRef<T>>;

    // The screen names the pages open under, and their prefabs.
    static System::String* CurrencyScreenName() { return ZSTR("DebugCurrency"); }
    static System::String* ActionScreenName() { return ZSTR("DebugActions"); }
    static System::String* ChallengeScreenName() { return ZSTR("DebugChallenge"); }
    static System::String* LogLevelScreenName() { return ZSTR("DebugLogLevels"); }
    static System::String* CurrencyPrefabPath() { return ZSTR("UI/Debug/CurrencyDebugPage"); }
    static System::String* ActionPrefabPath() { return ZSTR("UI/Debug/ActionDebugPage"); }
    static System::String* ChallengePrefabPath() { return ZSTR("UI/Debug/ChallengeInspectorPage"); }
    static System::String* LogLevelPrefabPath() { return ZSTR("UI/Debug/LogLevelDebugPage"); }
    // Adds the four pages to the manager's screen list, each once.
    static void AddScreenDefinitions(ScreenManagerBase* manager);

    // The page's object names start with this.
    static System::String* NamePrefix() { return ZSTR("DebugPage_"); }

    // True, with the page's drag-scroll component pointed at scrollView,
    // when the page has one.
    bool ApplyTarget();
    virtual bool Refresh() { return ApplyTarget(); }
    // What the opening context asks for; by default a refresh.
    virtual void ApplyContext(Dravik::JsonObject* context);
    void Enter(Dravik::JsonObject* context) override;
    // The back key leaves the page.
    void OnBack() override;

    zelkor::EngineRef<UIScroller> scrollView;
};

class CurrencyDebugPage final : public DebugPage
{
    ZELKOR_CLASS(CurrencyDebugPage, DebugPage)

    static constexpr int32_t kButtonCount = 6;
    static constexpr int32_t kKindCount = 2;

    void Ctor();

    // The page's fixed data; an unknown kind has empty texts.
    static System::String* KindName(CurrencyKind kind);
    static System::String* KindCaption(CurrencyKind kind);
    static System::String* KindIcon(CurrencyKind kind) { return KindCaption(kind); }
    static System::String* AmountCaption(CurrencyKind kind, int32_t index);
    // 0 for an unknown kind.
    static int32_t Multiplier(CurrencyKind kind, bool bigStep);
    static System::String* CaptionPrefix() { return ZSTR("["); }
    static System::String* CaptionSuffix() { return ZSTR("]"); }
    static System::String* CaptionChildName() { return ZSTR("Label"); }
    static System::String* Source() { return ZSTR("debugMenu"); }
    // The context key of the kind to show.
    static System::String* KindKey() { return ZSTR("kind"); }

    void SetKind(CurrencyKind value);
    bool Refresh() override;
    void ApplyContext(Dravik::JsonObject* context) override;
    void OnAmountButton(OrvexEngine::GameObject* button);
    void OnAddToggleChanged();
    void OnBigStepToggleChanged();

    CurrencyKind kind;
    zelkor::EngineRef<UIAtlasSprite> kindIcon;
    zelkor::EngineRef<UILabel> kindNameLabel;
    zelkor::EngineRef<UILabel> captionLabel;
    zelkor::EngineRef<UICheckToggle> addToggle;
    zelkor::EngineRef<UICheckToggle> bigStepToggle;
    RefList<UIPressButton>* amountButtons;
    RefList<UILabel>* amountLabels;
    bool addMode;
    int32_t multiplier;

private:
    void SetUpButtons();
};

class ActionDebugPage final : public DebugPage
{
    ZELKOR_CLASS(ActionDebugPage, DebugPage)

    static constexpr int32_t kButtonCount = 6;

    void Ctor();

    bool Refresh() override;
    void OnButton(OrvexEngine::GameObject* clicked);
    static System::String* LabelText(OrvexEngine::GameObject* object);
    bool ApplyDefaultTitle();
    bool ApplyDefaultSubtitle();

    System::String* defaultTitle;
    System::String* defaultSubtitle;
    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> subtitleLabel;
    RefList<UIPressButton>* buttons;
    RefList<UILabel>* buttonLabels;
    System::Array<GameObjectHandler*>* handlers;
};

} // namespace Quenmoor
