/*
 * Streams per-frame geometry through device vertex and index buffers, tracking each chunk with a
 * pooled info record. GetChunk ties an info to the caller's handle, reserves space and opens the
 * writes; ReleaseChunk trims the counts, converts quads if needed and closes the writes; DrawChunk
 * turns the recorded offsets into a draw. NewFrame recycles the infos and rewinds to the first
 * buffer. The info pool and frame counter are shared by all buffers behind one lock, while each
 * buffer keeps its own batch of infos to avoid taking it. In packed mode a chunk must be released
 * before the next is taken, because the write offset advances at release.
 */
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxBuffer.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <iterator>
#include <new>
#include <semaphore>
#include <type_traits>

namespace
{
// 255 is the largest count whose indices, plus one end value, fit the byte-wide free chain: nodes
// are 0 to 254 and 255 ends the chain. The free count fits a byte too.
constexpr int kNodesPerBlock = 255;
constexpr int kModePacked = 2;
// A chunk info goes from free to closed when taken, to writing while its space is open, and back
// to closed on release. Drawing requires closed, releasing requires writing.
constexpr uint8_t kInfoFree = 0, kInfoClosed = 1, kInfoWriting = 2;

// Infos live in fixed blocks so that their addresses never move; handles and the live lists hold
// raw pointers to them.
struct ChunkInfoBlock
{
    DynamicVBOChunkInfo nodes[kNodesPerBlock];
    ChunkInfoBlock* next;
    uint8_t firstFree;
    uint8_t freeCount;
};

// A counter with a semaphore behind it: uncontended lock and unlock are one
// atomic add each; only a second holder waits.
class PoolLock
{
public:
    // The add returns the old count, so the first holder sees 0 and goes on. A second sees 1 and
    // sleeps until the unlock that drops 2 to 1 posts the semaphore once. The lock is not
    // recursive: a thread taking it twice waits for itself.
    void Lock()
    {
        // acq_rel: the winner sees the previous holder's pool writes.
        if (m_Count.fetch_add(1, std::memory_order_acq_rel) + 1 != 1)
            m_Semaphore.acquire();
    }
    void Unlock()
    {
        // acq_rel: the next holder sees this holder's pool writes.
        if (m_Count.fetch_sub(1, std::memory_order_acq_rel) - 1 != 0)
            m_Semaphore.release();
    }

private:
    std::atomic<int32_t> m_Count{0};
    std::counting_semaphore<INT_MAX> m_Semaphore{0};
};

// Unlocks on every way out of the scope, which the early returns in the allocation paths rely on.
class PoolLockScope
{
public:
    explicit PoolLockScope(PoolLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~PoolLockScope() { m_Lock.Unlock(); }

private:
    PoolLock& m_Lock;
};

// Shared by every dynamic buffer: the main thread and a render thread may
// both take and give back chunk infos.
struct SharedChunkState
{
    // Blocks are chained in the order they were made, with new ones appended at the end.
    ChunkInfoBlock* firstBlock = nullptr;
    // The two hints below let a run of takes or returns skip the walk over the blocks. They may be
    // null or point to a full block, so both users check before trusting them.
    ChunkInfoBlock* lastAllocatedFrom = nullptr;
    ChunkInfoBlock* lastFreedInto = nullptr;
    // Holds just the infos handed out by AllocateChunkInfo; those from TakeOwnChunkInfo are
    // tracked in each buffer's m_OwnLive.
    DynamicVBOChunkInfo* live = nullptr;
    // Relaxed reads stamp chunks; changes happen under the lock.
    std::atomic<int32_t> frame{0};
    // When this falls to 0 the last buffer's destructor empties the live list whoever the owner
    // is.
    int buffers = 0;
    // Lets GetLiveChunkCount reach each buffer's own count; buffers join in the constructor and
    // leave in the destructor.
    GenericDynamicVBO* firstBuffer = nullptr;
    PoolLock lock;
};

// Chunk infos a buffer takes from the pool under one lock.
constexpr int kOwnInfosPerTake = 64;

// A function-local static is built on first use, and the language makes that safe when two threads
// arrive together.
SharedChunkState& Shared()
{
    static SharedChunkState state;
    return state;
}

// Returns null when memory runs out, which TakeNode passes on to its caller. The block is linked
// into the pool by TakeNode, not here.
ChunkInfoBlock* NewBlock()
{
    void* memory = ORVEX_MALLOC_ALIGNED(kMemDynamicGeometry, sizeof(ChunkInfoBlock), 16);
    if (memory == nullptr)
        return nullptr;
    ChunkInfoBlock* block = new (memory) ChunkInfoBlock();
    for (int k = 0; k < kNodesPerBlock; ++k)
    {
        block->nodes[k] = DynamicVBOChunkInfo{};
        // Each free node names the next one: node 0 holds 1, and node 254 holds 255, which is past
        // the end. That value is not followed, because the free count is 0 by then.
        block->nodes[k].indexed = uint8_t(k + 1);
    }
    block->next = nullptr;
    block->firstFree = 0;
    block->freeCount = kNodesPerBlock;
    return block;
}

// Under the lock.
DynamicVBOChunkInfo* TakeNode(SharedChunkState& state)
{
    // Tries the block that served the last take, then the first block with room, and makes a new
    // block only when the others are full.
    ChunkInfoBlock* block = state.lastAllocatedFrom;
    if (block == nullptr || block->freeCount == 0)
    {
        ChunkInfoBlock* last = nullptr;
        // If the walk runs off the end, last is the tail block that the new one is appended to; it
        // stays null when there are no blocks yet.
        for (block = state.firstBlock; block != nullptr && block->freeCount == 0; block = block->next)
            last = block;
        if (block == nullptr)
        {
            block = NewBlock();
            if (block == nullptr)
                return nullptr;
            (last != nullptr ? last->next : state.firstBlock) = block;
        }
    }
    state.lastAllocatedFrom = block;
    DynamicVBOChunkInfo* node = &block->nodes[block->firstFree];
    // The link must be read before the node is handed out, since callers overwrite the whole info.
    // With firstFree 0 and a link of 1, the next take gets node 1.
    block->firstFree = node->indexed;
    block->freeCount -= 1;
    return node;
}

// Tells by address range whether a node lies in this block; a null block holds nothing, so an
// unset hint is fine.
bool BlockHolds(const ChunkInfoBlock* block, const DynamicVBOChunkInfo* node)
{
    return block != nullptr && node >= block->nodes && node < block->nodes + kNodesPerBlock;
}

// Under the lock.
void GiveBackNode(SharedChunkState& state, DynamicVBOChunkInfo* node)
{
    // Pushes the node onto the front of its block's chain, so the node returned last is taken
    // first. A node that no block holds is left untouched.
    ChunkInfoBlock* block = state.lastFreedInto;
    if (!BlockHolds(block, node))
        for (block = state.firstBlock; block != nullptr && !BlockHolds(block, node); block = block->next)
        {
        }
    if (block == nullptr)
        return;
    state.lastFreedInto = block;
    // Clearing the state and the owner makes InfoOf refuse handles that still point here.
    node->live = kInfoFree;
    node->owner = nullptr;
    node->handle = nullptr;
    node->indexed = block->firstFree;
    block->firstFree = uint8_t(node - block->nodes);
    block->freeCount += 1;
}

// Stamps are recent, so the difference orders them across the counter's wrap.
bool StampNotAfter(int32_t stamp, int32_t frame)
{
    // Subtracting as unsigned and reading the result as signed survives the wrap: stamp 2147483647
    // against frame -2147483648 gives -1, so the stamp counts as earlier.
    return int32_t(uint32_t(stamp) - uint32_t(frame)) <= 0;
}

// Turns 0 into 1, 5 into 8 and leaves 8 alone. The value must not exceed 2^31, as the next power
// would not fit; the caller stays at or below 2^30.
uint32_t RoundUpToPowerOfTwo(uint32_t value)
{
    return value <= 1 ? 1 : std::bit_ceil(value);
}

// The chunk info behind a handle (or a copy of it), if it is still live and
// this buffer's.
DynamicVBOChunkInfo* InfoOf(const DynamicVBOChunkHandle& handle, const void* owner)
{
    DynamicVBOChunkInfo* info = handle.info;
    if (info == nullptr || info->live == kInfoFree || info->owner != owner)
        return nullptr;
    return info;
}
} // namespace

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, int bufferMode, uint32_t minimumVertexBufferSize,
                                     uint32_t minimumIndexBufferSize)
    : m_Device(device), m_BufferMode(bufferMode), m_MinimumVertexBufferSize(minimumVertexBufferSize),
      m_MinimumIndexBufferSize(minimumIndexBufferSize)
{
    // Room for eight buffers of each kind up front, so that the first few creations don't
    // reallocate the arrays.
    m_VertexBuffers.reserve(8);
    m_IndexBuffers.reserve(8);
    SharedChunkState& state = Shared();
    PoolLockScope scope(state.lock);
    state.buffers += 1;
    m_NextBuffer = state.firstBuffer;
    state.firstBuffer = this;
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    for (VertexBuffer* buffer : m_VertexBuffers)
        if (buffer != nullptr)
            m_Device.DeleteVertexBuffer(buffer);
    for (IndexBuffer* buffer : m_IndexBuffers)
        if (buffer != nullptr)
            m_Device.DeleteIndexBuffer(buffer);
    SharedChunkState& state = Shared();
    PoolLockScope scope(state.lock);
    // Counted down before the live list is walked below, so the last buffer to go sees 0 there.
    state.buffers -= 1;
    for (GenericDynamicVBO** link = &state.firstBuffer; *link != nullptr; link = &(*link)->m_NextBuffer)
        if (*link == this)
        {
            *link = m_NextBuffer;
            break;
        }
    // Both lists hold pool nodes, in use or spare, and all of them return to the pool here;
    // otherwise they would be lost to later buffers.
    for (std::vector<DynamicVBOChunkInfo*>* own : {&m_OwnLive, &m_OwnFree})
    {
        for (DynamicVBOChunkInfo* info : *own)
            GiveBackNode(state, info);
        own->clear();
    }
    m_OwnLiveCount.store(0, std::memory_order_relaxed);
    // Another device's buffer keeps its chunks. The blocks stay for the next
    // buffer: a handle kept past its buffer then still reads a freed node
    // (refused) rather than freed memory.
    DynamicVBOChunkInfo** link = &state.live;
    while (*link != nullptr)
    {
        DynamicVBOChunkInfo* info = *link;
        // Infos of other buffers stay linked while any buffer remains. Walking with a pointer to
        // the link removes a node without tracking its predecessor.
        if (info->owner == this || state.buffers == 0)
        {
            *link = info->next;
            GiveBackNode(state, info);
        }
        else
            link = &info->next;
    }
}

