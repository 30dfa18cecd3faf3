#pragma once
// The hooks of character controllers, cloth, capsules and vehicles that run
// in this build: the controller manager that follows the physics scene, and
// the per-step vehicle update, which finds no vehicles since no component
// makes one.
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <vector>

class Rigidbody;

// Null before the physics kit starts and after it stops.
physx::PxControllerManager* GetControllerManager();
// For the current physics scene; nothing without one.
void CreateControllerManager();
void ReleaseControllerManager();
// With a manager: a new one for the current scene. Without: nothing.
void RecreateControllerManager();

// The vehicles of the scene, each with its body; none exist in this build.
struct VehicleSet
{
    std::vector<Rigidbody*> vehicles;
    std::vector<bool> refreshBits;
    std::vector<int> refreshList;
    std::vector<physx::PxRaycastHit> suspensionHits;
    int wheelCount = 0;
};
VehicleSet& GetVehicleSet();

// Once per simulation step, before the scene simulates.
void UpdateVehicles(float timeStep);
// Sets the vehicle's refresh bit once and lists it.
void MarkVehicleForRefresh(int vehicleIndex);
