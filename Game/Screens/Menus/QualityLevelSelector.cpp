/*
 * Builds a row of quality items and turns a press into a stored setting. A press goes from the
 * item's OnClicked through IndexOf to ShowLevel, which lights the row and, when the level is not
 * savedLevel, opens a question that ends in Revert or Apply. shownLevel is what the row displays
 * and savedLevel what was last read from or stored in the save data. A refresh has to come before
 * either answer, because it is what sets saveData.
 */
#include "Game/Screens/Menus/QualityLevelSelector.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Screens/Manager/BusyIndicator.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Settings/WorldReload.h"
#include "Game/Screens/Store/OptionButtonLook.h"
#include "Game/Settings/Quality/QualityProfile.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::QualityLevelItem, "", "QualityLevelItem", "Game")
{
    using Quenmoor::QualityLevelItem;
    ZELKOR_FIELD(onObject, Public);
    ZELKOR_FIELD(button, Public);
    ZELKOR_FIELD(label, Public);
    ZELKOR_FIELD(owner, Private);
    ZELKOR_FIELD(look, Public);
    ZELKOR_METHOD(Setup);
    ZELKOR_METHOD(OnClicked);
    ZELKOR_METHOD(SetLabel);
    ZELKOR_METHOD(SetOn);
    ZELKOR_METHOD(ShowChosen);
}

ZELKOR_REGISTER_CLASS(Quenmoor::QualityLevelSelector, "", "QualityLevelSelector", "Game")
{
    using Quenmoor::QualityLevelSelector;
    ZELKOR_FIELD(savedLevel, Private);
    ZELKOR_FIELD(shownLevel, Private);
    ZELKOR_FIELD(saveData, Private);
    ZELKOR_FIELD(itemPrefab, Public);
    ZELKOR_FIELD(itemParent, Public);
    ZELKOR_FIELD(items, Private);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(ShowLevel);
    ZELKOR_METHOD(ConfirmChange);
    ZELKOR_METHOD(IndexOf);
    ZELKOR_METHOD(Revert);
    ZELKOR_METHOD(Apply);
    ZELKOR_METHOD(OnRegionLoaded);
}

