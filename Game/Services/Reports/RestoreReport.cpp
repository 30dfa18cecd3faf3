/*
 * Passes a restore text and its flag from one static entry point to the installed reporter object,
 * whose base version writes a single info line.
 */
#include "Game/Services/Reports/RestoreReport.h"

#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::RestoreReporter, "Dravik", "RestoreReporter", "Game")
{
    using Dravik::RestoreReporter;
    ZELKOR_METHOD(Receive);
}

ZELKOR_REGISTER_CLASS(Dravik::RestoreReport, "Dravik", "RestoreReport", "Game")
{
    using Dravik::RestoreReport;
    b.Sealed();
    ZELKOR_STATIC_FIELD(reporter, Public);
    ZELKOR_METHOD(Report);
}

namespace Dravik
{

RestoreReporter* RestoreReport::reporter = nullptr;

void RestoreReporter::Receive(System::String* text, int32_t flag)
{
    // The format takes its arguments out of order: text "done" with flag 1 logs "Restore report
    // (1): done".
    DravikLog::LogInfo(ZSTR("RestoreReport"), ZSTR("Restore report ({1}): {0}"), text, flag);
}

void RestoreReport::Report(System::String* text, int32_t flag)
{
    if (reporter)
        reporter->Receive(text, flag);
}

} // namespace Dravik
