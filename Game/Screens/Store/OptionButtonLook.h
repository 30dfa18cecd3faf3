#pragma once
// Small behaviours of the store and menu prefabs: the look of one option
// button (selectable, selected, disabled), the button that opens the
// collection list and the pooled list of running store events.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UIElement;
class UIGridLayout;
class UILabel;
class UIPressButton;

class OptionButtonLook : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(OptionButtonLook, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    void SetEnabledLook();
    void SetDisabledLook();
    void ShowSelectable();
    // A selected option's button is not interactive: it ignores presses.
    void ShowSelected();

    zelkor::EngineRef<UIElement> tintWidget;
    zelkor::EngineRef<OrvexEngine::Object> stateGuard;
    zelkor::EngineRef<UIPressButton> button;
    System::String* selectedSprite;
    System::String* selectableSprite;
};

class CollectionLinkButton : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CollectionLinkButton, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    void Start();
    void WireButton();
    void OpenTarget();
    void HideCaption();

    static System::String* TargetScreenName() { return ZSTR("CollectionList"); }
    static System::String* OpenEventName() { return ZSTR("collection_link_opened"); }
    static System::String* ScreenPathKey() { return ZSTR("screenPath"); }
    static System::String* HiddenCaption() { return ZSTR("Collections"); }

    zelkor::EngineRef<UIPressButton> button;
    zelkor::EngineRef<UILabel> captionLabel;
    zelkor::EngineRef<OrvexEngine::Behaviour> extraBehaviour;
    bool wired;
};

// One row per running store event that the event list shows (tag bit 1).
// Rows are kept for the list's lifetime: refreshed, reused by index and
// deactivated when not needed. The list refreshes each time its screen
// shows it, so what it lists is what runs when the player looks.
class ActiveEventList : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ActiveEventList, OrvexEngine::ZelkorBehaviour)

    using RowList = System::Collections::Generic::List<OrvexEngine::GameObject*>;

    static constexpr int32_t kListedTag = 1;

    void Ctor();

    void OnEnable() { Refresh(); }
    virtual void Clear();
    void Refresh();

    // Events of this kind need the store listening to the ad events.
    static System::String* VideoKind() { return ZSTR("video"); }

    zelkor::EngineRef<OrvexEngine::GameObject> rowPrefab;
    zelkor::EngineRef<UIGridLayout> rowContainer;
    RowList* rows;
};

} // namespace Quenmoor
