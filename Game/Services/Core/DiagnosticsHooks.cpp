/*
 * Logs an error under a key and remembers the key, so that later reports of it stay silent; the
 * developer hooks beside it have empty bodies. Both public report methods go through Report and
 * share one list of keys, which is created on first use.
 */
#include "Game/Services/Core/DiagnosticsHooks.h"

#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

ZELKOR_REGISTER_CLASS(Dravik::DiagnosticsHooks, "Dravik", "DiagnosticsHooks", "Game")
{
    ZELKOR_STATIC_FIELD(reportedKeys, Private);
    ZELKOR_METHOD(ReportOnce);
    ZELKOR_METHOD(ReportOnceAlt);
    ZELKOR_METHOD(AfterDeveloperCapture);
    ZELKOR_METHOD(LeaveBreadcrumb);
    ZELKOR_METHOD(SetDeveloperTag);
    ZELKOR_METHOD(IsDeveloperFeatureOn);
}

namespace Dravik
{

System::Collections::Generic::List<System::String*>* DiagnosticsHooks::reportedKeys;

// A key recorded by either public method silences both. With checkOnly the key is looked up but
// not added, so the line repeats until a call without checkOnly records it.
void DiagnosticsHooks::Report(System::String* message, System::String* key, bool checkOnly)
{
    if (!reportedKeys)
        reportedKeys = System::Collections::Generic::List<System::String*>::New();
    if (reportedKeys->Contains(key))
        return;
    DravikLog::LogError(ZSTR("DiagnosticsHooks"), message, key);
    if (!checkOnly)
        reportedKeys->Add(key);
}

void DiagnosticsHooks::ReportOnce(System::String* key, bool checkOnly)
{
    Report(ZSTR("Reported once: {0}"), key, checkOnly);
}

void DiagnosticsHooks::ReportOnceAlt(System::String* key, bool checkOnly)
{
    Report(ZSTR("Reported once (second form): {0}"), key, checkOnly);
}

void DiagnosticsHooks::AfterDeveloperCapture(System::Action<>*) {}

void DiagnosticsHooks::LeaveBreadcrumb(System::String*) {}

void DiagnosticsHooks::SetDeveloperTag(System::String*) {}

bool DiagnosticsHooks::IsDeveloperFeatureOn(System::String*)
{
    return false;
}

// Forgets the recorded keys; the next Report makes a new list.
void DiagnosticsHooks::ResetForTests()
{
    reportedKeys = nullptr;
}

} // namespace Dravik
