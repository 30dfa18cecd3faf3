#include "Runtime/Physics/PhysicsModule.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

#include <new>

namespace
{
// The mesh, cloth, capsule and height-field slots answer nothing until mesh colliders, cloth and the
// character controller exist; the script collision answers null until the script conversion exists.
class PhysicsModule : public IPhysics
{
public:
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override
    {
        body.SetPosition(state.position);
        body.SetRotation(state.rotation);
        body.SetVelocity(state.velocity);
        body.SetAngularVelocity(state.angularVelocity);
    }
    void GetRigidbodyState(Rigidbody& body, RigidbodyState& state) override
    {
        state.position = body.GetPosition();
        state.rotation = body.GetRotation();
        state.velocity = body.GetVelocity();
        state.angularVelocity = body.GetAngularVelocity();
    }
    Vector3f GetVelocity(Rigidbody& body) override { return body.GetVelocity(); }
    Vector3f GetGravity() override
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        return manager ? manager->GetGravity() : Vector3f(0, -9.81f, 0);
    }
    void SetCapsuleHeight(Collider&, float) override {}
    Object* ConvertContactToScript(CollisionRecord*) override { return nullptr; }
    int GetColliderMaterialID(Collider& collider) override { return collider.GetMaterial().GetInstanceID(); }
    int GetMeshColliderMesh(Collider&) override { return 0; }
    void* CreateNativeMesh(Object*, bool, int, int) override { return nullptr; }
    void CookMeshToStream(Object*, int, int, void** outBuffer) override
    {
        if (outBuffer)
            *outBuffer = nullptr;
    }
    void UpdateCloth(void*, const void*, const void*, int, int, int) override {}
    void ReleaseNativeMesh(void*) override {}
    void* CreateHeightField(const void*) override { return nullptr; }
    void ReleaseHeightField(void*) override {}
    void ReleaseCookedMesh(void*) override {}
    void* CreateMeshFromCookedData(bool, const void*, size_t) override { return nullptr; }
    void FreeCookedData(void* pointer) override
    {
        if (pointer)
            ::operator delete(pointer);
    }
};

PhysicsModule* g_Module = nullptr;

void CreatePhysicsModule()
{
    if (g_Module)
        return;
    void* memory = AllocateMemory(sizeof(PhysicsModule), alignof(PhysicsModule), kMemPhysics);
    g_Module = memory ? new (memory) PhysicsModule() : nullptr;
    SetPhysicsInterface(g_Module);
    // Meshes sit below physics: they reach their collision meshes through these.
    MeshPhysicsHooks hooks;
    hooks.cookMesh = [](Object* mesh, int kind) -> void* {
        IPhysics* physics = GetPhysicsInterface();
        return physics ? physics->CreateNativeMesh(mesh, kind == 1, 0, 0) : nullptr;
    };
    hooks.createFromCookedData = [](bool convex, const void* bytes, size_t byteCount) -> void* {
        IPhysics* physics = GetPhysicsInterface();
        return physics ? physics->CreateMeshFromCookedData(convex, bytes, byteCount) : nullptr;
    };
    hooks.releaseNativeMesh = [](void* native) {
        if (IPhysics* physics = GetPhysicsInterface())
            physics->ReleaseNativeMesh(native);
    };
    SetMeshPhysicsHooks(hooks);
}

void NoRegistrationWork() {}

void DestroyPhysicsModule()
{
    SetPhysicsInterface(nullptr);
    SetMeshPhysicsHooks(MeshPhysicsHooks{});
    if (!g_Module)
        return;
    g_Module->~PhysicsModule();
    FreeMemory(g_Module, kMemPhysics);
    g_Module = nullptr;
}
} // namespace

void RegisterPhysicsModule()
{
    RegisterModule(&NoRegistrationWork, &CreatePhysicsModule, &DestroyPhysicsModule);
}
