#pragma once
// The engine log. Every message, warning, assertion failure and error goes
// through LogMessage, which maps the mode bits to a log type, lets the
// installed preprocessor attach a script stack trace, hands the message to
// the entry handler and writes one text to the console. No lock: a message
// logged from inside the log on the same thread is dropped.
#include <cstdarg>
#include <string>

class Object;

// Log types handed to handlers; 5 marks plain console output.
enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
    kLogTypeConsole = 5,
};

// Mode bits. LogTypeForMode maps them to a log type; kLogModeScriptError and
// kLogModeWarning also make the console text carry the file and line.
// No bits: a log entry, printed on the console as an error.
constexpr int kLogModeNone = 0;
constexpr int kLogModeError = 0x1;
constexpr int kLogModeAssert = 0x2;
constexpr int kLogModeLog = 0x4;
constexpr int kLogModeFatal = 0x10;
constexpr int kLogModeImportError = 0x40;
constexpr int kLogModeImportWarning = 0x80;
constexpr int kLogModeScriptError = 0x100;
constexpr int kLogModeWarning = 0x200;
constexpr int kLogModeScriptLog = 0x400;
constexpr int kLogModeCompileError = 0x800;
constexpr int kLogModeCompileWarning = 0x1000;
constexpr int kLogModeSticky = 0x2000;
// Tells the script preprocessor not to append the file and line to the stack
// trace.
constexpr int kLogModeDontAppendLocation = 0x4000;
constexpr int kLogModeReportBug = 0x8000;
constexpr int kLogModeScriptException = 0x20000;
// Tells the script preprocessor not to extract a stack trace.
constexpr int kLogModeDontExtractStackTrace = 0x40000;
constexpr int kLogModeGraphError = 0x100000;
constexpr int kLogModeScriptAssert = 0x200000;
// The assert-like report of failures the engine cannot go on from (out of
// memory, duplicate class IDs).
constexpr int kLogModeFatalReport = kLogModeReportBug | kLogModeFatal | kLogModeError;

// Every engine message, warning and error goes through here. file may be
// empty; errorNumber 0 means none.
void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode,
                const Object* context = nullptr, int identifier = 0, void* extra = nullptr);

// The common calls: no error number, no file or line.
inline void LogError(const char* message, const Object* context = nullptr)
{
    LogMessage(message, 0, "", 0, kLogModeError, context);
}
inline void LogWarning(const char* message, const Object* context = nullptr)
{
    LogMessage(message, 0, "", 0, kLogModeWarning, context);
}
inline void LogPlain(const char* message, const Object* context = nullptr)
{
    LogMessage(message, 0, "", 0, kLogModeLog, context);
}
inline void LogScriptLog(const char* message, const Object* context = nullptr)
{
    LogMessage(message, 0, "", 0, kLogModeScriptLog, context);
}

// The same calls for composed texts.
inline void LogMessage(const std::string& message, int errorNumber, const char* file, int line, int mode,
                       const Object* context = nullptr, int identifier = 0, void* extra = nullptr)
{
    LogMessage(message.c_str(), errorNumber, file, line, mode, context, identifier, extra);
}
inline void LogError(const std::string& message, const Object* context = nullptr)
{
    LogError(message.c_str(), context);
}
inline void LogWarning(const std::string& message, const Object* context = nullptr)
{
    LogWarning(message.c_str(), context);
}
inline void LogPlain(const std::string& message, const Object* context = nullptr)
{
    LogPlain(message.c_str(), context);
}
inline void LogScriptLog(const std::string& message, const Object* context = nullptr)
{
    LogScriptLog(message.c_str(), context);
}

// An error or warning that names the calling file and line. The message is a
// C string or a std::string; an optional context object and identifier
// follow it: ORVEX_LOG_ERROR(text), ORVEX_LOG_ERROR(text, object),
// ORVEX_LOG_ERROR(text, nullptr, instanceID).
#define ORVEX_LOG_ERROR(message, ...)                                                                                  \
    ::LogMessage((message), 0, __FILE__, __LINE__, kLogModeError __VA_OPT__(, ) __VA_ARGS__)
#define ORVEX_LOG_WARNING(message, ...)                                                                                \
    ::LogMessage((message), 0, __FILE__, __LINE__, kLogModeWarning __VA_OPT__(, ) __VA_ARGS__)

// Logs once until ClearLogMessagesOnce for each {message, mode, context};
// safe from any thread. Before the start-up init pass every call logs.
void LogMessageOnce(const char* message, int mode, const Object* context = nullptr);
void ClearLogMessagesOnce();

// The log type a mode maps to.
LogType LogTypeForMode(int mode);

// Plain console output (type 5), printf-style.
void PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleTyped(int type, const char* format, va_list arguments);
// Prints a long text line by line, cutting lines longer than
// maximumLineLength bytes (-1: 1023).
void PrintLongMessage(const char* text, int maximumLineLength = -1);

// A console handler sees every console text first; returning 1 sends the
// text to standard output as well.
using ConsoleHandler = int (*)(int type, const char* format, va_list arguments);
void SetConsoleHandler(ConsoleHandler handler);

// The script-side log callback. A handler that is not thread-safe receives
// main-thread messages only. Null removes it.
using LogEntryHandler = void (*)(const char* message, const char* stackTrace, int logType);
void SetLogEntryHandler(LogEntryHandler handler, bool threadSafe);

// Attaches script stack traces (one for the handler, one for the console)
// and may replace file and line. Not called while the stack-trace setting is
// "Full".
using LogPreprocessor = void (*)(const char* message, std::string& handlerStackTrace, std::string& consoleStackTrace,
                                 int errorNumber, std::string& file, int& line, int mode, const Object* context);
void SetLogPreprocessor(LogPreprocessor preprocessor);

enum StackTraceLogType
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};
// Process-wide; "ScriptOnly" by default.
void SetStackTraceLogType(int value);
int GetStackTraceLogType();

// Engine clean-up: drops the registered entry handler.
void CleanupLogRegistrations();
