/*
 * Turns a Mesh into a kit collision mesh and keeps a collider's shape built on it. Extraction
 * gathers welded 16-bit triangles, cooking writes them to a growing MemoryStream, and the kit
 * creates its mesh by reading the same stream back. Create builds the shape from either the mesh
 * asset's shared kit mesh or one cooked for this collider with the scale baked in, which the
 * collider owns and must release. ScaleChanged swaps the geometry on the live shape, while the
 * setters, loading and transform messages rebuild it when needed. A user link to the mesh lets its
 * deletion message tear the shape down.
 */
#include "Runtime/Physics/MeshCollider.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Maths/TriangleStrip.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/ObjectDestruction.h"
#include "Runtime/Player/VertexWelding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Logged at once by the setters, which refuse the change. Create has its own wording below,
// because loaded fields can hold a combination that no setter would accept.
constexpr const char* kConcaveTrigger = "Triggers on concave MeshColliders are not supported";
constexpr const char* kNonKinematicBody =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Orvex 5.\nIf you want to use a "
    "non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component.";
constexpr const char* kConcaveTriggerCreate =
    "Non-convex MeshCollider cannot be used as a trigger in Orvex 5.\nIf you want to use this mesh as a trigger you "
    "have to make the MeshCollider convex.";
constexpr const char* kScaleFailed =
    "Setting scale failed, ignoring request. Please check all scaling axes are non-zero.";
// Smallest step by which an owned stream grows. Writes larger than this add twice their own size
// instead.
constexpr size_t kStreamGrowth = 4096;
// Collision indices are 16-bit.
constexpr uint32_t kMaxCollisionVertices = 65535;

// Registered under MeshCollider's own class ID, which is what makes the downcast of the receiver
// valid.
void OnMeshDeletedMessage(Object* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->Cleanup();
}

// The mesh's owner and asset, as the collision messages name it.
std::string DescribeMesh(Mesh& mesh)
{
    // The finished text reads: path, comma, then Mesh name "Rock" for a mesh called Rock. The
    // owner is looked up by ID at the time of the message.
    std::string text = DescribeHierarchyPath(FindLiveObject(mesh.GetInstanceOwner()));
    // Player data carries no asset paths: that part stays empty.
    text += ", ";
    text += " Mesh name \"";
    text += mesh.GetName();
    text += "\"";
    return text;
}

void LogMeshError(const std::string& message, Mesh& mesh)
{
    LogError(message + " " + DescribeMesh(mesh), &mesh);
}

physx::PxCooking* Cooking()
{
    return PhysicsManager::GetCooking();
}

// The two kit mesh types have no common pointer type for a conditional expression, so both are
// first converted to the base. A null result stays null.
physx::PxBase* AsBase(physx::PxConvexMesh* m)
{
    return m;
}
physx::PxBase* AsBase(physx::PxTriangleMesh* m)
{
    return m;
}
} // namespace

// ---- MemoryStream ---------------------------------------------------------

MemoryStream::MemoryStream(uint8_t* buffer, size_t length)
    : m_OwnsBuffer(buffer == nullptr), m_Capacity(length), m_Buffer(buffer)
{
    // A null buffer means the stream allocates and frees its own memory; otherwise the caller
    // keeps ownership and must keep the bytes alive while the stream is in use.
    if (m_OwnsBuffer)
    {
        // Length 0 allocates nothing, and the first write then makes the buffer.
        m_Buffer = length ? static_cast<uint8_t*>(AllocateMemory(length, 16, kMemPhysics)) : nullptr;
        if (m_Buffer)
            std::memset(m_Buffer, 0, length);
        else
            m_Capacity = 0;
    }
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer)
        FreeMemory(m_Buffer, kMemPhysics);
}

