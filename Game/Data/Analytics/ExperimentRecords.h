#pragma once
// The analytics' experiment records: the settings (switch, a setting, the
// bucket count) and an experiment with its groups of bucket numbers.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class ExperimentSettings final : public System::Object
{
    ZELKOR_CLASS(ExperimentSettings, System::Object)

    void Ctor();

    bool enabled;
    int32_t setting;
    int32_t bucketCount;
};

class ExperimentGroup final : public System::Object
{
    ZELKOR_CLASS(ExperimentGroup, System::Object)

    void Ctor();

    System::Collections::Generic::List<int32_t>* buckets;
    int32_t groupId;
};

class Experiment final : public System::Object
{
    ZELKOR_CLASS(Experiment, System::Object)

    void Ctor();
    // Some group lists the bucket.
    bool IsInExperiment(int32_t bucket);
    // The first group listing the bucket, else -1.
    int32_t GetGroupId(int32_t bucket);
    bool IsInGroup(int32_t bucket, int32_t groupId);

    System::Collections::Generic::List<ExperimentGroup*>* groups;
    int32_t experimentId;
    bool flag;
    System::String* name;
};

} // namespace Quenmoor
