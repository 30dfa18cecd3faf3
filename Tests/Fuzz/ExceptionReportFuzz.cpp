// Report files come back from disk at the next start: a text either reads
// as a report or raises one of the runtime's failures (which the loader
// logs and skips), a report that read writes a text that reads back to the
// same report, and no stack trace makes the line parser raise or grow.
#include "Game/Services/Reports/ExceptionReporter.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <string>

using Dravik::ExceptionReport;
using Dravik::ExceptionReporter;
using System::String;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterAllInternalCalls();
    if (zelkor_domain_get() == nullptr)
        zelkor_init("ExceptionReportFuzz");
    DravikPlugins::SetSystemLogEcho(false);
    DravikPlugins::SetSystemLogCapture(true);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    auto add = [corpus](String* text)
    {
        const std::string utf8 = text->ToUtf8();
        OrvexFuzzAddSeed(corpus, utf8.data(), utf8.size());
    };
    auto* report = zelkor::New<ExceptionReport>();
    report->reportId = ZSTR("exception-20260304-050607-089.json");
    report->text = ZSTR("System.InvalidOperationException: the track ran out");
    report->message = ZSTR("the track ran out");
    report->isTerminating = true;
    ExceptionReporter::ParseStackTrace(
        ZSTR("at Game.Runner.Jump (System.Single h) [0x00012] in /src/Runner.cs:42\nGame.Track:Spawn()"),
        report->stackLines);
    report->extraData->Set(ZSTR("level"), zelkor::Box(int64_t{3}));
    add(Dravik::Json::SerializeObject(report));
    add(Dravik::Json::SerializeObject(zelkor::New<ExceptionReport>()));
    add(ZSTR("{\"message\":\"only\"}"));
    add(ZSTR("at A.B () [0x0] in <filename unknown>:10\n\nat C.D () [0x1] in /x/y.cs:7"));
}

namespace
{

// What the loader catches: any script exception. Anything else escaping is a fault.
template <class F> bool RaisesOnlyScriptFailures(F&& call)
{
    try
    {
        call();
        return true;
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return false;
    }
    catch (...)
    {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));

    ExceptionReport* report = nullptr;
    if (RaisesOnlyScriptFailures([&] { report = zelkor::New<ExceptionReport>(text); }))
    {
        String* written = Dravik::Json::SerializeObject(report);
        ExceptionReport* again = nullptr;
        if (!RaisesOnlyScriptFailures([&] { again = zelkor::New<ExceptionReport>(written); }))
            std::abort();
        if (!String::Equals(Dravik::Json::SerializeObject(again), written))
            std::abort();
    }

    System::Collections::Generic::List<String*>* lines = nullptr;
    try
    {
        ExceptionReporter::ParseStackTrace(text, lines);
    }
    catch (...)
    {
        std::abort();
    }
    // One entry per line; a shortened line is three parts of its source and
    // two separators, so nothing grows without bound.
    int32_t lineFeeds = 0;
    for (int32_t i = 0; i < text->get_Length(); ++i)
        lineFeeds += text->get_Chars(i) == u'\n' ? 1 : 0;
    if (lines->get_Count() != lineFeeds + 1)
        std::abort();
    for (int32_t i = 0; i < lines->get_Count(); ++i)
        if (lines->get_Item(i)->get_Length() > 3 * text->get_Length() + 2)
            std::abort();
    (void)DravikPlugins::TakeSystemLogEntries();
    return 0;
}
