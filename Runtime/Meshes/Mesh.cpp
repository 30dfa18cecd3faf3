/*
 * Holds a mesh's geometry in a reference-counted block, turns it into GPU buffers on demand, and
 * derives bounds, skinning data and collision shapes from it. Edits unshare the block first where
 * they resize or free it, then set dirty bits, and the next upload or buffer request turns those
 * bits into device calls. Derived data (bone boxes, reduced skin weights, cooked collision) is
 * cached and must be dropped when its source changes. On load the order is fixed: reformat the
 * vertices for the device, upload, and after that release the CPU copy. Users and listeners hear
 * of changes through messages and callbacks.
 */
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/SpriteRenderer.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Maths/Simd/Float4.h"
#include "Runtime/ObjectModel/Maths/TriangleStrip.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// One table serves every mesh. Its pointers may be null, so the code tests each one before calling
// it; with no cook function no collision shape is made.
MeshPhysicsHooks s_PhysicsHooks;

// Mesh IDs: slot index in the low 24 bits, a generation in the high 8 bits
// (meshes keep only the slot). Each free slot links to the next free one.
struct MeshIDPool
{
    // Marks the end of the free list. It fills all 24 low bits, so it also serves as the link of a
    // slot in use.
    static constexpr uint32_t kNone = 0xFFFFFFu;
    // Slot 0 is taken from the start and never handed out, which lets a mesh use ID 0 to mean that
    // it has none.
    std::vector<uint32_t> slots{0};
    uint32_t freeHead = kNone;

    // Reuses the most recently freed slot, or grows the table. On a fresh pool the first call
    // returns 1 and stores 0x01FFFFFF; after Free(1) the next call returns 1 again and stores
    // 0x02FFFFFF, so the generation tells the two uses apart.
    uint32_t Allocate()
    {
        uint32_t index;
        if (freeHead != kNone)
        {
            index = freeHead;
            // The link must be read before the slot is overwritten below, or the rest of the free
            // list would be lost.
            freeHead = slots[index] & 0xFFFFFFu;
        }
        else
        {
            index = uint32_t(slots.size());
            slots.push_back(0);
        }
        // The generation wraps from 255 to 0 and stays within its 8 bits.
        const uint32_t generation = ((slots[index] >> 24) + 1) & 0xFFu;
        slots[index] = (generation << 24) | kNone;
        return index;
    }
    // Pushes the slot on the free list and keeps its generation for the next Allocate to raise. An
    // index may be freed once per allocation: a second time would link the slot to itself. Index 0
    // and indices past the table are ignored.
    void Free(uint32_t index)
    {
        if (index == 0 || index >= slots.size())
            return;
        slots[index] = (slots[index] & 0xFF000000u) | freeHead;
        freeHead = index;
    }
};

MeshIDPool& GetMeshIDPool()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static MeshIDPool pool;
    return pool;
}

// The two-component bone box of one vertex, in the mesh's space.
void GrowBox(MeshBoneBounds& box, const Vector3f& p)
{
    box.min = Min(box.min, p);
    box.max = Max(box.max, p);
}
} // namespace

void SetMeshPhysicsHooks(const MeshPhysicsHooks& hooks)
{
    s_PhysicsHooks = hooks;
}

const MeshPhysicsHooks& GetMeshPhysicsHooks()
{
    return s_PhysicsHooks;
}

void BlendShapeData::Clear()
{
    vertices.clear();
    shapes.clear();
    channels.clear();
    fullWeights.clear();
}

// Returns null when the data is consistent, otherwise the text of the first problem found. Code
// that follows shape ranges and channel frames can index without further tests once this has
// passed for the same vertex count.
const char* BlendShapeData::Check(uint32_t vertexCount) const
{
    for (const BlendShapeVertex& vertex : vertices)
    {
        if (vertex.index >= vertexCount)
            return "Blend shape vertex index is out of range";
    }
    for (const MeshBlendShape& shape : shapes)
    {
        // The sum is taken in 64 bits: a first vertex of 0xFFFFFFFF with a count of 2 would wrap
        // to 1 in 32 bits and pass.
        if (uint64_t(shape.firstVertex) + shape.vertexCount > vertices.size())
            return "Blend shape vertex range is out of range";
    }
    for (const MeshBlendShapeChannel& channel : channels)
    {
        // Negative values are refused first, then the end of the range is compared in 64 bits.
        // With 5 shapes, frame 3 with 2 frames passes and frame 4 with 2 frames does not.
        if (channel.frameIndex < 0 || channel.frameCount < 0 ||
            int64_t(channel.frameIndex) + channel.frameCount > int64_t(shapes.size()))
            return "Blend shape channel range is out of range";
    }
    if (fullWeights.size() != shapes.size())
        return "Blend shape full weights do not match the shapes";
    return nullptr;
}

// A new block starts with one default submesh, so submesh 0 exists before any data is set.
SharedMeshData::SharedMeshData(MemoryLabel label) : ThreadSharedObject(label)
{
    subMeshes.emplace_back();
}

// Copies the contents but not the reference count: the base is built anew from the label, so the
// copy is counted apart from its source.
SharedMeshData::SharedMeshData(MemoryLabel label, const SharedMeshData& other)
    : ThreadSharedObject(label), vertexData(other.vertexData), indexBuffer(other.indexBuffer),
      subMeshes(other.subMeshes), bindPoses(other.bindPoses), skin(other.skin), skin2(other.skin2), skin1(other.skin1)
{
}

Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    m_Shared = ORVEX_NEW(kMemGeometry, SharedMeshData, kMemGeometry);
}

Mesh::~Mesh()
{
    FreeCollisionMeshes();
    m_Users.clear();
    DeleteDeviceBuffers();
    if (m_Shared != nullptr)
        m_Shared->Release();
    m_Shared = nullptr;
}

// Returns null when the object cannot be produced. Reset runs before the mesh is handed out, so
// the caller gets one in its default state.
Mesh* Mesh::CreateMeshFromCode(MemoryLabel label)
{
    Mesh* mesh = static_cast<Mesh*>(Produce(kClassID, 0, label, kCreateObjectInsertLocked));
    if (mesh == nullptr)
        return nullptr;
    mesh->Reset();
    return mesh;
}

// Counts the object itself plus the vertex and index bytes held in CPU memory. Skin, bind poses,
// blend shapes and device buffers are not in the sum.
int64_t Mesh::GetRuntimeMemorySize() const
{
    return int64_t(sizeof(Mesh)) +
           (m_Shared != nullptr ? int64_t(m_Shared->vertexData.GetDataSize()) + int64_t(m_Shared->indexBuffer.size())
                                : 0);
}

void Mesh::SendToUsers(const MessageIdentifier& message)
{
    // A user may drop itself while it handles the message.
    const std::vector<Object*> users = m_Users;
    for (Object* user : users)
    {
        MessageData data{message.parameterType, intptr_t(this), nullptr};
        SendMessageToObject(*user, message, data);
    }
}

// Null and repeated users are ignored, so a user is messaged once per change however often it was
// added, and a single RemoveUser is enough to take it off.
void Mesh::AddUser(Object* user)
{
    if (user != nullptr && std::find(m_Users.begin(), m_Users.end(), user) == m_Users.end())
        m_Users.push_back(user);
}

