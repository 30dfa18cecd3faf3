/*
 * Answers the settings screen's tutorial questions from the save and notes each change in a
 * journal. Without a save the flag reads true and a set stores nothing.
 */
#include "Game/Seams/SettingsScreenNeeds.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TutorialController, "", "TutorialController", "Game") {}

namespace Quenmoor
{

SeamJournal& SettingsScreenJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

bool TutorialController::IsTutorialEnabled()
{
    SaveData* save = GameDataManager::GetSaveData();
    return !save || save->pieceHintsEnabled;
}

void TutorialController::SetTutorialEnabled(bool enabled)
{
    if (SaveData* save = GameDataManager::GetSaveData())
        save->pieceHintsEnabled = enabled;
    SettingsScreenJournal().Record(enabled ? "GameController.SetTutorialEnabled on"
                                           : "GameController.SetTutorialEnabled off");
    // Turning the tutorial off leaves two journal entries in this order, the set and then the
    // piece update; turning it on leaves one.
    if (!enabled)
        SettingsScreenJournal().Record("TrackManager.UpdateActivePieces");
}

void TutorialController::ResetRun()
{
    SettingsScreenJournal().Record("GameController.ResetRun");
}

} // namespace Quenmoor