// Returns the number of bytes taken: count on success, 0 for a borrowed buffer or a failed
// allocation. A borrowed buffer is thus read-only, which CreateKitMeshFromBytes relies on when it
// casts const away.
physx::PxU32 MemoryStream::write(const void* source, physx::PxU32 count)
{
    if (!m_OwnsBuffer)
        return 0;
    // Example: 10 bytes into an empty stream give a capacity of 0 + 4096. A further 5000 bytes
    // need 5010, so the capacity becomes 4096 + 2 * 5000 = 14096. Since the position never passes
    // the old capacity, the added part covers the write in both cases.
    if (m_WritePosition + count >= m_Capacity)
    {
        const size_t grown = m_Capacity + (count <= kStreamGrowth ? kStreamGrowth : 2 * size_t(count));
        auto* bigger = static_cast<uint8_t*>(AllocateMemory(grown, 16, kMemPhysics));
        // The old buffer, capacity and position are still untouched here, so what was written
        // before stays readable.
        if (!bigger)
            return 0;
        if (m_WritePosition)
            std::memcpy(bigger, m_Buffer, m_WritePosition);
        // Reads are bounded by the capacity and not by the written length, so the spare tail must
        // hold defined bytes.
        std::memset(bigger + m_WritePosition, 0, grown - m_WritePosition);
        if (m_Buffer)
            FreeMemory(m_Buffer, kMemPhysics);
        m_Buffer = bigger;
        m_Capacity = grown;
    }
    if (count)
        std::memcpy(m_Buffer + m_WritePosition, source, count);
    m_WritePosition += count;
    return count;
}

physx::PxU32 MemoryStream::read(void* destination, physx::PxU32 count)
{
    // A short read returns what is left: with capacity 100 and position 90, asking for 20 gives
    // 10. Reading has its own position, so a freshly written stream can be read from the start
    // without a rewind.
    const size_t left = m_Capacity > m_ReadPosition ? m_Capacity - m_ReadPosition : 0;
    const size_t n = std::min<size_t>(count, left);
    if (n)
        std::memcpy(destination, m_Buffer + m_ReadPosition, n);
    m_ReadPosition += n;
    return physx::PxU32(n);
}

// ---- Extraction and cooking ---------------------------------------------------

const char* GetPrimitiveTypeName(int topology)
{
    // Indexed by the submesh topology number, so the order must match the tests in
    // ExtractCollisionMeshData, where 0 is a list, 1 a strip and 2 quads.
    static const char* const names[] = {"Triangles", "TriangleStrip", "Quads", "Lines", "LineStrip", "Points"};
    return topology >= 0 && topology < 6 ? names[topology] : "Unknown type";
}

// Fills both arrays from all submeshes, or returns false. A failure part way can leave them partly
// filled, so callers must not use them then. A mesh without vertices fails without a message; the
// other failures log one.
bool ExtractCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices)
{
    vertices.clear();
    indices.clear();
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.IsReadable())
    {
        LogMeshError("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.", mesh);
        return false;
    }
    if (vertexCount > kMaxCollisionVertices)
    {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Failed to extract collision data: the mesh has %u vertices, collision meshes take at most %u.",
                      vertexCount, kMaxCollisionVertices);
        LogMeshError(text, mesh);
        return false;
    }
    vertices.resize_uninitialized(vertexCount);
    mesh.GetVertices(vertices.data());
    const dynamic_array<uint8_t>& buffer = mesh.GetIndexBuffer();
    for (size_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        // Computed in 64 bits so that a large first byte plus the index bytes cannot wrap round
        // and pass the range test below.
        const uint64_t end = uint64_t(sub.firstByte) + 2ull * sub.indexCount;
        if (sub.indexCount == 0 || buffer.empty() || end > buffer.size())
        {
            char text[96];
            std::snprintf(text, sizeof text, "Failed getting triangles. Submesh %u has no indices.", unsigned(s));
            LogMeshError(text, mesh);
            return false;
        }
        const auto* source = reinterpret_cast<const uint16_t*>(buffer.data() + sub.firstByte);
        if (sub.topology == 0)
        {
            // An incomplete last triangle is dropped: 8 indices give the triangles at 0 and 3, and
            // the two left over are skipped.
            for (uint32_t i = 0; i + 2 < sub.indexCount; i += 3)
                for (int k = 0; k < 3; ++k)
                    indices.push_back(source[i + uint32_t(k)]);
        }
        else if (sub.topology == 1)
        {
            // The strip is counted first so that the output can be enlarged once and the triangles
            // written straight after those of earlier submeshes.
            const int triangles = CountStripTriangles(source, int(sub.indexCount));
            const size_t at = indices.size();
            indices.resize_uninitialized(at + size_t(triangles) * 3);
            StripToTriangleList(source, int(sub.indexCount), indices.data() + at);
        }
        else
        {
            char text[160];
            std::snprintf(text, sizeof text, "Failed to extract collision data: Submesh %u uses unsupported primitive type ",
                          unsigned(s));
            std::string message = std::string(text) + "\"" + GetPrimitiveTypeName(sub.topology) +
                                  "\". Please use either \"TriangleStrip\" or \"Triangles\".";
            if (sub.topology == 2)
                message += " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
            LogMeshError(message, mesh);
            return false;
        }
    }
    // Must come before welding and cooking, which use these indices to address the vertices.
    for (uint16_t i : indices)
        if (i >= vertexCount)
        {
            LogMeshError("Failed to extract collision data: an index is past the vertices.", mesh);
            return false;
        }
    // Welding edits the vertices and indices in place. The remap is needed only during the call
    // and is thrown away.
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    WeldVertices(vertices, indices, remap);
    return true;
}

