/*
 * Builds tagged log lines and hands them to the system log, under control of a table that maps
 * each tag to a mode. The Log methods meet in WriteLine, which has FormatLine build the text and
 * then passes it to the writer of its level. A tag's mode does not hold back the plain Log
 * methods, it just adds a stack trace; the IfTagOn variants ask the table first. The table, the
 * builder and the settings path are shared statics, created by EnsureStatics and used under one
 * recursive lock. The table fills from a settings asset, from setters and from tags met while
 * logging.
 */
#include "Game/Services/Core/DravikLog.h"

#include "Game/Services/Core/Json.h"
#include "ScriptingAPI/Core/Resources.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Environment.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"

#include <mutex>

ZELKOR_REGISTER_ENUM(Dravik::LogTagMode, "Dravik", "LogTagMode", "Game")
{
    b.Value("Off", Dravik::LogTagMode::Off);
    b.Value("On", Dravik::LogTagMode::On);
    b.Value("OnWithStackTrace", Dravik::LogTagMode::OnWithStackTrace);
}

ZELKOR_REGISTER_CLASS(Dravik::DravikLog, "Dravik", "DravikLog", "Game")
{
    using Dravik::DravikLog;
    b.Sealed();
    ZELKOR_STATIC_FIELD(settingsPath, Private);
    ZELKOR_STATIC_FIELD(tagModes, Private);
    ZELKOR_STATIC_FIELD(builder, Private);
    // The casts pick the array overloads, as the C++ templates share these names.
    b.Method<static_cast<void (*)(System::String*, System::String*, Args*)>(&DravikLog::LogInfo)>("LogInfo");
    b.Method<static_cast<void (*)(System::String*, System::String*, Args*)>(&DravikLog::LogWarning)>("LogWarning");
    b.Method<static_cast<void (*)(System::String*, System::String*, Args*)>(&DravikLog::LogError)>("LogError");
    b.Method<static_cast<void (*)(bool, System::String*, System::String*, Args*)>(&DravikLog::LogErrorIf)>(
        "LogErrorIf");
    ZELKOR_METHOD(LogInfoIfTagOn);
    ZELKOR_METHOD(LogInfoIfTagOnAnd);
    ZELKOR_METHOD(LogWarningIfTagOn);
    ZELKOR_METHOD(LogWarningIfTagOnAnd);
    ZELKOR_METHOD(FormatLine);
    ZELKOR_METHOD(Format);
    ZELKOR_METHOD(IsTagOn);
    ZELKOR_METHOD(IsTagTraced);
    ZELKOR_METHOD(GetTagMode);
    ZELKOR_METHOD(SetTagMode);
    ZELKOR_METHOD(SetAllTagModes);
    ZELKOR_METHOD(GetTags);
}

