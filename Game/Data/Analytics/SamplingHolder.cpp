/*
 * Works out which sample this device falls into and keeps the result in static fields shared by
 * all callers. Storing a configuration leaves the bucket and the active flag as they were until
 * RecomputeSampling runs, so that call has to follow SetConfig. Group lookups then go through the
 * per-event records, which are held apart from the configuration.
 */
#include "Game/Data/Analytics/SamplingHolder.h"

#include "Game/Settings/Support/SamplingRecords.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/SystemInfo.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SamplingHolder, "", "SamplingHolder", "Game")
{
    using Quenmoor::SamplingHolder;
    b.Sealed();
    ZELKOR_STATIC_FIELD(config, Public);
    ZELKOR_STATIC_FIELD(active, Public);
    ZELKOR_STATIC_FIELD(recomputeCount, Public);
    ZELKOR_STATIC_FIELD(deviceBucket, Public);
    ZELKOR_STATIC_FIELD(eventRecords, Public);
}

namespace Quenmoor
{

SamplingConfig* SamplingHolder::config = nullptr;
bool SamplingHolder::active = false;
int32_t SamplingHolder::recomputeCount = 0;
int32_t SamplingHolder::deviceBucket = -1;
System::Collections::Generic::Dictionary<int32_t, EventSampling*>* SamplingHolder::eventRecords = nullptr;

void SamplingHolder::SetConfig(SamplingConfig* record)
{
    config = record;
}

int32_t SamplingHolder::BucketFor(System::String* deviceId, int32_t bucketMin, int32_t bucketMax)
{
    if (bucketMax < bucketMin)
        return -1;
    // FNV-1a over the identifier's UTF-8 bytes: stable across builds and
    // machines, unlike the runtime's string hash.
    uint32_t hash = 2166136261u;
    for (const char c : deviceId ? deviceId->ToUtf8() : std::string())
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    // Both ends of the range count, hence the + 1, and 64 bits keep the widest int32_t range from
    // overflowing. For 10 to 19 the span is 10, so a hash of 25 gives 10 + 5 = 15.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(bucketMax) - bucketMin) + 1;
    return static_cast<int32_t>(static_cast<int64_t>(bucketMin) + static_cast<int64_t>(hash % span));
}

void SamplingHolder::RecomputeSampling()
{
    ++recomputeCount;
    // A missing record, a disabled one and an inverted range all end in -1, which turns sampling
    // off below.
    deviceBucket = config && config->enabled
                       ? BucketFor(OrvexEngine::SystemInfo::get_deviceUniqueIdentifier(), config->bucketMin,
                                   config->bucketMax)
                       : -1;
    active = deviceBucket >= 0;
}

void SamplingHolder::ReplaceEventRecord(EventSampling* record)
{
    if (!eventRecords)
        eventRecords = System::Collections::Generic::Dictionary<int32_t, EventSampling*>::New();
    // A record whose id is already present takes the old one's place. The record itself must not
    // be null.
    eventRecords->set_Item(record->recordId, record);
}

int32_t SamplingHolder::GroupOf(int32_t recordId, int32_t bucket)
{
    EventSampling* record = nullptr;
    if (!eventRecords || !eventRecords->TryGetValue(recordId, record) || !record)
        return -1;
    return record->GroupOf(bucket);
}

int32_t SamplingHolder::DeviceGroupOf(int32_t recordId)
{
    // Testing the flag first keeps the -1 of an inactive device from being looked up as a bucket.
    return active ? GroupOf(recordId, deviceBucket) : -1;
}

void SamplingHolder::ResetForTests()
{
    config = nullptr;
    active = false;
    deviceBucket = -1;
    recomputeCount = 0;
    eventRecords = nullptr;
}

} // namespace Quenmoor
