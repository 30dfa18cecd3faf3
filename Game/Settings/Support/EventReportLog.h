#pragma once
// EventReportLog: the game's exception reporter. Besides the reporter's own
// file, a report marked to be kept is written to the game's report folder,
// which keeps the five newest (the support mail attaches them); each report
// is sent to analytics with its message and its first eleven stack lines.
#include "Game/Services/Reports/ExceptionReporter.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

class EventReportLog final : public Dravik::ExceptionReporter
{
    ZELKOR_CLASS(EventReportLog, Dravik::ExceptionReporter)

    using StringList = System::Collections::Generic::List<System::String*>;
    using Parameters = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    static constexpr int32_t kMaxKeptReports = 5;
    static constexpr int32_t kMaxForwardedLines = 11;
    static constexpr int32_t kMaxParameterLength = 255;

    static EventReportLog* GetInstance();
    static System::String* ReportFolder();
    // Full paths of the files in the report folder; empty without it.
    static StringList* ListReportFiles();
    // Null and texts of up to 255 characters as they are, longer ones cut.
    static System::String* Truncate(System::String* text);

    void StoreReport(Dravik::ExceptionReport* report) override;
    // The reporter's send: ForwardReport.
    void SendReport(Dravik::ExceptionReport* report) override;
    // The analytics event of the report; false for null.
    bool ForwardReport(Dravik::ExceptionReport* report);
    // The event's parameters: the first eleven stack lines under "line" and
    // their index, and the message, each through Truncate.
    static Parameters* BuildParameters(Dravik::ExceptionReport* report);
    // The data version, the support value and the local user id; empty
    // without a data manager.
    Dravik::JsonObject* CreateExtraData() override;

    static System::String* FolderName() { return ZSTR("EventReports"); }
    static System::String* FilePrefix() { return ZSTR("event-"); }
    static System::String* LinePrefix() { return ZSTR("line"); }
    static System::String* MessageParameter() { return ZSTR("message"); }
    static System::String* TerminatingEvent() { return ZSTR("ScriptCrash"); }
    static System::String* HandledEvent() { return ZSTR("ScriptError"); }
    static System::String* VersionParameter() { return ZSTR("dataVersion"); }
    static System::String* SupportParameter() { return ZSTR("supportValue"); }
    static System::String* UserParameter() { return ZSTR("userId"); }

    static void ResetForTests() { instance = nullptr; }
    static EventReportLog* instance;

private:
    // Deletes the oldest files until keep remain.
    static void PruneOldest(int32_t keep);
};

} // namespace Quenmoor
