// The device base's deformed-mesh buffers: per ID, the memory a worker job
// writes a deformed mesh into (mapped device buffers, or a part of one
// dynamic-buffer chunk shared by a call), kept mapped until the ID is
// finished. The device waits for an entry's job before it unmaps.
#include "Runtime/GraphicsDevices/GfxDevice/DeformedMeshes.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/ObjectModel/Containers/SentinelIndexList.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace
{
// Non-null buffer pointers mean those buffers are still mapped; non-zero chunk counts mean this
// entry has to give back the shared chunk. With neither set, only the fence matters, which is also
// the state of the other parts of a shared chunk.
struct DeformedMeshEntry
{
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffer = nullptr;
    uint32_t vertexBytes = 0;
    uint32_t indexBytes = 0;
    JobFence fence;
    // Set on the one entry that releases a shared chunk.
    uint32_t chunkVertices = 0;
    uint32_t chunkIndices = 0;
};
} // namespace

struct DeformedMeshTable
{
    // Indexed by the low bits of an ID and grown by EntryFor on an ID's first update, so it can be
    // shorter than the range of IDs handed out.
    std::vector<DeformedMeshEntry> entries;
    DynamicVBOChunkHandle sharedChunk;
    // True from a successful GetChunk until FinishEntry returns the chunk, so the handle is not
    // released twice.
    bool sharedChunkHeld = false;
    SentinelIndexList ids{kMemGfxDevice};
};

namespace
{
constexpr uint32_t kIndexMask = SentinelIndexList::kIndexMask;

// With a dispatcher the job may still be running after this returns, so the object behind
// request.output has to outlive it; entry.fence is what FinishEntry later waits on. Without one
// the job has finished on return and the fence is left as it was.
void RunJob(GfxDevice::DeformedMeshJob job, DeformedMeshRequest& request, DeformedMeshEntry& entry,
            JobBatchDispatcher* dispatcher)
{
    if (dispatcher != nullptr)
        dispatcher->ScheduleJob(entry.fence, job, request.output, request.dependency);
    else
    {
        // No worker pool (tools, some tests): the job runs here.
        SyncFence(request.dependency);
        job(request.output, 0);
    }
}

// Growth can move the entries, so a reference from an earlier call must not be kept across this
// one.
DeformedMeshEntry* EntryFor(DeformedMeshTable& table, uint32_t id)
{
    const uint32_t index = id & kIndexMask;
    if (index >= table.entries.size())
    {
        // Doubling when that covers the need keeps growth amortised.
        const size_t need = size_t(index) + 1;
        // With capacity 128, index 128 needs 129 and reserves 256, while index 500 needs 501 and
        // reserves exactly that.
        if (table.entries.capacity() < need)
            table.entries.reserve(std::max(need, table.entries.capacity() * 2));
        table.entries.resize(need);
    }
    return &table.entries[index];
}
} // namespace

void GfxDevice::CreateDeformedMeshTable()
{
    m_DeformedMeshes = ORVEX_NEW(kMemGfxDevice, DeformedMeshTable);
}

void GfxDevice::DestroyDeformedMeshTable()
{
    if (m_DeformedMeshes == nullptr)
        return;
    // Has to come before the delete: running jobs are waited for through fences stored in the
    // table, and the mapped buffers are known only from its entries.
    DeleteAllDeformedMeshBuffers();
    ORVEX_DELETE(kMemGfxDevice, m_DeformedMeshes);
    m_DeformedMeshes = nullptr;
}

// Needs CreateDeformedMeshTable to have run. No entry is made here; the first update with the ID
// does that.
uint32_t GfxDevice::CreateDeformedMeshID()
{
    return m_DeformedMeshes->ids.Allocate();
}