void Mesh::RemoveUser(Object* user)
{
    m_Users.erase(std::remove(m_Users.begin(), m_Users.end(), user), m_Users.end());
}

void Mesh::AddListener(MeshListener* listener)
{
    if (listener != nullptr && std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
        m_Listeners.push_back(listener);
}

void Mesh::RemoveListener(MeshListener* listener)
{
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), listener), m_Listeners.end());
}

// Users get the message first, then the listeners their callback. The listeners are walked over a
// copy, so one may remove itself from inside the callback without upsetting the loop.
void Mesh::NotifyBoundsChanged()
{
    SendToUsers(kOnDidModifyMeshBounds);
    const std::vector<MeshListener*> listeners = m_Listeners;
    for (MeshListener* listener : listeners)
        listener->OnMeshBoundsChanged();
}

// Drops both shapes and the rebuild mark together. The pointers are cleared even when no release
// function is set, so they are not used afterwards.
void Mesh::FreeCollisionMeshes()
{
    if (s_PhysicsHooks.releaseNativeMesh != nullptr)
    {
        if (m_ConvexCollision != nullptr)
            s_PhysicsHooks.releaseNativeMesh(m_ConvexCollision);
        if (m_TriangleCollision != nullptr)
            s_PhysicsHooks.releaseNativeMesh(m_TriangleCollision);
    }
    m_ConvexCollision = nullptr;
    m_TriangleCollision = nullptr;
    m_CollisionNeedsRebuild = false;
}

// Cooks on first request and again after the geometry changed; otherwise returns the cached shape.
// The second argument of the cook function is 1 for convex and 0 for triangles.
void* Mesh::GetConvexCollisionMesh()
{
    if ((m_ConvexCollision == nullptr || m_CollisionNeedsRebuild) && s_PhysicsHooks.cookMesh != nullptr)
    {
        // One flag covers both shapes, so both are freed here. The triangle shape is then null and
        // is cooked again when it is next asked for; clearing the flag alone would leave it stale.
        if (m_CollisionNeedsRebuild)
            FreeCollisionMeshes();
        m_ConvexCollision = s_PhysicsHooks.cookMesh(this, 1);
    }
    return m_ConvexCollision;
}

void* Mesh::GetTriangleCollisionMesh()
{
    if ((m_TriangleCollision == nullptr || m_CollisionNeedsRebuild) && s_PhysicsHooks.cookMesh != nullptr)
    {
        if (m_CollisionNeedsRebuild)
            FreeCollisionMeshes();
        m_TriangleCollision = s_PhysicsHooks.cookMesh(this, 0);
    }
    return m_TriangleCollision;
}

// The buffers are made again by GetSkinBuffer when needed. Without a device there is nothing to
// call, but the pointers are still cleared.
void Mesh::DeleteSkinBuffers()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    for (VertexBuffer*& buffer : m_SkinBuffers)
    {
        if (buffer != nullptr && device != nullptr)
            device->DeleteVertexBuffer(buffer);
        buffer = nullptr;
    }
}

// Clears the CPU-side record of the buffers and leaves the dirty bits alone. A caller that wants
// the mesh drawn again must set them itself, as MainThreadCleanup does.
void Mesh::DeleteDeviceBuffers()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device != nullptr)
    {
        if (m_IndexBuffer != nullptr)
            device->DeleteIndexBuffer(m_IndexBuffer);
        for (VertexStreamSource& stream : m_VertexStreams)
        {
            if (stream.buffer != nullptr)
                device->DeleteVertexBuffer(stream.buffer);
        }
    }
    m_IndexBuffer = nullptr;
    for (VertexStreamSource& stream : m_VertexStreams)
        stream = {nullptr, 0};
    DeleteSkinBuffers();
}

void Mesh::MainThreadCleanup()
{
    // Users are told while the geometry and buffers still exist; the teardown starts only after
    // the users and listeners have been called.
    SendToUsers(kOnDidModifyMeshDelete);
    m_Users.clear();
    const std::vector<MeshListener*> listeners = m_Listeners;
    // The list is emptied before the callbacks run, so a listener that removes itself in
    // OnMeshDeleted finds nothing to erase and the walk over the copy goes on.
    m_Listeners.clear();
    for (MeshListener* listener : listeners)
        listener->OnMeshDeleted();
    FreeCollisionMeshes();
    DeleteDeviceBuffers();
    m_VertexFormat = nullptr;
    m_StateBits |= kVerticesDirty | kIndicesDirty;
    if (m_Shared != nullptr)
        m_Shared->Release();
    // An empty block takes the place of the old one, because the other methods use m_Shared
    // without a null test.
    m_Shared = ORVEX_NEW(kMemGeometry, SharedMeshData, kMemGeometry);
    if (m_MeshID != 0)
        GetMeshIDPool().Free(m_MeshID);
    // Zeroing the ID keeps a second cleanup from freeing the slot twice and lets WakeAfterLoad
    // allocate a new one.
    m_MeshID = 0;
    Super::MainThreadCleanup();
}

// Copy on write: with a reference count of 1 the block belongs to this mesh alone and is edited in
// place. Otherwise the mesh moves to its own copy and the other holders keep the old one.
// References taken into m_Shared before this call may point to the old block afterwards.
void Mesh::UnshareMeshData()
{
    if (m_Shared->GetRefCount() == 1)
        return;
    SharedMeshData* copy = ORVEX_NEW(kMemGeometry, SharedMeshData, kMemGeometry, *m_Shared);
    if (copy == nullptr)
        return;
    m_Shared->Release();
    m_Shared = copy;
}

// The caller gets a reference of its own and must give it back. While it is held, UnshareMeshData
// sees a count above 1 and copies instead of changing the block.
SharedMeshData* Mesh::AcquireSharedMeshData()
{
    m_Shared->Retain();
    return m_Shared;
}

void Mesh::GetVertexDataLayout(VertexDataLayout& out) const
{
    m_Shared->vertexData.GetLayout(out);
}

// Gives, for each stream, the mask of channels it should carry. The masks may name channels the
// mesh does not have; they say where such a channel would go.
void Mesh::GetStreamLayout(VertexStreamMasks out) const
{
    // Skinned and blended meshes keep position, normal and tangent apart in stream 0, with colours
    // and texture coordinates in stream 1.
    if (!m_Shared->skin.empty() || !m_Shapes.channels.empty())
    {
        out[0] = kShaderChannelVertexMask | kShaderChannelNormalMask | kShaderChannelTangentMask;
        out[1] = kShaderChannelColorMask | kShaderChannelTexCoordsMask;
        out[2] = out[3] = 0;
        return;
    }
    const VertexData& data = m_Shared->vertexData;
    uint32_t others = 0;
    for (int s = 1; s < kMaxVertexStreams; ++s)
    {
        out[s] = data.GetStream(s).channelMask;
        others |= out[s];
    }
    // Stream 0 takes whatever the others do not claim, so a newly added channel lands there. If
    // stream 1 holds only colour, stream 0 gets every channel except colour.
    out[0] = kShaderChannelsAll & ~others;
}