// Takes a single info under the lock and links it into the shared live list, bypassing the
// buffer's own batch. NewFrame or the destructor gives it back.
DynamicVBOChunkInfo* GenericDynamicVBO::AllocateChunkInfo(DynamicVBOChunkHandle& handle)
{
    SharedChunkState& state = Shared();
    PoolLockScope scope(state.lock);
    DynamicVBOChunkInfo* info = TakeNode(state);
    if (info == nullptr)
        return nullptr;
    *info = DynamicVBOChunkInfo{};
    info->live = kInfoClosed;
    info->topology = -1;
    // Stamped now, so a failed acquisition is given back by the next frame too.
    info->frameStamp = state.frame.load(std::memory_order_relaxed);
    info->owner = this;
    info->handle = &handle;
    info->next = state.live;
    state.live = info;
    return info;
}

// Serves from the buffer's free list and refills that from the pool when it is empty. Touching
// m_OwnFree and m_OwnLive without a lock means only the buffer's own thread may call this.
DynamicVBOChunkInfo* GenericDynamicVBO::TakeOwnChunkInfo(DynamicVBOChunkHandle& handle)
{
    SharedChunkState& state = Shared();
    if (m_OwnFree.empty())
    {
        // A lock per batch, not per chunk; the first taken is handed out first.
        DynamicVBOChunkInfo* taken[kOwnInfosPerTake];
        int count = 0;
        {
            PoolLockScope scope(state.lock);
            // Stops early when the pool can't grow; a partial batch is still used, and only an
            // empty one fails.
            while (count < kOwnInfosPerTake && (taken[count] = TakeNode(state)) != nullptr)
                ++count;
        }
        if (count == 0)
            return nullptr;
        // The free list is popped from its back, so the batch goes in reversed: A, B, C is stored
        // as C, B, A and A comes out first.
        m_OwnFree.insert(m_OwnFree.end(), std::make_reverse_iterator(taken + count), std::make_reverse_iterator(taken));
    }
    DynamicVBOChunkInfo* info = m_OwnFree.back();
    m_OwnFree.pop_back();
    *info = DynamicVBOChunkInfo{};
    info->live = kInfoClosed;
    info->topology = -1;
    // Stamped now, so a failed acquisition is given back by the next frame too.
    info->frameStamp = state.frame.load(std::memory_order_relaxed);
    info->owner = this;
    info->handle = &handle;
    m_OwnLive.push_back(info);
    m_OwnLiveCount.store(uint32_t(m_OwnLive.size()), std::memory_order_relaxed);
    return info;
}

