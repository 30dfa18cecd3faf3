/*
 * Backs the pause screen with a plain static flag and one shared journal: LeaveEntry does no work
 * beyond recording its call as text, and ResetForTests clears the flag but leaves the journal's
 * entries in place.
 */
#include "Game/Screens/Pause/PauseModes.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PauseModes, "", "PauseModes", "Game")
{
    using Quenmoor::PauseModes;
    ZELKOR_STATIC_FIELD(useAltPlacement, Public);
}

namespace Quenmoor
{

bool PauseModes::useAltPlacement = false;

SeamJournal& PauseNeedsJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

namespace
{
const char* Flag(bool value)
{
    return value ? "true" : "false";
}
} // namespace

void PauseModes::LeaveEntry(GameUIManager*, bool flag)
{
    PauseNeedsJournal().Record(std::string("PauseModes.LeaveEntry ") + Flag(flag));
}

void PauseModes::ResetForTests()
{
    useAltPlacement = false;
}

} // namespace Quenmoor
