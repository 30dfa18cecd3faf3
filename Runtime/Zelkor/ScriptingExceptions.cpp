/*
 * Turns script exceptions into engine log lines and gives other log lines a script stack trace.
 * For an exception, a script method splits it into message and trace, the trace is postprocessed,
 * and both are logged as one line marked so that the log preprocessor leaves it alone. For an
 * unmarked line the preprocessor asks script for the current trace and sends it through the same
 * postprocessing. Missing or throwing script methods lead to an early return or the raw trace.
 */
#include "Runtime/Zelkor/ScriptingExceptions.h"

#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<bool> s_ProjectFolderSet{false};
} // namespace

void ExtractExceptionReport(ScriptingExceptionPtr exception, ScriptExceptionReport& report)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingMethodPtr extract = manager ? manager->extractStringFromExceptionInternal : nullptr;
    // The report keeps its defaults here, so LogScriptException still logs a line, with an empty
    // message apart from any prefix.
    if (extract == nullptr || exception == nullptr)
        return;
    ZelkorString* message = nullptr;
    ZelkorString* stackTrace = nullptr;
    // The exception is a reference and goes in as it is; the two strings are out parameters, so
    // their addresses go in.
    void* arguments[] = {exception, &message, &stackTrace};
    ZelkorObject* thrown = nullptr;
    zelkor_runtime_invoke(extract, nullptr, arguments, &thrown);
    // Only the class name of the second exception is reported. Extracting its text would call the
    // method that has just failed.
    if (thrown)
    {
        const std::string text = "Couldn't extract exception string from exception (another exception of class '" +
                                 std::string(zelkor_class_get_name(zelkor_object_get_class(thrown))) +
                                 "' was thrown while processing the stack trace)";
        LogError(text.c_str());
        return;
    }
    report.message = ScriptingStringToCpp(message);
    report.stackTrace = ScriptingStringToCpp(stackTrace);
    PostprocessStackTrace(report.stackTrace.c_str(), report.processedStackTrace);
    report.errorNumber = 0;
    report.file = "currently not available on zelkor";
    report.line = -1;
}

void PostprocessStackTrace(const char* text, std::string& out)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return;
    // The flag is set before the call, so the step is tried once per process. It also stops
    // recursion: if the call throws, logging that exception comes back into this function and
    // skips the step.
    if (!s_ProjectFolderSet.exchange(true) && manager->setProjectFolder)
    {
        ScriptingInvocation invocation(manager->setProjectFolder);
        invocation.AddString("ZelkorTOBEIMPLEMENTED");
        invocation.Invoke();
    }
    // Without a postprocessing method the trace passes through unchanged; without a manager, or
    // after a throw below, the output keeps what the caller had in it.
    if (manager->postprocessStacktrace == nullptr)
    {
        out = text;
        return;
    }
    ZelkorString* input = ScriptingStringNew(text);
    bool full = true;
    void* arguments[] = {input, &full};
    ZelkorObject* thrown = nullptr;
    ZelkorObject* result = zelkor_runtime_invoke(manager->postprocessStacktrace, nullptr, arguments, &thrown);
    if (thrown)
    {
        PrintConsole("Failed to postprocess stacktrace\n");
        return;
    }
    out = ScriptingStringToCpp(reinterpret_cast<ZelkorString*>(result));
}

void LogScriptException(ScriptingExceptionPtr exception, const Object* context, const char* prefix)
{
    ScriptExceptionReport report;
    ExtractExceptionReport(exception, report);
    // Prefix "Load: ", message "Bad" and trace "A()" give "Load: Bad", a line break and "A()"; an
    // empty trace adds no line break.
    std::string message = prefix && *prefix ? std::string(prefix) + report.message : report.message;
    // The stack trace is the report's own: the log must not extract another.
    LogMessage((message + (report.processedStackTrace.empty() ? "" : "\n" + report.processedStackTrace)).c_str(), 0, "",
               0, kLogModeScriptException | kLogModeScriptError | kLogModeLog | kLogModeDontExtractStackTrace, context);
}

void ScriptingLogPreprocessor(const char*, std::string& processedStackTrace, std::string& stackTrace, int,
                              std::string& file, int& line, int mode, const Object*)
{
    // Script is invoked below, so only the main thread, attached to the runtime, may go on; other
    // lines keep the traces they came with.
    if ((mode & kLogModeDontExtractStackTrace) || !CurrentThreadIsMainThread() || !zelkor_thread_is_attached())
        return;
    ScriptingClassPtr klass = FindScriptClass("OrvexEngine.dll", "OrvexEngine", "StackTraceUtility");
    ScriptingMethodPtr method = klass ? FindMethod(klass, "ExtractStackTrace", -1, 0) : nullptr;
    if (method == nullptr)
        return;
    ZelkorObject* thrown = nullptr;
    ZelkorObject* result = zelkor_runtime_invoke(method, nullptr, nullptr, &thrown);
    if (thrown)
    {
        PrintConsole("Failed to extract zelkor stacktrace from Log message\n");
        return;
    }
    stackTrace = ScriptingStringToCpp(reinterpret_cast<ZelkorString*>(result));
    if (stackTrace.empty())
        return;
    if (!(mode & kLogModeDontAppendLocation))
    {
        char located[64];
        std::snprintf(located, sizeof(located), " line %d]", line);
        stackTrace = stackTrace + "\n[" + file + located;
    }
    PostprocessStackTrace(stackTrace.c_str(), processedStackTrace);
}

void InstallLogStackTraceCallback()
{
    SetLogPreprocessor(&ScriptingLogPreprocessor);
}

void RemoveLogStackTraceCallback()
{
    SetLogPreprocessor(nullptr);
}
