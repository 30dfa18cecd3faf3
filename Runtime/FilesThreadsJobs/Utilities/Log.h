#pragma once
#include <cstdarg>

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

// Every engine message, warning and error goes through here.
void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode,
                const Object* context = nullptr, int identifier = 0, void* extra = nullptr);

// Plain console output (type 5), printf-style.
void PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleTyped(int type, const char* format, va_list arguments);

// A console handler sees every console text first; returning 1 sends the
// text to standard output as well.
using ConsoleHandler = int (*)(int type, const char* format, va_list arguments);
void SetConsoleHandler(ConsoleHandler handler);
