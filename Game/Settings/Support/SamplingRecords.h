#pragma once
// Small records of the game's configuration: cooldown rules (a plain rule
// never runs; a timed one runs for its duration after its stamp), the
// analytics sampling record (on or off and the bucket range) and the
// per-event sampling record whose groups own buckets written as ranges
// ("10-19", "42"). Ranges are checked against the analytics service's
// current sampling record; a rejected range logs one error and adds nothing.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

enum class CooldownKind : int32_t
{
    Plain = 0,
    Timed = 1,
};

class CooldownRule : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(CooldownRule, System::Object)

    void Ctor();
    void Ctor(int32_t durationSeconds);
    void Ctor(Dravik::JsonObject* dictionary);
    // Kind 1 gives a timed rule, anything else a plain one.
    static CooldownRule* Create(Dravik::JsonObject* dictionary);

    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;
    bool IsConfigured() { return duration != -1 && startStamp != -1; }
    void Clear() { startStamp = -1; }
    virtual bool IsRunning() { return false; }
    virtual void Stamp() { startStamp = -1; }

    static System::String* KindKey() { return ZSTR("kind"); }
    static System::String* DurationKey() { return ZSTR("duration"); }
    static System::String* StampKey() { return ZSTR("stamp"); }

    CooldownKind kind;
    int32_t duration;
    int32_t startStamp;
};

class TimedCooldownRule final : public CooldownRule
{
    ZELKOR_CLASS(TimedCooldownRule, CooldownRule)

    void Ctor();
    void Ctor(int32_t durationSeconds);
    void Ctor(Dravik::JsonObject* dictionary);
    bool IsRunning() override;
    void Stamp() override;
    // Now in whole Unix seconds.
    static int32_t NowSeconds();
};

class SamplingConfig final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(SamplingConfig, System::Object)

    void Ctor();
    void Ctor(System::String* json);
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    bool enabled;
    int32_t bucketMin;
    int32_t bucketMax;
};

class BucketRangeGroup final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(BucketRangeGroup, System::Object)

    void Ctor();
    void Ctor(System::String* json);
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;
    void SetRangeTexts(System::Collections::Generic::List<System::String*>* texts);
    bool HasBucket(int32_t bucket) { return buckets->Contains(bucket); }

    void ExpandRanges();
    void ExpandRange(System::String* rangeText);

    System::Collections::Generic::List<System::String*>* rangeTexts;
    System::Collections::Generic::List<int32_t>* buckets;
    int32_t groupId;
    System::String* name;
};

class EventSampling final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(EventSampling, System::Object)

    void Ctor();
    void Ctor(System::String* json);
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    BucketRangeGroup* FindGroupWithBucket(int32_t bucket);
    bool HasBucket(int32_t bucket) { return FindGroupWithBucket(bucket) != nullptr; }
    bool IsInGroup(int32_t bucket, int32_t id);
    int32_t GroupOf(int32_t bucket);
    BucketRangeGroup* FindGroup(int32_t id);
    System::Collections::Generic::List<BucketRangeGroup*>* GetGroups() { return groups; }

    System::Collections::Generic::List<BucketRangeGroup*>* groups;
    int32_t recordId;
    bool enabled;
    System::String* name;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::CooldownKind);
