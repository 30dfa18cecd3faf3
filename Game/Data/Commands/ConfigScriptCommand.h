#pragma once
// ConfigScriptCommand: the base of the configuration script's commands. A
// line reaches a command as its fields (the text split on ';', nothing
// trimmed); field 1 is the keyword, cut at the first '#' (else ':'). A
// conditional line has exactly five fields: id, keyword, a device
// requirement, a schedule window and the payload; both conditions are
// checked before Execute runs. Commands check their field counts and read
// numbers with TryParse, so a short or malformed line fails with the
// command's code and the run goes on.
#include "Platform/ScriptRuntime/Core/Metadata.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{
class DeviceRequirement;
class ScheduleCondition;
} // namespace Dravik

namespace Quenmoor
{

using Dravik::DeviceRequirement;
using Dravik::ScheduleCondition;

class ConfigScriptCommand : public System::Object
{
    ZELKOR_CLASS(ConfigScriptCommand, System::Object)

    using Fields = System::Array<System::String*>;
    using KeywordMap = System::Collections::Generic::Dictionary<System::String*, int32_t>;

    void Ctor();

    int32_t GetErrorCode() { return errorCode; }
    virtual Fields* GetKeywords();
    virtual bool Execute(int32_t id, Fields* fields);
    virtual bool UsesConditions(System::String* word);
    static bool Run(ConfigScriptCommand* command, int32_t id, Fields* fields);
    bool CheckDeviceRequirement(System::String* json);
    bool CheckTimeWindow(System::String* json);

    // The keyword of a field 1 text: cut at the first '#', else ':'.
    static System::String* CutKeyword(System::String* field);
    static System::String* LogTag() { return ZSTR("GameServices"); }
    static System::String* Separator() { return ZSTR(";"); }
    // Logs message with the line's fields joined.
    static void LogLineError(const char* message, Fields* fields);
    static System::String* JoinFields(Fields* fields);
    // The case of field 1's keyword in map (filled from keywords on first
    // use), -1 when the keyword is not there.
    int32_t FindCase(KeywordMap*& map, Fields* fields);
    static bool TryInt(System::String* text, int32_t& value);
    // The member name of value (its number when it names none).
    template <class T> static System::String* EnumName(T value)
    {
        for (const auto& entry : zelkor::ClassOf<T>()->m_EnumValues)
            if (entry.m_Value == static_cast<int64_t>(value))
                return System::String::New(entry.m_Name);
        return System::Int32::ToString(static_cast<int32_t>(value));
    }
    // The member of T named text (exactly, or without regard to case).
    template <class T> static bool TryEnumByName(System::String* text, bool ignoreCase, T& value)
    {
        if (!text)
            return false;
        System::String* wanted = ignoreCase ? text->ToLowerInvariant() : text;
        const std::string name = wanted->ToUtf8();
        for (const auto& entry : zelkor::ClassOf<T>()->m_EnumValues)
        {
            std::string member = entry.m_Name;
            if (ignoreCase)
                member = System::String::New(member)->ToLowerInvariant()->ToUtf8();
            if (member == name)
            {
                value = static_cast<T>(entry.m_Value);
                return true;
            }
        }
        return false;
    }

    int32_t errorCode;
    System::Collections::Generic::List<System::String*>* keywords;
    DeviceRequirement* requirement;
    ScheduleCondition* window;
};

} // namespace Quenmoor
