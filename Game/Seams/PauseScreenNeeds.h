#pragma once
// Stand-ins for what the pause screen and its panels use that no issue has
// built: the game mode object's special-mode query and the game data's
// leaving of the mode's entry, the data manager's alternative-placement
// flag, and the three list screens the hosting panels carry (each a build,
// a refresh and a visibility or update operation). Tests set the values;
// the calls are journaled (PauseNeedsJournal()): "PauseModes.LeaveEntry",
// "HostedListScreen.Build true", "HostedListScreen.Refresh",
// "HostedListScreen.SetListVisible false", "HostedListScreen.UpdateList false".
#include "Game/Screens/Pause/AttachableScreenBase.h"
#include "Game/Seams/SeamJournal.h"

namespace Quenmoor
{

class GameUIManager;

SeamJournal& PauseNeedsJournal();

class PauseModes final : public System::Object
{
    ZELKOR_CLASS(PauseModes, System::Object)

    // Whether the run is one of a special mode (an event's run).
    static bool IsSpecialMode() { return specialMode; }
    // The game data leaves the mode's current entry.
    static void LeaveEntry(GameUIManager* manager, bool flag);
    // The data manager's choice of the alternative ad placement.
    static bool UseAltPlacement() { return useAltPlacement; }

    static bool specialMode;
    static bool useAltPlacement;
    static void ResetForTests();
};

class HostedListScreen : public AttachableScreenBase
{
    ZELKOR_CLASS(HostedListScreen, AttachableScreenBase)

    virtual void Build(bool flag);
    virtual void RefreshList();
    virtual void SetListVisible(bool visible);
    virtual void UpdateList(bool flag);

    int32_t builds;
};

} // namespace Quenmoor
