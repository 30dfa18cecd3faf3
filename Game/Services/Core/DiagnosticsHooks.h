#pragma once
// DiagnosticsHooks: the developer hooks' component. Here the hooks do
// nothing (a developer build would attach its tools to them); it only
// reports an error at most once per key.
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace System::Collections::Generic
{
template <class T> class List;
}

namespace Dravik
{

class DiagnosticsHooks : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DiagnosticsHooks, OrvexEngine::ZelkorBehaviour)

    // Logs the key's line unless it was reported; checkOnly logs without
    // recording the key, so it logs every time.
    static void ReportOnce(System::String* key, bool checkOnly);
    static void ReportOnceAlt(System::String* key, bool checkOnly);

    // The developer hooks: no effect here. The callback is never called.
    static void AfterDeveloperCapture(System::Action<>* callback);
    static void LeaveBreadcrumb(System::String* text);
    static void SetDeveloperTag(System::String* tag);
    static bool IsDeveloperFeatureOn(System::String* feature);

    static void ResetForTests();

    static System::Collections::Generic::List<System::String*>* reportedKeys;

private:
    static void Report(System::String* message, System::String* key, bool checkOnly);
};

} // namespace Dravik
