#pragma once
// What code outside 3D physics reaches through the physics interface slot,
// without linking to physics.
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

#include <cstddef>

class Collider;
class Object;
class Rigidbody;
struct CollisionRecord;

struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

class IPhysics
{
public:
    virtual ~IPhysics() = default;
    virtual void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(Rigidbody& body, RigidbodyState& state) = 0;
    virtual Vector3f GetVelocity(Rigidbody& body) = 0;
    virtual Vector3f GetGravity() = 0;
    virtual void SetCapsuleHeight(Collider& collider, float height) = 0;
    virtual Object* ConvertContactToScript(CollisionRecord* record) = 0;
    virtual int GetColliderMaterialID(Collider& collider) = 0;
    virtual int GetMeshColliderMesh(Collider& collider) = 0;
    virtual void* CreateNativeMesh(Object* source, bool convex, int argumentA, int argumentB) = 0;
    // Cooked bytes of a mesh (convex flag, target platform) in a buffer for FreeCookedData; null and 0 on failure.
    virtual void CookMeshToStream(Object* source, int convex, int targetPlatform, void** outBuffer,
                                  size_t* outByteCount) = 0;
    virtual void UpdateCloth(void* cloth, const void* vertices, const void* normals, int count, int normalCount,
                             int flag) = 0;
    virtual void ReleaseNativeMesh(void* kitObject) = 0;
    virtual void* CreateHeightField(const void* description) = 0;
    virtual void ReleaseHeightField(void* kitObject) = 0;
    virtual void ReleaseCookedMesh(void* kitObject) = 0;
    virtual void* CreateMeshFromCookedData(bool convex, const void* bytes, size_t byteCount) = 0;
    virtual void FreeCookedData(void* pointer) = 0;
};

// Puts the module's creation, an empty registration hook and its destruction into the module registry.
void RegisterPhysicsModule();
// What the registry runs: the module object with the mesh hooks, and its end.
void CreatePhysicsModule();
void DestroyPhysicsModule();
