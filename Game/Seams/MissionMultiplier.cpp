/*
 * Computes the multiplier base as 10 plus a settable static count; the profile is not read, so a
 * count of 3 gives 13.0 for any profile.
 */
#include "Game/Seams/MissionMultiplier.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::MissionDefinitions, "", "MissionDefinitions", "Game")
{
    using Quenmoor::MissionDefinitions;
    b.Sealed();
    ZELKOR_STATIC_FIELD(completedMultiplierRewards, Public);
}

namespace Quenmoor
{

int32_t MissionDefinitions::completedMultiplierRewards = 0;

float MissionDefinitions::GetMultiplierBase(PlayerProfile*)
{
    return 10.0f + static_cast<float>(completedMultiplierRewards);
}

} // namespace Quenmoor