// Changes the vertex count, the set of channels and their formats in one step. The channels
// argument is the full set wanted afterwards, not just the ones to add.
void Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channels, uint32_t channelsToReformat,
                          const VertexChannelFormats formats)
{
    VertexData& data = m_Shared->vertexData;
    // The test comes before unsharing, so a call that changes nothing neither copies the block nor
    // marks the vertices dirty.
    if (vertexCount == data.GetVertexCount() && channels == data.GetChannelMask() && channelsToReformat == 0)
        return;
    UnshareMeshData();
    // Fetched again, because unsharing may have replaced the block the earlier reference belongs
    // to.
    VertexData& own = m_Shared->vertexData;
    const uint32_t current = own.GetChannelMask();
    // The device-order mark applies only to byte colours, so it is taken off before the colours
    // change to another format.
    if (IsChannelInMask(current, kShaderChannelColor) && IsChannelInMask(channelsToReformat, kShaderChannelColor) &&
        formats[kShaderChannelColor].format != kChannelFormatColor)
        UnswizzleColors(true);
    VertexStreamMasks streams;
    GetStreamLayout(streams);
    // The second argument names the channels to lay out anew, the third those to drop. With
    // current 1011 and wanted 0111 in binary, 0100 is added and 1000 is dropped.
    own.Resize(vertexCount, channelsToReformat | (channels & ~current), current & ~channels, streams, formats);
    // The skin runs parallel to the vertices and must keep their count; vertices that are added
    // get a default influence.
    if (!m_Shared->skin.empty())
        m_Shared->skin.resize_initialized(own.GetVertexCount(), BoneInfluence());
    m_StateBits |= kVerticesDirty;
}

// Called after an edit to mark what must be uploaded and to drop what was derived from it. The
// users are messaged on every call.
void Mesh::SetChannelsDirty(uint32_t changedChannels, bool indicesChanged)
{
    if (changedChannels != 0)
        m_StateBits |= kVerticesDirty;
    if (indicesChanged)
        m_StateBits |= kIndicesDirty;
    // Collision shapes and bone boxes depend on positions, and a change to normals or colours
    // leaves them valid. The shapes are only marked here, so several edits in a row cost one
    // cooking at the next request.
    if (IsChannelInMask(changedChannels, kShaderChannelVertex) || indicesChanged)
    {
        if (m_ConvexCollision != nullptr || m_TriangleCollision != nullptr)
            m_CollisionNeedsRebuild = true;
        m_BoneBounds.clear();
    }
    SendToUsers(kOnDidModifyMesh);
}

void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    NotifyBoundsChanged();
}

namespace
{

// The box of the positions at the given vertices, four lanes at a time: each
// lane picks as MinMaxAABB::Encapsulate does (p < min ? p : min), in the same
// order, so the bits are the scalar loop's. Every vertex is below the count.
template <class VertexAt> void EncapsulatePositions(MinMaxAABB& box, const uint8_t* at, uint32_t stride, size_t n,
                                                    VertexAt vertexAt)
{
    math::float4 low = math::Load3(&box.m_Min.x);
    math::float4 high = math::Load3(&box.m_Max.x);
    for (size_t i = 0; i < n; ++i)
    {
        float p[3];
        std::memcpy(p, at + size_t(vertexAt(i)) * stride, sizeof(p));
        const math::float4 v = math::Load3(p);
        // The new position goes first: for a NaN coordinate p < min is false, so that lane of the
        // box keeps its value.
        low = math::Min(v, low);
        high = math::Max(v, high);
    }
    math::Store3(&box.m_Min.x, low);
    math::Store3(&box.m_Max.x, high);
}

// The same box over the vertices first to end in order. Where a vertex is
// followed by at least four more bytes of the block, its position is read
// as four floats: the fourth lane is never stored, so the box is the same.
void EncapsulateRun(MinMaxAABB& box, const uint8_t* at, uint32_t stride, size_t first, size_t end,
                    const uint8_t* blockEnd)
{
    math::float4 low = math::Load3(&box.m_Min.x);
    math::float4 high = math::Load3(&box.m_Max.x);
    const uint8_t* p = at + first * stride;
    size_t v = first;
    const size_t room = size_t(blockEnd - at);
    // Vertex v may be read as four floats while v * stride + 16 <= room. Ten 24-byte vertices with
    // the position at byte 12 leave room 228, and 212 / 24 + 1 = 9, so vertex 9, with just 12
    // bytes left, goes to the loop below. First must not exceed end, as std::clamp requires.
    const size_t fourEnd =
        stride >= 16 && room >= 16 ? std::clamp<size_t>((room - 16) / stride + 1, first, end) : first;
    for (; v < fourEnd; ++v, p += stride)
    {
        const math::float4 q = math::Load4(reinterpret_cast<const float*>(p));
        low = math::Min(q, low);
        high = math::Max(q, high);
    }
    for (; v < end; ++v, p += stride)
    {
        float xyz[3];
        std::memcpy(xyz, p, sizeof(xyz));
        const math::float4 q = math::Load3(xyz);
        low = math::Min(q, low);
        high = math::Max(q, high);
    }
    math::Store3(&box.m_Min.x, low);
    math::Store3(&box.m_Max.x, high);
}

// True when the n indices name their vertices first in rising order from
// first with none skipped (each is at most one past the largest before it),
// as quad and strip lists do. Then the vertices they name are first to the
// largest, and boxing them in index order is boxing that run in order: a
// vertex met again cannot move a box it is already inside, and the first
// meetings come in vertex order.
//
// Eight at a time with SSE2 (largest below 65535, so index + 1 fits 16
// bits): an index passes when it is at most the next unnamed vertex, which
// is the larger of first and one past every index before it; the lanes'
// running largest is taken in three shifted steps, on values with their top
// bit flipped so that the signed comparisons order them as unsigned.
bool NamedInRisingOrder(const uint8_t* from, size_t n, uint32_t first, uint32_t largest)
{
    // The smallest index not named yet. For 0 1 2 0 2 3 it goes 0, 1, 2, 3, stays at 3 for the
    // repeats and ends at 4. For 0 2 it stands at 1 when 2 arrives, and the run fails.
    uint32_t next = first;
    size_t i = 0;
#if ORVEX_MATHS_SSE2
    if (largest < 65535 && n >= 16)
    {
        const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
        const __m128i one = _mm_set1_epi16(1);
        // The smallest value (0, flipped) in the lanes a shift empties.
        const __m128i fill1 = _mm_setr_epi16(int16_t(0x8000), 0, 0, 0, 0, 0, 0, 0);
        // A byte shift brings in zero bits, and 0 in flipped form stands for 32768. Without these
        // fills an index up to 32768 could pass in the emptied lanes.
        const __m128i fill2 = _mm_setr_epi16(int16_t(0x8000), int16_t(0x8000), 0, 0, 0, 0, 0, 0);
        const __m128i fill4 = _mm_setr_epi16(int16_t(0x8000), int16_t(0x8000), int16_t(0x8000), int16_t(0x8000), 0,
                                             0, 0, 0);
        __m128i nextLanes = _mm_xor_si128(_mm_set1_epi16(int16_t(uint16_t(next))), flip);
        __m128i failed = _mm_setzero_si128();
        for (; i + 8 <= n; i += 8)
        {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * i));
            const __m128i fx = _mm_xor_si128(x, flip);
            const __m128i fy = _mm_xor_si128(_mm_add_epi16(x, one), flip);
            // Shifts by one, two and four lanes in turn. After the first step a lane holds the
            // largest of itself and its neighbour below, after the second of four lanes, after the
            // third of all lanes up to it.
            __m128i upTo = _mm_max_epi16(fy, _mm_or_si128(_mm_slli_si128(fy, 2), fill1));
            upTo = _mm_max_epi16(upTo, _mm_or_si128(_mm_slli_si128(upTo, 4), fill2));
            upTo = _mm_max_epi16(upTo, _mm_or_si128(_mm_slli_si128(upTo, 8), fill4));
            // One more shift leaves a lane's own value out, so each index is compared only with
            // those before it and with the result of the earlier blocks.
            const __m128i before = _mm_max_epi16(_mm_or_si128(_mm_slli_si128(upTo, 2), fill1), nextLanes);
            failed = _mm_or_si128(failed, _mm_cmpgt_epi16(fx, before));
            // Copies lane 7, the largest of the whole block, to all eight lanes: the shuffle fills
            // the upper half with it and the unpack repeats that half below.
            const __m128i last = _mm_shufflehi_epi16(upTo, _MM_SHUFFLE(3, 3, 3, 3));
            nextLanes = _mm_max_epi16(nextLanes, _mm_unpackhi_epi64(last, last));
        }
        // Failures are gathered over the whole loop and tested once, so the loop has no branch on
        // the data.
        if (_mm_movemask_epi8(failed) != 0)
            return false;
        next = uint32_t(uint16_t(_mm_cvtsi128_si32(_mm_xor_si128(nextLanes, flip))));
    }
