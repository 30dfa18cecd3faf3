#pragma once
// Stand-in for the registry's request list: the requests asked when
// notifications are to be scheduled. The notifications themselves go
// through Dravik::LocalNotifications. Journal: TargetingJournal().
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Quenmoor
{

SeamJournal& TargetingJournal();

class LocalNotifications final : public System::Object
{
    ZELKOR_CLASS(LocalNotifications, System::Object)

    using Request = System::Delegate<bool()>;

    static void AddRequest(Request* request);

    static System::Collections::Generic::List<Request*>* requests;
    // Also the landed service's state.
    static void ResetForTests();
};

} // namespace Quenmoor
