#pragma once
// Small behaviours of the store and menu prefabs: the look of one option
// button (selectable, selected, disabled) and the button that opens the
// collection list.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UIElement;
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

} // namespace Quenmoor