// Writes the cooked form of the mesh to the stream. A transformType of 0 means the matrix is not
// applied at all; otherwise each vertex is moved by it before cooking.
bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType, MemoryStream& stream)
{
    physx::PxCooking* cooking = Cooking();
    if (!cooking)
        return false;
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    if (!ExtractCollisionMeshData(mesh, vertices, indices))
        return false;
    if (transformType != 0)
        for (Vector3f& v : vertices)
            v = matrix.MultiplyPoint3(v);
    if (convex)
    {
        // Only the points are passed: the kit computes the hull from them, so the triangles play
        // no part in a convex mesh.
        physx::PxConvexMeshDesc desc;
        desc.points.count = physx::PxU32(vertices.size());
        desc.points.stride = sizeof(Vector3f);
        desc.points.data = vertices.data();
        desc.flags = physx::PxConvexFlag::eCOMPUTE_CONVEX;
        desc.vertexLimit = 256;
        return cooking->cookConvexMesh(desc, stream);
    }
    physx::PxTriangleMeshDesc desc;
    desc.points.count = physx::PxU32(vertices.size());
    desc.points.stride = sizeof(Vector3f);
    desc.points.data = vertices.data();
    desc.triangles.count = physx::PxU32(indices.size() / 3);
    desc.triangles.stride = 3 * sizeof(uint16_t);
    desc.triangles.data = indices.data();
    desc.flags = physx::PxMeshFlag::e16_BIT_INDICES;
    // An odd number of mirrored axes reverses the winding of each triangle, so the normals are
    // flipped to keep the outer side facing out.
    if (transformType & kOddNegativeScaleTransform)
        desc.flags |= physx::PxMeshFlag::eFLIPNORMALS;
    desc.convexEdgeThreshold = 0.001f;
    return cooking->cookTriangleMesh(desc, stream);
}

physx::PxBase* CreateKitMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType)
{
    physx::PxPhysics* physics = PhysicsManager::GetPhysics();
    if (!physics)
        return nullptr;
    // Starts empty and owned, so it can grow to whatever the cooking writes. It can be dropped on
    // return because the kit has read it by then.
    MemoryStream stream(nullptr, 0);
    if (!CookMesh(mesh, convex, matrix, transformType, stream))
        return nullptr;
    return convex ? AsBase(physics->createConvexMesh(stream)) : AsBase(physics->createTriangleMesh(stream));
}

// Cooks the unscaled mesh for a given platform. On failure the output is left empty.
bool CookMeshToBytes(Mesh& mesh, bool convex, int targetPlatform, dynamic_array<uint8_t>& bytes)
{
    bytes.clear();
    physx::PxCooking* cooking = Cooking();
    if (!cooking)
        return false;
    // The cooking object is shared, so its parameters are changed only for this call. No return
    // may be placed between here and the restoring call, or later cooking would run for the wrong
    // platform.
    const physx::PxCookingParams saved = cooking->getParams();
    physx::PxCookingParams params = saved;
    // Out-of-range platforms are pulled to the nearest end: -1 becomes 0, and anything above eARM
    // becomes eARM.
    params.targetPlatform = physx::PxPlatform::Enum(std::clamp(targetPlatform, 0, int(physx::PxPlatform::eARM)));
    cooking->setParams(params);
    MemoryStream stream(nullptr, 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    const bool ok = CookMesh(mesh, convex, identity, 0, stream);
    // Only the cooked bytes: the stream's spare capacity is no part of them.
    if (ok)
    {
        bytes.resize_uninitialized(stream.GetWrittenBytes());
        if (!bytes.empty())
            std::memcpy(bytes.data(), stream.GetBuffer(), bytes.size());
    }
    cooking->setParams(saved);
    return ok;
}

physx::PxBase* CreateKitMeshFromBytes(bool convex, const void* bytes, size_t byteCount)
{
    physx::PxPhysics* physics = PhysicsManager::GetPhysics();
    // The null test matters to the stream too: given a null buffer it would allocate its own
    // zeroed memory instead of reading the caller's bytes.
    if (!physics || !bytes || byteCount == 0)
        return nullptr;
    MemoryStream stream(static_cast<uint8_t*>(const_cast<void*>(bytes)), byteCount);
    return convex ? AsBase(physics->createConvexMesh(stream)) : AsBase(physics->createTriangleMesh(stream));
}

// ---- MeshCollider ---------------------------------------------------------------

MeshCollider::MeshCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

void MeshCollider::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnMeshDeletedMessage, kMessageParamNone);
}

