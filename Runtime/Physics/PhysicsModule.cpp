/*
 * Carries calls from code outside physics onto rigidbodies, colliders and the kit's mesh cooking,
 * through one module object in the physics interface slot. CreatePhysicsModule builds and installs
 * that object and gives the mesh code its hooks; DestroyPhysicsModule clears slot and hooks before
 * it frees the object. The hooks look the interface up at each call instead of keeping the object,
 * so with an empty slot they answer null or do nothing.
 */
#include "Runtime/Physics/PhysicsModule.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

#include <cstring>
#include <new>

namespace
{
bool IsMesh(Object* object)
{
    return object && object->IsDerivedFromClass(kClassIDMesh);
}

// The conversion to PxBase happens before the type is lost. ReleaseNativeMesh casts the void
// pointer back to PxBase, so a pointer stored from a derived type could carry a different address.
void* AsNative(physx::PxBase* kitObject)
{
    return kitObject;
}

// Cloth, capsule and height-field slots answer nothing: no such component exists. The script collision answers
// null: messages carry the record the script bridge converts.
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
    // Gravity stays usable before the manager is loaded: the fallback is 9.81 downwards on y.
    Vector3f GetGravity() override
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        return manager ? manager->GetGravity() : Vector3f(0, -9.81f, 0);
    }
    void SetCapsuleHeight(Collider&, float) override {}
    Object* ConvertContactToScript(CollisionRecord*) override { return nullptr; }
    int GetColliderMaterialID(Collider& collider) override { return collider.GetMaterial().GetInstanceID(); }
    // The class test is what makes the static_cast valid; a collider of another class answers 0.
    int GetMeshColliderMesh(Collider& collider) override
    {
        return collider.IsDerivedFromClass(kClassIDMeshCollider)
                   ? static_cast<MeshCollider&>(collider).GetSharedMesh().GetInstanceID()
                   : 0;
    }
    // Cooks with an identity matrix, so no object's scale or rotation enters the mesh. The result
    // goes back through ReleaseNativeMesh.
    void* CreateNativeMesh(Object* source, bool convex, int, int) override
    {
        if (!IsMesh(source))
            return nullptr;
        Matrix4x4f identity;
        identity.SetIdentity();
        return AsNative(CreateKitMesh(*static_cast<Mesh*>(source), convex, identity, 0));
    }
    void CookMeshToStream(Object* source, int convex, int targetPlatform, void** outBuffer,
                          size_t* outByteCount) override
    {
        // Both outputs are cleared first, so each early return below leaves null and 0. The byte
        // count is optional, the buffer pointer is not.
        if (outBuffer)
            *outBuffer = nullptr;
        if (outByteCount)
            *outByteCount = 0;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        if (!outBuffer || !IsMesh(source) ||
            !CookMeshToBytes(*static_cast<Mesh*>(source), convex != 0, targetPlatform, bytes) || bytes.empty())
            return;
        // The cooked bytes live in an array that ends with this call, so the caller gets its own
        // copy. It comes from the global operator new because FreeCookedData releases it with the
        // matching operator delete.
        void* buffer = ::operator new(bytes.size());
        std::memcpy(buffer, bytes.data(), bytes.size());
        *outBuffer = buffer;
        if (outByteCount)
            *outByteCount = bytes.size();
    }
    void UpdateCloth(void*, const void*, const void*, int, int, int) override {}
    void ReleaseNativeMesh(void* kitObject) override
    {
        if (kitObject)
            static_cast<physx::PxBase*>(kitObject)->release();
    }
    void* CreateHeightField(const void*) override { return nullptr; }
    void ReleaseHeightField(void*) override {}
    void ReleaseCookedMesh(void* kitObject) override { ReleaseNativeMesh(kitObject); }
    void* CreateMeshFromCookedData(bool convex, const void* bytes, size_t byteCount) override
    {
        return AsNative(CreateKitMeshFromBytes(convex, bytes, byteCount));
    }
    void FreeCookedData(void* pointer) override
    {
        if (pointer)
            ::operator delete(pointer);
    }
};

// Null while no module exists; creation and destruction both test it, so repeating either is
// harmless.
PhysicsModule* g_Module = nullptr;

void NoRegistrationWork() {}
} // namespace

void CreatePhysicsModule()
{
    if (g_Module)
        return;
    // The object sits in labelled memory by placement new, so its end needs an explicit destructor
    // call and FreeMemory with the same label, not delete. If the allocation gives null, the slot
    // is set to null and the hooks still go in.
    void* memory = AllocateMemory(sizeof(PhysicsModule), alignof(PhysicsModule), kMemPhysics);
    g_Module = memory ? new (memory) PhysicsModule() : nullptr;
    SetPhysicsInterface(g_Module);
    // Meshes sit below physics: they reach their collision meshes through these.
    MeshPhysicsHooks hooks;
    // Kind 1 asks for a convex mesh; other values give a non-convex one.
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

void DestroyPhysicsModule()
{
    // Slot and hooks are emptied before the object dies, so no lookup can return a destroyed
    // module. This runs even when there is no module.
    SetPhysicsInterface(nullptr);
    SetMeshPhysicsHooks(MeshPhysicsHooks{});
    if (!g_Module)
        return;
    g_Module->~PhysicsModule();
    FreeMemory(g_Module, kMemPhysics);
    g_Module = nullptr;
}

void RegisterPhysicsModule()
{
    RegisterModule(&NoRegistrationWork, &CreatePhysicsModule, &DestroyPhysicsModule);
}
