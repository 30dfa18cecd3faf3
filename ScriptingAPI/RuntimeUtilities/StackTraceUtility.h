#pragma once
// Stack-trace text for the engine's log: the script frames of the current
// call and of failures, formatted, and raw trace text cleaned for display.
// The native side finds the four engine operations by name.
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace System
{
class Exception;
}

namespace OrvexEngine
{

// One frame of a script stack trace; file is null when it has no position.
struct StackTraceFrame
{
    ZelkorMethod* method;
    System::String* file;
    int32_t line;
};

class StackTraceUtility final : public System::Object
{
    ZELKOR_CLASS(StackTraceUtility, System::Object)

    // Called by the engine.
    static System::String* ExtractStackTrace();
    static void ExtractStringFromExceptionInternal(System::Object* exception, System::String*& message,
                                                   System::String*& stackTrace);
    static System::String* PostprocessStacktrace(System::String* raw, bool strip);
    static void SetProjectFolder(System::String* folder);

    // The frames innermost first.
    static System::String* FormatStackTrace(const StackTraceFrame* frames, int32_t count);
    static System::String* ExceptionToText(System::Exception* exception);
    static bool IsEngineFrame(System::Object* line);

    static System::String* get_projectFolder() { return s_ProjectFolder ? s_ProjectFolder : ZSTR(""); }

private:
    // The current script frames, skipping the innermost skip ones.
    static System::String* FormatCurrentStackTrace(int32_t skip);

    static System::String* s_ProjectFolder;
};

} // namespace OrvexEngine
