// Shared between the kit's sources; not part of its interface.
#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace physx
{
void KitError(PxPhysics& physics, PxErrorCode::Enum code, const char* message);
bool GeometryIsValid(const PxGeometry& g);
void MarkQueriesDirty(PxScene& scene);
float SceneWakeCounterReset(const PxScene& scene);

// One contact of a manifold: normal from shape A towards shape B, separation
// negative when the shapes overlap.
struct KitContact
{
    PxVec3 position;
    PxVec3 normal;
    float separation;
};

// Contacts of two shapes closer than margin; at most 8. Returns the count.
int CollideShapes(const PxGeometryHolder& a, const PxTransform& poseA, const PxGeometryHolder& b,
                  const PxTransform& poseB, float margin, KitContact* out);
} // namespace physx