namespace Quenmoor
{

using System::String;

void QualityLevelItem::Ctor()
{
    ZelkorBehaviour::Ctor();
}

void QualityLevelItem::Setup(QualityLevelSelector* newOwner)
{
    owner = newOwner;
    // RefreshRow calls Setup only on an item it has just created, so the click callback is added
    // once per item.
    EventDelegate::Add(zelkor::NotNull(button.Get())->onClick,
                       EventDelegate::Callback::Bind<&QualityLevelItem::OnClicked>(this));
}

void QualityLevelItem::OnClicked()
{
    // Setup must have run first, as it is what sets the owner.
    QualityLevelSelector* selector = zelkor::NotNull(owner.Get());
    selector->ShowLevel(selector->IndexOf(this));
}

void QualityLevelItem::SetLabel(bool active, String* text)
{
    UILabel* shown = zelkor::NotNull(label.Get());
    shown->set_text(text);
    UITools::SetActive(shown->get_gameObject(), active);
}

void QualityLevelItem::SetOn(bool on)
{
    UITools::SetActive(onObject.Get(), on);
}

void QualityLevelItem::ShowChosen(bool chosen)
{
    if (!look)
        return;
    if (chosen)
        look->ShowSelected();
    else
        look->ShowSelectable();
}

// Brings a stored value into the selector's range: -5 gives -1, 2 stays 2 and 7 gives 3.
int32_t QualityLevelSelector::ClampSavedLevel(int32_t level)
{
    // Any negative value means none chosen yet.
    if (level < 0)
        return -1;
    return level > kHighestLevel ? kHighestLevel : level;
}

void QualityLevelSelector::Ctor()
{
    ZelkorBehaviour::Ctor();
    savedLevel = -1;
    shownLevel = -1;
    saveData = nullptr;
    // The slots start out null and RefreshRow fills them. The length is fixed here, one slot per
    // preset.
    items = System::Array<QualityLevelItem*>::New(QualityPresets::PresetCount());
}

void QualityLevelSelector::Refresh()
{
    RefreshRow(true);
}

void QualityLevelSelector::RefreshRow(bool ask)
{
    saveData = zelkor::NotNull(GameDataManager::GetSaveData());
    const int32_t deviceDefault = zelkor::NotNull(QualityPresets::ClassifyDevice())->level;
    // Only this copy is clamped. The save data keeps its own value until Revert or Apply writes to
    // it.
    savedLevel = ClampSavedLevel(saveData->qualityLevel);
    const int32_t count = items->get_Length();
    for (int32_t i = 0; i < count; ++i)
    {
        // A live item is kept with its callback and label, so repeated refreshes do not add to the
        // row. Only an empty slot or one whose item is gone gets a new item.
        if ((*items)[i] && (*items)[i]->IsAlive())
            continue;
        OrvexEngine::GameObject* object =
            UITools::AddChild(zelkor::NotNull(itemParent.Get())->get_gameObject(), itemPrefab.Get());
        QualityLevelItem* item = zelkor::NotNull(zelkor::NotNull(object)->GetComponent<QualityLevelItem>());
        (*items)[i] = item;
        item->Setup(this);
        // Only the two ends are given a text here. In a row of one item the first test wins, so it
        // reads "Fast".
        if (i == 0)
            item->SetLabel(true, LowestLabel());
        else if (i == count - 1)
            item->SetLabel(true, HighestLabel());
    }
    // With nothing saved and a device default of 2, the row shows 2. ShowLevel then finds that 2
    // is not the saved -1 and asks, while LightUpTo only lights the row.
    const int32_t level = savedLevel < 0 ? deviceDefault : savedLevel;
    if (ask)
        ShowLevel(level);
    else
        LightUpTo(level);
}

void QualityLevelSelector::LightUpTo(int32_t level)
{
    shownLevel = level;
    for (int32_t i = 0; i < items->get_Length(); ++i)
    {
        QualityLevelItem* item = zelkor::NotNull((*items)[i]);
        // For level 2, items 0, 1 and 2 are lit, but only item 2 gets the selected look.
        item->SetOn(i <= level);
        item->ShowChosen(i == level);
    }
}

void QualityLevelSelector::ShowLevel(int32_t level)
{
    // The row is lit before the question opens, and this also sets shownLevel, which Apply reads
    // as the player's choice.
    LightUpTo(level);
    if (level != savedLevel)
        ConfirmChange();
}

void QualityLevelSelector::ConfirmChange()
{
    zelkor::NotNull(GameRegistry::uiManager.Get())
        ->ShowChoicePopup(ConfirmTitle(), ConfirmMessage(), RevertLabel(),
                          GameUIManager::Callback::Bind<&QualityLevelSelector::Revert>(this), ApplyLabel(),
                          GameUIManager::Callback::Bind<&QualityLevelSelector::Apply>(this), true);
}

int32_t QualityLevelSelector::IndexOf(QualityLevelItem* item)
{
    for (int32_t i = 0; i < items->get_Length(); ++i)
        if ((*items)[i] == item)
            return i;
    return -1;
}

void QualityLevelSelector::Revert()
{
    zelkor::NotNull(saveData)->qualityLevel = savedLevel;
    // With no level saved the row shows the device default, which differs
    // from the saved -1: asking again would make the question unanswerable
    // by Cancel.
    RefreshRow(false);
}

void QualityLevelSelector::Apply()
{
    BusyIndicator::Show(BusyTitle(), BusyMessage(), true, false);
    const int32_t previous = savedLevel;
    // Stored before SetQualityLevel is called, since that call is not passed the level.
    zelkor::NotNull(saveData)->qualityLevel = shownLevel;
    if (GameRegistry::sessionController)
        SessionController::SetQualityLevel();
    // Going from 1 to 3 needs no reload, so the indicator is hidden at once. Going from 0 to 2 or
    // from 2 to 0 starts a reload, and the indicator then stays up until OnRegionLoaded.
    if (shownLevel != 0 && previous != 0)
        BusyIndicator::Hide(true);
    else
        WorldReload::Start(RegionManager::LoadedHandler::Bind<&QualityLevelSelector::OnRegionLoaded>(this));
    // Brings savedLevel up to the stored level, so that pressing the same item again does not ask.
    savedLevel = saveData->qualityLevel;
}

void QualityLevelSelector::OnRegionLoaded(bool, int32_t)
{
    BusyIndicator::Hide(true);
    // The handler serves one reload only; left in place, it would also run on later region loads.
    WorldReload::StopListening(RegionManager::LoadedHandler::Bind<&QualityLevelSelector::OnRegionLoaded>(this));
}

} // namespace Quenmoor
