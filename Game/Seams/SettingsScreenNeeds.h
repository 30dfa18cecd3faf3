#pragma once
// Stands in for what the settings screen's tutorial switch asks of the game
// controller the tree does not have yet: the save's tutorial flag with its
// set (turning it off also updates the active track pieces) and the reset
// of the run behind the menus. Journaled (SettingsScreenJournal()).
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace Quenmoor
{

SeamJournal& SettingsScreenJournal();

class TutorialController final : public System::Object
{
    ZELKOR_CLASS(TutorialController, System::Object)

    // The save's tutorial flag (true without a save).
    static bool IsTutorialEnabled();
    static void SetTutorialEnabled(bool enabled);
    static void ResetRun();
};

} // namespace Quenmoor
