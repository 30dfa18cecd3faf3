#pragma once
// DravikLog: the services' logger. Lines "[" tag "]-" level "-" message go
// to the system log through the utilities plug-in, never through the
// engine's log. A table of tag modes decides stack traces and gates the
// IfTagOn writers.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace System::Text
{
class StringBuilder;
}
namespace System::Collections::Generic
{
template <class K, class V> class Dictionary;
template <class T> class List;
} // namespace System::Collections::Generic

namespace Dravik
{

enum class LogTagMode : int32_t
{
    Off = 0,
    On = 1,
    OnWithStackTrace = 2,
};

class DravikLog final : public System::Object
{
    ZELKOR_CLASS(DravikLog, System::Object)

    using Args = System::Array<System::Object*>;

    // The level texts and what separates a line from its stack trace.
    static System::String* InfoText();
    static System::String* WarningText();
    static System::String* ErrorText();
    static System::String* StackSeparator();

    // args: never null (NullReferenceException), empty for no arguments.
    static void LogInfo(System::String* tag, System::String* format, Args* args);
    static void LogWarning(System::String* tag, System::String* format, Args* args);
    static void LogError(System::String* tag, System::String* format, Args* args);
    static void LogErrorIf(bool condition, System::String* tag, System::String* format, Args* args);

    static void LogInfoIfTagOn(System::String* tag, System::String* format, Args* args);
    static void LogInfoIfTagOnAnd(bool condition, System::String* tag, System::String* format, Args* args);
    static void LogWarningIfTagOn(System::String* tag, System::String* format, Args* args);
    static void LogWarningIfTagOnAnd(bool condition, System::String* tag, System::String* format, Args* args);

    // C++ callers pass the values themselves: LogInfo(tag, ZSTR("{0} of {1}"), done, total).
    template <class... V> static void LogInfo(System::String* tag, System::String* format, const V&... values)
    {
        LogInfo(tag, format, MakeArgs(values...));
    }
    template <class... V> static void LogWarning(System::String* tag, System::String* format, const V&... values)
    {
        LogWarning(tag, format, MakeArgs(values...));
    }
    template <class... V> static void LogError(System::String* tag, System::String* format, const V&... values)
    {
        LogError(tag, format, MakeArgs(values...));
    }
    template <class... V>
    static void LogErrorIf(bool condition, System::String* tag, System::String* format, const V&... values)
    {
        if (condition)
            LogError(tag, format, MakeArgs(values...));
    }

    static System::String* FormatLine(System::String* tag, System::String* levelText, System::String* format,
                                      Args* args);
    static System::String* Format(System::String* format, Args* args);

    static bool IsTagOn(System::String* tag);
    static bool IsTagTraced(System::String* tag);
    static LogTagMode GetTagMode(System::String* tag);
    static void SetTagMode(System::String* tag, LogTagMode mode);
    static void SetAllTagModes(LogTagMode mode);
    static System::Collections::Generic::List<System::String*>* GetTags();
    // Replaces the tag table by the settings text asset at settingsPath.
    static void LoadTagModes();
    // The same from the text itself: a JSON object of tag to mode name.
    static void LoadTagModesFromText(System::String* text);

    static void WriteInfoLine(System::String* line);
    static void WriteWarningLine(System::String* line);
    static void WriteErrorLine(System::String* line);

    // Empties the tag table (tests start from no known tags).
    static void ResetForTests();

    static System::Object* ToArg(System::Object* value) { return value; }
    template <class T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) static System::Object* ToArg(T value)
    {
        return zelkor::Box(value);
    }
    template <class T>
    requires(std::is_base_of_v<System::Object, T>) static System::Object* ToArg(T* value) { return value; }
    template <class... V> static Args* MakeArgs(const V&... values)
    {
        if constexpr (sizeof...(V) == 0)
            return Args::New(0);
        else
            return Args::New({ToArg(values)...});
    }

    static System::String* settingsPath;
    static System::Collections::Generic::Dictionary<System::String*, LogTagMode>* tagModes;
    static System::Text::StringBuilder* builder;

private:
    static void WriteLine(int level, System::String* tag, System::String* format, Args* args);
    static void EnsureStatics();
};

} // namespace Dravik

ZELKOR_ENUM(Dravik::LogTagMode);
