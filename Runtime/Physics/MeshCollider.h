#pragma once
// The mesh collider (class 64): a Mesh as kit collision data, its convex
// hull or its triangles, and the cooking that turns meshes into kit meshes.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <cstdint>

class Mesh;

constexpr int kClassIDMeshCollider = 64;

// The byte stream of cooking and mesh creation: it grows as it is written
// and reads from its start. Over a caller's buffer it only reads.
class MemoryStream : public physx::PxOutputStream, public physx::PxInputStream
{
public:
    // A null buffer: length bytes of its own (possibly none). Otherwise the caller's bytes, not owned.
    MemoryStream(uint8_t* buffer, size_t length);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    physx::PxU32 write(const void* source, physx::PxU32 count) override;
    physx::PxU32 read(void* destination, physx::PxU32 count) override;

    const uint8_t* GetBuffer() const { return m_Buffer; }
    size_t GetWrittenBytes() const { return m_WritePosition; }
    size_t GetCapacity() const { return m_Capacity; }

private:
    bool m_OwnsBuffer;
    size_t m_ReadPosition = 0;
    size_t m_WritePosition = 0;
    size_t m_Capacity;
    uint8_t* m_Buffer;
};

// "Triangles", "TriangleStrip", ... "Unknown type".
const char* GetPrimitiveTypeName(int topology);

// Positions (welded) and 16-bit triangle indices of a mesh; false (logged, unless the mesh is empty) when the
// mesh cannot give them.
bool ExtractCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices);

// Cooking (transform type 0: no transform; bit 4 of it flips the triangles' winding).
bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType, MemoryStream& stream);
physx::PxBase* CreateKitMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType);
// The cooked bytes for the target platform; empty on failure.
bool CookMeshToBytes(Mesh& mesh, bool convex, int targetPlatform, dynamic_array<uint8_t>& bytes);
physx::PxBase* CreateKitMeshFromBytes(bool convex, const void* bytes, size_t byteCount);

class MeshCollider : public Collider
{
    ORVEX_OBJECT_CLASS(MeshCollider, Collider, kClassIDMeshCollider)
public:
    MeshCollider(MemoryLabel label, ObjectCreationMode mode);

    static void InitializeClass();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void Reset() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetIsTrigger(bool trigger) override;
    void TransformChanged(int mask) override;
    void Cleanup() override;

    // The kit mesh for the current scale: the Mesh's shared one (scale in `scale`) or one cooked with the scale
    // baked in (scale 1). Null when there is no usable mesh or scale.
    physx::PxBase* GetSharedMeshData(Vector3f& scale);
    bool UsesSharedMesh() const { return m_SharedMesh; }
    // The collider's own cooked kit mesh, null when the shape uses the shared one.
    physx::PxBase* GetOwnedKitMesh() const { return m_OwnedKitMesh; }
    bool HasPendingMessage() const { return m_PendingMessage.IsLinked(); }

protected:
    void Create(Rigidbody* ignoredBody) override;
    void ScaleChanged() override;

private:
    void LinkToMesh(Mesh& mesh);
    void UnlinkFromMesh();
    void ReleaseOwnedKitMesh();
    void QueuePendingMessage(const char* message);

    bool m_Convex = false;
    bool m_SharedMesh = true;
    PPtr<Mesh> m_Mesh;
    int m_BuiltFromMesh = 0;
    int m_LinkedMesh = 0; // the mesh whose user list holds this collider
    DeferredErrorNode m_PendingMessage;
    physx::PxBase* m_OwnedKitMesh = nullptr;
};
