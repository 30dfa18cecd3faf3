#pragma once
// Stand-in for the analytics provider's wrapper until the platform's
// analytics plug-in exists: what reaches the provider is journaled in
// AnalyticsAgentJournal() ("AnalyticsAgent.StartSession",
// "AnalyticsAgent.SetUserId", "AnalyticsAgent.LogEvent name",
// "AnalyticsAgent.LogEventWithParameters name key=value ..." in the
// dictionary's order). The key and the user id are never journaled; the
// key of the last session is kept for tests.
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

SeamJournal& AnalyticsAgentJournal();

class AnalyticsAgent final : public System::Object
{
    ZELKOR_CLASS(AnalyticsAgent, System::Object)

    static void StartSession(System::String* applicationKey);
    static void SetUserId(System::String* userId);
    static void LogEvent(System::String* name);
    static void
    LogEventWithParameters(System::String* name,
                           System::Collections::Generic::Dictionary<System::String*, System::String*>* parameters);
    static void ResetForTests();

    static System::String* sessionKey;
};

} // namespace Quenmoor
