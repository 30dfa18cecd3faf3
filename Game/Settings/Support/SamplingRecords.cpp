/*
 * Moves cooldown rules and analytics sampling settings between their fields and JSON dictionaries,
 * and answers whether a cooldown runs and which group owns a bucket. The classes share one path:
 * the plain Ctor sets defaults, FromDictionary replaces them and ToDictionary writes them out. An
 * EventSampling holds groups, and a group expands its range texts into a flat bucket list that the
 * lookups search. The expansion checks against the shared SamplingHolder::config, so that must be
 * set before a group's ranges are read. Buckets already expanded do not follow a later change of
 * it until ExpandRanges runs again.
 */
#include "Game/Settings/Support/SamplingRecords.h"

#include "Game/Data/Analytics/SamplingHolder.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Number.h"

ZELKOR_REGISTER_ENUM(Quenmoor::CooldownKind, "", "CooldownKind", "Game")
{
    b.Value("Plain", Quenmoor::CooldownKind::Plain);
    b.Value("Timed", Quenmoor::CooldownKind::Timed);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CooldownRule, "", "CooldownRule", "Game")
{
    using Quenmoor::CooldownRule;
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(duration, Public);
    ZELKOR_FIELD(startStamp, Public);
}

// No fields are registered here because this class adds none to those of CooldownRule.
ZELKOR_REGISTER_CLASS(Quenmoor::TimedCooldownRule, "", "TimedCooldownRule", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::SamplingConfig, "", "SamplingConfig", "Game")
{
    using Quenmoor::SamplingConfig;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(enabled, Public);
    ZELKOR_FIELD(bucketMin, Public);
    ZELKOR_FIELD(bucketMax, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::BucketRangeGroup, "", "BucketRangeGroup", "Game")
{
    using Quenmoor::BucketRangeGroup;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(rangeTexts, Public);
    ZELKOR_FIELD(buckets, Public);
    ZELKOR_FIELD(groupId, Public);
    ZELKOR_FIELD(name, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EventSampling, "", "EventSampling", "Game")
{
    using Quenmoor::EventSampling;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(groups, Public);
    ZELKOR_FIELD(recordId, Public);
    ZELKOR_FIELD(enabled, Public);
    ZELKOR_FIELD(name, Public);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::GenericJson;
using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

namespace
{
String* AnalyticsTag()
{
    return ZSTR("Analytics");
}
String* EnabledKey()
{
    return ZSTR("enabled");
}
String* MinKey()
{
    return ZSTR("min");
}
String* MaxKey()
{
    return ZSTR("max");
}
String* IdKey()
{
    return ZSTR("id");
}
String* NameKey()
{
    return ZSTR("name");
}
String* GroupsKey()
{
    return ZSTR("groups");
}
String* RangesKey()
{
    return ZSTR("ranges");
}
} // namespace

// ---- Cooldown rules -------------------------------------------------------

void CooldownRule::Ctor()
{
    Object::Ctor();
    kind = CooldownKind::Plain;
    // In both numbers -1 means not set, and IsConfigured needs both to be set.
    duration = -1;
    startStamp = -1;
}

void CooldownRule::Ctor(int32_t durationSeconds)
{
    Ctor();
    duration = durationSeconds;
}

void CooldownRule::Ctor(JsonObject* dictionary)
{
    Ctor();
    FromDictionary(dictionary);
}

// The kind is read before the object exists because it decides which class to create;
// FromDictionary then reads it again with the other fields. A null dictionary gives a plain rule
// with its defaults.
CooldownRule* CooldownRule::Create(JsonObject* dictionary)
{
    CooldownKind read =
        dictionary ? GenericJson::GetEnum(dictionary, KindKey(), CooldownKind::Plain) : CooldownKind::Plain;
    CooldownRule* rule = read == CooldownKind::Timed ? zelkor::New<TimedCooldownRule>() : zelkor::New<CooldownRule>();
    if (dictionary)
        rule->FromDictionary(dictionary);
    return rule;
}

bool CooldownRule::FromDictionary(JsonObject* dictionary)
{
    // Null leaves the fields as they are and still counts as success.
    if (!dictionary)
        return true;
    bool found = false;
    // The current kind is the fallback, so a dictionary without one leaves a timed rule Timed.
    // Duration and stamp have no such memory: when missing they go back to -1.
    kind = GenericJson::TryGetEnum(dictionary, KindKey(), found, kind);
    duration = JsonDict::GetInt(dictionary, DurationKey(), -1);
    startStamp = JsonDict::GetInt(dictionary, StampKey(), -1);
    return true;
}

JsonObject* CooldownRule::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(KindKey(), zelkor::Box(kind));
    dictionary->Add(DurationKey(), zelkor::Box(duration));
    dictionary->Add(StampKey(), zelkor::Box(startStamp));
    return dictionary;
}

void TimedCooldownRule::Ctor()
{
    CooldownRule::Ctor();
    kind = CooldownKind::Timed;
}

void TimedCooldownRule::Ctor(int32_t durationSeconds)
{
    // The base overload would leave the kind Plain, so this goes through the timed Ctor and sets
    // the duration itself.
    Ctor();
    duration = durationSeconds;
}

void TimedCooldownRule::Ctor(JsonObject* dictionary)
{
    Ctor();
    FromDictionary(dictionary);
}

int32_t TimedCooldownRule::NowSeconds()
{
    // Ticks count from year 1, so the Unix epoch is taken off first. The integer division then
    // drops any part of a second: 15,900,000 ticks after the epoch give 1.
    int64_t ticks = System::DateTime::get_UtcNow().get_Ticks() - System::DateTime::kUnixEpochTicks;
    return static_cast<int32_t>(ticks / System::TimeSpan::kTicksPerSecond);
}

// The end is exclusive: with a stamp of 1000 and a duration of 60 the rule runs at 1059 (59 < 60)
// and has stopped at 1060.
bool TimedCooldownRule::IsRunning()
{
    if (!IsConfigured())
        return false;
    // Widened to 64 bits so that the subtraction cannot overflow.
    return static_cast<int64_t>(NowSeconds()) - startStamp < duration;
}

void TimedCooldownRule::Stamp()
{
    // Starts the period again from now. A rule whose duration is still -1 stays unconfigured and
    // does not run.
    startStamp = NowSeconds();
}

// ---- Sampling record ------------------------------------------------------

void SamplingConfig::Ctor()
{
    Object::Ctor();
    enabled = false;
    bucketMin = 0;
    bucketMax = 100;
}

void SamplingConfig::Ctor(String* json)
{
    Ctor();
    Dravik::Json::DeserializeInto(this, json);
}

bool SamplingConfig::FromDictionary(JsonObject* dictionary)
{
    enabled = JsonDict::GetBool(dictionary, EnabledKey(), false);
    bucketMin = JsonDict::GetInt(dictionary, MinKey(), 0);
    bucketMax = JsonDict::GetInt(dictionary, MaxKey(), 100);
    return true;
}

JsonObject* SamplingConfig::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    if (enabled)
        dictionary->Add(EnabledKey(), zelkor::Box(true));
    if (bucketMin != 0)
        dictionary->Add(MinKey(), zelkor::Box(bucketMin));
    if (bucketMax != 100)
        dictionary->Add(MaxKey(), zelkor::Box(bucketMax));
    return dictionary;
}

// ---- Bucket groups ----------------------------------------------------------

void BucketRangeGroup::Ctor()
{
    Object::Ctor();
    rangeTexts = List<String*>::New();
    buckets = List<int32_t>::New();
    groupId = -1;
    name = String::Empty();
}

void BucketRangeGroup::Ctor(String* json)
{
    // Creates both lists first, since FromDictionary clears them without a null check.
    Ctor();
    Dravik::Json::DeserializeInto(this, json);
}

// Old ranges and buckets go even when the dictionary is null, but in that case the id and the name
// stay.
bool BucketRangeGroup::FromDictionary(JsonObject* dictionary)
{
    rangeTexts->Clear();
    buckets->Clear();
    if (!dictionary)
        return true;
    groupId = JsonDict::GetInt(dictionary, IdKey(), -1);
    name = JsonDict::GetString(dictionary, NameKey(), String::Empty());
    List<String*>* read = nullptr;
    // The list that was read takes the place of the old one. Without one the cleared list stays,
    // and the group owns no buckets.
    if (JsonDict::TryGetStringList(dictionary, RangesKey(), read) && read)
        rangeTexts = read;
    ExpandRanges();
    return true;
}

// The range texts are written, not the buckets, so a text that was rejected on expansion is still
// kept when the group is saved.
JsonObject* BucketRangeGroup::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(IdKey(), zelkor::Box(groupId));
    dictionary->Add(NameKey(), name);
    auto* written = zelkor::New<Dravik::JsonList>(rangeTexts->get_Count());
    for (String* rangeText : *rangeTexts)
        written->Add(rangeText);
    dictionary->Add(RangesKey(), written);
    return dictionary;
}