// Waits for the entry's job, then ends its writes or gives back the shared
// chunk it holds.
static void FinishEntry(GfxDevice& device, DeformedMeshTable& table, DeformedMeshEntry& entry)
{
    SyncFence(entry.fence);
    // Each branch resets the fields it tested, so finishing the same entry again ends no write and
    // releases nothing.
    if (entry.vertexBuffer != nullptr || entry.indexBuffer != nullptr)
    {
        if (entry.vertexBuffer != nullptr)
            device.EndVertexBufferWrite(entry.vertexBuffer, entry.vertexBytes);
        if (entry.indexBuffer != nullptr)
            device.EndIndexBufferWrite(entry.indexBuffer, entry.indexBytes);
        entry.vertexBuffer = nullptr;
        entry.indexBuffer = nullptr;
        entry.vertexBytes = entry.indexBytes = 0;
    }
    else if (entry.chunkVertices != 0 || entry.chunkIndices != 0)
    {
        if (table.sharedChunkHeld)
        {
            // When the device has no dynamic VBO there is nothing to return the chunk to, but the
            // held flag is still cleared.
            if (DynamicVBO* vbo = device.PeekDynamicVBO())
                vbo->ReleaseChunk(table.sharedChunk, entry.chunkVertices, entry.chunkIndices);
            table.sharedChunkHeld = false;
        }
        entry.chunkVertices = entry.chunkIndices = 0;
    }
}

void GfxDevice::UpdateDeformedMeshBuffers(DeformedMeshJob job, DeformedMeshRequest* requests, int count)
{
    if (job == nullptr || requests == nullptr || count <= 0)
        return;
    DeformedMeshTable& table = *m_DeformedMeshes;
    if (table.entries.capacity() < 128)
        table.entries.reserve(128);
    // One dispatcher serves the whole call. Left empty when there is no job queue, which makes
    // RunJob execute each job in place.
    std::optional<JobBatchDispatcher> dispatcher;
    if (JobQueueExists())
        dispatcher.emplace(0, 64);
    for (int i = 0; i < count; ++i)
    {
        DeformedMeshRequest& request = requests[i];
        // An ID the list does not hold would grow the table to its index.
        if (!table.ids.IsValid(request.id) || request.output == nullptr)
            continue;
        DeformedMeshEntry& entry = *EntryFor(table, request.id);
        // Still mapped from an earlier call: end that first.
        FinishEntry(*this, table, entry);
        DeformedMeshOutput& output = *request.output;
        // Cleared before mapping, so a buffer that is absent or fails to map reaches the job as a
        // null pointer with size 0. The job runs even if both are null.
        output = DeformedMeshOutput{nullptr, nullptr, 0, 0};
        if (request.vertexBuffer != nullptr)
            if (void* mapped = BeginVertexBufferWrite(request.vertexBuffer, request.vertexOffset, request.vertexSize))
            {
                // Recorded only once mapping has succeeded, so FinishEntry never ends a write that
                // was not begun.
                entry.vertexBuffer = request.vertexBuffer;
                entry.vertexBytes = request.vertexSize;
                output.vertices = mapped;
                output.vertexBytes = request.vertexSize;
            }
        if (request.indexBuffer != nullptr)
            if (void* mapped = BeginIndexBufferWrite(request.indexBuffer, request.indexOffset, request.indexSize))
            {
                entry.indexBuffer = request.indexBuffer;
                entry.indexBytes = request.indexSize;
                output.indices = mapped;
                output.indexBytes = request.indexSize;
            }
        RunJob(job, request, entry, dispatcher ? &*dispatcher : nullptr);
    }
}

