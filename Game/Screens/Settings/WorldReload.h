#pragma once
// WorldReload: what the quality screens run when a new quality level must
// reach the region's content: the game controller leaves its region, the
// unused item assets and the prefab sets are released and refreshed, and
// the local profile's region is selected again (mode 3). The region
// manager's loaded event tells the caller when the region is back.
#include "Game/Track/RegionManager.h"

namespace Quenmoor
{

class WorldReload final : public System::Object
{
    ZELKOR_CLASS(WorldReload, System::Object)

    // The region selected again with a quality change.
    static constexpr int32_t kReloadMode = 3;

    static void Start(RegionManager::LoadedHandler* loaded);
    static void StopListening(RegionManager::LoadedHandler* loaded);
};

} // namespace Quenmoor
