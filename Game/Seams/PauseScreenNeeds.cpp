/*
 * Holds two flags that callers read through inline queries, and turns each list screen call into
 * one journal line instead of drawing a list. The flags are process-wide statics, so a value set
 * in one test lasts until ResetForTests runs. That reset leaves the journal's lines in place.
 */
#include "Game/Seams/PauseScreenNeeds.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PauseModes, "", "PauseModes", "Game")
{
    using Quenmoor::PauseModes;
    ZELKOR_STATIC_FIELD(specialMode, Public);
    ZELKOR_STATIC_FIELD(useAltPlacement, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::HostedListScreen, "", "HostedListScreen", "Game")
{
    using Quenmoor::HostedListScreen;
    ZELKOR_FIELD(builds, Private).NotSerialized();
    ZELKOR_METHOD(Build);
    ZELKOR_METHOD(RefreshList);
    ZELKOR_METHOD(SetListVisible);
    ZELKOR_METHOD(UpdateList);
}

namespace Quenmoor
{

bool PauseModes::specialMode = false;
bool PauseModes::useAltPlacement = false;

SeamJournal& PauseNeedsJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

namespace
{
// Spells the flag as a word so a journal line can be compared as plain text.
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
    specialMode = false;
    useAltPlacement = false;
}

void HostedListScreen::Build(bool flag)
{
    // The count belongs to this one screen, while the journal is shared, so only the count tells
    // which of several screens was built.
    ++builds;
    PauseNeedsJournal().Record(std::string("HostedListScreen.Build ") + Flag(flag));
}

void HostedListScreen::RefreshList()
{
    PauseNeedsJournal().Record("HostedListScreen.Refresh");
}

void HostedListScreen::SetListVisible(bool visible)
{
    PauseNeedsJournal().Record(std::string("HostedListScreen.SetListVisible ") + Flag(visible));
}

void HostedListScreen::UpdateList(bool flag)
{
    PauseNeedsJournal().Record(std::string("HostedListScreen.UpdateList ") + Flag(flag));
}

} // namespace Quenmoor