// Succeeds with the pointers the request needs, or fails with both null and the info left closed
// with zero counts, so drawing it does nothing. A request for no vertices and no indices succeeds
// with null pointers.
bool GenericDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology,
                                 DynamicVBOChunkHandle& handle)
{
    handle.vertexPointer = nullptr;
    handle.indexPointer = nullptr;
    // Only the handle that took an info acquires with it again; a copy gets
    // its own, so the original's chunk stays drawable.
    DynamicVBOChunkInfo* info = InfoOf(handle, this);
    if (info != nullptr && info->handle != &handle)
        info = nullptr;
    // A handle that still owns a live info reuses it, which keeps that info in m_OwnLive once
    // however often the handle acquires.
    if (info == nullptr)
        info = handle.info = TakeOwnChunkInfo(handle);
    if (info == nullptr)
    {
        handle.info = nullptr;
        m_LastAcquisitionSucceeded = false;
        return false;
    }
    info->stride = stride;
    info->topology = topology;
    info->indexed = maxIndices != 0;
    info->vertexCount = maxVertices;
    info->indexCount = maxIndices;
    // Cleared so that EndChunk ends only the writes opened for this request, not those of the
    // handle's previous chunk.
    info->vertexBuffer = nullptr;
    info->indexBuffer = nullptr;
    info->live = kInfoWriting;

    // Sizes the device cannot take, or a stride of 0 for real vertices, fail
    // the chunk rather than wrapping into a short buffer.
    const uint64_t vertexBytes = uint64_t(maxVertices) * stride;
    uint64_t indexBytes = uint64_t(maxIndices) * 2;
    bool ok =
        !(maxVertices != 0 && stride == 0) && vertexBytes <= uint64_t(INT32_MAX) && indexBytes <= uint64_t(INT32_MAX);
    // The caller writes its quad indices into scratch memory instead of a device buffer. Zeroing
    // indexBytes skips the index request here; ConvertQuads makes it at release, when the real
    // count is known.
    if (ok && topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads)
    {
        m_QuadScratch.resize(maxIndices);
        handle.indexPointer = maxIndices != 0 ? m_QuadScratch.data() : nullptr;
        indexBytes = 0;
    }
    if (ok && vertexBytes != 0)
    {
        handle.vertexPointer = AcquireVertexSpace(uint32_t(vertexBytes), handle);
        ok = handle.vertexPointer != nullptr;
    }
    if (ok && indexBytes != 0)
    {
        handle.indexPointer = AcquireIndexSpace(uint32_t(indexBytes), handle);
        ok = handle.indexPointer != nullptr;
    }
    if (ok)
    {
        info->frameStamp = Shared().frame.load(std::memory_order_relaxed);
        m_LastAcquisitionSucceeded = true;
        return true;
    }
    // Ends a vertex write that was already open when the index request failed. Zero counts leave
    // the write offsets where they are, so the space is offered again.
    EndChunk(handle, 0, 0);
    info->live = kInfoClosed;
    info->vertexCount = info->indexCount = 0;
    handle.vertexPointer = nullptr;
    handle.indexPointer = nullptr;
    m_LastAcquisitionSucceeded = false;
    return false;
}

