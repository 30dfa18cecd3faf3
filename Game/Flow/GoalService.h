#pragma once
// Stand-in for the goal service in the registry's goal slot until it is
// built: whether it is active and its active goal (kind name, item, key),
// as tests set them.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class GoalRecord final : public System::Object
{
    ZELKOR_CLASS(GoalRecord, System::Object)

    System::String* kindName;
    int32_t itemId;
    int64_t key;
};

class GoalService final : public System::Object
{
    ZELKOR_CLASS(GoalService, System::Object)

    bool IsActive() { return active; }
    // Null when no goal is active.
    GoalRecord* GetActiveGoal() { return activeGoal; }

    bool active;
    GoalRecord* activeGoal;
};

} // namespace Quenmoor
