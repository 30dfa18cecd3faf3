/*
 * Reloads the selected region by leaving it, freeing and refreshing content, and selecting it
 * again, with the caller's handler told through the region manager's loaded event.
 */
#include "Game/Screens/Settings/WorldReload.h"

#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::WorldReload, "", "WorldReload", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

void WorldReload::Start(RegionManager::LoadedHandler* loaded)
{
    QMGameRunner* controller = zelkor::NotNull(QMGameRunner::Current().Get());
    // Read before leaving: leaving forgets the controller's region.
    System::String* region = zelkor::NotNull(GameDataManager::GetLocalProfile())->selectedRegionName;
    controller->LeaveRegion();
    if (GameDataManager* data = GameDataManager::GetInstance())
        data->UnloadUnusedAssets();
    if (PrefabSetManager* sets = PrefabSetManager::Instance())
        sets->Refresh();
    // The listener goes in before the region is selected, so even a load that finishes at once is
    // heard.
    if (RegionManager* regions = RegionManager::Registered().Get())
        regions->AddListeners(nullptr, nullptr, loaded, nullptr);
    controller->SelectRegion(region, kReloadMode);
}

// The caller has to do this itself once the event has come; Start never removes the handler.
void WorldReload::StopListening(RegionManager::LoadedHandler* loaded)
{
    if (RegionManager* regions = RegionManager::Registered().Get())
        regions->RemoveListeners(nullptr, nullptr, loaded, nullptr);
}

} // namespace Quenmoor