// Picks or creates the buffer for a request, sizes it and opens a write at the chosen offset. The
// current index runs from -1 (none used yet) to count (one must be created), and the chosen buffer
// is reported through recorded.
template <class Buffer>
static void* AcquireSpaceIn(GfxDevice& device, int mode, std::vector<Buffer*>& buffers, int32_t& current,
                            uint32_t& writeOffset, uint32_t minimum, uint32_t bytes, uint32_t stride, Buffer*& recorded)
{
    constexpr bool kIndex = std::is_same_v<Buffer, IndexBuffer>;
    const int32_t count = int32_t(buffers.size());
    if (mode != kModePacked)
    {
        // Outside packed mode each request moves to the next buffer. With none yet, min(-1 + 1, 0)
        // is 0, which equals the count and leads to a creation below.
        current = std::min(current + 1, count);
        writeOffset = 0;
    }
    else if (current < 0)
    {
        current = 0;
        writeOffset = 0;
    }
    else if (current < count)
    {
        uint64_t offset = writeOffset;
        // Rounds up to a whole number of strides so that the start can be expressed as a first
        // vertex: offset 100 with stride 24 becomes 120. Index requests pass the chunk's vertex
        // stride too.
        if (stride > 1)
            offset = (offset + stride - 1) / stride * stride;
        if (kIndex)
            offset = (offset + 1) & ~uint64_t(1); // index reads stay aligned whatever the stride
        // The comparison is strict, so a chunk that would end exactly at the buffer's end moves
        // on: 4000 + 96 in a buffer of 4096 starts the next buffer at 0. This is also what makes
        // the "marked full" offset below work.
        if (!(offset + bytes < uint64_t(uint32_t(std::max(buffers[current]->m_Size, 0)))))
        {
            current += 1;
            offset = 0;
        }
        writeOffset = uint32_t(offset);
    }
    else
        writeOffset = 0;
    if (current >= count)
    {
        Buffer* created = nullptr;
        if constexpr (kIndex)
            created = device.CreateIndexBuffer();
        else
            created = device.CreateVertexBuffer();
        if (created == nullptr)
        {
            // Stay on the last buffer, marked full so the next request moves on.
            current = count - 1;
            writeOffset = count > 0 ? uint32_t(std::max(buffers.back()->m_Size, 0)) : 0;
            return nullptr;
        }
        buffers.push_back(created);
        current = count;
    }
    Buffer* buffer = buffers[current];
    // The minimum applies to every buffer, so small requests don't create tiny ones.
    const uint32_t needed = std::max(bytes, minimum);
    const uint32_t size = uint32_t(std::max(buffer->m_Size, 0));
    uint32_t newSize = 0;
    // Modes 1 and 4 resize whenever the size differs, even downwards; other modes only grow. A
    // need of 5000 bytes becomes 8192, but above 2^30 the exact size is used, because the next
    // power of two would exceed a signed 32-bit size.
    if (mode == 1 || mode == 4)
        newSize = needed != size ? needed : 0;
    else if (size < needed)
        newSize = needed > (1u << 30) ? needed : RoundUpToPowerOfTwo(needed);
    if (newSize != 0 && newSize <= uint32_t(INT32_MAX))
    {
        if constexpr (kIndex)
            device.UpdateIndexBuffer(buffer, mode, 1, int(newSize), nullptr, 0);
        else
            device.UpdateVertexBuffer(buffer, mode, 1, int(newSize), nullptr, 0);
    }
    // The size is read again after the update, so a buffer that did not reach the needed size
    // fails the request instead of handing out a range past its end.
    if (buffer->m_Size < 0 || uint64_t(buffer->m_Size) < uint64_t(writeOffset) + bytes)
        return nullptr;
    // Stored in the chunk info, where EndChunk finds the write to end and DrawChunkBuffers the
    // buffer to bind.
    recorded = buffer;
    if constexpr (kIndex)
        return device.BeginIndexBufferWrite(buffer, writeOffset, bytes);
    else
        return device.BeginVertexBufferWrite(buffer, writeOffset, bytes);
}