// The order of the fields and the alignment after the bool are part of the stored layout, so
// changing them changes how existing data is read.
template <class TransferFunction> void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}
ORVEX_IMPLEMENT_TRANSFER(MeshCollider)

void MeshCollider::Reset()
{
    Super::Reset();
    if (GetGameObjectPtr())
        if (auto* filter = static_cast<MeshFilter*>(GetGameObject().FindComponent(kClassIDMeshFilter)))
            if (m_Mesh.GetInstanceID() == 0 && filter->GetSharedMesh().GetInstanceID() != 0)
            {
                m_Mesh = filter->GetSharedMesh();
                if (GetGameObject().IsActive())
                    Create(nullptr);
            }
    m_Convex = false;
}

void MeshCollider::WakeAfterLoad(AwakeFromLoadMode mode)
{
    // Loading writes the fields without the setters, so an existing shape may no longer match
    // them. The shape's real geometry type shows whether m_Convex has changed.
    if (m_Shape)
    {
        const bool shapeIsConvex = m_Shape->getGeometryType() == physx::PxGeometryType::eCONVEXMESH;
        if (m_Convex != shapeIsConvex)
            SetConvex(m_Convex);
        // Checked again because the rebuild in SetConvex may have ended without a shape. If the
        // mesh is the one last built from, SetSharedMesh returns early.
        if (m_Shape)
            SetSharedMesh(m_Mesh);
    }
    Super::WakeAfterLoad(mode);
}

// The mesh's user list and the deferred error queue both refer to this object, so it leaves both
// before it goes away.
void MeshCollider::MainThreadCleanup()
{
    UnlinkFromMesh();
    m_PendingMessage.Unlink();
    Super::MainThreadCleanup();
}

// Together with SetIsTrigger this keeps the rule that a trigger is convex. To make a concave
// collider a trigger, set convex first; to go back, clear the trigger first.
void MeshCollider::SetConvex(bool convex)
{
    if (!convex && m_IsTrigger)
    {
        LogError(kConcaveTrigger, this);
        return;
    }
    m_Convex = convex;
    if (GetGameObjectPtr() && GetGameObject().IsActive())
        Create(nullptr);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // Compared with the mesh of the last build and not with m_Mesh, which loading may already have
    // overwritten. Passing m_Mesh itself therefore still rebuilds after a load that changed it.
    if (mesh.GetInstanceID() == m_BuiltFromMesh)
        return;
    m_Mesh = mesh;
    if (GetGameObjectPtr() && GetGameObject().IsActive())
        Create(nullptr);
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        LogError(kConcaveTrigger, this);
        return;
    }
    Collider::SetIsTrigger(trigger);
}

// Holds at most one link, so moving to another mesh first leaves the old one, and linking twice to
// the same mesh adds no second user entry.
void MeshCollider::LinkToMesh(Mesh& mesh)
{
    if (m_LinkedMesh == mesh.GetInstanceID())
        return;
    UnlinkFromMesh();
    mesh.AddUser(this);
    m_LinkedMesh = mesh.GetInstanceID();
}

void MeshCollider::UnlinkFromMesh()
{
    if (m_LinkedMesh == 0)
        return;
    // The link is kept as an ID because the mesh may already be gone; the lookup then finds
    // nothing and only the ID is cleared.
    if (Object* object = FindLiveObject(m_LinkedMesh))
        if (object->IsDerivedFromClass(kClassIDMesh))
            static_cast<Mesh*>(object)->RemoveUser(this);
    m_LinkedMesh = 0;
}

void MeshCollider::ReleaseOwnedKitMesh()
{
    if (m_OwnedKitMesh)
        m_OwnedKitMesh->release();
    m_OwnedKitMesh = nullptr;
}

