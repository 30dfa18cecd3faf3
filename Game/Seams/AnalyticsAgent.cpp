/*
 * Turns analytics calls into journal lines and keeps the latest application key in a static field.
 * No call depends on an earlier one, so events are recorded even when no session was started.
 */
#include "Game/Seams/AnalyticsAgent.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::AnalyticsAgent, "", "AnalyticsAgent", "Game")
{
    using Quenmoor::AnalyticsAgent;
    b.Sealed();
    ZELKOR_STATIC_FIELD(sessionKey, Public);
}

namespace Quenmoor
{

using System::String;

String* AnalyticsAgent::sessionKey = nullptr;

SeamJournal& AnalyticsAgentJournal()
{
    static SeamJournal journal;
    return journal;
}

namespace
{
std::string Text(String* s)
{
    // The marker keeps a null name, key or value distinct from an empty one in the journal.
    return s ? s->ToUtf8() : std::string("<null>");
}
} // namespace

void AnalyticsAgent::StartSession(String* applicationKey)
{
    sessionKey = applicationKey;
    AnalyticsAgentJournal().Record("AnalyticsAgent.StartSession");
}

void AnalyticsAgent::SetUserId(String*)
{
    AnalyticsAgentJournal().Record("AnalyticsAgent.SetUserId");
}

void AnalyticsAgent::LogEvent(String* name)
{
    AnalyticsAgentJournal().Record("AnalyticsAgent.LogEvent " + Text(name));
}

void AnalyticsAgent::LogEventWithParameters(String* name,
                                            System::Collections::Generic::Dictionary<String*, String*>* parameters)
{
    std::string line = "AnalyticsAgent.LogEventWithParameters " + Text(name);
    // A null dictionary gives the same line as an empty one. An event "level" with a=1 and a null
    // b ends in "level a=1 b=<null>".
    if (parameters)
        for (const auto& entry : *parameters)
            line += " " + Text(entry.Key) + "=" + Text(entry.Value);
    AnalyticsAgentJournal().Record(line);
}

void AnalyticsAgent::ResetForTests()
{
    sessionKey = nullptr;
    AnalyticsAgentJournal().Clear();
}

} // namespace Quenmoor
