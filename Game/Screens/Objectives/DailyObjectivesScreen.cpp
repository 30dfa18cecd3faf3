/*
 * Draws the daily objectives and turns a press of the collect button into a claim followed by a
 * payment. Build wires the buttons and enables the page; after that Show and Collect both end in
 * Refresh, which asks the schedule again instead of keeping a claimable slot between calls.
 */
#include "Game/Screens/Objectives/DailyObjectivesScreen.h"

#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Objectives/DailyObjectivePanel.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::DailyObjectivesScreen, "", "DailyObjectivesScreen", "Game")
{
    using Quenmoor::DailyObjectivesScreen;
    ZELKOR_FIELD(page, Public);
    ZELKOR_FIELD(collectButton, Public);
    ZELKOR_METHOD(Collect);
    ZELKOR_METHOD(Refresh);
}

namespace Quenmoor
{

void DailyObjectivesScreen::Ctor()
{
    // The base sets its own defaults: this screen's come after.
    MenuScreenBase::Ctor();
    headerPrefabPath = HeaderPrefabPath();
    screenTitle = ScreenTitle();
}

void DailyObjectivesScreen::Build()
{
    // Set ahead of the base Build so that the value is in place when that runs.
    offerModeChoice = false;
    MenuScreenBase::Build();
    SetupButton(headerButton1.Get(), BackLabel(), LeaveMethodName(), kContentText);
    // The binding goes by the text "Collect", which has to keep matching the name of the method
    // registered above.
    if (collectButton)
        BindButtonMethod(collectButton.Get(), CollectMethodName(), nullptr);
    if (page)
        page->OnPageEnabled();
}

void DailyObjectivesScreen::Show()
{
    MenuScreenBase::Show();
    Refresh();
}

void DailyObjectivesScreen::Refresh()
{
    if (page)
        page->Refresh();
    if (collectButton)
        collectButton->get_gameObject()->SetActive(FindClaimable() != nullptr);
}

ChallengeSlot* DailyObjectivesScreen::FindClaimable()
{
    auto* slots = zelkor::New<ChallengeSchedule::SlotList>();
    ChallengeSchedule::CollectActiveByType(slots, ChallengeSlotType::Daily);
    for (ChallengeSlot* slot : *slots)
        if (slot && ChallengeSchedule::CanClaim(slot, false))
            return slot;
    return nullptr;
}

bool DailyObjectivesScreen::PayReward(ChallengeSlot* slot)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !slot || slot->rewardAmount < 1)
        return false;
    // -1 stands for no currency. A Type1 slot with an amount of 5 gives kind 1 and adds 5 of it; a
    // type matching neither test leaves -1 and pays nothing.
    int32_t kind = -1;
    if (slot->rewardType == ChallengeRewardType::Type0)
        kind = 0;
    else if (slot->rewardType == ChallengeRewardType::Type1)
        kind = 1;
    if (kind < 0)
        return false;
    profile->AddCurrency(kind, slot->rewardAmount, RewardSource(), true);
    return true;
}

void DailyObjectivesScreen::Collect()
{
    // Claiming needs the profile (the streak lives there).
    ChallengeSlot* slot = GameDataManager::GetLocalProfile() ? FindClaimable() : nullptr;
    // Redrawing here also hides a button that was still showing after its slot stopped being
    // claimable.
    if (!slot)
    {
        Refresh();
        return;
    }
    // The claim first: the streak it builds may replace the slot's reward.
    ChallengeSchedule::Claim(slot);
    if (!PayReward(slot))
        Dravik::DravikLog::LogWarning(LogTag(), ZSTR("The daily objective's reward pays no currency"));
    // Marked even when no currency was paid, because the claim itself has gone through by now.
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->MarkDirty();
    UpdateCurrencies();
    Refresh();
}

} // namespace Quenmoor
