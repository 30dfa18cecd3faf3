/*
 * Adds a line to a shared journal when a region is played.
 */
#include "Game/Data/Events/ActiveEventNotice.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ActiveEventNotice, "", "ActiveEventNotice", "Game") {}

namespace Quenmoor
{

SeamJournal& ActiveEventNoticeJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void ActiveEventNotice::NotifyRegionPlayed(System::String* regionKey)
{
    // The text is built only while recording; a null key leaves nothing after the trailing space.
    if (SeamJournal::IsRecording())
        ActiveEventNoticeJournal().Record("ActiveEventService.NotifyRegionPlayed " +
                                          (regionKey ? regionKey->ToUtf8() : std::string()));
}

} // namespace Quenmoor
