#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{
std::atomic<ConsoleHandler> s_ConsoleHandler{nullptr};

// 0 "None", 1 "ScriptOnly", 2 "Full".
int s_StackTraceLogType = 1;

// Messages logged from inside the log on the same thread are dropped.
thread_local bool t_InsideLog = false;

int ConsoleTypeForMode(int mode)
{
    if (mode & 0x404)
        return kLogTypeLog;
    if (mode & 0x280)
        return kLogTypeWarning;
    if (mode & 0x200002)
        return kLogTypeAssert;
    return kLogTypeError;
}

void PrintConsoleTypedFormat(int type, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PrintConsoleTyped(type, format, arguments);
    va_end(arguments);
}

// The message, a line feed and the console stack trace, which the log's
// preprocessor fills once there is one.
struct ComposedText
{
    explicit ComposedText(const char* message)
    {
        const size_t length = std::strlen(message);
        text = length + 2 <= sizeof(local) ? local : new char[length + 2];
        std::memcpy(text, message, length);
        text[length] = '\n';
        text[length + 1] = '\0';
    }
    ~ComposedText()
    {
        if (text != local)
            delete[] text;
    }
    ComposedText(const ComposedText&) = delete;
    ComposedText& operator=(const ComposedText&) = delete;

    char local[512];
    char* text;
};
}

void SetConsoleHandler(ConsoleHandler handler)
{
    s_ConsoleHandler.store(handler);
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

void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode, const Object*, int,
                void*)
{
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";
    if (t_InsideLog)
        return;
    t_InsideLog = true;

    const int consoleType = ConsoleTypeForMode(mode);
    if (errorNumber != 0)
    {
        ComposedText composed(message);
        PrintConsoleTypedFormat(consoleType, "%s \n(Error: %i Filename: %s Line: %i)\n\n", composed.text, errorNumber,
                                file, line);
    }
    else if (s_StackTraceLogType == 0 && (mode & (0x100 | 0x200)) == 0)
    {
        PrintConsoleTypedFormat(consoleType, "%s\n", message);
    }
    else
    {
        ComposedText composed(message);
        PrintConsoleTypedFormat(consoleType, "%s \n(Filename: %s Line: %i)\n\n", composed.text, file, line);
    }

    t_InsideLog = false;
}
