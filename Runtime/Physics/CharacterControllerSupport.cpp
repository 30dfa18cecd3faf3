#include "Runtime/Physics/CharacterControllerSupport.h"

#include "Runtime/Physics/PhysicsManager.h"

namespace
{
physx::PxControllerManager* g_ControllerManager = nullptr;
} // namespace

physx::PxControllerManager* GetControllerManager()
{
    return g_ControllerManager;
}

void CreateControllerManager()
{
    if (g_ControllerManager)
        return;
    if (physx::PxScene* scene = PhysicsManager::GetScene())
        g_ControllerManager = physx::PxCreateControllerManager(*scene);
}

void ReleaseControllerManager()
{
    if (!g_ControllerManager)
        return;
    g_ControllerManager->release();
    g_ControllerManager = nullptr;
}

void RecreateControllerManager()
{
    if (!g_ControllerManager)
        return;
    ReleaseControllerManager();
    CreateControllerManager();
}

VehicleSet& GetVehicleSet()
{
    static VehicleSet set;
    return set;
}

void MarkVehicleForRefresh(int vehicleIndex)
{
    VehicleSet& set = GetVehicleSet();
    if (vehicleIndex < 0)
        return;
    if (size_t(vehicleIndex) >= set.refreshBits.size())
        set.refreshBits.resize(size_t(vehicleIndex) + 1, false);
    if (set.refreshBits[size_t(vehicleIndex)])
        return;
    set.refreshBits[size_t(vehicleIndex)] = true;
    set.refreshList.push_back(vehicleIndex);
}

void UpdateVehicles(float)
{
    VehicleSet& set = GetVehicleSet();
    // Listed vehicles get their wheel query data rewritten; there are no wheel shapes to rewrite here.
    for (int index : set.refreshList)
        if (size_t(index) < set.refreshBits.size())
            set.refreshBits[size_t(index)] = false;
    set.refreshList.clear();
    if (set.suspensionHits.size() < size_t(set.wheelCount))
        set.suspensionHits.resize(size_t(set.wheelCount) + 32);
    // Suspension rays and the vehicle update run only for vehicles, which no component of this build makes.
}