#endif
    // Takes the indices left over from the blocks of eight, or all of them when the vector path
    // was not entered.
    for (; i < n; ++i)
    {
        uint16_t value;
        std::memcpy(&value, from + 2 * i, 2);
        if (value > next)
            return false;
        next += value == next ? 1u : 0u;
    }
    return true;
}

// The smallest and largest of n 16-bit indices (65535 and 0 when n is 0).
// SSE2 has only signed 16-bit minimum and maximum: the indices are compared
// with their top bit flipped, which orders them as unsigned values.
void IndexRange16(const uint8_t* from, size_t n, uint16_t& low, uint16_t& high)
{
    uint16_t smallest = 65535, largest = 0;
    size_t i = 0;
#if ORVEX_MATHS_SSE2
    if (n >= 16)
    {
        const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
        // In flipped form 0x7fff is 65535 and 0x8000 is 0, the neutral starts for a minimum and a
        // maximum. Index 40000 (0x9C40) becomes 0x1C40 and index 1 becomes 0x8001, which is
        // negative, so their signed order is right.
        __m128i lows = _mm_set1_epi16(0x7fff);
        __m128i highs = _mm_set1_epi16(int16_t(0x8000));
        for (; i + 8 <= n; i += 8)
        {
            const __m128i v =
                _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * i)), flip);
            lows = _mm_min_epi16(lows, v);
            highs = _mm_max_epi16(highs, v);
        }
        alignas(16) uint16_t l[8], h[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(l), _mm_xor_si128(lows, flip));
        _mm_store_si128(reinterpret_cast<__m128i*>(h), _mm_xor_si128(highs, flip));
        for (int k = 0; k < 8; ++k)
        {
            smallest = std::min(smallest, l[k]);
            largest = std::max(largest, h[k]);
        }
    }
#endif
    // With n = 20 the vector loop covers 16 and this one the last 4.
    for (; i < n; ++i)
    {
        uint16_t value;
        std::memcpy(&value, from + 2 * i, 2);
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
    }
    low = smallest;
    high = largest;
}

} // namespace

