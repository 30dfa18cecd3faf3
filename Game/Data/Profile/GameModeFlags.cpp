/*
 * Holds two process-wide switches that start true, so both kinds of progress count until something
 * turns them off.
 */
#include "Game/Data/Profile/GameModeFlags.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameModeFlags, "", "GameModeFlags", "Game")
{
    using Quenmoor::GameModeFlags;
    b.Sealed();
    ZELKOR_STATIC_FIELD(countsMissions, Public);
    ZELKOR_STATIC_FIELD(countsChallenges, Public);
}

namespace Quenmoor
{

bool GameModeFlags::countsMissions = true;
bool GameModeFlags::countsChallenges = true;

// Restores the starting values set above; keep the two in step.
void GameModeFlags::ResetForTests()
{
    countsMissions = countsChallenges = true;
}

} // namespace Quenmoor
