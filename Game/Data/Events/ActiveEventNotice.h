#pragma once
// Stands in for the active-event service's region-played notice, which the
// region card sends when a region is chosen. Journaled
// (ActiveEventNoticeJournal()).
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

SeamJournal& ActiveEventNoticeJournal();

class ActiveEventNotice final : public System::Object
{
    ZELKOR_CLASS(ActiveEventNotice, System::Object)

    static void NotifyRegionPlayed(System::String* regionKey);
};

} // namespace Quenmoor
