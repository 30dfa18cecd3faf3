#pragma once
// SetPreviewTestScreen: the developer's preview of the prefab sets. In the
// set mode it lists the known sets in a picker and shows the chosen set's
// model five times, once in each of the set's materials, on five turning
// cells; otherwise it lists the texts of the game mode object. A set that
// still loads is shown when its load ends, unless another was chosen since.
#include "Game/Screens/Menus/LeavingPanelScreen.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Math/Quaternion.h"

namespace OrvexEngine
{
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class EventDefinition;
class PickerList;
class SetEntry;
class UIPressButton;
class UIScroller;
class UITableLayout;

// One set the preview offers: its set entry index and its name.
class SetPreviewEntry final : public System::Object
{
    ZELKOR_CLASS(SetPreviewEntry, System::Object)

    int32_t key;
    System::String* entryName;
};

class SetPreviewTestScreen : public LeavingPanelScreen
{
    ZELKOR_CLASS(SetPreviewTestScreen, LeavingPanelScreen)

    using Entries = System::Collections::Generic::List<SetPreviewEntry*>;
    using Texts = System::Collections::Generic::List<System::String*>;
    using Cells = System::Array<OrvexEngine::Transform*>;

    static constexpr int32_t kCellCount = 5;
    // Cells 0 to 4 wear the entry's material fields 0, 2, 1, 3, 4.
    static constexpr int32_t kCellMaterialField[kCellCount] = {0, 2, 1, 3, 4};
    static constexpr int32_t kFitSize = 180;
    static constexpr int32_t kMenuLayer = 5;
    static constexpr float kTurnSeconds = 3.5f;

    static System::String* SetModeKey() { return ZSTR("setMode"); }
    static System::String* ReturnMethodName() { return ZSTR("OnReturn"); }
    static System::String* LabelFormat() { return ZSTR("{0}: {1}"); }
    static System::String* NoSetsTitle() { return ZSTR("No sets"); }
    static System::String* NoSetsMessage() { return ZSTR("There are no prefab sets to preview."); }
    static System::String* NoSetsButton() { return ZSTR("OK"); }
    static System::String* LogTag() { return ZSTR("SetPreview"); }

    // The sample record: an event aimed at the chosen set.
    static constexpr int64_t kTestRecordId = 1313;
    static constexpr int32_t kTestGoalKind = 5;
    static constexpr int32_t kTestRewardCount = 3;
    static constexpr int32_t kTestRewardStep = 100;
    static System::String* TestRecordName() { return ZSTR("Set preview event"); }
    static System::String* TestRecordCaption() { return ZSTR("Run with the previewed set"); }
    static System::String* TestRecordEntry() { return ZSTR("setPreview"); }
    // Its schedule (one week from 2015-06-01 00:00 UTC, announced a day
    // before), a notice text and the run parameters it carries.
    static System::String* TestRecordJson()
    {
        return ZSTR("{\"timeKind\": \"Utc\", \"announce\": 1433030400, \"start\": 1433116800, \"end\": 1433721600, "
                    "\"goalMode\": 1, \"notice1\": \"The set preview event has begun\", "
                    "\"runParameters\": {\"preview\": true, \"speed\": 1.5}}");
    }

    void Ctor();

    // Showing: the mode by the context (the set mode with its key).
    void Enter(Dravik::JsonObject* context) override;
    // Hiding: the base's, then the text rows go.
    void Leave(bool hide) override;

    static void ReturnToGame();
    void OnReturn() { ReturnToGame(); }
    // The back key leaves as the return button does.
    void OnBack() override { ReturnToGame(); }
    void OnSetChosen();
    void SelectSet(int32_t index);
    void ShowSet(int32_t index);
    void OnSetLoadFailed(int32_t index);
    void FillCells(SetEntry* entry);
    void ToggleModel();
    static int32_t CompareEntries(SetPreviewEntry* a, SetPreviewEntry* b);
    void AddTextRows(Texts* texts);
    void AddTextRow(System::String* text);
    // A new sample event record of fixed values: its goal is of kind 5 and
    // targets the key of the entry at selectedIndex (-1 when there is none),
    // its reward bundles hold one reward of kind 2 each, of 100, 200, 300.
    EventDefinition* BuildTestRecord();
    void OnSetButton1() {}
    void OnSetButton2() {}
    void OnSetButton3() {}
    void OnSetButton4() {}

    zelkor::EngineRef<UIPressButton> returnButton;
    zelkor::EngineRef<OrvexEngine::GameObject> textModeRoot;
    zelkor::EngineRef<UIScroller> textScroller;
    zelkor::EngineRef<UITableLayout> textRowTable;
    zelkor::EngineRef<OrvexEngine::GameObject> textRowPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> setModeRoot;
    zelkor::EngineRef<PickerList> setPicker;
    zelkor::EngineRef<UIPressButton> setButton1;
    zelkor::EngineRef<UIPressButton> setButton2;
    zelkor::EngineRef<UIPressButton> setButton3;
    zelkor::EngineRef<UIPressButton> setButton4;
    zelkor::EngineRef<UIPressButton> setButton5;
    zelkor::EngineRef<OrvexEngine::GameObject> previewObject;
    Entries* setEntries;
    int32_t selectedIndex;
    Cells* cells;
    zelkor::EngineRef<OrvexEngine::GameObject> model;
    OrvexEngine::Quaternion modelRotation;

    // The load listeners while a set loads, and the set they wait for.
    System::Delegate<void(int32_t)>* readyListener;
    System::Delegate<void(int32_t)>* failedListener;
    int32_t pendingIndex;

private:
    void ShowSetMode();
    void ShowTextMode();
    void OnPendingSetReady(int32_t index);
    void OnPendingSetFailed(int32_t index);
    void AttachListeners(int32_t index);
    void DetachListeners();
};

} // namespace Quenmoor
