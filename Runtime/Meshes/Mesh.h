/*
 * Declares the mesh object and the plain records it is built from. Setters write into the block
 * behind m_Shared, and m_StateBits records whether vertices or indices are waiting for the device.
 * Drawing code asks GetMeshBuffers for the buffers and GetSubMeshDrawRange for the part to draw.
 * Skin weights are also offered in narrower forms for two bones or one, and collision meshes come
 * from the physics module through installed function pointers. Blend shapes, bone name hashes and
 * bounds belong to the Mesh itself, so they are not covered by the sharing of the geometry block.
 */
#pragma once
// The geometry asset: vertex data in up to four streams, 16-bit indices cut
// into submeshes, blend shapes, bind poses, bone weights and bounds. The
// geometry lives in a reference-counted SharedMeshData; a draw handed to
// the render thread holds a reference, and every edit first makes the mesh
// the only owner (copy on write). The device buffers are made from it when
// a draw first asks after a change.
#include "Runtime/FilesThreadsJobs/FileSystems/ThreadSharedObject.h"
#include "Runtime/Meshes/VertexFormat.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"

#include <cstdint>
#include <vector>

// Topologies 0 triangles to 5 points (GfxDeviceTypes.h).
constexpr int kPrimitiveTypeCount = 6;

// The class declaration further down repeats 43 as a literal, so the two values have to change
// together.
constexpr int kClassIDMesh = 43;
// SetVertices takes up to this many positions.
constexpr uint32_t kMaxMeshVertices = 65535;

// One drawable part of the index buffer, with its own topology and bounds. The fields are plain
// offsets and counts with no link to the arrays they describe, so replacing index or vertex data
// can leave them pointing past the end. ValidateSubMeshes exists for that case after reading.
struct SubMesh
{
    int32_t topology = kPrimitiveTriangles;
    // A byte offset, whereas indexCount counts indices. With 16-bit indices, a submesh that
    // follows one of 6 indices starts at byte 12, not 6.
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t reservedDrawWord = 0;
    uint32_t triangleListFirstByte = 0;
    uint32_t triangleListIndexCount = 0;
    AABB localAABB = AABB::zero;

    static const char* GetTypeString() { return "SubMesh"; }
    // Holds for the members above, which are numbers and bounds. A new member that refers to an
    // Object would make this value wrong.
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Up to four bones for one vertex, weight[i] belonging to boneIndex[i]. A default entry has a
// total weight of 0, so a vertex left with it is moved by no bone at all, although its indices
// name bone 0.
struct BoneInfluence
{
    float weight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t boneIndex[4] = {0, 0, 0, 0};

    static const char* GetTypeString() { return "BoneInfluence"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
// Four floats and four 32-bit indices make 16 + 16 = 32 bytes without padding. GetSkin hands the
// array out as an untyped pointer, so a reader steps through it by this size.
static_assert(sizeof(BoneInfluence) == 32);

// The two-bone form of the skin. It has no Transfer of its own and, unlike BoneInfluence, no
// default values, so a fresh element holds undefined numbers until both pairs are written.
struct BoneInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};
static_assert(sizeof(BoneInfluence2) == 16);

// The change one shape makes to one mesh vertex, which index selects. Because each entry names its
// vertex, a shape can list just the vertices it moves.
struct BlendShapeVertex
{
    Vector3f vertex = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f normal = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f tangent = Vector3f(0.0f, 0.0f, 0.0f);
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A run of entries in BlendShapeData::vertices. With firstVertex 10 and vertexCount 5 the shape
// owns entries 10 to 14; these are positions in that array, not mesh vertex numbers.
struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A named run of shapes: frameIndex 3 with frameCount 2 covers shapes 3 and 4. Both numbers are
// signed, so data read from outside can hold negative values as well as ones that are too large.
struct MeshBlendShapeChannel
{
    ConstantString name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The three levels refer to each other by position: channels to shapes, shapes to vertices,
// vertices to the mesh. Inserting or removing an element in one array shifts what the level above
// it refers to, so the arrays have to be rebuilt together.
struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices = dynamic_array<BlendShapeVertex>(kMemDynamicArray);
    dynamic_array<MeshBlendShape> shapes = dynamic_array<MeshBlendShape>(kMemDynamicArray);
    std::vector<MeshBlendShapeChannel> channels;
    dynamic_array<float> fullWeights = dynamic_array<float>(kMemDynamicArray);