namespace Dravik
{

using TagTable = System::Collections::Generic::Dictionary<System::String*, LogTagMode>;

System::String* DravikLog::settingsPath;
TagTable* DravikLog::tagModes;
System::Text::StringBuilder* DravikLog::builder;

namespace
{

// The unhandled-exception report logs from whatever thread the runtime
// reports on, so the shared builder and table are used under one lock, a
// line's building together with its write. Recursive: an argument's
// ToString may log in turn.
std::recursive_mutex& LogLock()
{
    static std::recursive_mutex s_Lock;
    return s_Lock;
}

// A null line is written as empty text. The local string keeps the bytes alive for the length of
// the plug-in call.
void WriteToSystemLog(System::String* line)
{
    const std::string text = line ? line->ToUtf8() : std::string();
    DravikUtilities_Log(text.c_str());
}

} // namespace

System::String* DravikLog::InfoText()
{
    return ZSTR("Info");
}

System::String* DravikLog::WarningText()
{
    return ZSTR("Warning");
}

System::String* DravikLog::ErrorText()
{
    return ZSTR("Error");
}

System::String* DravikLog::StackSeparator()
{
    return ZSTR("\n");
}

// Call it with the lock held, before touching the statics. The builder is the mark that everything
// exists, so it has to be assigned last.
void DravikLog::EnsureStatics()
{
    if (builder)
        return;
    settingsPath = ZSTR("Dravik/LogTagModes");
    tagModes = TagTable::New();
    builder = zelkor::New<System::Text::StringBuilder>();
}

// Tag "Net", level text "Info", format "{0} of {1}" and the values 3 and 5 give "[Net]-Info-3 of
// 5". With no arguments the format is taken as it stands, so braces in a ready-made message stay
// literal. Asking for the trace also enters an unknown tag in the table.
System::String* DravikLog::FormatLine(System::String* tag, System::String* levelText, System::String* format,
                                      Args* args)
{
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    EnsureStatics();
    zelkor::NotNull(args);
    // The message is formatted before the builder is touched: an argument
    // whose text logs a line of its own would otherwise clear this one.
    System::String* message = args->Length() > 0 ? System::String::Format(format, args) : format;
    const bool traced = IsTagTraced(tag);
    System::String* trace = traced ? System::Environment::get_StackTrace() : nullptr;
    builder->set_Length(0);
    builder->Append(u'[')->Append(tag)->Append(u']')->Append(u'-')->Append(levelText)->Append(u'-');
    builder->Append(message);
    if (traced)
        builder->Append(StackSeparator())->Append(trace);
    return builder->ToString();
}

// Gives the message alone, without tag, level or trace. It uses the same builder as FormatLine, so
// the message has to be ready before the builder is cleared here too.
System::String* DravikLog::Format(System::String* format, Args* args)
{
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    EnsureStatics();
    zelkor::NotNull(args);
    System::String* message = args->Length() > 0 ? System::String::Format(format, args) : format;
    builder->set_Length(0);
    builder->Append(message);
    return builder->ToString();
}

// The lock spans building and writing, so lines from two threads reach the log in the order they
// were built. FormatLine takes the same lock again, which works because it is recursive. A level
// other than 0 or 1 counts as an error.
void DravikLog::WriteLine(int level, System::String* tag, System::String* format, Args* args)
{
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    if (level == 0)
        WriteInfoLine(FormatLine(tag, InfoText(), format, args));
    else if (level == 1)
        WriteWarningLine(FormatLine(tag, WarningText(), format, args));
    else
        WriteErrorLine(FormatLine(tag, ErrorText(), format, args));
}

void DravikLog::LogInfo(System::String* tag, System::String* format, Args* args)
{
    WriteLine(0, tag, format, args);
}

void DravikLog::LogWarning(System::String* tag, System::String* format, Args* args)
{
    WriteLine(1, tag, format, args);
}

void DravikLog::LogError(System::String* tag, System::String* format, Args* args)
{
    WriteLine(2, tag, format, args);
}

// Here the argument array exists before the condition is tested; the template overload builds it
// just when the condition holds.
void DravikLog::LogErrorIf(bool condition, System::String* tag, System::String* format, Args* args)
{
    if (condition)
        LogError(tag, format, args);
}

// The lock is held from the test to the write, so another thread cannot change the tag's mode in
// between.
void DravikLog::LogInfoIfTagOn(System::String* tag, System::String* format, Args* args)
{
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    if (IsTagOn(tag))
        LogInfo(tag, format, args);
}

void DravikLog::LogInfoIfTagOnAnd(bool condition, System::String* tag, System::String* format, Args* args)
{
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    // The tag is asked before the condition, so a new tag enters the table, and shows up in
    // GetTags, even when the condition is false.
    if (IsTagOn(tag) && condition)
        LogInfo(tag, format, args);
}

void DravikLog::LogWarningIfTagOn(System::String* tag, System::String* format, Args* args)
{
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    if (IsTagOn(tag))
        LogWarning(tag, format, args);
}

void DravikLog::LogWarningIfTagOnAnd(bool condition, System::String* tag, System::String* format, Args* args)
{
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    if (IsTagOn(tag) && condition)
        LogWarning(tag, format, args);
}

// An unknown tag is added as On and passes, so new tags log until someone turns them off. Null is
// turned away first, because a dictionary does not accept a null key.
bool DravikLog::IsTagOn(System::String* tag)
{
    if (!tag)
        return false;
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    EnsureStatics();
    LogTagMode mode;
    if (!tagModes->TryGetValue(tag, mode))
    {
        tagModes->Add(tag, LogTagMode::On);
        return true;
    }
    return mode == LogTagMode::On || mode == LogTagMode::OnWithStackTrace;
}

bool DravikLog::IsTagTraced(System::String* tag)
{
    if (!tag)
        return false;
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    EnsureStatics();
    LogTagMode mode;
    if (!tagModes->TryGetValue(tag, mode))
    {
        // Entered as On, the same default IsTagOn gives, so it makes no difference which of the
        // two meets a tag first.
        tagModes->Add(tag, LogTagMode::On);
        return false;
    }
    return mode == LogTagMode::OnWithStackTrace;
}

// A pure lookup that adds nothing. An unknown tag reads as Off here, although IsTagOn would answer
// true for it and enter it as On.
LogTagMode DravikLog::GetTagMode(System::String* tag)
{
    if (!tag)
        return LogTagMode::Off;
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    EnsureStatics();
    LogTagMode mode;
    return tagModes->TryGetValue(tag, mode) ? mode : LogTagMode::Off;
}

void DravikLog::SetTagMode(System::String* tag, LogTagMode mode)
{
    if (!tag)
        return;
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    EnsureStatics();
    tagModes->Set(tag, mode);
}

// Reaches the tags known at this moment. One first met afterwards still starts as On, even after a
// call with Off.
void DravikLog::SetAllTagModes(LogTagMode mode)
{
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    EnsureStatics();
    // Over a copy of the keys: setting a value while enumerating the table
    // would end the enumeration.
    auto* keys = System::Collections::Generic::List<System::String*>::New();
    for (System::String* key : tagModes->Keys())
        keys->Add(key);
    for (System::String* key : *keys)
        tagModes->Set(key, mode);
}

// The result is a new list, so the caller can walk or change it without the lock and without
// affecting the table.
System::Collections::Generic::List<System::String*>* DravikLog::GetTags()
{
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    EnsureStatics();
    auto* tags = System::Collections::Generic::List<System::String*>::New();
    for (System::String* key : tagModes->Keys())
        tags->Add(key);
    return tags;
}

void DravikLog::LoadTagModes()
{
    {
        // Emptied up front, so a missing asset leaves no old modes behind. The block also makes
        // sure settingsPath is set before it is read below, and releases the lock before the asset
        // is loaded.
        std::lock_guard<std::recursive_mutex> lock(LogLock());
        EnsureStatics();
        tagModes->Clear();
    }
    OrvexEngine::TextAsset* asset = OrvexEngine::Resources::Load<OrvexEngine::TextAsset>(settingsPath);
    if (!asset)
        return;
    LoadTagModesFromText(asset->get_text());
}

// Clears before parsing, so empty text or a failed parse leaves an empty table, in which tags
// start as On when first met.
void DravikLog::LoadTagModesFromText(System::String* text)
{
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    EnsureStatics();
    tagModes->Clear();
    if (!text || text->Length() == 0)
        return;
    // Parse failures reach the caller; a top level that is not an object
    // is a null dictionary.
    auto* members = zelkor::NotNull(zelkor::As<JsonObject>(Json::Parse(text)));
    for (const JsonObject::Member member : *members)
    {
        // A value that is not a string, or a name that matches neither text exactly, means Off:
        // {"A": "On", "B": "on"} turns A on and B off. A tag that is absent from the text is
        // different, as it becomes On at its first use.
        LogTagMode mode = LogTagMode::Off;
        if (auto* name = zelkor::As<System::String>(member.Value))
        {
            if (System::String::Equals(name, ZSTR("On")))
                mode = LogTagMode::On;
            else if (System::String::Equals(name, ZSTR("OnWithStackTrace")))
                mode = LogTagMode::OnWithStackTrace;
        }
        // Set overwrites an existing entry, where Add would throw on a key that is already
        // present.
        tagModes->Set(member.Key, mode);
    }
}

// The three writers end in the same system log call, so the level shows just in the text
// FormatLine put into the line.
void DravikLog::WriteInfoLine(System::String* line)
{
    WriteToSystemLog(line);
}

void DravikLog::WriteWarningLine(System::String* line)
{
    WriteToSystemLog(line);
}

void DravikLog::WriteErrorLine(System::String* line)
{
    WriteToSystemLog(line);
}

// The builder and settingsPath stay; just the modes go, so each tag is unknown again.
void DravikLog::ResetForTests()
{
    std::lock_guard<std::recursive_mutex> lock(LogLock());
    EnsureStatics();
    tagModes->Clear();
}

} // namespace Dravik
