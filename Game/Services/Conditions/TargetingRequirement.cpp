/*
 * Reads the targeting records from JSON objects, writes them back and tests them against the
 * running device, a locale, a time and segment assignments. TargetingRequirement hands each nested
 * object to the matching member record and notes in a Has flag whether there was one. Those flags
 * then decide what IsMet tests and what ToDictionary writes. The parameterless constructors must
 * run before any reading, because the readers fill objects that already exist. Text constructors
 * therefore call them first and keep the defaults when the text holds no object.
 */
#include "Game/Services/Conditions/TargetingRequirement.h"

#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/SystemInfo.h"

#include <cstdint>

ZELKOR_REGISTER_CLASS(Dravik::DeviceRequirement, "Dravik", "DeviceRequirement", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    b.Constructor<System::String*>();
    ZELKOR_FIELD(AppVersions, Public);
    ZELKOR_FIELD(OsVersions, Public);
    ZELKOR_FIELD(EngineVersions, Public);
    ZELKOR_FIELD(IncludeDevices, Public);
    ZELKOR_FIELD(ExcludeDevices, Public);
    ZELKOR_FIELD(MinMemoryMB, Public);
    ZELKOR_FIELD(MaxMemoryMB, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(IsMet);
}

ZELKOR_REGISTER_CLASS(Dravik::LocaleFilter, "Dravik", "LocaleFilter", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    b.Constructor<System::String*>();
    ZELKOR_FIELD(Include, Public);
    ZELKOR_FIELD(Exclude, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(Matches);
}

ZELKOR_REGISTER_CLASS(Dravik::SegmentFilter, "Dravik", "SegmentFilter", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    b.Constructor<System::String*>();
    ZELKOR_FIELD(Segments, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(Matches);
}

ZELKOR_REGISTER_CLASS(Dravik::TargetingRequirement, "Dravik", "TargetingRequirement", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    b.Constructor<System::String*>();
    ZELKOR_FIELD(Device, Public);
    ZELKOR_FIELD(Locale, Public);
    ZELKOR_FIELD(Schedule, Public);
    ZELKOR_FIELD(Segment, Public);
    ZELKOR_FIELD(HasDevice, Public);
    ZELKOR_FIELD(HasLocale, Public);
    ZELKOR_FIELD(HasSchedule, Public);
    ZELKOR_FIELD(HasSegment, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(HasAny);
    ZELKOR_METHOD(IsMet);
}

namespace Dravik
{

using System::String;

namespace
{

// The key's list of texts, or empty; null elements name no device.
void ReadTexts(JsonObject* dictionary, String* key, DeviceRequirement::TextList* list)
{
    // Cleared before the lookup, so a record read a second time keeps no names from the first when
    // the key is gone.
    list->Clear();
    if (JsonList* source = JsonDict::GetList(dictionary, key))
        for (System::Object* element : *source)
            if (element)
                list->Add(element->ToString());
}

void PutTexts(JsonObject* dictionary, String* key, DeviceRequirement::TextList* list)
{
    // An empty list is left out; ReadTexts turns the missing key back into an empty list.
    if (list->get_Count() == 0)
        return;
    auto* out = zelkor::New<JsonList>();
    for (String* text : *list)
        out->Add(text);
    dictionary->Set(key, out);
}

// The pointer is taken by reference because a missing key, a null or a value that is not text puts
// a new, unbounded range in its place. Text is parsed into the range object already there, so that
// object must not be null.
void ReadRange(JsonObject* dictionary, String* key, VersionRange*& range)
{
    // Text that is no range leaves the range as it was.
    System::Object* value = nullptr;
    if (dictionary->TryGetValue(key, value) && value && value->GetClass() == zelkor::ClassOf<String>())
        range->Parse(static_cast<String*>(value));
    else
        range = zelkor::New<VersionRange>();
}

void PutRange(JsonObject* dictionary, String* key, VersionRange* range)
{
    // A range without a valid bound is not written, and ReadRange makes a new unbounded one for
    // the missing key.
    if (range && range->IsValid())
        dictionary->Set(key, range->ToString());
}

// Elements that are not JSON objects are skipped. An include list with no objects in it ends up
// empty, and LocaleFilter::Matches then treats it as no include list at all.
void ReadPatterns(JsonObject* dictionary, String* key, LocaleFilter::Patterns* patterns)
{
    patterns->Clear();
    if (JsonList* source = JsonDict::GetList(dictionary, key))
        for (System::Object* element : *source)
            if (auto* nested = zelkor::As<JsonObject>(element))
            {
                auto* pattern = zelkor::New<LocaleInfo>();
                pattern->FromDictionary(nested);
                patterns->Add(pattern);
            }
}

JsonList* WritePatterns(LocaleFilter::Patterns* patterns)
{
    auto* out = zelkor::New<JsonList>();
    for (LocaleInfo* pattern : *patterns)
        out->Add(pattern->ToDictionary());
    return out;
}

// One matching pattern is enough, and a null pattern matches nothing. The exact flag is handed on
// unchanged to each pattern.
bool AnyMatches(LocaleFilter::Patterns* patterns, LocaleInfo* locale, bool exact)
{
    for (LocaleInfo* pattern : *patterns)
        if (pattern && pattern->Matches(locale, exact))
            return true;
    return false;
}

// A whole number of 32 bits under the key; anything else is no bound.
int32_t ReadBound(JsonObject* dictionary, String* key)
{
    System::Object* value = nullptr;
    if (!dictionary->TryGetValue(key, value) || !value)
        return DeviceRequirement::kNoBound;
    double number = 0.0;
    if (value->GetClass() == zelkor::ClassOf<int64_t>())
        number = static_cast<double>(zelkor::Unbox<int64_t>(value));
    else if (value->GetClass() == zelkor::ClassOf<double>())
        number = zelkor::Unbox<double>(value);
    else
        return DeviceRequirement::kNoBound;
    // Written as a negated test so that NaN, for which both comparisons are false, is refused as
    // well. The check has to precede the cast, because converting a double outside the 32-bit
    // range is undefined.
    if (!(number >= INT32_MIN && number <= INT32_MAX))
        return DeviceRequirement::kNoBound;
    // The cast drops the fraction toward zero, so 2048.9 becomes 2048. A stored -1 equals kNoBound
    // and so reads as no bound.
    return static_cast<int32_t>(number);
}

// The whole name must equal an entry; no prefix or pattern is tried.
bool Contains(DeviceRequirement::TextList* list, String* name)
{
    for (String* entry : *list)
        if (String::Equals(entry, name))
            return true;
    return false;
}

} // namespace

// DeviceRequirement -----------------------------------------------------

void DeviceRequirement::Ctor()
{
    AppVersions = zelkor::New<VersionRange>();
    OsVersions = zelkor::New<VersionRange>();
    EngineVersions = zelkor::New<VersionRange>();
    IncludeDevices = zelkor::New<TextList>();
    ExcludeDevices = zelkor::New<TextList>();
    MinMemoryMB = kNoBound;
    MaxMemoryMB = kNoBound;
}

void DeviceRequirement::Ctor(String* json)
{
    Ctor();
    ReadJsonInto(this, json);
}

String* DeviceRequirement::GetName()
{
    return ZSTR("DeviceRequirement");
}
String* DeviceRequirement::AppVersionsKey()
{
    return ZSTR("av");
}
String* DeviceRequirement::OsVersionsKey()
{
    return ZSTR("ov");
}
String* DeviceRequirement::EngineVersionsKey()
{
    return ZSTR("ev");
}
String* DeviceRequirement::IncludeDevicesKey()
{
    return ZSTR("id");
}
String* DeviceRequirement::ExcludeDevicesKey()
{
    return ZSTR("xd");
}
String* DeviceRequirement::MinMemoryKey()
{
    return ZSTR("mn");
}
String* DeviceRequirement::MaxMemoryKey()
{
    return ZSTR("mx");
}

// Every field is set again from this object, so absent keys go back to no restriction. The result
// is true whatever the object holds, which lets TargetingRequirement take it as a sign that the
// record was present.
bool DeviceRequirement::FromDictionary(JsonObject* dictionary)
{
    ReadRange(dictionary, AppVersionsKey(), AppVersions);
    ReadRange(dictionary, OsVersionsKey(), OsVersions);
    ReadRange(dictionary, EngineVersionsKey(), EngineVersions);
    ReadTexts(dictionary, IncludeDevicesKey(), IncludeDevices);
    ReadTexts(dictionary, ExcludeDevicesKey(), ExcludeDevices);
    MinMemoryMB = ReadBound(dictionary, MinMemoryKey());
    MaxMemoryMB = ReadBound(dictionary, MaxMemoryKey());
    return true;
}

// Only restrictions are written: a record still at its defaults gives an empty object, which reads
// back as the same defaults.
JsonObject* DeviceRequirement::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    PutRange(dictionary, AppVersionsKey(), AppVersions);
    PutRange(dictionary, OsVersionsKey(), OsVersions);
    PutRange(dictionary, EngineVersionsKey(), EngineVersions);
    PutTexts(dictionary, IncludeDevicesKey(), IncludeDevices);
    PutTexts(dictionary, ExcludeDevicesKey(), ExcludeDevices);
    // Boxed as 64 bits because ReadBound accepts only 64-bit integers and doubles; a 32-bit box
    // would read back as no bound.
    if (MinMemoryMB != kNoBound)
        dictionary->Set(MinMemoryKey(), zelkor::Box(static_cast<int64_t>(MinMemoryMB)));
    if (MaxMemoryMB != kNoBound)
        dictionary->Set(MaxMemoryKey(), zelkor::Box(static_cast<int64_t>(MaxMemoryMB)));
    return dictionary;
}

bool DeviceRequirement::RangeHolds(VersionRange* range, VersionNumber* version)
{
    if (!range || !range->IsValid())
        return true;
    return version && range->Contains(version);
}

bool DeviceRequirement::AppVersionOk(VersionNumber* appVersion)
{
    return RangeHolds(AppVersions, appVersion);
}

bool DeviceRequirement::OsVersionOk()
{
    // The system is asked for its version only when the range has a bound to compare it with.
    if (!OsVersions->IsValid())
        return true;
    auto* version = zelkor::New<VersionNumber>();
    // When the OS version cannot be obtained, a bounded range fails rather than passes.
    return DeviceInfo::GetOSVersion(version) && OsVersions->Contains(version);
}

bool DeviceRequirement::EngineVersionOk()
{
    if (!EngineVersions->IsValid())
        return true;
    auto* version = zelkor::New<VersionNumber>();
    version->ParseLenient(OrvexEngine::Application::get_orvexVersion());
    return EngineVersions->Contains(version);
}

bool DeviceRequirement::DeviceOk()
{
    // Nothing to compare: the model name is not looked up.
    if (IncludeDevices->get_Count() == 0 && ExcludeDevices->get_Count() == 0)
        return true;
    String* name = DeviceInfo::GetDeviceGeneration(OrvexEngine::Application::get_platform());
    if (String::IsNullOrEmpty(name))
        return true;
    // A non-empty include list must name the device, and the exclude list is checked afterwards
    // and wins. With A and B included and B excluded, A passes, B fails on the exclusion and C
    // fails here.
    if (IncludeDevices->get_Count() > 0 && !Contains(IncludeDevices, name))
        return false;
    return !Contains(ExcludeDevices, name);
}

bool DeviceRequirement::MemoryOk()
{
    if (MinMemoryMB == kNoBound && MaxMemoryMB == kNoBound)
        return true;
    const int32_t memory = OrvexEngine::SystemInfo::get_systemMemorySize();
    // Both bounds are inclusive and each is skipped on its own when unset: with 2048 and 4096,
    // sizes 2048 and 4096 pass and 4097 fails. Without the kNoBound test on the maximum, every
    // real size would exceed -1 and fail.
    return (MinMemoryMB == kNoBound || memory >= MinMemoryMB) && (MaxMemoryMB == kNoBound || memory <= MaxMemoryMB);
}

// Only the app version is handed in; the other facts are looked up during the call. The chain
// stops at the first failure, so later lookups are then not made.
bool DeviceRequirement::IsMet(VersionNumber* appVersion)
{
    return AppVersionOk(appVersion) && OsVersionOk() && EngineVersionOk() && DeviceOk() && MemoryOk();
}

// LocaleFilter ----------------------------------------------------------

void LocaleFilter::Ctor()
{
    Include = zelkor::New<Patterns>();
    Exclude = zelkor::New<Patterns>();
}

void LocaleFilter::Ctor(String* json)
{
    Ctor();
    ReadJsonInto(this, json);
}

String* LocaleFilter::GetName()
{
    return ZSTR("LocaleFilter");
}
String* LocaleFilter::IncludeKey()
{
    // The shared text causes no clash inside a TargetingRequirement, which nests the schedule and
    // the locale filter in separate objects. Changing ScheduleCondition's key changes this
    // record's JSON as well.
    return ScheduleCondition::FloatingKey();
}
String* LocaleFilter::ExcludeKey()
{
    return ZSTR("x");
}

bool LocaleFilter::FromDictionary(JsonObject* dictionary)
{
    ReadPatterns(dictionary, IncludeKey(), Include);
    ReadPatterns(dictionary, ExcludeKey(), Exclude);
    return true;
}

JsonObject* LocaleFilter::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    // Both lists are written even when empty, unlike the device lists, which are left out.
    dictionary->Set(IncludeKey(), WritePatterns(Include));
    dictionary->Set(ExcludeKey(), WritePatterns(Exclude));
    return dictionary;
}

bool LocaleFilter::Matches(LocaleInfo* locale, bool exact)
{
    if (!locale)
        return true;
    // An empty include list lets every locale through to the exclusion test. A locale matched by
    // both lists is refused, since exclusion is tested last.
    if (Include->get_Count() > 0 && !AnyMatches(Include, locale, exact))
        return false;
    return !(Exclude->get_Count() > 0 && AnyMatches(Exclude, locale, exact));
}

// SegmentFilter ---------------------------------------------------------

void SegmentFilter::Ctor()
{
    Segments = zelkor::New<SegmentMap>();
}

void SegmentFilter::Ctor(String* json)
{
    Ctor();
    ReadJsonInto(this, json);
}

String* SegmentFilter::GetName()
{
    return ZSTR("SegmentFilter");
}
String* SegmentFilter::SegmentsKey()
{
    return ZSTR("sg");
}

bool SegmentFilter::FromDictionary(JsonObject* dictionary)
{
    Segments->Clear();
    JsonObject* segments = JsonDict::GetDictionary(dictionary, SegmentsKey());
    // An object without segments is still a successful read: the filter stays in force with an
    // empty map, and so matches no one.
    if (!segments)
        return true;
    for (JsonObject::Member member : *segments)
    {
        Values* values = JsonDict::ToIntList(member.Value);
        int32_t key = 0;
        // An entry is dropped when its value gives no integers or its key is not a 32-bit integer.
        // An empty value list could never match, so nothing is lost by leaving it out.
        if (!values || values->get_Count() == 0 || !System::Int32::TryParse(member.Key, key))
            continue;
        // Different texts can parse to one number, such as "1" and "01"; set_Item then lets the
        // later entry replace the earlier one, where an Add would raise on the duplicate.
        Segments->set_Item(key, values);
    }
    return true;
}

JsonObject* SegmentFilter::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    if (Segments->Count() == 0)
        return dictionary;
    JsonObject* segments = JsonObject::New();
    for (const auto& entry : *Segments)
    {
        auto* values = zelkor::New<JsonList>();
        for (int32_t value : *entry.Value)
            values->Add(zelkor::Box(static_cast<int64_t>(value)));
        // JSON member names are text, so the number is written as text here and parsed back in
        // FromDictionary.
        segments->Set(System::Int32::ToString(entry.Key), values);
    }
    dictionary->Set(SegmentsKey(), segments);
    return dictionary;
}

// Keys are alternatives, not joint demands. With 2 and 3 allowed for key 1 and 5 allowed for key
// 4, the assignments 1 to 7 and 4 to 5 match through key 4 alone. Assignments whose key is not in
// the map are passed over.
bool SegmentFilter::Matches(Assignments* assignments)
{
    if (!assignments)
        return false;
    for (const auto& assignment : *assignments)
    {
        Values* allowed = nullptr;
        if (Segments->TryGetValue(assignment.Key, allowed) && allowed->Contains(assignment.Value))
            return true;
    }
    return false;
}

// TargetingRequirement --------------------------------------------------

void TargetingRequirement::Ctor()
{
    Device = zelkor::New<DeviceRequirement>();
    Locale = zelkor::New<LocaleFilter>();
    Schedule = zelkor::New<ScheduleCondition>();
    Segment = zelkor::New<SegmentFilter>();
    // With no flag set HasAny is false, and IsMet is true because there is nothing to test.
    HasDevice = HasLocale = HasSchedule = HasSegment = false;
}

void TargetingRequirement::Ctor(String* json)
{
    Ctor();
    ReadJsonInto(this, json);
}

String* TargetingRequirement::DeviceKey()
{
    return ZSTR("d");
}
String* TargetingRequirement::LocaleKey()
{
    return ZSTR("l");
}
String* TargetingRequirement::ScheduleKey()
{
    return ZSTR("c");
}
String* TargetingRequirement::SegmentKey()
{
    return ZSTR("g");
}

bool TargetingRequirement::FromDictionary(JsonObject* dictionary)
{
    // The member records return true for any object, so each flag says whether a nested object was
    // found. Without one the member keeps its earlier contents, but the cleared flag hides them
    // from IsMet and ToDictionary.
    auto read = [dictionary](String* key, IJsonSerializable* member)
    {
        JsonObject* nested = JsonDict::GetDictionary(dictionary, key);
        return nested && member->FromDictionary(nested);
    };
    HasDevice = read(DeviceKey(), Device);
    HasLocale = read(LocaleKey(), Locale);
    HasSchedule = read(ScheduleKey(), Schedule);
    HasSegment = read(SegmentKey(), Segment);
    // True even when no member was found; HasAny tells the two cases apart.
    return true;
}

JsonObject* TargetingRequirement::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    // Written even when empty: the key itself says the member takes part.
    if (HasDevice)
        dictionary->Set(DeviceKey(), Device->ToDictionary());
    if (HasLocale)
        dictionary->Set(LocaleKey(), Locale->ToDictionary());
    if (HasSchedule)
        dictionary->Set(ScheduleKey(), Schedule->ToDictionary());
    if (HasSegment)
        dictionary->Set(SegmentKey(), Segment->ToDictionary());
    return dictionary;
}

bool TargetingRequirement::IsMet(VersionNumber* appVersion, LocaleInfo* locale, System::DateTime now,
                                 SegmentFilter::Assignments* assignments)
{
    // Starts true so that absent members have no say in the result.
    bool met = true;
    if (HasDevice)
        met = Device->IsMet(appVersion);
    if (HasLocale)
        met = met && Locale->Matches(locale, false);
    // The schedule is evaluated only while the device and locale tests have held.
    if (HasSchedule)
        met = met && Schedule->Evaluate(now);
    // Tested even after an earlier failure, which does not alter the outcome, as any failed member
    // makes the result false. Null assignments fail here, whereas a null locale or an unset time
    // passes its own test.
    if (HasSegment && !Segment->Matches(assignments))
        return false;
    return met;
}

} // namespace Dravik