    void Clear();
    // False (with the reason) when a shape, channel or vertex reaches outside
    // its array or past vertexCount.
    const char* Check(uint32_t vertexCount) const;

    static const char* GetTypeString() { return "BlendShapeData"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The block that a mesh and pending draws can hold at the same time. Its members are public and
// nothing here guards them, so a writer must first be the sole owner, which UnshareMeshData
// provides.
class SharedMeshData : public ThreadSharedObject
{
public:
    explicit SharedMeshData(MemoryLabel label);
    SharedMeshData(MemoryLabel label, const SharedMeshData& other);
    ~SharedMeshData() override = default;

    VertexData vertexData;
    // Stored as bytes, so size() is twice the number of 16-bit indices. A mesh at the 65535-vertex
    // limit has 65534 as its highest index, which still fits in 16 bits.
    dynamic_array<uint8_t> indexBuffer = dynamic_array<uint8_t>(kMemGeometry);
    std::vector<SubMesh> subMeshes;
    dynamic_array<Matrix4x4f> bindPoses = dynamic_array<Matrix4x4f>(kMemGeometry);
    dynamic_array<BoneInfluence> skin = dynamic_array<BoneInfluence>(kMemGeometry);
    // Narrower copies of the information in skin. A change to skin puts them out of date, so they
    // must be dropped or rebuilt with it.
    dynamic_array<BoneInfluence2> skin2{kMemGeometry};
    // A single bone needs no stored weight, so an entry is just the bone index, 4 bytes against 16
    // for two bones and 32 for four.
    dynamic_array<int32_t> skin1{kMemGeometry};
};

// One-frame renderers that draw a mesh hear of its bounds and its end.
class MeshListener
{
public:
    virtual ~MeshListener() = default;
    virtual void OnMeshBoundsChanged() {}
    virtual void OnMeshDeleted() {}
};

// The physics calls a mesh makes; the physics module installs them.
struct MeshPhysicsHooks
{
    // kind 0 triangle mesh, 1 convex mesh.
    void* (*cookMesh)(Object* mesh, int kind) = nullptr;
    // Here convexity is a bool, while cookMesh takes a kind; true corresponds to kind 1. All three
    // pointers start as null, so they can be called only once a physics module has installed them.
    void* (*createFromCookedData)(bool convex, const void* bytes, size_t byteCount) = nullptr;
    void (*releaseNativeMesh)(void* native) = nullptr;
};
void SetMeshPhysicsHooks(const MeshPhysicsHooks& hooks);
const MeshPhysicsHooks& GetMeshPhysicsHooks();

struct MeshBoneBounds
{
    Vector3f min, max;
};

// Accessors that return references, such as GetVertexData or GetIndexBuffer, point into the
// current shared block. An edit may replace that block, so fetch them again after editing instead
// of keeping them.
class Mesh : public NamedObject
{
    ORVEX_OBJECT_CLASS(Mesh, NamedObject, 43)
public:
    enum StateBits : uint8_t
    {
        // The values are separate bits, combined in one byte. A new mesh starts with the first two
        // set, 1 + 2 = 3, since it has no device buffers yet.
        kVerticesDirty = 1,
        kIndicesDirty = 2,
        kDynamic = 4,
        kStreamHint = 8,
        kColorsInDeviceOrder = 16,
    };
    // SetIndices flags.
    enum IndexFlags
    {
        // SetIndices receives an untyped pointer, and this bit tells it the element width. Setting
        // it wrongly makes the same memory read with the wrong step. Flags combine by OR: 16-bit
        // input with a collision rebuild is 1 | 4 = 5.
        kIndices16Bit = 1,
        kRebuildCollision = 4,
        kReserveOnly = 8,
        kWholeMeshRange = 16,
        kNoSubmeshBounds = 32,
    };

    Mesh(MemoryLabel label, ObjectCreationMode mode);
    ~Mesh() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void WakeAfterLoadThreaded() override;
    int64_t GetRuntimeMemorySize() const override;

    static Mesh* CreateMeshFromCode(MemoryLabel label = kMemGeometry);

    // Data model.
    void UnshareMeshData();
    // As long as a reference to the block is held elsewhere, the next edit has to copy the
    // geometry instead of writing in place.
    SharedMeshData* AcquireSharedMeshData();
    const SharedMeshData& GetSharedMeshData() const { return *m_Shared; }
    // Unshares first; for code that rebuilds the geometry as a whole.
    SharedMeshData& GetSharedMeshDataForWrite()
    {
        // Must come before the dereference: it can put a new block into m_Shared, and a reference
        // taken earlier would lead to the one still shared with a draw.
        UnshareMeshData();
        return *m_Shared;
    }
    void GetVertexDataLayout(VertexDataLayout& out) const;
    void ResizeVertices(uint32_t vertexCount, uint32_t channels, uint32_t channelsToReformat = 0,
                        const VertexChannelFormats formats = kDefaultVertexChannelFormats);
    void GetStreamLayout(VertexStreamMasks out) const;
    void SetChannelsDirty(uint32_t changedChannels, bool indicesChanged);
    void RecalculateBoundsInternal();
    void RecalculateSubmeshBounds(size_t index);
    void RecalculateSubmeshVertexRange(size_t index);
    void MarkDynamic() { m_StateBits |= kDynamic; }
    // Touches just the one bit: state 3 becomes 11 with true and returns to 3 with false.
    void SetStreamHint(bool value) { m_StateBits = value ? (m_StateBits | kStreamHint) : (m_StateBits & ~kStreamHint); }
    void SwapIndexBytes();

    uint32_t GetVertexCount() const { return m_Shared->vertexData.GetVertexCount(); }
    uint32_t GetAvailableChannels() const { return m_Shared->vertexData.GetChannelMask(); }
    const VertexData& GetVertexData() const { return m_Shared->vertexData; }
    size_t GetSubMeshCount() const { return m_Shared->subMeshes.size(); }
    // The index is not checked; it must be below GetSubMeshCount().
    const SubMesh& GetSubMesh(size_t index) const { return m_Shared->subMeshes[index]; }
    const dynamic_array<uint8_t>& GetIndexBuffer() const { return m_Shared->indexBuffer; }
    const AABB& GetBounds() const { return m_LocalAABB; }
    void SetBounds(const AABB& bounds);
    uint8_t GetStateBits() const { return m_StateBits; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool value) { m_IsReadable = value; }
    void SetKeepVertices(bool value) { m_KeepVertices = value; }
    void SetKeepIndices(bool value) { m_KeepIndices = value; }
    int GetMeshCompression() const { return m_MeshCompression; }
    // Keeps the low two bits and so wraps instead of clamping: 4 is stored as 0, 5 as 1 and -1 as
    // 3.
    void SetMeshCompression(int level) { m_MeshCompression = uint8_t(level & 3); }
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }
    uint32_t GetMeshID() const { return m_MeshID; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    // Needs no unsharing, because the shapes are a member of the mesh and not of the shared block.
    // Writing through the reference sets no dirty bit and notifies nobody.
    BlendShapeData& GetBlendShapeDataForWrite() { return m_Shapes; }
    const dynamic_array<Matrix4x4f>& GetBindPoses() const { return m_Shared->bindPoses; }
    void SetBindPoses(const Matrix4x4f* poses, size_t count);
    const dynamic_array<BoneInfluence>& GetSkinInfluences() const { return m_Shared->skin; }
    void SetBoneWeights(const BoneInfluence* weights, size_t count);
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    void SetBoneNameHashes(const uint32_t* hashes, size_t count);
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    int GetInstanceOwner() const { return m_InstanceOwner; }
    void SetInstanceOwner(int instanceID) { m_InstanceOwner = instanceID; }

    // Users receive the mesh messages; listeners the bounds and deletion.
    void AddUser(Object* user);
    void RemoveUser(Object* user);
    void AddListener(MeshListener* listener);
    void RemoveListener(MeshListener* listener);

    // Device buffers and draw ranges.
    void UploadMeshData();
    // Not const, because a call after a change can lead to new device buffers. The out structure
    // is meant for use when the result is true.
    bool GetMeshBuffers(MeshBuffers& out, uint32_t channelsWanted, const Mesh* additionalStreams = nullptr,
                        bool noIndexBuffer = false);
    DrawBuffersRange GetSubMeshDrawRange(size_t index, bool keepQuads) const;
    IndexBuffer* GetIndexBufferHandle() const { return m_IndexBuffer; }
    VertexBuffer* GetVertexBufferHandle(int stream) const { return m_VertexStreams[stream].buffer; }
    const VertexFormat* GetVertexFormat() const { return m_VertexFormat; }
    // bonesPerVertex 4, 2 or 1; count 0 and null for anything else.
    const void* GetSkin(int bonesPerVertex, size_t& count);
    VertexBuffer* GetSkinBuffer(int bonesPerVertex);
    const dynamic_array<MeshBoneBounds>& GetCachedBonesBounds();
    void ClearSkinCaches();
    void SwizzleColorsIfNeeded(bool apply);
    void UnswizzleColors(bool apply);
    void FormatVerticesForDevice();
    void* GetConvexCollisionMesh();
    void* GetTriangleCollisionMesh();

    // Editing.
    void SetVertices(const Vector3f* positions, size_t count);
    // No size is passed, so the caller must provide room for GetVertexCount() elements; the other
    // array getters work the same way.
    void GetVertices(Vector3f* out) const;
    void SetNormals(const Vector3f* normals, size_t count);
    void GetNormals(Vector3f* out) const;
    void SetTangents(const Vector4f* tangents, size_t count);
    void GetTangents(Vector4f* out) const;
    void SetUv(int channel, const float* values, int dimension, size_t count);
    // The output holds dimension floats per vertex: 100 vertices with dimension 2 need room for
    // 200 floats.
    void GetUv(int channel, float* out, int dimension) const;
    void SetColors32(const ColorRGBA32* colors, size_t count);
    void GetColors32(ColorRGBA32* out) const;
    void GetColors(ColorRGBAf* out) const;
    bool SetIndices(const void* indices, size_t count, size_t submesh, int topology, int flags);
    void GetIndices(std::vector<int32_t>& out, size_t submesh) const;
    void SetSubMeshCount(size_t count, bool recalculateBounds);
    // Points into the shared index bytes, so it is good until the next edit or the loss of the
    // block.
    const uint16_t* GetSubMeshIndexPointer(size_t submesh) const;
    int GetPrimitiveCount() const;
    void RecalculateBounds();
    void Clear(bool keepVertexLayout);
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    static Mesh* GetInstantiatedMesh(Mesh* mesh, Object& filter);

    // Checks stored submeshes against the index and vertex data; a submesh
    // that does not fit is not drawn. Used after reading.
    void ValidateSubMeshes();

private:
    void DeleteDeviceBuffers();
    void DeleteSkinBuffers();
    void FreeCollisionMeshes();
    void NotifyBoundsChanged();
    void SendToUsers(const MessageIdentifier& message);
    void WriteChannel(int channel, uint8_t format, uint8_t dimension, const void* values, size_t elementSize,
                      size_t count);
    void ReadChannelAsFloats(int channel, float* out, int dimension) const;
    void SetIndicesInternal(const void* indices, size_t count, size_t submesh, int topology, bool is16Bit, bool copy);
    void FreeCPUCopy();

    IndexBuffer* m_IndexBuffer = nullptr;
    VertexStreamSource m_VertexStreams[kMaxVertexStreams] = {};
    // The inline accessors dereference this without a test, so it must point to a block whenever
    // they can be called.
    SharedMeshData* m_Shared = nullptr;
    VertexFormat* m_VertexFormat = nullptr;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint8_t m_StateBits = kVerticesDirty | kIndicesDirty;
    AABB m_LocalAABB = AABB::zero;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes = dynamic_array<uint32_t>(kMemGeometry);
    dynamic_array<MeshBoneBounds> m_BoneBounds = dynamic_array<MeshBoneBounds>(kMemGeometry);
    uint32_t m_RootBoneNameHash = 0;
    // With -1 for no bone, adding one gives the number of bones needed: 0 here, and 1 when bone 0
    // is the highest used.
    int32_t m_MaxBoneIndex = -1;
    // One slot for each form of the skin: four bones, two or one.
    VertexBuffer* m_SkinBuffers[3] = {nullptr, nullptr, nullptr};
    void* m_ConvexCollision = nullptr;
    void* m_TriangleCollision = nullptr;
    bool m_CollisionNeedsRebuild = false;
    int32_t m_MeshUsageFlags = 0;
    uint32_t m_MeshID = 0;
    // Plain pointers, as in m_Listeners below. A user or listener that is destroyed before the
    // mesh has to be removed first, or the next message would go to a dead object.
    std::vector<Object*> m_Users;
    std::vector<MeshListener*> m_Listeners;
    // An instance ID and not a pointer, so it neither keeps the owner alive nor dangles when the
    // owner goes.
    int m_InstanceOwner = 0;
};

// Registers the mesh class with the class registry.
void RegisterMeshesClasses();
