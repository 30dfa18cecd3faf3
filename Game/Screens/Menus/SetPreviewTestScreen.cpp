/*
 * Runs a preview screen in one of two modes, picked on every Enter from the context. In the set
 * mode a pick goes from OnSetChosen to SelectSet, which shows a ready set at once or attaches a
 * listener pair and asks the manager to load it; a finished load also arrives at ShowSet, which
 * replaces the model and lets FillCells copy it into the cells. The two listeners and pendingIndex
 * describe one awaited load and are set and cleared together. The text mode builds one row per
 * text, and Leave removes the rows again.
 */
#include "Game/Screens/Menus/SetPreviewTestScreen.h"

#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Modes/GameModeObject.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/SetPreviewNeeds.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Game/Screens/Widgets/PickerList.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UiKitUtil.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SetPreviewEntry, "", "SetPreviewEntry", "Game")
{
    using Quenmoor::SetPreviewEntry;
    b.Sealed();
    // The screen's prefab lists the sets it offers.
    b.Serializable();
    ZELKOR_FIELD(key, Public);
    ZELKOR_FIELD(entryName, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SetPreviewTestScreen, "", "SetPreviewTestScreen", "Game")
{
    using Quenmoor::SetPreviewTestScreen;
    ZELKOR_FIELD(returnButton, Public);
    ZELKOR_FIELD(textModeRoot, Public);
    ZELKOR_FIELD(textScroller, Public);
    ZELKOR_FIELD(textRowTable, Public);
    ZELKOR_FIELD(textRowPrefab, Public);
    ZELKOR_FIELD(setModeRoot, Public);
    ZELKOR_FIELD(setPicker, Public);
    ZELKOR_FIELD(setButton1, Public);
    ZELKOR_FIELD(setButton2, Public);
    ZELKOR_FIELD(setButton3, Public);
    ZELKOR_FIELD(setButton4, Public);
    ZELKOR_FIELD(setButton5, Public);
    ZELKOR_FIELD(previewObject, Public);
    ZELKOR_FIELD(setEntries, Public);
    ZELKOR_FIELD(selectedIndex, Public);
    ZELKOR_FIELD(cells, Public);
    // The fields marked NotSerialized hold runtime state that showing a set builds anew, so they
    // do not belong in the prefab's data.
    ZELKOR_FIELD(model, Public).NotSerialized();
    ZELKOR_FIELD(modelRotation, Public).NotSerialized();
    ZELKOR_FIELD(readyListener, Private).NotSerialized();
    ZELKOR_FIELD(failedListener, Private).NotSerialized();
    ZELKOR_FIELD(pendingIndex, Private).NotSerialized();
    ZELKOR_METHOD(ReturnToGame);
    ZELKOR_METHOD(OnReturn);
    ZELKOR_METHOD(OnSetChosen);
    ZELKOR_METHOD(SelectSet);
    ZELKOR_METHOD(ShowSet);
    ZELKOR_METHOD(OnSetLoadFailed);
    ZELKOR_METHOD(FillCells);
    ZELKOR_METHOD(ToggleModel);
    ZELKOR_METHOD(CompareEntries);
    ZELKOR_METHOD(AddTextRows);
    ZELKOR_METHOD(AddTextRow);
    ZELKOR_METHOD(OnSetButton1);
    ZELKOR_METHOD(BuildTestRecord);
    ZELKOR_METHOD(OnSetButton2);
    ZELKOR_METHOD(OnSetButton3);
    ZELKOR_METHOD(OnSetButton4);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;
using System::String;
using IndexListener = System::Delegate<void(int32_t)>;

namespace
{
// Asks the engine's own conversion to bool instead of testing the pointer, so the engine decides
// whether the object still counts.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

void SetActive(GameObject* object, bool active)
{
    if (Live(object))
        object->SetActive(active);
}

// The value of pendingIndex while no load is awaited. It must differ from any index a listener can
// report, which is why 0 would not do.
constexpr int32_t kNoPendingSet = -2;
} // namespace

void SetPreviewTestScreen::Ctor()
{
    // An empty list rather than null, because OnSetChosen counts the entries without testing the
    // list first.
    setEntries = Entries::New();
    pendingIndex = kNoPendingSet;
    LeavingPanelScreen::Ctor();
}

void SetPreviewTestScreen::Enter(Dravik::JsonObject* context)
{
    LeavingPanelScreen::Enter(context);
    // The button finds its handler by name, so the string from ReturnMethodName must stay equal to
    // the registered method OnReturn.
    if (returnButton)
        BindButtonMethod(returnButton.Get(), ReturnMethodName(), Values::New(0));
    // Only the presence of the key counts. Its value is not read, so a context with setMode set to
    // false still opens the set mode.
    if (context && context->ContainsKey(SetModeKey()))
        ShowSetMode();
    else
        ShowTextMode();
}

void SetPreviewTestScreen::ShowSetMode()
{
    SetActive(setModeRoot.Get(), true);
    SetActive(textModeRoot.Get(), false);
    // Buttons and callbacks pair up by position, and the loop below runs over both with
    // kCellCount, so each array needs five items. The fifth button toggles the preview object; the
    // first four handlers are empty.
    UIPressButton* buttons[] = {setButton1.Get(), setButton2.Get(), setButton3.Get(), setButton4.Get(),
                                setButton5.Get()};
    Callback* callbacks[] = {Callback::Bind<&SetPreviewTestScreen::OnSetButton1>(this),
                             Callback::Bind<&SetPreviewTestScreen::OnSetButton2>(this),
                             Callback::Bind<&SetPreviewTestScreen::OnSetButton3>(this),
                             Callback::Bind<&SetPreviewTestScreen::OnSetButton4>(this),
                             Callback::Bind<&SetPreviewTestScreen::ToggleModel>(this)};
    for (int32_t i = 0; i < kCellCount; ++i)
        if (Live(buttons[i]))
            BindButtonCallback(buttons[i], callbacks[i], Values::New(0));
    // With nothing to offer, the picker is left unfilled and the popup is the only answer. The
    // buttons are already bound by then.
    if (!setEntries || setEntries->Count() == 0)
    {
        if (GameRegistry::uiManager)
            GameRegistry::uiManager->ShowMessagePopup(NoSetsTitle(), NoSetsMessage(), NoSetsButton(), nullptr, true);
        return;
    }
    // Sorting must come before the labels are built: the picker reports a row position, and
    // OnSetChosen uses it as an index into this same list.
    setEntries->Sort(&CompareEntries);
    auto* labels = PickerList::Texts::New(setEntries->Count());
    for (int32_t i = 0; i < setEntries->Count(); ++i)
    {
        // A null entry still gets a label, an empty one, so that later rows keep their positions.
        // An entry with key 7 and name Docks reads "7: Docks".
        SetPreviewEntry* entry = (*setEntries)[i];
        (*labels)[i] = entry ? String::Format(LabelFormat(), entry->key, entry->entryName) : String::Empty();
    }
    if (setPicker)
        setPicker->Fill(labels, selectedIndex, EventDelegate::Callback::Bind<&SetPreviewTestScreen::OnSetChosen>(this));
}

void SetPreviewTestScreen::ShowTextMode()
{
    SetActive(setModeRoot.Get(), false);
    SetActive(textModeRoot.Get(), true);
    // The texts are copied into a list of this screen's own. Without a current mode or without
    // texts it stays empty and no rows appear.
    Texts* texts = Texts::New();
    if (GameModeObject* mode = GameModeObject::Current())
        if (Texts* source = mode->GetModeTexts())
            texts->AddRange(source);
    AddTextRows(texts);
    // Done last, so that the scroller resets with the new rows in place and their layout already
    // requested.
    if (textScroller)
        textScroller->ResetPosition();
}

void SetPreviewTestScreen::Leave(bool hide)
{
    LeavingPanelScreen::Leave(hide);
    if (!textRowTable)
        return;
    Transform* table = textRowTable->get_transform();
    // Walks from the last child to the first, so a child that leaves the table as it is destroyed
    // does not shift those still to be visited.
    for (int32_t i = table->get_childCount() - 1; i >= 0; --i)
        UITools::Destroy(table->GetChild(i)->get_gameObject());
}

void SetPreviewTestScreen::ReturnToGame()
{
    if (GameRegistry::uiManager)
        GameRegistry::uiManager->CloseTopScreen(nullptr);
}

void SetPreviewTestScreen::OnSetChosen()
{
    if (!setPicker)
        return;
    // The choice is stored before it is checked, so selectedIndex can be out of range;
    // BuildTestRecord makes its own range test for that reason.
    selectedIndex = setPicker->GetSelectedIndex();
    if (selectedIndex < 0 || selectedIndex >= setEntries->Count() || !(*setEntries)[selectedIndex])
        return;
    // The row position and the set index are different numbers. With sorted keys 4 and 9, choosing
    // row 1 selects set 9.
    SelectSet((*setEntries)[selectedIndex]->key);
}

void SetPreviewTestScreen::SelectSet(int32_t index)
{
    // A set chosen while another still loads: the first one's answer must
    // not show it any more.
    DetachListeners();
    PrefabSetManager* manager = PrefabSetManager::Instance();
    SetEntry* entry = manager ? manager->GetEntryAt(index) : nullptr;
    // A live entry that is not hidden needs no load and is shown directly. Anything else goes
    // through the manager's selection below.
    if (Live(entry) && !entry->hidden)
    {
        ShowSet(index);
        return;
    }
    if (!manager)
        return;
    // The listeners go on before the request, so an answer given while SelectIndex still runs is
    // not missed.
    AttachListeners(index);
    manager->SelectIndex(index, true, false);
}

void SetPreviewTestScreen::ShowSet(int32_t index)
{
    PrefabSetManager* manager = PrefabSetManager::Instance();
    SetEntry* entry = manager ? manager->GetEntryAt(index) : nullptr;
    if (!Live(entry))
        return;
    GameObject* prefab = entry->model ? entry->model->get_gameObject() : nullptr;
    // An entry without a live prefab leaves the previous model and cells standing, yet the wait
    // still ends below.
    if (Live(prefab))
    {
        if (model)
            UITools::Destroy(model.Get());
        // Taken from the prefab and kept in a field, because FillCells gives this rotation to
        // every copy it makes.
        modelRotation = prefab->get_transform()->get_rotation();
        model = UITools::AddChild(get_gameObject(), prefab);
        if (model)
        {
            UITools::SetLayerRecursively(model.Get(), kMenuLayer);
            // FillCells copies the instance held in model, not the prefab, and does nothing while
            // model is empty, so it has to run after the assignment.
            FillCells(entry);
        }
    }
    // Ends the wait when the call came from a finished load. On the direct path SelectSet has
    // already detached, and the second call changes nothing.
    DetachListeners();
}

void SetPreviewTestScreen::OnSetLoadFailed(int32_t index)
{
    Dravik::DravikLog::LogError(LogTag(), ZSTR("The set {0} could not be loaded"), index);
    DetachListeners();
}

void SetPreviewTestScreen::OnPendingSetReady(int32_t index)
{
    // Notices for other sets are ignored and the listeners stay on. While set 6 is awaited, a
    // notice for set 3 does nothing.
    if (index == pendingIndex)
        ShowSet(index);
}

void SetPreviewTestScreen::OnPendingSetFailed(int32_t index)
{
    if (index == pendingIndex)
        OnSetLoadFailed(index);
}

void SetPreviewTestScreen::AttachListeners(int32_t index)
{
    PrefabSetManager* manager = PrefabSetManager::Instance();
    if (!manager)
        return;
    pendingIndex = index;
    // Both delegates are kept in fields because DetachListeners hands these same objects back to
    // the manager for removal.
    readyListener = IndexListener::Bind<&SetPreviewTestScreen::OnPendingSetReady>(this);
    failedListener = IndexListener::Bind<&SetPreviewTestScreen::OnPendingSetFailed>(this);
    manager->AddChangedListener(readyListener, failedListener, nullptr);
}

void SetPreviewTestScreen::DetachListeners()
{
    // A null readyListener means nothing is attached, so this method may be called at any time.
    // The fields are cleared even when the manager is gone.
    if (PrefabSetManager* manager = PrefabSetManager::Instance(); manager && readyListener)
        manager->RemoveChangedListener(readyListener, failedListener, nullptr);
    readyListener = nullptr;
    failedListener = nullptr;
    pendingIndex = kNoPendingSet;
}

void SetPreviewTestScreen::FillCells(SetEntry* entry)
{
    // The cell array must hold exactly five transforms, since the loop indexes it and
    // kCellMaterialField together.
    if (!cells || cells->Length() != kCellCount || !model)
        return;
    SetPreviewNeeds::Materials* materials = SetPreviewNeeds::GetEntryMaterials(entry);
    for (int32_t i = 0; i < kCellCount; ++i)
    {
        Transform* cell = (*cells)[i];
        if (!Live(cell))
            continue;
        // Takes child 0 until none is left. Each child is unparented before it is destroyed,
        // because a destroy that takes effect later would leave the count unchanged and the loop
        // would not end.
        while (cell->get_childCount() > 0)
        {
            GameObject* child = cell->GetChild(0)->get_gameObject();
            child->get_transform()->SetParent(nullptr);
            UITools::Destroy(child);
        }
        GameObject* copy = UITools::AddChild(cell->get_gameObject(), model.Get());
        if (!Live(copy))
            continue;
        copy->get_transform()->set_rotation(modelRotation);
        ModelViewUtil::FitToSize(kFitSize, copy, true);
        // The material is looked up through the field table, so cell 1 takes field 2 and cell 2
        // takes field 1. A missing array, or a field past its end, gives null: with two materials,
        // cells 0 and 2 get one and cells 1, 3 and 4 get none.
        const int32_t field = kCellMaterialField[i];
        OrvexEngine::Material* material = materials && field < materials->Length() ? (*materials)[field] : nullptr;
        // Only the last material is refreshed on its renderers.
        ModelViewUtil::ApplyMaterials(copy, material, i == kCellCount - 1, nullptr, nullptr,
                                      ModelViewUtil::Values::New(4));
        // The turn is put on the cell, the parent of the copy, so the tween does not overwrite the
        // copy's own rotation. Running from 0 to 360 degrees ends where it began, which keeps the
        // loop free of a jump.
        if (auto* tween = UiKitUtil::BeginTween<TweenRotation>(cell->get_gameObject(), kTurnSeconds))
        {
            tween->from = Vector3(0, 0, 0);
            tween->to = Vector3(0, 360, 0);
            tween->loopStyle = TweenLoopStyle::Loop;
        }
    }
}

void SetPreviewTestScreen::ToggleModel()
{
    if (previewObject)
        previewObject->SetActive(!previewObject->get_activeSelf());
}

int32_t SetPreviewTestScreen::CompareEntries(SetPreviewEntry* a, SetPreviewEntry* b)
{
    // Keys are widened to 64 bits so that a null entry sorts below every possible 32-bit key, and
    // two nulls compare equal. Comparing instead of subtracting also avoids overflow: null, -5, 3
    // is the resulting order.
    const int64_t left = a ? a->key : INT64_MIN;
    const int64_t right = b ? b->key : INT64_MIN;
    return left < right ? -1 : (left > right ? 1 : 0);
}

void SetPreviewTestScreen::AddTextRows(Texts* texts)
{
    for (int32_t i = 0; texts && i < texts->Count(); ++i)
        AddTextRow((*texts)[i]);
    // One layout request after all the rows, rather than one for each. It is made for an empty or
    // null list too.
    if (textRowTable)
        textRowTable->set_layoutNow(true);
}

void SetPreviewTestScreen::AddTextRow(String* text)
{
    if (!textRowTable || !Live(textRowPrefab.Get()))
        return;
    GameObject* row = UITools::AddChild(textRowTable->get_gameObject(), textRowPrefab.Get());
    // A row without a label component stays in the table; only its text is left out.
    if (UILabel* label = Live(row) ? row->GetComponent<UILabel>() : nullptr)
        label->set_text(text);
}

EventDefinition* SetPreviewTestScreen::BuildTestRecord()
{
    auto* record = zelkor::New<EventDefinition>(kTestRecordId);
    // The JSON is read first and the fixed values are written over it, so the assignments below
    // win wherever both name a field.
    Dravik::Json::DeserializeInto(record, TestRecordJson());
    // The text names no id: reading it would have left 0.
    record->id = kTestRecordId;
    record->entryName = TestRecordEntry();
    record->displayName = TestRecordName();
    record->caption = TestRecordCaption();
    // The goal and the bundle list are used without a test, so both must exist once the record is
    // constructed and read.
    record->goal->kind = static_cast<ChallengeKind>(kTestGoalKind);
    // Without an entry at the index (none offered yet) the goal targets no set.
    const bool chosen = setEntries && selectedIndex >= 0 && selectedIndex < setEntries->get_Count() &&
                        (*setEntries)[selectedIndex] != nullptr;
    record->goal->target = chosen ? (*setEntries)[selectedIndex]->key : -1;
    // Emptied first, so the record ends with exactly kTestRewardCount bundles whatever it held
    // before.
    record->rewardBundles->Clear();
    for (int32_t i = 0; i < kTestRewardCount; ++i)
    {
        auto* bundle = zelkor::New<RewardBundle>();
        bundle->rewards->Add(zelkor::New<RewardDefinition>(RewardKind::PackPart, kTestRewardStep * (i + 1)));
        record->rewardBundles->Add(bundle);
    }
    return record;
}

} // namespace Quenmoor
