#include "Game/Data/Analytics/SamplingHolder.h"

#include "Game/Settings/Support/SamplingRecords.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SamplingHolder, "", "SamplingHolder", "Game")
{
    using Quenmoor::SamplingHolder;
    b.Sealed();
    ZELKOR_STATIC_FIELD(config, Public);
    ZELKOR_STATIC_FIELD(active, Public);
    ZELKOR_STATIC_FIELD(recomputeCount, Public);
    ZELKOR_STATIC_FIELD(eventRecords, Public);
}

namespace Quenmoor
{

SamplingConfig* SamplingHolder::config = nullptr;
bool SamplingHolder::active = false;
int32_t SamplingHolder::recomputeCount = 0;
System::Collections::Generic::Dictionary<int32_t, EventSampling*>* SamplingHolder::eventRecords = nullptr;

void SamplingHolder::SetConfig(SamplingConfig* record)
{
    config = record;
}

void SamplingHolder::RecomputeSampling()
{
    ++recomputeCount;
    active = config && config->enabled;
}

void SamplingHolder::ReplaceEventRecord(EventSampling* record)
{
    if (!eventRecords)
        eventRecords = System::Collections::Generic::Dictionary<int32_t, EventSampling*>::New();
    eventRecords->set_Item(record->recordId, record);
}

int32_t SamplingHolder::GroupOf(int32_t recordId, int32_t bucket)
{
    EventSampling* record = nullptr;
    if (!eventRecords || !eventRecords->TryGetValue(recordId, record) || !record)
        return -1;
    return record->GroupOf(bucket);
}

void SamplingHolder::ResetForTests()
{
    config = nullptr;
    active = false;
    recomputeCount = 0;
    eventRecords = nullptr;
}

} // namespace Quenmoor
