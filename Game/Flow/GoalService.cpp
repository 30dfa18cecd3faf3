/*
 * Registers the goal record and the goal service with the script runtime as sealed classes, each
 * listing its data members as public fields.
 */
#include "Game/Flow/GoalService.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GoalRecord, "", "GoalRecord", "Game")
{
    using Quenmoor::GoalRecord;
    b.Sealed();
    ZELKOR_FIELD(kindName, Public);
    ZELKOR_FIELD(itemId, Public);
    ZELKOR_FIELD(key, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GoalService, "", "GoalService", "Game")
{
    using Quenmoor::GoalService;
    b.Sealed();
    ZELKOR_FIELD(active, Public);
    ZELKOR_FIELD(activeGoal, Public);
}
