#pragma once
// Stand-in for what missions and progress reports need that is not built
// yet: the game controller's mode settings (whether the current mode counts
// mission and challenge progress). Tests set the values.
#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <cstdint>

namespace Quenmoor
{

class GameControllerBase;

class GameModeFlags final : public System::Object
{
    ZELKOR_CLASS(GameModeFlags, System::Object)

    static bool CountsMissions(GameControllerBase*) { return countsMissions; }
    static bool CountsChallenges(GameControllerBase*) { return countsChallenges; }

    static bool countsMissions;
    static bool countsChallenges;
    static void ResetForTests();
};

} // namespace Quenmoor
