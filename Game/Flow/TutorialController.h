#pragma once
// Stands in for the reset of the run behind the menus that the settings
// screen's tutorial switch asks of the game controller: the controller keeps
// no state stored for returning yet. Journaled (SettingsScreenJournal()).
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace Quenmoor
{

SeamJournal& SettingsScreenJournal();

class TutorialController final : public System::Object
{
    ZELKOR_CLASS(TutorialController, System::Object)

    static void ResetRun();
};

} // namespace Quenmoor
