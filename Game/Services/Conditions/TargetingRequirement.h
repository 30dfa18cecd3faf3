#pragma once
// The targeting records of the game's data, each read from and written to
// its own JSON object: DeviceRequirement (app, OS and engine version ranges,
// device-model lists, memory bounds), LocaleFilter (include and exclude
// locale patterns), SegmentFilter (allowed values per segment key) and
// TargetingRequirement, which bundles any of them with a ScheduleCondition
// and tests only the members its JSON carried.
#include "Game/Services/Conditions/ScheduleCondition.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Platform/LocaleInfo.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Dravik
{

class DeviceRequirement final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(DeviceRequirement, System::Object)

    using String = System::String;
    using TextList = System::Collections::Generic::List<String*>;

    // Met by every device: unbounded ranges, empty lists, no memory bounds.
    void Ctor();
    void Ctor(String* json);

    static String* GetName();
    static String* AppVersionsKey();
    static String* OsVersionsKey();
    static String* EngineVersionsKey();
    static String* IncludeDevicesKey();
    static String* ExcludeDevicesKey();
    static String* MinMemoryKey();
    static String* MaxMemoryKey();

    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;
    bool FromJson(JsonObject* dictionary) { return FromDictionary(dictionary); }
    JsonObject* ToJson() { return ToDictionary(); }

    bool IsMet(VersionNumber* appVersion);
    // A range with no valid bound passes whatever the version; a set one
    // needs a valid version inside it (null counts as invalid).
    bool AppVersionOk(VersionNumber* appVersion);
    bool OsVersionOk();
    bool EngineVersionOk();
    // Off the device platform the model name is empty and passes.
    bool DeviceOk();
    bool MemoryOk();

    static constexpr int32_t kNoBound = -1;

    VersionRange* AppVersions;
    VersionRange* OsVersions;
    VersionRange* EngineVersions;
    TextList* IncludeDevices;
    TextList* ExcludeDevices;
    int32_t MinMemoryMB;
    int32_t MaxMemoryMB;

private:
    static bool RangeHolds(VersionRange* range, VersionNumber* version);
};

class LocaleFilter final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(LocaleFilter, System::Object)

    using Patterns = System::Collections::Generic::List<LocaleInfo*>;

    void Ctor();
    void Ctor(System::String* json);

    static System::String* GetName();
    // The same text as ScheduleCondition's floating key.
    static System::String* IncludeKey();
    static System::String* ExcludeKey();

    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;
    bool FromJson(JsonObject* dictionary) { return FromDictionary(dictionary); }
    JsonObject* ToJson() { return ToDictionary(); }

    // A null locale matches.
    bool Matches(LocaleInfo* locale, bool exact);

    Patterns* Include;
    Patterns* Exclude;
};

class SegmentFilter final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(SegmentFilter, System::Object)

    using Values = System::Collections::Generic::List<int32_t>;
    using SegmentMap = System::Collections::Generic::Dictionary<int32_t, Values*>;
    using Assignments = System::Collections::Generic::Dictionary<int32_t, int32_t>;

    void Ctor();
    void Ctor(System::String* json);

    static System::String* GetName();
    static System::String* SegmentsKey();

    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;
    bool FromJson(JsonObject* dictionary) { return FromDictionary(dictionary); }
    JsonObject* ToJson() { return ToDictionary(); }

    // True once one assignment's value is allowed for its key; an empty map
    // or null assignments never match.
    bool Matches(Assignments* assignments);

    SegmentMap* Segments;
};

class TargetingRequirement final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(TargetingRequirement, System::Object)

    void Ctor();
    void Ctor(System::String* json);

    static System::String* DeviceKey();
    static System::String* LocaleKey();
    static System::String* ScheduleKey();
    static System::String* SegmentKey();

    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;
    bool FromJson(JsonObject* dictionary) { return FromDictionary(dictionary); }
    JsonObject* ToJson() { return ToDictionary(); }

    bool HasAny() { return HasDevice || HasLocale || HasSchedule || HasSegment; }
    // The members present in the JSON, all of them holding.
    bool IsMet(VersionNumber* appVersion, LocaleInfo* locale, System::DateTime now,
               SegmentFilter::Assignments* assignments);

    DeviceRequirement* Device;
    LocaleFilter* Locale;
    ScheduleCondition* Schedule;
    SegmentFilter* Segment;
    bool HasDevice;
    bool HasLocale;
    bool HasSchedule;
    bool HasSegment;
};

} // namespace Dravik
