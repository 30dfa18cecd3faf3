/*
 * Collects the notification requests in one static list and records each addition in the journal
 * that TargetingJournal hands out.
 */
#include "Game/Settings/Session/LocalNotifications.h"

#include "Game/Services/Notifications/LocalNotifications.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::LocalNotifications, "", "LocalNotifications", "Game")
{
    using Quenmoor::LocalNotifications;
    b.Sealed();
    ZELKOR_STATIC_FIELD(requests, Public);
}

namespace Quenmoor
{

SeamJournal& TargetingJournal()
{
    // Made on the first call, so code running during static initialisation may use it too.
    static SeamJournal s_Journal;
    return s_Journal;
}

System::Collections::Generic::List<LocalNotifications::Request*>* LocalNotifications::requests = nullptr;

void LocalNotifications::ResetForTests()
{
    requests = nullptr;
    Dravik::LocalNotifications::ResetForTests();
}

void LocalNotifications::AddRequest(Request* request)
{
    TargetingJournal().Record("LocalNotifications.AddRequest");
    // The list is null until the first request and again after a reset, so readers of the field
    // must expect null.
    if (!requests)
        requests = System::Collections::Generic::List<Request*>::New();
    requests->Add(request);
}

} // namespace Quenmoor
