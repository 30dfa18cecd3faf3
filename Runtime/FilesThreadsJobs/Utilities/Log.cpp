#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

#include "Platform/OS/OSReport.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/StaticInstanceHolder.h"
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>

namespace
{
std::atomic<ConsoleHandler> s_ConsoleHandler{nullptr};
std::atomic<LogEntryHandler> s_EntryHandler{nullptr};
std::atomic<bool> s_EntryHandlerThreadSafe{false};
std::atomic<LogPreprocessor> s_Preprocessor{nullptr};
std::atomic<int> s_StackTraceLogType{kStackTraceLogScriptOnly};

// Messages logged from inside the log on the same thread are dropped.
thread_local bool t_InsideLog = false;

struct InsideLogScope
{
    InsideLogScope() { t_InsideLog = true; }
    ~InsideLogScope() { t_InsideLog = false; }
    InsideLogScope(const InsideLogScope&) = delete;
    InsideLogScope& operator=(const InsideLogScope&) = delete;
};

int ConsoleTypeForMode(int mode)
{
    if (mode & (kLogModeLog | kLogModeScriptLog))
        return kLogTypeLog;
    if (mode & (kLogModeImportWarning | kLogModeWarning))
        return kLogTypeWarning;
    if (mode & (kLogModeAssert | kLogModeScriptAssert))
        return kLogTypeAssert;
    return kLogTypeError;
}

void PrintConsoleTypedFormat(int type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PrintConsoleTypedFormat(int type, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PrintConsoleTyped(type, format, arguments);
    va_end(arguments);
}

// The message, a line feed and the console stack trace. Short texts stay on
// the stack: the out-of-memory report logs through here.
class ComposedText
{
public:
    ComposedText(const char* message, const std::string& stackTrace)
    {
        const size_t length = std::strlen(message);
        const size_t total = length + 1 + stackTrace.size();
        m_Text = total + 1 <= sizeof(m_Local) ? m_Local : new char[total + 1];
        std::memcpy(m_Text, message, length);
        m_Text[length] = '\n';
        std::memcpy(m_Text + length + 1, stackTrace.data(), stackTrace.size());
        m_Text[total] = '\0';
    }
    ~ComposedText()
    {
        if (m_Text != m_Local)
            delete[] m_Text;
    }
    ComposedText(const ComposedText&) = delete;
    ComposedText& operator=(const ComposedText&) = delete;

    const char* Text() const { return m_Text; }

private:
    char m_Local[512];
    char* m_Text;
};

void LogMessageCore(const char* message, const std::string& handlerStackTrace, const std::string& consoleStackTrace,
                    int errorNumber, const char* file, int line, int mode)
{
    const LogType type = LogTypeForMode(mode);
    if (t_InsideLog)
        return;
    InsideLogScope inside;

    if (LogEntryHandler handler = s_EntryHandler.load())
    {
        if (s_EntryHandlerThreadSafe.load() || CurrentThreadIsMainThread())
            handler(message, handlerStackTrace.c_str(), type);
    }

    const int consoleType = ConsoleTypeForMode(mode);
    if (errorNumber != 0)
    {
        ComposedText composed(message, consoleStackTrace);
        PrintConsoleTypedFormat(consoleType, "%s \n(Error: %i Filename: %s Line: %i)\n\n", composed.Text(), errorNumber,
                                file, line);
    }
    else if (s_StackTraceLogType.load(std::memory_order_relaxed) == kStackTraceLogNone &&
             (mode & (kLogModeScriptError | kLogModeWarning)) == 0)
    {
        PrintConsoleTypedFormat(consoleType, "%s\n", message);
    }
    else
    {
        ComposedText composed(message, consoleStackTrace);
        PrintConsoleTypedFormat(consoleType, "%s \n(Filename: %s Line: %i)\n\n", composed.Text(), file, line);
    }
}

// The once-only set, ordered by context, then mode, then text.
using UtilityString = std::basic_string<char, std::char_traits<char>, LabelledAllocator<char, kMemUtility, 16>>;

struct LogOnceKey
{
    UtilityString text;
    int mode;
    const Object* context;
};

struct LogOnceLess
{
    bool operator()(const LogOnceKey& a, const LogOnceKey& b) const
    {
        if (a.context != b.context)
            return std::less<const Object*>()(a.context, b.context);
        if (a.mode != b.mode)
            return a.mode < b.mode;
        return a.text < b.text;
    }
};

using LogOnceSet = std::set<LogOnceKey, LogOnceLess, LabelledAllocator<LogOnceKey, kMemUtility, 16>>;

StaticInstanceHolder<LogOnceSet> s_LogMessages("Log", "LogMessages", kStaticInstanceCreateInInitPass, 0, kMemUtility,
                                               16);
// Loggers on several threads share the set; creation and destruction happen
// in the single-threaded start-up and clean-up passes.
std::mutex s_LogMessagesMutex;

// True when the message was logged before; records it otherwise.
bool SeenBefore(const char* message, int mode, const Object* context)
{
    std::lock_guard<std::mutex> lock(s_LogMessagesMutex);
    LogOnceSet* seen = s_LogMessages.GetIfCreated();
    if (seen == nullptr)
        return false;
    return !seen->insert(LogOnceKey{UtilityString(message), mode, context}).second;
}

// The OS layer sits below the log and reports through its own hook.
void LogFromOS(OSReportKind kind, const char* message)
{
    if (kind == OSReportKind::kError)
        LogError(message);
    else
        LogWarning(message);
}
[[maybe_unused]] const bool s_OSReportsLogged = (SetOSReportHandler(&LogFromOS), true);
} // namespace

LogType LogTypeForMode(int mode)
{
    if (mode & kLogModeScriptException)
        return kLogTypeException;
    if (mode & (kLogModeError | kLogModeFatal | kLogModeImportError | kLogModeScriptError | kLogModeCompileError |
                kLogModeSticky | kLogModeGraphError))
        return kLogTypeError;
    if (mode & (kLogModeAssert | kLogModeScriptAssert))
        return kLogTypeAssert;
    if (mode & (kLogModeImportWarning | kLogModeWarning | kLogModeCompileWarning))
        return kLogTypeWarning;
    return kLogTypeLog;
}

void SetConsoleHandler(ConsoleHandler handler)
{
    s_ConsoleHandler.store(handler);
}

void SetLogEntryHandler(LogEntryHandler handler, bool threadSafe)
{
    // Removed first, so a new flag is not paired with the old handler.
    s_EntryHandler.store(nullptr);
    s_EntryHandlerThreadSafe.store(threadSafe);
    s_EntryHandler.store(handler);
}

void SetLogPreprocessor(LogPreprocessor preprocessor)
{
    s_Preprocessor.store(preprocessor);
}

void SetStackTraceLogType(int value)
{
    s_StackTraceLogType.store(value, std::memory_order_relaxed);
}

int GetStackTraceLogType()
{
    return s_StackTraceLogType.load(std::memory_order_relaxed);
}

void CleanupLogRegistrations()
{
    SetLogEntryHandler(nullptr, false);
}

void PrintConsoleTyped(int type, const char* format, va_list arguments)
{
    bool toStandardOutput = true;
    if (ConsoleHandler handler = s_ConsoleHandler.load())
    {
        va_list copy;
        va_copy(copy, arguments);
        toStandardOutput = handler(type, format, copy) == 1;
        va_end(copy);
    }
    if (toStandardOutput)
    {
        std::vfprintf(stdout, format, arguments);
        std::fflush(stdout);
    }
}

void PrintConsole(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PrintConsoleTyped(kLogTypeConsole, format, arguments);
    va_end(arguments);
}

void PrintLongMessage(const char* text, int maximumLineLength)
{
    if (text == nullptr)
        return;
    // Any length below one would never advance.
    const size_t maximum = maximumLineLength < 1 ? 1023 : size_t(maximumLineLength);
    auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    const char* p = text;
    while (isBreak(*p))
        ++p;
    std::string line;
    while (*p != '\0')
    {
        const char* end = p;
        while (*end != '\0' && !isBreak(*end))
            ++end;
        if (size_t(end - p) > maximum)
        {
            line.assign(p, maximum);
            PrintConsole("%s\n", line.c_str());
            p += maximum;
            continue;
        }
        line.assign(p, end);
        PrintConsole("%s\n", line.c_str());
        p = end;
        while (isBreak(*p))
            ++p;
    }
}

void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode, const Object* context, int,
                void*)
{
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";
    // The core step would drop it anyway; the preprocessor need not run.
    if (t_InsideLog)
        return;

    std::string handlerStackTrace;
    std::string consoleStackTrace;
    LogPreprocessor preprocessor = s_Preprocessor.load();
    if (preprocessor == nullptr || GetStackTraceLogType() == kStackTraceLogFull)
    {
        LogMessageCore(message, handlerStackTrace, consoleStackTrace, errorNumber, file, line, mode);
        return;
    }
    std::string fileCopy(file);
    int lineCopy = line;
    preprocessor(message, handlerStackTrace, consoleStackTrace, errorNumber, fileCopy, lineCopy, mode, context);
    LogMessageCore(message, handlerStackTrace, consoleStackTrace, errorNumber, fileCopy.c_str(), lineCopy, mode);
}

void LogMessageOnce(const char* message, int mode, const Object* context)
{
    if (message == nullptr)
        message = "";
    if (SeenBefore(message, mode, context))
        return;
    LogMessage(message, 0, "", 0, mode, context);
}

void ClearLogMessagesOnce()
{
    std::lock_guard<std::mutex> lock(s_LogMessagesMutex);
    if (LogOnceSet* seen = s_LogMessages.GetIfCreated())
        seen->clear();
}
