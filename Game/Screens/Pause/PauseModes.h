#pragma once
// Stand-ins for what the pause screen uses that no issue has built: the
// game data's leaving of the mode's entry, and the data manager's
// alternative-placement flag. Tests set
// the values; the calls are journaled (PauseNeedsJournal()):
// "PauseModes.LeaveEntry true".
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/Object.h"

namespace Quenmoor
{

class GameUIManager;

SeamJournal& PauseNeedsJournal();

class PauseModes final : public System::Object
{
    ZELKOR_CLASS(PauseModes, System::Object)

    // The game data leaves the mode's current entry.
    static void LeaveEntry(GameUIManager* manager, bool flag);
    // The data manager's choice of the alternative ad placement.
    static bool UseAltPlacement() { return useAltPlacement; }

    static bool useAltPlacement;
    static void ResetForTests();
};

} // namespace Quenmoor