void MeshCollider::Cleanup()
{
    UnlinkFromMesh();
    // The shape holds its own reference on the kit mesh: the collider's goes after it.
    Collider::Cleanup();
    ReleaseOwnedKitMesh();
}

// Returns the kit mesh for the current world scale and sets the scale its geometry must use. A
// baked mesh is stored in m_OwnedKitMesh, while a shared one belongs to the Mesh and must not be
// released here. On null no member has been changed, which ScaleChanged depends on.
physx::PxBase* MeshCollider::GetSharedMeshData(Vector3f& scale)
{
    Mesh* mesh = m_Mesh;
    if (!mesh || mesh->GetVertexCount() == 0 || !GetGameObjectPtr() || !GetGameObject().GetTransform())
        return nullptr;
    Matrix4x4f delta;
    const int type = GetGameObject().GetTransform()->GetWorldScaleMatrix(delta);
    // Plain positive scaling can stay on the geometry, but mirroring and shear cannot. Scale (2,
    // 1, 1) uses the shared mesh; (2, 1, -1) has a negative diagonal entry and is baked.
    // Off-diagonal values up to 0.01 count as rounding.
    bool bake = false;
    if (type & kNonUniformScaleTransform)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                bake = bake || (r == c ? delta.Get(r, c) < 0.0f : std::fabs(delta.Get(r, c)) > 0.01f);
    if (bake)
    {
        // Scale, shear and mirroring baked into a mesh of the collider's own; a flat matrix leaves nothing to cook.
        const float det = delta.Get(0, 0) * (delta.Get(1, 1) * delta.Get(2, 2) - delta.Get(1, 2) * delta.Get(2, 1)) -
                          delta.Get(0, 1) * (delta.Get(1, 0) * delta.Get(2, 2) - delta.Get(1, 2) * delta.Get(2, 0)) +
                          delta.Get(0, 2) * (delta.Get(1, 0) * delta.Get(2, 1) - delta.Get(1, 1) * delta.Get(2, 0));
        // For (2, 1, -1) the determinant is -2 and cooking goes ahead; for (2, 0, -1) it is 0 and
        // no mesh is made.
        if (!std::isfinite(det) || det == 0.0f)
            return nullptr;
        physx::PxBase* own = CreateKitMesh(*mesh, m_Convex, delta, type);
        if (!own)
            return nullptr;
        m_SharedMesh = false;
        // The vertices already contain the scale, so passing it on would apply it twice.
        scale = Vector3f(1, 1, 1);
        ReleaseOwnedKitMesh();
        m_OwnedKitMesh = own;
        return own;
    }
    scale = Vector3f(delta.Get(0, 0), delta.Get(1, 1), delta.Get(2, 2));
    // The kit takes positive scales only: a zero axis has no mesh.
    if (!(scale.x > 0 && scale.y > 0 && scale.z > 0) || !std::isfinite(scale.x) || !std::isfinite(scale.y) ||
        !std::isfinite(scale.z))
        return nullptr;
    void* shared = m_Convex ? mesh->GetConvexCollisionMesh() : mesh->GetTriangleCollisionMesh();
    if (!shared)
        return nullptr;
    m_SharedMesh = true;
    ReleaseOwnedKitMesh();
    return static_cast<physx::PxBase*>(shared);
}

// Each collider has one message record, so a newer error replaces the text of an earlier one.
void MeshCollider::QueuePendingMessage(const char* message)
{
    m_PendingMessage.message = message;
    m_PendingMessage.instanceID = GetInstanceID();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->QueueDeferredError(m_PendingMessage);
}

