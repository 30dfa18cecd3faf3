#pragma once
// SavedOption keeps the state of a popup list, a toggle, a fill bar or a
// group of child toggles in the player preferences: restored on every
// enable, stored through the control's change list (the child-toggle group
// on disable). A user can edit preferences: what is read back never
// crashes, and nothing is written back unasked.
// SoundVolume binds the slider on its object to the interface sound
// volume; WidgetContainer only marks an object as holding widgets.
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UICheckToggle;
class UIFillBar;
class UIPopupList;
class UISliderBar;

class SavedOption final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SavedOption, OrvexEngine::ZelkorBehaviour)

    static constexpr const char* kKeyPrefix = "SavedOption.";

    System::String* get_key();
    void Awake();
    void OnEnable();
    void OnDisable();
    void StoreChoice();
    void StoreState();
    void StoreProgress();

    System::String* prefKey;
    zelkor::EngineRef<UIPopupList> popupList;
    zelkor::EngineRef<UICheckToggle> toggle;
    zelkor::EngineRef<UIFillBar> fillBar;

private:
    EventDelegate::Callback* storeChoice;
    EventDelegate::Callback* storeState;
    EventDelegate::Callback* storeProgress;
};

class SoundVolume final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SoundVolume, OrvexEngine::ZelkorBehaviour)

    void Awake();
    void OnVolumeChanged();

    zelkor::EngineRef<UISliderBar> slider;
};

class WidgetContainer final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(WidgetContainer, OrvexEngine::ZelkorBehaviour)
};

} // namespace Quenmoor