void BucketRangeGroup::SetRangeTexts(List<String*>* texts)
{
    // The group keeps the caller's list itself, so a later edit to that list reaches ToDictionary
    // at once but the buckets only through ExpandRanges.
    rangeTexts = texts ? texts : List<String*>::New();
    ExpandRanges();
}

void BucketRangeGroup::ExpandRanges()
{
    // Cleared first so that a repeated call does not add the buckets twice. Overlapping texts
    // still give duplicates: "1-3" and "2-4" list 2 and 3 twice, which does not change the answer
    // of HasBucket.
    buckets->Clear();
    for (String* rangeText : *rangeTexts)
        ExpandRange(rangeText);
}

void BucketRangeGroup::ExpandRange(String* rangeText)
{
    SamplingConfig* config = SamplingHolder::config;
    if (!config)
    {
        DravikLog::LogError(AnalyticsTag(), ZSTR("No sampling configuration to check the bucket ranges against"));
        return;
    }
    if (!rangeText)
    {
        DravikLog::LogError(AnalyticsTag(), ZSTR("Bucket range has no text"));
        return;
    }
    // The number of parts picks the form: "10-19" gives two, "42" one and "1-2-3" three, which is
    // refused. A minus sign splits as well, so "-5" becomes an empty part and "5" and fails as a
    // number.
    System::Array<String*>* parts = rangeText->Split(u'-');
    int32_t lo = config->bucketMin;
    int32_t hi = config->bucketMax;
    if (parts->get_Length() == 2)
    {
        int32_t a = -1;
        int32_t b = -1;
        bool readA = System::Int32::TryParse((*parts)[0], a);
        bool readB = System::Int32::TryParse((*parts)[1], b);
        // Back to -1 whatever the failed parse left, so the log marks the unread half: "x-19" is
        // reported as -1-19.
        if (!readA)
            a = -1;
        if (!readB)
            b = -1;
        if (readA && readB)
        {
            // Both ends belong to the range, but it may not start at the upper limit or end at the
            // lower one. With limits 0..100, "0-100" passes and "100-100" does not; the last
            // bucket alone is written "100".
            if (a >= lo && a < hi && b > lo && b <= hi)
            {
                for (int32_t bucket = a; bucket <= b; ++bucket)
                    buckets->Add(bucket);
            }
            else
                DravikLog::LogError(AnalyticsTag(), ZSTR("Bucket range outside {0}..{1}: {2}-{3}"), lo, hi, a, b);
        }
        else
            DravikLog::LogError(AnalyticsTag(), ZSTR("Bucket range does not read as numbers: {0}-{1}"), a, b);
    }
    else if (parts->get_Length() == 1)
    {
        int32_t i = -1;
        if (System::Int32::TryParse((*parts)[0], i))
        {
            if (i >= lo && i <= hi)
                buckets->Add(i);
            else
                DravikLog::LogError(AnalyticsTag(), ZSTR("Bucket outside {0}..{1}: {2}"), lo, hi, i);
        }
        else
            DravikLog::LogError(AnalyticsTag(), ZSTR("Bucket does not read as a number: {0}"), -1);
    }
    else
        DravikLog::LogError(AnalyticsTag(), ZSTR("Bucket range is not of the form a-b: {0}"), rangeText);
}