// Needs handle.info to be set with its stride, as GetChunk does before calling.
void* GenericDynamicVBO::AcquireVertexSpace(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunkInfo* info = handle.info;
    return AcquireSpaceIn<VertexBuffer>(m_Device, m_BufferMode, m_VertexBuffers, m_CurrentVertexBuffer,
                                        m_VertexWriteOffset, m_MinimumVertexBufferSize, bytes, info->stride,
                                        info->vertexBuffer);
}

void* GenericDynamicVBO::AcquireIndexSpace(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunkInfo* info = handle.info;
    return AcquireSpaceIn<IndexBuffer>(m_Device, m_BufferMode, m_IndexBuffers, m_CurrentIndexBuffer, m_IndexWriteOffset,
                                       m_MinimumIndexBufferSize, bytes, info->stride, info->indexBuffer);
}

// Records where the chunk starts, then moves the write offsets past what was written, not past
// what was reserved. With offset 120, 4 vertices of 24 bytes are recorded at 120 and the next
// chunk is placed from 216.
void GenericDynamicVBO::EndChunk(DynamicVBOChunkHandle& handle, uint32_t vertices, uint32_t indices)
{
    DynamicVBOChunkInfo* info = handle.info;
    if (info == nullptr)
        return;
    const uint32_t vertexBytes = vertices * info->stride;
    info->vertexByteOffset = m_VertexWriteOffset;
    m_VertexWriteOffset += vertexBytes;
    info->indexByteOffset = m_IndexWriteOffset;
    m_IndexWriteOffset += indices * 2;
    if (info->vertexBuffer != nullptr)
        m_Device.EndVertexBufferWrite(info->vertexBuffer, vertexBytes);
    if (info->indexBuffer != nullptr)
        m_Device.EndIndexBufferWrite(info->indexBuffer, size_t(indices) * 2);
}

