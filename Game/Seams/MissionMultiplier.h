#pragma once
// Stand-in for the mission definitions' multiplier base until missions are
// built: 10 plus what tests add for the completed missions that raise it.
#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace Quenmoor
{

class PlayerProfile;

class MissionDefinitions final : public System::Object
{
    ZELKOR_CLASS(MissionDefinitions, System::Object)

    static float GetMultiplierBase(PlayerProfile* profile);

    static int32_t completedMultiplierRewards;
    static void ResetForTests() { completedMultiplierRewards = 0; }
};

} // namespace Quenmoor
