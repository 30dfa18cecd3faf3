// What the menu screens ask of the game controller outside a run: the
// tutorial switch, the gem balance and its spending, rewards kept for the
// runner, and the return to the state the menus were opened from.
#include "Game/Flow/QMGameRunner.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/SessionController.h"

namespace Quenmoor
{

namespace
{

constexpr int32_t kGems = 1;

} // namespace

bool QMGameRunner::IsTutorialEnabled()
{
    SaveData* save = GameDataManager::GetSaveData();
    return !save || save->pieceHintsEnabled;
}

void QMGameRunner::SetTutorialEnabled(bool enabled)
{
    if (GameDataManager::GetSaveData())
        SessionController::SetOptionFlag(enabled);
}

int32_t QMGameRunner::GetCurrencyKind1Balance()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    return profile ? profile->GetCurrencyKind1() : 0;
}

void QMGameRunner::SpendCurrencyKind1(int32_t amount, System::String* reason)
{
    Dravik::DravikLog::LogInfo(LogTag(), ZSTR("Spending {0} gems on {1}"), amount, reason);
    if (PlayerProfile* profile = GameDataManager::GetLocalProfile())
        profile->SpendCurrency(kGems, amount, reason);
}

void QMGameRunner::SetPendingReward(int32_t slot, int32_t kind, float amount)
{
    QueueRunnerAction(slot, kind, static_cast<int32_t>(amount));
}

void QMGameRunner::RestoreStoredState()
{
    // Entering the state it is in would run its set-up twice.
    if (storedState && storedState != currentState)
        nextState = storedState;
}

void QMGameRunner::ResetRun()
{
    // A region still loading has no level: its build reads the change.
    if (!cameraRig)
        return;
    if (runActive)
        ClearRunChallengeFlags();
    TearDownLevel();
    BuildLevel();
    nextState = storedState ? storedState : readyState;
}

} // namespace Quenmoor