// Rewrites the chunk as an indexed triangle list, reading the caller's indices from scratch or
// generating them for unindexed quads. Returns false, changing nothing, when there is nothing to
// convert. Must run before EndChunk, which closes the index write opened here.
bool GenericDynamicVBO::ConvertQuads(DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunkInfo* info = handle.info;
    uint32_t n = info->indexed ? info->indexCount : info->vertexCount;
    if (n == 0)
        return false;
    // Generated indices must fit 16 bits.
    if (!info->indexed)
        n = std::min<uint32_t>(n, 65536);
    // Leftover corners are dropped: 10 indices make 2 quads, which need 12 indices of 2 bytes, or
    // 24 bytes.
    const uint32_t quads = n / 4;
    uint16_t* out = nullptr;
    if (quads != 0)
        out = static_cast<uint16_t*>(AcquireIndexSpace(quads * 12, handle));
    handle.indexPointer = out;
    if (out != nullptr)
    {
        const uint16_t* scratch = m_QuadScratch.data();
        for (uint32_t j = 0; j < quads; ++j, out += 6)
        {
            uint16_t a, b, c, d;
            if (info->indexed)
            {
                a = scratch[4 * j];
                b = scratch[4 * j + 1];
                c = scratch[4 * j + 2];
                d = scratch[4 * j + 3];
            }
            else
            {
                a = uint16_t(4 * j);
                b = uint16_t(4 * j + 1);
                c = uint16_t(4 * j + 2);
                d = uint16_t(4 * j + 3);
            }
            // The two triangles share the diagonal from a to c and keep the quad's winding:
            // corners 0, 1, 2, 3 become 0, 1, 2 and 0, 2, 3.
            out[0] = a;
            out[1] = b;
            out[2] = c;
            out[3] = a;
            out[4] = c;
            out[5] = d;
        }
    }
    // Without index space the count is 0 and the chunk is still marked indexed, so DrawChunk skips
    // it rather than drawing the raw vertices.
    info->indexCount = out != nullptr ? quads * 6 : 0;
    info->topology = kPrimitiveTriangles;
    info->indexed = 1;
    return true;
}

void GenericDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices)
{
    DynamicVBOChunkInfo* info = InfoOf(handle, this);
    // A second release, or one after a failed GetChunk, finds the info no longer writing and does
    // nothing.
    if (info == nullptr || info->live != kInfoWriting)
        return;
    // A caller claiming more than it asked for would draw past its space.
    info->vertexCount = std::min(actualVertices, info->vertexCount);
    info->indexCount = std::min(actualIndices, info->indexCount);
    if (info->topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads)
    {
        ConvertQuads(handle);
        // Keep the capacity: quads come every frame.
        m_QuadScratch.clear();
    }
    // Comes after the conversion because that replaces the index count, and the index offset has
    // to advance by the converted size.
    EndChunk(handle, info->vertexCount, info->indexCount);
    info->live = kInfoClosed;
}

void GenericDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ShaderInputMap& channels,
                                  VertexDeclaration* declaration, uint32_t stride, uint32_t first, uint32_t vertexCount,
                                  uint32_t firstIndexByte, uint32_t indexCount)
{
    const DynamicVBOChunkInfo* info = InfoOf(handle, this);
    // A chunk still being written is refused as well as a stale one.
    if (info == nullptr || info->live != kInfoClosed)
        return;
    if ((info->indexed && info->indexCount == 0) || info->vertexCount == 0)
        return;
    stride = stride != 0 ? stride : info->stride;
    vertexCount = vertexCount != 0 ? vertexCount : info->vertexCount;
    indexCount = indexCount != 0 ? indexCount : info->indexCount;
    // For indexed chunks the caller's first is added to each index as the base vertex; otherwise
    // it is the first vertex to draw.
    if (info->indexed)
        DrawChunkBuffers(handle, channels, declaration, stride, info->topology, firstIndexByte, indexCount, first, 0,
                         vertexCount);
    else
        DrawChunkBuffers(handle, channels, declaration, stride, info->topology, 0, 0, 0, first, vertexCount);
}

void GenericDynamicVBO::DrawChunkBuffers(const DynamicVBOChunkHandle& handle, const ShaderInputMap& channels,
                                         VertexDeclaration* declaration, uint32_t stride, int32_t topology,
                                         uint32_t firstIndexByte, uint32_t indexCount, uint32_t baseVertex,
                                         uint32_t firstVertex, uint32_t vertexCount)
{
    const DynamicVBOChunkInfo* info = handle.info;
    if (stride == 0)
        return;
    // The chunk's vertices start a whole number of strides into the buffer;
    // the caller's first vertex counts from there.
    const uint32_t chunkFirst = (info->vertexByteOffset + stride - 1) / stride;
    DrawBuffersRange range{topology, 0, 0, 0, 0, int32_t(vertexCount), 0};
    if (info->indexBuffer != nullptr)
    {
        // The caller counts index bytes from the chunk's start, so the chunk's own place in the
        // buffer is added.
        range.firstIndexByte = int32_t(firstIndexByte + info->indexByteOffset);
        range.indexCount = int32_t(indexCount);
        range.baseVertex = int32_t(chunkFirst + baseVertex);
    }
    else
        range.firstVertex = int32_t(chunkFirst + firstVertex);
    const VertexStreamSource stream{info->vertexBuffer, stride};
    m_Device.DrawBuffers(info->indexBuffer, &stream, 1, &range, 1, declaration, channels);
}

