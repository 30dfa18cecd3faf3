#pragma once
// Logged script exceptions and the script stack traces of log lines.
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <string>

class Object;

struct ScriptExceptionReport
{
    std::string message;
    std::string processedStackTrace;
    std::string stackTrace;
    int errorNumber = 0;
    std::string file = "currently not available on zelkor";
    int line = -1;
};

// Through the script side's stack-trace utility; a throwing extraction is
// logged and leaves the report as it was.
void ExtractExceptionReport(ScriptingExceptionPtr exception, ScriptExceptionReport& report);
void PostprocessStackTrace(const char* text, std::string& out);
// The report's message (prefixed when a prefix is given) and stack trace,
// logged as one script exception line.
void LogScriptException(ScriptingExceptionPtr exception, const Object* context, const char* prefix = nullptr);

// The log's stack-trace callback; installed by the script manager's
// start-up, removed at its shutdown.
void InstallLogStackTraceCallback();
void RemoveLogStackTraceCallback();
void ScriptingLogPreprocessor(const char* message, std::string& processedStackTrace, std::string& stackTrace,
                              int errorNumber, std::string& file, int& line, int mode, const Object* context);
