#pragma once
// The analytics service's sampling state: the current sampling record
// (read by the bucket groups when they expand their ranges), whether
// sampling runs, the device's bucket in the record's range, and the
// per-event records by id, which answer which group the device's bucket is
// in. GameAnalytics writes it.
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class SamplingConfig;
class EventSampling;

class SamplingHolder final : public System::Object
{
    ZELKOR_CLASS(SamplingHolder, System::Object)

    // Null: no sampling record yet.
    static SamplingConfig* config;
    // Whether sampling runs (set by RecomputeSampling for an enabled record).
    static bool active;
    static int32_t recomputeCount;
    // The device's bucket, bucketMin to bucketMax; -1 while sampling is off.
    static int32_t deviceBucket;
    static System::Collections::Generic::Dictionary<int32_t, EventSampling*>* eventRecords;

    static void SetConfig(SamplingConfig* record);
    static void RecomputeSampling();
    static void ReplaceEventRecord(EventSampling* record);
    // The group of the event record's that holds the bucket; -1 without the
    // record or a group.
    static int32_t GroupOf(int32_t recordId, int32_t bucket);
    // The group of the record's that holds the device's bucket.
    static int32_t DeviceGroupOf(int32_t recordId);
    // The same identifier lands in the same bucket on every start, so a
    // device stays in its sample; -1 for a range that holds no bucket.
    static int32_t BucketFor(System::String* deviceId, int32_t bucketMin, int32_t bucketMax);
    static void ResetForTests();
};

} // namespace Quenmoor
