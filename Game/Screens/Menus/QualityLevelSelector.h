#pragma once
// QualityLevelSelector: a row of one item per quality level, lit up to the
// chosen one, whose option look shows it selected (its button ignores
// presses) and the others selectable. Choosing a level other than the saved one asks first; applying
// stores and applies it, and reloads the region when level 0 is left or
// chosen (its assets differ), behind the busy indicator.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Component;
class GameObject;
} // namespace OrvexEngine

namespace Quenmoor
{

class OptionButtonLook;
class SaveData;
class UILabel;
class UIPressButton;
class QualityLevelSelector;

class QualityLevelItem : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(QualityLevelItem, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Setup(QualityLevelSelector* newOwner);
    void OnClicked();
    void SetLabel(bool active, System::String* text);
    void SetOn(bool on);
    // Without a look, nothing changes.
    void ShowChosen(bool chosen);

    zelkor::EngineRef<OrvexEngine::GameObject> onObject;
    zelkor::EngineRef<UIPressButton> button;
    zelkor::EngineRef<UILabel> label;
    zelkor::EngineRef<QualityLevelSelector> owner;
    zelkor::EngineRef<OptionButtonLook> look;
};

class QualityLevelSelector : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(QualityLevelSelector, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kHighestLevel = 3;
    static System::String* LowestLabel() { return ZSTR("Fast"); }
    static System::String* HighestLabel() { return ZSTR("Best"); }
    static System::String* ConfirmTitle() { return ZSTR("Graphics quality"); }
    static System::String* ConfirmMessage() { return ZSTR("Change the graphics quality?"); }
    static System::String* RevertLabel() { return ZSTR("Cancel"); }
    static System::String* ApplyLabel() { return ZSTR("Change"); }
    static System::String* BusyTitle() { return ZSTR("Please wait"); }
    static System::String* BusyMessage() { return ZSTR("Changing the graphics quality"); }

    // A saved level as the selector reads it: -1 (none chosen) to 3.
    static int32_t ClampSavedLevel(int32_t level);

    void Ctor();
    void OnEnable() { Refresh(); }
    void Start() { Refresh(); }
    void Refresh();
    void ShowLevel(int32_t level);
    void ConfirmChange();
    int32_t IndexOf(QualityLevelItem* item);
    virtual void Revert();
    virtual void Apply();
    // The region manager's loaded event (neither value is read).
    void OnRegionLoaded(bool success, int32_t status);

    int32_t savedLevel;
    int32_t shownLevel;
    SaveData* saveData;
    zelkor::EngineRef<OrvexEngine::GameObject> itemPrefab;
    zelkor::EngineRef<OrvexEngine::Component> itemParent;
    System::Array<QualityLevelItem*>* items;

private:
    // Refresh, asking about a shown level that is not the saved one or not.
    void RefreshRow(bool ask);
    void LightUpTo(int32_t level);
};

} // namespace Quenmoor