// ---- Event sampling -----------------------------------------------------

void EventSampling::Ctor()
{
    Object::Ctor();
    groups = List<BucketRangeGroup*>::New();
    recordId = -1;
    enabled = false;
    name = String::Empty();
}

void EventSampling::Ctor(String* json)
{
    Ctor();
    Dravik::Json::DeserializeInto(this, json);
}

bool EventSampling::FromDictionary(JsonObject* dictionary)
{
    // Without a dictionary the groups are emptied, while id, switch and name keep their values.
    groups->Clear();
    if (!dictionary)
        return true;
    recordId = JsonDict::GetInt(dictionary, IdKey(), -1);
    enabled = JsonDict::GetBool(dictionary, EnabledKey(), false);
    name = JsonDict::GetString(dictionary, NameKey(), String::Empty());
    GenericJson::TryGetList<BucketRangeGroup>(dictionary, GroupsKey(), groups);
    return true;
}

JsonObject* EventSampling::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(IdKey(), zelkor::Box(recordId));
    dictionary->Add(EnabledKey(), zelkor::Box(enabled));
    dictionary->Add(NameKey(), name);
    GenericJson::PutList<BucketRangeGroup>(GroupsKey(), groups, dictionary);
    return dictionary;
}

// The first match in list order wins, so a bucket listed by two groups belongs to the earlier one.
// Null entries are skipped.
BucketRangeGroup* EventSampling::FindGroupWithBucket(int32_t bucket)
{
    for (BucketRangeGroup* group : *groups)
        if (group && group->HasBucket(bucket))
            return group;
    return nullptr;
}

// Asks for the owning group, not for mere membership: if groups 1 and 2 both list bucket 5 and 1
// comes first, id 2 gets false.
bool EventSampling::IsInGroup(int32_t bucket, int32_t id)
{
    BucketRangeGroup* group = FindGroupWithBucket(bucket);
    return group && group->groupId == id;
}

int32_t EventSampling::GroupOf(int32_t bucket)
{
    BucketRangeGroup* group = FindGroupWithBucket(bucket);
    // -1 stands for no owner, and it is also the id of a group that was read without one.
    return group ? group->groupId : -1;
}

BucketRangeGroup* EventSampling::FindGroup(int32_t id)
{
    for (BucketRangeGroup* group : *groups)
        if (group && group->groupId == id)
            return group;
    return nullptr;
}

} // namespace Quenmoor