// Frees this buffer's chunks, rewinds its write position and advances the shared frame counter.
// Other buffers' chunks are left alone, though their later stamps use the new frame.
void GenericDynamicVBO::NewFrame()
{
    SharedChunkState& state = Shared();
    // This buffer's own infos go back to its free list without the lock,
    // newest first, so the next frame hands them out in this one's order.
    const int32_t ownFrame = state.frame.load(std::memory_order_relaxed);
    size_t kept = m_OwnLive.size();
    for (size_t i = m_OwnLive.size(); i-- != 0;)
    {
        DynamicVBOChunkInfo* info = m_OwnLive[i];
        // Infos stamped later than the current frame are kept, which can happen after
        // SetFrameCounter moves the counter back.
        if (!StampNotAfter(info->frameStamp, ownFrame))
            continue;
        info->live = kInfoFree;
        info->owner = nullptr;
        info->handle = nullptr;
        m_OwnFree.push_back(info);
        m_OwnLive[i] = nullptr;
        kept -= 1;
    }
    // Usually nothing is kept and clearing is enough; otherwise the nulled slots are squeezed out
    // with the order preserved.
    if (kept == 0)
        m_OwnLive.clear();
    else
        m_OwnLive.erase(std::remove(m_OwnLive.begin(), m_OwnLive.end(), nullptr), m_OwnLive.end());
    m_OwnLiveCount.store(uint32_t(m_OwnLive.size()), std::memory_order_relaxed);
    PoolLockScope scope(state.lock);
    const int32_t frame = state.frame.load(std::memory_order_relaxed);
    DynamicVBOChunkInfo** link = &state.live;
    while (*link != nullptr)
    {
        DynamicVBOChunkInfo* info = *link;
        if (info->owner == this && StampNotAfter(info->frameStamp, frame))
        {
            *link = info->next;
            GiveBackNode(state, info);
        }
        else
            link = &info->next;
    }
    // Packed buffers refill from the first; one buffer per chunk starts
    // again before the first, so that buffer is reused too.
    const int32_t restart = m_BufferMode == kModePacked ? 0 : -1;
    // A position of -1 means no buffer has been used yet, so it is left as it is.
    if (m_CurrentVertexBuffer != -1)
        m_CurrentVertexBuffer = restart;
    if (m_CurrentIndexBuffer != -1)
        m_CurrentIndexBuffer = restart;
    m_VertexWriteOffset = 0;
    m_IndexWriteOffset = 0;
    // Wraps through unsigned arithmetic; -1 is never a frame.
    int32_t next = int32_t(uint32_t(frame) + 1u);
    // From -2 the counter steps to 0 instead of -1.
    if (next == -1)
        next = 0;
    state.frame.store(next, std::memory_order_relaxed);
}

int32_t GenericDynamicVBO::GetFrameCounter()
{
    return Shared().frame.load(std::memory_order_relaxed);
}

void GenericDynamicVBO::SetFrameCounter(int32_t value)
{
    Shared().frame.store(value, std::memory_order_relaxed);
}

// Adds the shared live list to each buffer's own count. The lock keeps both lists still during the
// walk, while the atomic counts may change meanwhile. Spare infos in a buffer's free list are not
// counted.
size_t GenericDynamicVBO::GetLiveChunkCount()
{
    SharedChunkState& state = Shared();
    PoolLockScope scope(state.lock);
    size_t count = 0;
    for (const DynamicVBOChunkInfo* info = state.live; info != nullptr; info = info->next)
        ++count;
    for (const GenericDynamicVBO* buffer = state.firstBuffer; buffer != nullptr; buffer = buffer->m_NextBuffer)
        count += buffer->m_OwnLiveCount.load(std::memory_order_relaxed);
    return count;
}
