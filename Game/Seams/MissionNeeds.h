#pragma once
// Stand-ins for what missions and progress reports need that is not built
// yet: the game controller's mode settings (whether the current mode counts
// mission and challenge progress) and the profile's count of owned items
// that carry their required item. Tests set the values.
#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <cstdint>

namespace Quenmoor
{

class PlayerProfile;
class QMGameRunner;

class GameModeSettingsSeam final : public System::Object
{
    ZELKOR_CLASS(GameModeSettingsSeam, System::Object)

    static bool CountsMissions(QMGameRunner*) { return countsMissions; }
    static bool CountsChallenges(QMGameRunner*) { return countsChallenges; }
    static int32_t CountOwnedItemsWithRequiredItem(PlayerProfile*) { return ownedItemsWithRequiredItem; }

    static bool countsMissions;
    static bool countsChallenges;
    static int32_t ownedItemsWithRequiredItem;
    static void ResetForTests();
};

} // namespace Quenmoor