namespace
{

// The submesh's indices when its box can be taken from them: some indices,
// positions as three or more floats, the indices inside the buffer.
const uint8_t* IndicesForBounds(const SharedMeshData& shared, const SubMesh& sub, const uint16_t* indices)
{
    const VertexData& data = shared.vertexData;
    const ChannelInfo& position = data.GetChannel(kShaderChannelVertex);
    // The end of the range is computed in 64 bits, so a large index count cannot wrap round and
    // seem to fit.
    if (sub.indexCount == 0 || data.GetChannelPointer(kShaderChannelVertex) == nullptr || indices == nullptr ||
        position.format != kChannelFormatFloat || position.dimension < 3 ||
        uint64_t(sub.firstByte) + 2ull * sub.indexCount > shared.indexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint8_t*>(indices);
}

// Whether the indices, smallest to largest, name the vertices smallest to
// largest in rising order, all of them below count.
bool IndicesNameRun(const uint8_t* from, size_t n, uint16_t smallest, uint16_t largest, uint32_t count)
{
    return largest < count && NamedInRisingOrder(from, n, smallest, largest);
}

AABB BoxToAABB(const MinMaxAABB& box)
{
    // AABB holds a centre and half sizes: a box from 1 to 5 on an axis becomes centre 3 and extent
    // 2.
    return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

} // namespace

// Sets the box of the mesh and of each submesh from the positions. It sends no message, unlike
// SetBounds, so a caller that needs users to know must notify them.
void Mesh::RecalculateBoundsInternal()
{
    const VertexData& data = m_Shared->vertexData;
    MinMaxAABB box;
    box.Init();
    const ChannelInfo& position = data.GetChannel(kShaderChannelVertex);
    const uint8_t* at = data.GetChannelPointer(kShaderChannelVertex);
    const uint32_t count = data.GetVertexCount();
    const bool usable = at != nullptr && position.format == kChannelFormatFloat && position.dimension >= 3;
    // A lone submesh naming the vertices from the first on in rising order
    // (a quad list) has the box of the mesh's first vertices: it is taken
    // on the way rather than walked again through the indices.
    bool subFromRun = false;
    uint32_t runEnd = 0;
    MinMaxAABB subBox;
    if (usable)
    {
        const uint32_t stride = data.GetChannelStride(kShaderChannelVertex);
        const uint8_t* blockEnd = data.GetDataPtr() + data.GetDataSize();
        if (m_Shared->subMeshes.size() == 1)
        {
            const SubMesh& sub = m_Shared->subMeshes[0];
            const uint8_t* from = IndicesForBounds(*m_Shared, sub, GetSubMeshIndexPointer(0));
            uint16_t smallest = 0, largest = 0;
            if (from != nullptr)
                IndexRange16(from, sub.indexCount, smallest, largest);
            // The run must start at vertex 0, because the mesh box is built from there. Since
            // largest is below count, runEnd cannot exceed count either.
            subFromRun = from != nullptr && smallest == 0 &&
                         IndicesNameRun(from, sub.indexCount, smallest, largest, count);
            runEnd = uint32_t(largest) + 1u;
        }
        if (subFromRun)
        {
            EncapsulateRun(box, at, stride, 0, runEnd, blockEnd);
            // Copied between the two runs, while the box holds only the submesh's vertices. For
            // indices 0 1 2 0 2 3 over ten vertices, 0 to 3 go in before the copy and 4 to 9 after
            // it.
            subBox = box;
            EncapsulateRun(box, at, stride, runEnd, count, blockEnd);
        }
        else
            EncapsulateRun(box, at, stride, 0, count, blockEnd);
        // Shape vertices are offsets from the base position, so the moved point is boxed. This
        // widens the mesh box only; the submesh boxes cover the unblended positions.
        for (const BlendShapeVertex& shape : m_Shapes.vertices)
        {
            if (shape.index >= count)
                continue;
            Vector3f p;
            std::memcpy(&p, at + size_t(shape.index) * stride, sizeof(p));
            box.Encapsulate(p + shape.vertex);
        }
    }
    // Without usable vertices the box is still in its initial state and must not be turned into a
    // centre and extent.
    if (count > 0 && usable)
        m_LocalAABB = BoxToAABB(box);
    else
        m_LocalAABB = AABB::zero;
    if (subFromRun)
    {
        m_Shared->subMeshes[0].localAABB = BoxToAABB(subBox);
        return;
    }
    for (size_t i = 0; i < m_Shared->subMeshes.size(); ++i)
        RecalculateSubmeshBounds(i);
}

// Picks the cheapest of three walks: a straight run over the vertices, a walk through indices
// known to be in range, or one that tests each index. The index passed in must name an existing
// submesh.
void Mesh::RecalculateSubmeshBounds(size_t index)
{
    SubMesh& sub = m_Shared->subMeshes[index];
    const uint8_t* from = IndicesForBounds(*m_Shared, sub, GetSubMeshIndexPointer(index));
    if (from == nullptr)
    {
        sub.localAABB = AABB::zero;
        return;
    }
    const VertexData& data = m_Shared->vertexData;
    const uint8_t* at = data.GetChannelPointer(kShaderChannelVertex);
    const uint32_t stride = data.GetChannelStride(kShaderChannelVertex);
    const uint32_t count = data.GetVertexCount();
    MinMaxAABB box;
    box.Init();
    bool any = false;
    // Indices in range (the usual case, found in one vectorised pass) skip the
    // per-index test; the boxes are the same, encapsulated in the same order.
    uint16_t smallest, largest;
    IndexRange16(from, sub.indexCount, smallest, largest);
    if (IndicesNameRun(from, sub.indexCount, smallest, largest, count))
    {
        EncapsulateRun(box, at, stride, smallest, uint32_t(largest) + 1u, data.GetDataPtr() + data.GetDataSize());
        any = true;
    }
    else if (largest < count)
    {
        EncapsulatePositions(box, at, stride, sub.indexCount,
                             [from](size_t i)
                             {
                                 uint16_t index16;
                                 std::memcpy(&index16, from + 2 * i, 2);
                                 return index16;
                             });
        any = true;
    }
    else
        for (uint32_t i = 0; i < sub.indexCount; ++i)
        {
            uint16_t index16;
            std::memcpy(&index16, from + 2 * size_t(i), 2);
            if (index16 >= count)
                continue;
            Vector3f p;
            std::memcpy(&p, at + size_t(index16) * stride, sizeof(p));
            box.Encapsulate(p);
            any = true;
        }
    sub.localAABB = any ? BoxToAABB(box) : AABB::zero;
}

// Finds the span of vertices the submesh draws from. The count is the width of that span, not the
// number of distinct vertices: indices 5, 9 and 7 give first vertex 5 and count 5.
void Mesh::RecalculateSubmeshVertexRange(size_t index)
{
    SubMesh& sub = m_Shared->subMeshes[index];
    const dynamic_array<uint8_t>& bytes = m_Shared->indexBuffer;
    uint32_t smallest = 65535, largest = 0;
    // The indices that lie within the buffer, from the first on.
    const size_t first = size_t(sub.firstByte);
    // The test on first comes before the subtraction, which would wrap for a start past the end.
    // With start 4, 10 bytes and 6 indices, (10 - 4) / 2 = 3 are read.
    const size_t within = first + 2 <= bytes.size() ? std::min<size_t>(sub.indexCount, (bytes.size() - first) / 2) : 0;
    const uint8_t* from = bytes.data() + (within != 0 ? first : 0);
    uint16_t low, high;
    IndexRange16(from, within, low, high);
    const bool any = within != 0;
    if (any)
    {
        smallest = low;
        largest = high;
    }
    sub.firstVertex = any ? smallest : 0;
    sub.vertexCount = any ? largest - smallest + 1 : 0;
}

void Mesh::SwapIndexBytes()
{
    dynamic_array<uint8_t>& bytes = m_Shared->indexBuffer;
    // Stopping at i + 1 leaves an odd last byte where it is instead of reading past the end.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

// Checks only that the submesh starts inside the buffer. Whether its whole index count fits is for
// the caller to test, as IndicesForBounds does.
const uint16_t* Mesh::GetSubMeshIndexPointer(size_t submesh) const
{
    if (submesh >= m_Shared->subMeshes.size() || m_Shared->indexBuffer.empty() ||
        m_Shared->subMeshes[submesh].firstByte >= m_Shared->indexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_Shared->indexBuffer.data() + m_Shared->subMeshes[submesh].firstByte);
}

// Brings the submeshes into a state the drawing code can use: each one either fits the index and
// vertex data or has its index count set to 0. The index scan costs one pass over every submesh
// that passes the cheaper tests.
void Mesh::ValidateSubMeshes()
{
    const size_t indexBytes = m_Shared->indexBuffer.size();
    const uint32_t vertexCount = GetVertexCount();
    for (SubMesh& sub : m_Shared->subMeshes)
    {
        bool usable = sub.topology >= 0 && sub.topology < kPrimitiveTypeCount && (sub.firstByte & 1u) == 0 &&
                      uint64_t(sub.firstByte) + 2ull * sub.indexCount <= indexBytes;
        if (usable)
        {
            for (uint32_t i = 0; i < sub.indexCount; ++i)
            {
                uint16_t value;
                std::memcpy(&value, m_Shared->indexBuffer.data() + sub.firstByte + 2 * size_t(i), 2);
                if (value >= vertexCount)
                {
                    usable = false;
                    break;
                }
            }
        }
        if (!usable && sub.indexCount != 0)
        {
            LogError("Mesh has a submesh that does not fit its index or vertex data; it is not drawn", this);
            sub.indexCount = 0;
            sub.firstVertex = 0;
            sub.vertexCount = 0;
            if (sub.topology < 0 || sub.topology >= kPrimitiveTypeCount)
                sub.topology = kPrimitiveTriangles;
            // Moves a bad start to an even offset within the buffer, so later pointer and range
            // arithmetic holds: with 13 index bytes it becomes 12.
            if (uint64_t(sub.firstByte) > indexBytes || (sub.firstByte & 1u) != 0)
                sub.firstByte = uint32_t(indexBytes & ~size_t(1));
        }
        // These fields are worked out at run time, so values that came with the data are
        // discarded. The triangle list fields are filled again by UploadMeshData.
        sub.baseVertex = 0;
        sub.reservedDrawWord = 0;
        sub.triangleListFirstByte = 0;
        sub.triangleListIndexCount = 0;
    }
    // Vertex ranges are computed from the indices, after the repairs above, instead of being taken
    // as given.
    for (size_t i = 0; i < m_Shared->subMeshes.size(); ++i)
        RecalculateSubmeshVertexRange(i);
}

// Sends the parts marked dirty to the device and clears the marks. Without a device it returns
// early and leaves them set, so a later call still does the work.
void Mesh::UploadMeshData()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    // Holds a reference for the length of the upload; it is given back through the device at the
    // end.
    SharedMeshData* shared = AcquireSharedMeshData();
    const int usage = (m_StateBits & kDynamic) != 0 ? 1 : 0;
    const int mode = (m_StateBits & kStreamHint) != 0 ? 1 : 0;
    // Vertices are sent only if the CPU bytes exist. If they are gone but the vertex count is not
    // zero, neither branch runs and the device buffers stay as they are.
    if ((m_StateBits & kVerticesDirty) != 0 && shared->vertexData.GetDataPtr() != nullptr)
    {
        const VertexData& data = shared->vertexData;
        DeleteSkinBuffers();
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const StreamInfo& stream = data.GetStream(s);
            VertexStreamSource& target = m_VertexStreams[s];
            if (stream.channelMask != 0 && data.GetVertexCount() > 0)
            {
                if (target.buffer == nullptr)
                    target.buffer = device->CreateVertexBuffer();
                if (target.buffer != nullptr)
                {
                    // Each stream is a contiguous part of the one vertex block, starting at its
                    // offset and count * stride bytes long.
                    device->UpdateVertexBuffer(target.buffer, usage, mode,
                                               int(size_t(data.GetVertexCount()) * stream.stride),
                                               data.GetDataPtr() + stream.offset, 1);
                    device->SetVertexBufferName(target.buffer, GetName());
                }
                target.stride = stream.stride;
            }
            else
            {
                // A stream that carries nothing now may have had a buffer before. It must go,
                // since GetMeshBuffers takes streams up to the first one without a buffer.
                if (target.buffer != nullptr)
                    device->DeleteVertexBuffer(target.buffer);
                target = {nullptr, 0};
            }
        }
        m_VertexFormat = GetMeshVertexFormatManager().GetVertexFormat(data.GetChannels());
    }
    else if ((m_StateBits & kVerticesDirty) != 0 && shared->vertexData.GetVertexCount() == 0)
    {
        for (VertexStreamSource& target : m_VertexStreams)
        {
            if (target.buffer != nullptr)
                device->DeleteVertexBuffer(target.buffer);
            target = {nullptr, 0};
        }
        m_VertexFormat = nullptr;
    }
    if ((m_StateBits & kIndicesDirty) != 0)
    {
        dynamic_array<uint8_t>& bytes = shared->indexBuffer;
        // Fewer than two bytes cannot hold a single 16-bit index.
        if (bytes.size() < 2)
        {
            if (m_IndexBuffer != nullptr)
                device->DeleteIndexBuffer(m_IndexBuffer);
            m_IndexBuffer = nullptr;
        }
        else
        {
            if (m_IndexBuffer == nullptr)
                m_IndexBuffer = device->CreateIndexBuffer();
            // Quads and strips also need a plain triangle list, for draws that cannot use them
            // directly. One such submesh is enough to take the longer path.
            bool needsLists = false;
            for (const SubMesh& sub : shared->subMeshes)
                needsLists = needsLists || sub.topology == kPrimitiveQuads || sub.topology == kPrimitiveTriangleStrip;
            const size_t indexCount = bytes.size() / 2;
            if (needsLists)
            {
                // The lists are appended to a copy. The original indices keep their offsets at the
                // front, and the mesh's own index bytes stay unchanged.
                std::vector<uint16_t> all(indexCount);
                std::memcpy(all.data(), bytes.data(), indexCount * 2);
                for (SubMesh& sub : shared->subMeshes)
                {
                    sub.triangleListFirstByte = 0;
                    sub.triangleListIndexCount = 0;
                    if (uint64_t(sub.firstByte) + 2ull * sub.indexCount > indexCount * 2 || (sub.firstByte & 1u))
                        continue;
                    const uint16_t* source = all.data() + sub.firstByte / 2;
                    const int n = int(sub.indexCount);
                    const size_t start = all.size();
                    if (sub.topology == kPrimitiveTriangleStrip && n > 2)
                    {
                        const int triangles = CountStripTriangles(source, n);
                        // Built apart and appended afterwards, because growing the array may move
                        // it while the strip is still being read from it.
                        std::vector<uint16_t> list(size_t(triangles) * 3);
                        StripToTriangleList(all.data() + sub.firstByte / 2, n, list.data());
                        all.insert(all.end(), list.begin(), list.end());
                    }
                    else if (sub.topology == kPrimitiveQuads && n > 3)
                    {
                        std::vector<uint16_t> list;
                        // Each whole group of four gives two triangles: 4 5 6 7 becomes 4 5 6 and
                        // 4 6 7. Left-over indices are ignored, so 10 indices make two quads.
                        for (int q = 0; q + 3 < n; q += 4)
                        {
                            const uint16_t* quad = all.data() + sub.firstByte / 2 + q;
                            list.insert(list.end(), {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
                        }
                        all.insert(all.end(), list.begin(), list.end());
                    }
                    else
                        continue;
                    // The offset is in bytes, the count in indices. Two quads in a buffer of 8
                    // indices get their list at byte 16 with 12 indices.
                    sub.triangleListFirstByte = uint32_t(start * 2);
                    sub.triangleListIndexCount = uint32_t(all.size() - start);
                }
                if (m_IndexBuffer != nullptr)
                    device->UpdateIndexBuffer(m_IndexBuffer, usage, mode, int(all.size() * 2), all.data(), 0);
            }
            else if (m_IndexBuffer != nullptr)
                device->UpdateIndexBuffer(m_IndexBuffer, usage, mode, int(indexCount * 2), bytes.data(), 1);
            if (m_IndexBuffer != nullptr)
                device->SetIndexBufferName(m_IndexBuffer, GetName());
        }
    }
    device->ReleaseSharedMeshData(shared);
    m_StateBits &= uint8_t(~(kVerticesDirty | kIndicesDirty));
    DeleteSkinBuffers();
}

// Describes the part of the index buffer to draw for a submesh. The triangle list fields are set
// while the indices are uploaded, so the upload has to come before this call.
DrawBuffersRange Mesh::GetSubMeshDrawRange(size_t index, bool keepQuads) const
{
    const SubMesh& sub = m_Shared->subMeshes[index];
    DrawBuffersRange range{sub.topology,
                           int32_t(sub.firstByte),
                           int32_t(sub.indexCount),
                           int32_t(sub.baseVertex),
                           int32_t(sub.firstVertex),
                           int32_t(sub.vertexCount),
                           0};
    // With keepQuads, quads are drawn as they are and strips through their triangle list; without
    // it, strips are drawn as they are and quads through the list. Triangles, lines and the like
    // use their own indices in both cases.
    const bool useList = keepQuads ? sub.topology == kPrimitiveTriangleStrip : sub.topology == kPrimitiveQuads;
    if (useList)
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = int32_t(sub.triangleListFirstByte);
        range.indexCount = int32_t(sub.triangleListIndexCount);
    }
    return range;
}

// Collects what a draw needs and returns false when there is nothing to draw. The caller's struct
// is reset first, so it holds nothing left from an earlier mesh.
bool Mesh::GetMeshBuffers(MeshBuffers& out, uint32_t channelsWanted, const Mesh* additionalStreams, bool noIndexBuffer)
{
    out.Reset();
    // Pending edits are uploaded here, on first use, provided the mesh is readable or keeps its
    // vertices on the CPU.
    if ((m_IsReadable || m_KeepVertices) && (m_StateBits & (kVerticesDirty | kIndicesDirty)) != 0)
        UploadMeshData();
    if (m_VertexFormat == nullptr || GetVertexCount() == 0)
        return false;
    if (!noIndexBuffer)
        out.indexBuffer = m_IndexBuffer;
    for (int s = 0; s < kMaxVertexStreams && m_VertexStreams[s].buffer != nullptr; ++s)
        out.streams[out.streamCount++] = m_VertexStreams[s];
    const VertexFormat* additionalFormat = nullptr;
    // The other mesh's streams go after this one's, as far as there is room. It is not uploaded
    // here: what it has on the device at this moment is used.
    if (additionalStreams != nullptr && additionalStreams->m_VertexFormat != nullptr)
    {
        additionalFormat = additionalStreams->m_VertexFormat;
        for (int s = 0; s < kMaxVertexStreams && additionalStreams->m_VertexStreams[s].buffer != nullptr &&
                        out.streamCount < kMaxVertexStreams;
             ++s)
            out.streams[out.streamCount++] = additionalStreams->m_VertexStreams[s];
    }
    out.vertexDecl = m_VertexFormat->GetVertexDeclaration(channelsWanted, additionalFormat);
    if (out.indexBuffer == nullptr && out.streamCount == 0)
    {
        out.Reset();
        return false;
    }
    return true;
}

// Returns the skin reduced to 4, 2 or 1 bones per vertex, with the vertex count in count. For an
// unskinned mesh or another number of bones it returns null and count is 0. The memory belongs to
// the shared block.
const void* Mesh::GetSkin(int bonesPerVertex, size_t& count)
{
    SharedMeshData& shared = *m_Shared;
    count = 0;
    if (shared.skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
    {
        count = shared.skin.size();
        return shared.skin.data();
    }
    if (bonesPerVertex == 2)
    {
        // The reduced copy counts as current while its size matches. A change of weights with the
        // same vertex count is not seen here, so ClearSkinCaches has to follow it.
        if (shared.skin2.size() != shared.skin.size())
        {
            shared.skin2.resize_uninitialized(shared.skin.size());
            for (size_t i = 0; i < shared.skin.size(); ++i)
            {
                const BoneInfluence& in = shared.skin[i];
                const float sum = in.weight[0] + in.weight[1];
                BoneInfluence2& out = shared.skin2[i];
                // The two weights kept are scaled to add up to 1 again: 0.6 and 0.2 become 0.75
                // and 0.25. A zero, negative or NaN sum fails the test and goes to the other
                // branch.
                if (sum > 0.0f && std::isfinite(sum))
                {
                    const float w = 1.0f / sum;
                    out.weight[0] = in.weight[0] * w;
                    out.weight[1] = in.weight[1] * w;
                }
                else
                {
                    // Nothing to share out: the first bone takes the vertex.
                    out.weight[0] = 1.0f;
                    out.weight[1] = 0.0f;
                }
                out.boneIndex[0] = in.boneIndex[0];
                out.boneIndex[1] = in.boneIndex[1];
            }
        }
        count = shared.skin2.size();
        return shared.skin2.data();
    }
    if (bonesPerVertex == 1)
    {
        if (shared.skin1.size() != shared.skin.size())
        {
            shared.skin1.resize_uninitialized(shared.skin.size());
            // With one bone the weight is implied, so just the first bone index is stored.
            for (size_t i = 0; i < shared.skin.size(); ++i)
                shared.skin1[i] = shared.skin[i].boneIndex[0];
        }
        count = shared.skin1.size();
        return shared.skin1.data();
    }
    return nullptr;
}

VertexBuffer* Mesh::GetSkinBuffer(int bonesPerVertex)
{
    size_t count = 0;
    const void* skin = GetSkin(bonesPerVertex, count);
    if (skin == nullptr)
        return nullptr;
    MeshBuffers buffers;
    // This has to come before the slot is looked at: it may upload the mesh, and an upload deletes
    // the skin buffers.
    if (!GetMeshBuffers(buffers, GetAvailableChannels()) || buffers.indexBuffer == nullptr)
        return nullptr;
    const int slot = bonesPerVertex == 4 ? 0 : bonesPerVertex == 2 ? 1 : 2;
    // Four float weights and four 32-bit bone indices make 32 bytes, two of each make 16, and a
    // lone index is 4.
    const int bytesPerVertex = bonesPerVertex == 4 ? 32 : bonesPerVertex == 2 ? 16 : 4;
    if (m_SkinBuffers[slot] == nullptr)
    {
        GfxDevice* device = GetUncheckedGfxDevice();
        if (device == nullptr)
            return nullptr;
        m_SkinBuffers[slot] = device->CreateVertexBuffer();
        if (m_SkinBuffers[slot] != nullptr)
            device->UpdateVertexBuffer(m_SkinBuffers[slot], 0, 0, int(count * bytesPerVertex), skin, 0);
    }
    return m_SkinBuffers[slot];
}

// To be called whenever the skin changes. It drops everything derived from it, and -1 marks the
// largest bone index as not scanned yet.
void Mesh::ClearSkinCaches()
{
    m_BoneBounds.clear();
    m_Shared->skin2.clear();
    m_Shared->skin1.clear();
    m_MaxBoneIndex = -1;
    DeleteSkinBuffers();
}

// Returns, per bone, a box in that bone's own space around the vertices it moves, blend shapes
// included. The result is kept until the bone boxes are cleared or the number of bind poses
// changes.
const dynamic_array<MeshBoneBounds>& Mesh::GetCachedBonesBounds()
{
    const dynamic_array<Matrix4x4f>& poses = m_Shared->bindPoses;
    if (!m_BoneBounds.empty() && m_BoneBounds.size() == poses.size())
        return m_BoneBounds;
    const dynamic_array<BoneInfluence>& skin = m_Shared->skin;
    // Scans the skin once and remembers the largest bone index. A negative index anywhere gives
    // -2, which the test below refuses.
    if (m_MaxBoneIndex == -1)
    {
        int32_t largest = 0;
        for (const BoneInfluence& influence : skin)
        {
            for (int k = 0; k < 4; ++k)
            {
                if (influence.boneIndex[k] < 0)
                {
                    largest = -2;
                    break;
                }
                largest = std::max(largest, influence.boneIndex[k]);
            }
            if (largest == -2)
                break;
        }
        m_MaxBoneIndex = largest;
    }
    // Past this point every bone index can be used on the poses and boxes without a check. On
    // failure the list returned is empty.
    if (m_MaxBoneIndex < 0 || (!skin.empty() && size_t(m_MaxBoneIndex) >= poses.size()))
    {
        LogError("Bone influences index is not within the number of bones.", this);
        m_BoneBounds.clear();
        return m_BoneBounds;
    }
    m_BoneBounds.resize_uninitialized(poses.size());
    // Starts inside out, so the first point grown into a box sets both corners. A bone that moves
    // no vertex keeps this inverted box, which callers must expect.
    for (MeshBoneBounds& box : m_BoneBounds)
        box = {Vector3f::infinityVec, -Vector3f::infinityVec};
    const VertexData& data = m_Shared->vertexData;
    const uint8_t* positions = data.GetChannelPointer(kShaderChannelVertex);
    const ChannelInfo& position = data.GetChannel(kShaderChannelVertex);
    const uint32_t count = std::min<uint32_t>(data.GetVertexCount(), uint32_t(skin.size()));
    if (positions == nullptr || position.format != kChannelFormatFloat || position.dimension < 3)
        return m_BoneBounds;
    const uint32_t stride = data.GetChannelStride(kShaderChannelVertex);
    // One box per vertex, from its base position and that position moved by each shape offset on
    // its own.
    std::vector<MeshBoneBounds> vertexBoxes(count);
    for (uint32_t v = 0; v < count; ++v)
    {
        Vector3f p;
        std::memcpy(&p, positions + size_t(v) * stride, sizeof(p));
        vertexBoxes[v] = {p, p};
    }
    for (const BlendShapeVertex& shape : m_Shapes.vertices)
    {
        if (shape.index < count)
        {
            Vector3f p;
            std::memcpy(&p, positions + size_t(shape.index) * stride, sizeof(p));
            GrowBox(vertexBoxes[shape.index], p + shape.vertex);
        }
    }
    for (uint32_t v = 0; v < count; ++v)
    {
        const BoneInfluence& influence = skin[v];
        for (int k = 0; k < 4; ++k)
        {
            // Written as a negated comparison so that a NaN weight is skipped along with zero and
            // negative ones.
            if (!(influence.weight[k] > 0.0f))
                continue;
            const Matrix4x4f& pose = poses[size_t(influence.boneIndex[k])];
            MeshBoneBounds& bone = m_BoneBounds[size_t(influence.boneIndex[k])];
            const MeshBoneBounds& box = vertexBoxes[v];
            // All eight corners are transformed, since a rotated box can reach its extreme at any
            // of them. The bits of corner choose the sides: 5 is 101 in binary, so largest x,
            // smallest y and largest z.
            for (int corner = 0; corner < 8; ++corner)
            {
                const Vector3f c((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                                 (corner & 4) ? box.max.z : box.min.z);
                GrowBox(bone, pose.MultiplyPoint3(c));
            }
        }
    }
    return m_BoneBounds;
}

void Mesh::SwizzleColorsIfNeeded(bool apply)
{
    (void)apply;
    const ChannelInfo& colour = m_Shared->vertexData.GetChannel(kShaderChannelColor);
    const bool bytes = colour.dimension != 0 && colour.format == kChannelFormatColor;
    // The device order is the stored order on every device here: only the
    // bookkeeping changes.
    if (bytes && GetMeshDeviceCaps().colorsInDeviceOrder)
        m_StateBits |= kColorsInDeviceOrder;
    else
        m_StateBits &= uint8_t(~kColorsInDeviceOrder);
}

void Mesh::UnswizzleColors(bool apply)
{
    (void)apply;
    m_StateBits &= uint8_t(~kColorsInDeviceOrder);
}

// Converts channels the device cannot read to floats, then updates the colour mark. It must run
// before the upload, which sends the vertex bytes as they stand.
void Mesh::FormatVerticesForDevice()
{
    const VertexData& data = m_Shared->vertexData;
    VertexChannelFormats formats;
    data.GetChannelFormats(formats);
    uint32_t reformat = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        VertexChannelFormatDimension& f = formats[c];
        if (f.dimension == 0)
            continue;
        if ((f.format == kChannelFormatFloat16 && !GetGraphicsCaps().hasHalfVertexFormats) ||
            (f.format == kChannelFormatByte && !GetMeshDeviceCaps().hasByteVertexFormat))
        {
            f.format = kChannelFormatFloat;
            reformat |= 1u << c;
        }
        // Sees the format after the step above, so a four-component half-float normal that was
        // just widened is also cut to three components.
        if (c == kShaderChannelNormal && f.format == kChannelFormatFloat && f.dimension != 3)
        {
            f.dimension = 3;
            reformat |= 1u << c;
        }
    }
    if (reformat != 0)
        ResizeVertices(data.GetVertexCount(), data.GetChannelMask(), reformat, formats);
    // Comes last because it reads the colour channel's format, which the resize may have changed.
    SwizzleColorsIfNeeded(true);
}

void Mesh::FreeCPUCopy()
{
    // Unsharing first keeps the data intact for any other holder of the block; only this mesh's
    // copy is emptied.
    UnshareMeshData();
    if (!m_KeepVertices)
        m_Shared->vertexData.FreeData();
    if (!m_KeepIndices)
    {
        m_Shared->indexBuffer.clear();
        // Clearing alone would keep the capacity, so the memory is given back only by this call.
        m_Shared->indexBuffer.shrink_to_fit();
    }
}

// Cooks ahead of time the shapes that the usage flags ask for: bit 4 for triangles, bit 2 for
// convex, so 6 means both. A shape that already exists is kept, and one not cooked here is made on
// first request.
void Mesh::WakeAfterLoadThreaded()
{
    if (s_PhysicsHooks.cookMesh == nullptr)
        return;
    if ((m_MeshUsageFlags & 4) != 0 && m_TriangleCollision == nullptr)
        m_TriangleCollision = s_PhysicsHooks.cookMesh(this, 0);
    if ((m_MeshUsageFlags & 2) != 0 && m_ConvexCollision == nullptr)
        m_ConvexCollision = s_PhysicsHooks.cookMesh(this, 1);
}

void Mesh::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    ClearSkinCaches();
    FormatVerticesForDevice();
    if ((m_StateBits & (kVerticesDirty | kIndicesDirty)) != 0)
        UploadMeshData();
    // Must follow the upload, which reads these bytes. A skinned mesh keeps its CPU copy even when
    // it is not readable.
    if (!m_IsReadable && m_Shared->skin.empty())
        FreeCPUCopy();
    // The ID is allocated once and kept over repeated loads, until MainThreadCleanup returns it.
    if (m_MeshID == 0)
        m_MeshID = GetMeshIDPool().Allocate() & 0xFFFFFFu;
}

// The callbacks after the registration function are initialise, post-initialise and cleanup; a
// null stands where a class supplies none for that stage.
void RegisterMeshesClasses()
{
    RegisterClassInitCallbacks(Mesh::kClassID, &Mesh::RegisterClassWithBases, nullptr, nullptr, nullptr);
    RegisterClassInitCallbacks(Renderer::kClassID, &Renderer::RegisterClassWithBases, &Renderer::InitializeClass,
                               &Renderer::PostInitializeClass, &Renderer::CleanupClass);
    RegisterClassInitCallbacks(MeshRenderer::kClassID, &MeshRenderer::RegisterClassWithBases,
                               &MeshRenderer::InitializeClass, nullptr, nullptr);
    RegisterClassInitCallbacks(MeshFilter::kClassID, &MeshFilter::RegisterClassWithBases, &MeshFilter::InitializeClass,
                               nullptr, nullptr);
    RegisterClassInitCallbacks(SpriteRenderer::kClassID, &SpriteRenderer::RegisterClassWithBases,
                               &SpriteRenderer::InitializeClass, &SpriteRenderer::PostInitializeClass,
                               &SpriteRenderer::CleanupClass);
    RegisterSkinnedMeshClasses();
}
