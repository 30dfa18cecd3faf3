/*
 * Defines the two progress switches that the class's inline getters return, whichever controller
 * they are given.
 */
#include "Game/Seams/MissionNeeds.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameModeSettingsSeam, "", "GameModeSettingsSeam", "Game")
{
    using Quenmoor::GameModeSettingsSeam;
    b.Sealed();
    ZELKOR_STATIC_FIELD(countsMissions, Public);
    ZELKOR_STATIC_FIELD(countsChallenges, Public);
}

namespace Quenmoor
{

// Both start as true, so missions and challenges count until a flag is cleared.
bool GameModeSettingsSeam::countsMissions = true;
bool GameModeSettingsSeam::countsChallenges = true;

void GameModeSettingsSeam::ResetForTests()
{
    countsMissions = countsChallenges = true;
}

} // namespace Quenmoor