void GfxDevice::UpdateDeformedMeshRanges(DeformedMeshJob job, DeformedMeshRequest* requests, int count, int topology,
                                         DynamicVBOChunkHandle& chunk)
{
    // Reset first, so every early return below hands the caller an empty handle.
    chunk = DynamicVBOChunkHandle{};
    if (job == nullptr || requests == nullptr || count <= 0)
        return;
    DeformedMeshTable& table = *m_DeformedMeshes;
    // Pointers are sorted rather than the requests, which leaves the caller's array in its order.
    std::vector<DeformedMeshRequest*> order;
    order.reserve(size_t(count));
    // A zero stride is dropped here because the rounding below divides by it.
    for (int i = 0; i < count; ++i)
        if (table.ids.IsValid(requests[i].id) && requests[i].output != nullptr && requests[i].stride != 0)
            order.push_back(&requests[i]);
    if (order.empty())
        return;
    // Largest first, so the padding to each stride stays small.
    if (order.size() < 128)
        std::stable_sort(order.begin(), order.end(), [](const DeformedMeshRequest* a, const DeformedMeshRequest* b)
                         { return uint64_t(a->stride) * a->vertexCount > uint64_t(b->stride) * b->vertexCount; });
    // Each part starts at a multiple of its own stride; the chunk counts bytes.
    std::vector<uint64_t> vertexStarts(order.size()), indexStarts(order.size());
    uint64_t vertexBytes = 0, indices = 0;
    for (size_t i = 0; i < order.size(); ++i)
    {
        const DeformedMeshRequest& request = *order[i];
        // Rounds up to the next multiple of the stride. After 10 vertices of stride 32 the total
        // is 320; a part of stride 24 then starts at (320 + 23) / 24 * 24 = 336, and 5 such
        // vertices bring the total to 456.
        vertexBytes = (vertexBytes + request.stride - 1) / request.stride * request.stride;
        vertexStarts[i] = vertexBytes;
        indexStarts[i] = indices;
        vertexBytes += uint64_t(request.stride) * request.vertexCount;
        indices += request.indexCount;
    }
    // The sums are 64-bit so they cannot wrap before this test. Indices take two bytes each, hence
    // half the limit: their byte size also stays within INT32_MAX.
    if (vertexBytes > uint64_t(INT32_MAX) || indices > uint64_t(INT32_MAX / 2))
        return;
    // A chunk still held from an earlier call goes back first.
    for (DeformedMeshEntry& entry : table.entries)
        if (entry.chunkVertices != 0 || entry.chunkIndices != 0)
            FinishEntry(*this, table, entry);
    // The vertex stride is given as 1, so the vertex count passed is a byte count. On failure the
    // outputs stay untouched and no job runs.
    if (!GetDynamicVBO().GetChunk(1, uint32_t(vertexBytes), uint32_t(indices), topology, table.sharedChunk))
        return;
    table.sharedChunkHeld = true;
    chunk = table.sharedChunk;
    std::optional<JobBatchDispatcher> dispatcher;
    if (JobQueueExists())
        dispatcher.emplace(0, 64);
    for (size_t i = 0; i < order.size(); ++i)
    {
        DeformedMeshRequest& request = *order[i];
        DeformedMeshEntry& entry = *EntryFor(table, request.id);
        // The ID may still have buffers mapped by UpdateDeformedMeshBuffers; they are ended before
        // the entry is used for a chunk part.
        FinishEntry(*this, table, entry);
        // Only the first part records the totals for the whole chunk, since ReleaseChunk must be
        // called once, not once per part.
        if (i == 0)
        {
            entry.chunkVertices = uint32_t(vertexBytes);
            entry.chunkIndices = uint32_t(indices);
        }
        // Cannot wrap in 32 bits: the same product was part of the 64-bit total checked above.
        const uint32_t bytes = request.stride * request.vertexCount;
        *request.output = DeformedMeshOutput{
            bytes != 0 ? static_cast<uint8_t*>(chunk.vertexPointer) + vertexStarts[i] : nullptr,
            request.indexCount != 0 ? static_cast<uint16_t*>(chunk.indexPointer) + indexStarts[i] : nullptr, bytes,
            request.indexCount * 2};
        RunJob(job, request, entry, dispatcher ? &*dispatcher : nullptr);
    }
}

void GfxDevice::DeleteDeformedMeshBuffers(uint32_t id)
{
    DeformedMeshTable& table = *m_DeformedMeshes;
    // A second delete of the same ID stops here.
    if (!table.ids.IsValid(id))
        return;
    table.ids.Free(id);
    const uint32_t index = id & kIndexMask;
    // An ID that was never updated may have an index beyond the table, and then there is nothing
    // to finish.
    if (index < table.entries.size())
        FinishEntry(*this, table, table.entries[index]);
}

void GfxDevice::DeleteAllDeformedMeshBuffers()
{
    DeformedMeshTable& table = *m_DeformedMeshes;
    // The entries stay in the vector, reset, for later IDs to use; only the IDs become invalid.
    for (DeformedMeshEntry& entry : table.entries)
        FinishEntry(*this, table, entry);
    table.ids.FreeAll();
}