// Builds the shape from scratch. It may end without one, when no kit mesh is available or the body
// or trigger rules forbid it, so callers must check m_Shape afterwards.
void MeshCollider::Create(Rigidbody* ignoredBody)
{
    if (m_Shape || m_OwnedKitMesh)
        Cleanup();
    m_BuiltFromMesh = m_Mesh.GetInstanceID();
    Vector3f scale;
    physx::PxBase* kitMesh = GetSharedMeshData(scale);
    if (!kitMesh)
        return;
    // Linked before the checks below, so the collider is a user of the mesh even when they leave
    // it without a shape.
    if (Mesh* mesh = m_Mesh)
        LinkToMesh(*mesh);
    // Withdraws an error queued by an earlier attempt, since the checks below decide afresh
    // whether it still applies.
    m_PendingMessage.Unlink();
    const physx::PxMeshScale meshScale(physx::PxVec3(scale.x, scale.y, scale.z), physx::PxQuat());
    if (m_Convex)
    {
        // The base pointer does not tell which kind of mesh it is, so the concrete type is checked
        // before the cast.
        if (kitMesh->getConcreteType() == physx::PxConcreteType::eCONVEX_MESH)
            FinalizeCreate(physx::PxConvexMeshGeometry(static_cast<physx::PxConvexMesh*>(kitMesh), meshScale),
                           ignoredBody);
    }
    else
    {
        // The ignored body is left out of the search, so a non-kinematic body that is going away
        // does not block a concave shape. When both rules are broken, the body message is the one
        // queued.
        Rigidbody* body = FindNewAttachedRigidbody(ignoredBody);
        if (body && !body->GetIsKinematic())
            QueuePendingMessage(kNonKinematicBody);
        else if (m_IsTrigger)
            QueuePendingMessage(kConcaveTriggerCreate);
        else if (kitMesh->getConcreteType() == physx::PxConcreteType::eTRIANGLE_MESH)
            FinalizeCreate(physx::PxTriangleMeshGeometry(static_cast<physx::PxTriangleMesh*>(kitMesh), meshScale),
                           ignoredBody);
    }
    // Without a shape nothing holds a cooked mesh of the collider's own.
    if (!m_Shape)
        ReleaseOwnedKitMesh();
}

// Changes the geometry in place, so the shape and its actor survive a scale change.
void MeshCollider::ScaleChanged()
{
    if (!m_Shape)
        return;
    // GetSharedMeshData releases whatever m_OwnedKitMesh holds when it succeeds, so the current
    // mesh is set aside first.
    physx::PxBase* previousOwn = m_OwnedKitMesh;
    m_OwnedKitMesh = nullptr; // kept alive until the shape lets go of it
    Vector3f scale;
    physx::PxBase* kitMesh = GetSharedMeshData(scale);
    if (!kitMesh)
    {
        LogWarning(kScaleFailed, this);
        // Nothing else has changed, so handing the mesh back leaves the shape at its last valid
        // scale.
        m_OwnedKitMesh = previousOwn;
        return;
    }
    const physx::PxMeshScale meshScale(physx::PxVec3(scale.x, scale.y, scale.z), physx::PxQuat());
    physx::PxConvexMeshGeometry convex;
    physx::PxTriangleMeshGeometry triangles;
    // The getter fills the local geometry from the shape and fails for another type, so only the
    // mesh and scale are replaced below and the other settings carry over.
    if (m_Convex && m_Shape->getConvexMeshGeometry(convex) &&
        kitMesh->getConcreteType() == physx::PxConcreteType::eCONVEX_MESH)
    {
        convex.convexMesh = static_cast<physx::PxConvexMesh*>(kitMesh);
        convex.scale = meshScale;
        m_Shape->setGeometry(convex);
    }
    else if (!m_Convex && m_Shape->getTriangleMeshGeometry(triangles) &&
             kitMesh->getConcreteType() == physx::PxConcreteType::eTRIANGLE_MESH)
    {
        triangles.triangleMesh = static_cast<physx::PxTriangleMesh*>(kitMesh);
        triangles.scale = meshScale;
        m_Shape->setGeometry(triangles);
    }
    // The replaced cooked mesh is no longer the shape's: it goes now, not at clean-up.
    if (previousOwn && previousOwn != m_OwnedKitMesh)
        previousOwn->release();
}

void MeshCollider::TransformChanged(int mask)
{
    Collider::TransformChanged(mask);
    // A missing shape may be due to an earlier unusable scale. At (1, 0, 1) no mesh is available;
    // once the scale is (1, 1, 1) this builds the shape.
    if (!m_Shape)
    {
        if (IsActiveAndEnabled())
            Create(nullptr);
        return;
    }
    if (mask & kScaleChanged)
        ScaleChanged();
    Rigidbody* body = GetAttachedRigidbody();
    if (!body)
    {
        FetchPoseFromTransform();
        return;
    }
    UpdateLocalPoseOnBody(*body);
    // A collider on the body's own object moves along with it, so a plain move needs no wake-up.
    // One on another object has shifted relative to the body, and a new scale alters the shape
    // itself, so contacts may have changed.
    if ((mask & kScaleChanged) || body->GetGameObjectPtr() != GetGameObjectPtr())
        WakeUpAttachedBody();
}
