#include "Game/Data/Analytics/ExperimentRecords.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ExperimentSettings, "", "ExperimentSettings", "Game")
{
    using Quenmoor::ExperimentSettings;
    b.Sealed();
    ZELKOR_FIELD(enabled, Public);
    ZELKOR_FIELD(setting, Public);
    ZELKOR_FIELD(bucketCount, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ExperimentGroup, "", "ExperimentGroup", "Game")
{
    using Quenmoor::ExperimentGroup;
    b.Sealed();
    ZELKOR_FIELD(buckets, Public);
    ZELKOR_FIELD(groupId, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::Experiment, "", "Experiment", "Game")
{
    using Quenmoor::Experiment;
    b.Sealed();
    ZELKOR_FIELD(groups, Public);
    ZELKOR_FIELD(experimentId, Public);
    ZELKOR_FIELD(flag, Public);
    ZELKOR_FIELD(name, Public);
}

namespace Quenmoor
{

void ExperimentSettings::Ctor()
{
    Object::Ctor();
    bucketCount = 100;
}

void ExperimentGroup::Ctor()
{
    Object::Ctor();
    buckets = System::Collections::Generic::List<int32_t>::New();
}

void Experiment::Ctor()
{
    Object::Ctor();
    groups = System::Collections::Generic::List<ExperimentGroup*>::New();
    name = System::String::Empty();
}

int32_t Experiment::GetGroupId(int32_t bucket)
{
    for (ExperimentGroup* group : *groups)
        if (group && group->buckets && group->buckets->Contains(bucket))
            return group->groupId;
    return -1;
}

bool Experiment::IsInExperiment(int32_t bucket)
{
    for (ExperimentGroup* group : *groups)
        if (group && group->buckets && group->buckets->Contains(bucket))
            return true;
    return false;
}

bool Experiment::IsInGroup(int32_t bucket, int32_t groupId)
{
    for (ExperimentGroup* group : *groups)
        if (group && group->groupId == groupId && group->buckets && group->buckets->Contains(bucket))
            return true;
    return false;
}

} // namespace Quenmoor
