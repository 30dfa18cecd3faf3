/*
 * Writes the geometry entries of a rebuild into one interleaved vertex buffer and one 16-bit index
 * buffer, and manages those buffers. EnsureCanvasBuffers creates and grows them, then
 * QueueCanvasWriter hands the entries to the device with the batch job as a dependency. WriterJob
 * fills the mapped memory, with vertices already in canvas space and colours already multiplied,
 * then frees the record and its mesh references. Entries are written in the order
 * BuildCanvasBatches made them, because the draw call ranges were computed from that order.
 */
#include "Runtime/Canvas/CanvasGeometry.h"

#include "Runtime/GraphicsDevices/GfxDevice/DeformedMeshes.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Meshes/VertexData.h"

#include <cmath>
#include <cstring>

namespace
{
// Vertex layout of the canvas buffer. Field order and types have to agree with the channel layout
// EnsureCanvasBuffers builds, as the device reads these bytes through that declaration.
struct CanvasVertexOut
{
    float position[3];
    float normal[3];
    uint8_t colour[4];
    float uv0[2];
    float uv1[2];
    float tangent[4];
};
// 12 + 12 + 4 + 8 + 8 + 16 = 60 bytes. This catches a change in size, but not two fields changing
// places.
static_assert(sizeof(CanvasVertexOut) == kCanvasVertexSize);

// The writer's data: the head receives the mapped memory.
struct WriterData
{
    DeformedMeshOutput output;
    CanvasSharedJob* job;
    // Taken when the writer is queued, so the job does not depend on the global flag while it
    // runs.
    bool linear;
};

// Reads one channel of any stored format as up to four floats.
struct ChannelReader
{
    // Stays null for a channel the mesh lacks, which is what Present tests.
    const uint8_t* base = nullptr;
    uint32_t stride = 0;
    int format = -1;
    int dimension = 0;

    void Init(const VertexData& vertices, int channel, uint32_t firstVertex)
    {
        if (!vertices.HasChannel(channel) || vertices.GetChannelPointer(channel) == nullptr)
            return;
        const ChannelInfo& info = vertices.GetChannel(channel);
        stride = vertices.GetChannelStride(channel);
        // Starting at the entry's first vertex lets later reads count from 0 within the entry.
        base = vertices.GetChannelPointer(channel) + size_t(stride) * firstVertex;
        format = info.format;
        dimension = info.dimension;
    }
    bool Present() const { return base != nullptr; }
    // An absent channel has dimension 0 and fails here, so callers need no separate Present test
    // before a whole copy.
    bool IsPlainFloat(int wanted) const { return format == kChannelFormatFloat && dimension >= wanted; }

    // Writes only the components that are stored and leaves the rest of out alone, so the caller
    // must preset defaults. A two-component position read into zeros keeps z at 0.
    void Read(uint32_t index, float* out, int wanted) const
    {
        const uint8_t* p = base + size_t(stride) * index;
        const int n = dimension < wanted ? dimension : wanted;
        for (int i = 0; i < n; ++i)
            switch (format)
            {
            case kChannelFormatFloat:
                std::memcpy(&out[i], p + 4 * i, 4);
                break;
            case kChannelFormatFloat16: {
                uint16_t half;
                std::memcpy(&half, p + 2 * i, 2);
                out[i] = HalfComponentToFloat(half);
                break;
            }
            case kChannelFormatColor:
                out[i] = p[i] / 255.0f;
                break;
            default:
                // Signed normalised bytes: 127 gives 1 and -127 gives -1, while -128 falls
                // slightly below -1.
                out[i] = float(int8_t(p[i])) / 127.0f;
                break;
            }
    }
};

// Clamps to 0 to 255 and truncates, so 0.5 becomes 127. NaN fails both comparisons and gives 0.
uint8_t ColourByte(float c)
{
    if (c > 1.0f)
        return 255;
    return uint8_t((c > 0.0f ? c : 0.0f) * 255.0f);
}

// Both curves for each possible byte, so byte colours need a lookup instead of a power per
// component.
struct ColourTables
{
    float gamma[256];
    float linear[256];
    ColourTables()
    {
        for (int i = 0; i < 256; ++i)
        {
            gamma[i] = i / 255.0f;
            linear[i] = CanvasGammaToLinear(gamma[i]);
        }
    }
};
// Built on first use; the static's initialisation is thread-safe, so writers running at the same
// time may all call this.
const ColourTables& Tables()
{
    static const ColourTables tables;
    return tables;
}

// Expects an entry that passed EntryFitsItsMesh. vertexPosition is where the entry's first vertex
// lands in the whole buffer, while out and indices already point at the entry's own space.
void WriteEntry(const CanvasGeometryEntry& e, CanvasVertexOut* out, uint16_t* indices, uint32_t vertexPosition,
                bool linear)
{
    const SharedMeshData& mesh = *e.meshData;
    const VertexData& vertices = mesh.vertexData;
    // A local copy: the output stores cannot alias it, so it stays in registers.
    const Matrix4x4f m = e.toCanvas;
    // The normal matrix keeps normals unit length under uniform scale.
    float n[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
    // The length of the matrix's first column serves as the scale for all three: at a uniform
    // scale of 2 each entry is halved. A length near zero is left alone to avoid dividing by it.
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > 1e-6f)
        for (float& v : n)
            v /= length;
    // Matrices are stored by column, so n[0] to n[2] is the image of the x axis. The input must
    // not overlap the output, which is written while the input is still being read.
    auto rotate = [&n](const float in[3], float* o) {
        o[0] = n[0] * in[0] + n[3] * in[1] + n[6] * in[2];
        o[1] = n[1] * in[0] + n[4] * in[1] + n[7] * in[2];
        o[2] = n[2] * in[0] + n[5] * in[1] + n[8] * in[2];
    };

    ChannelReader position, normal, colour, uv0, uv1, tangent;
    position.Init(vertices, kShaderChannelVertex, e.firstVertex);
    normal.Init(vertices, kShaderChannelNormal, e.firstVertex);
    colour.Init(vertices, kShaderChannelColor, e.firstVertex);
    uv0.Init(vertices, kShaderChannelTexCoord0, e.firstVertex);
    uv1.Init(vertices, kShaderChannelTexCoord1, e.firstVertex);
    tangent.Init(vertices, kShaderChannelTangent, e.firstVertex);

    // What is constant over the entry.
    float defaultNormal[3];
    // A mesh without normals faces -z and one without tangents points along +x with w = -1, both
    // turned by the entry's matrix once rather than per vertex.
    const float minusZ[3] = {0, 0, -1};
    rotate(minusZ, defaultNormal);
    float defaultTangent[4];
    const float plusX[3] = {1, 0, 0};
    rotate(plusX, defaultTangent);
    defaultTangent[3] = -1;
    // A mesh without colours counts as white, leaving just the entry's colour.
    uint8_t plainColour[4];
    for (int c = 0; c < 4; ++c)
        plainColour[c] = ColourByte(e.colour[c]);
    // Four components are required because the fast path reads c[3] directly.
    const bool byteColours = colour.Present() && colour.format == kChannelFormatColor && colour.dimension == 4;
    // Only the mesh's red, green and blue go through this table. Alpha and the entry's own colour
    // are used as they are.
    const float* table = linear ? Tables().linear : Tables().gamma;
    // Plain float channels (what meshes made in code hold) are copied whole
    // instead of read component by component.
    const bool plainPosition = position.IsPlainFloat(3);
    const bool plainNormal = normal.IsPlainFloat(3);
    const bool plainUv0 = uv0.IsPlainFloat(2);
    const bool plainUv1 = uv1.IsPlainFloat(2);
    const bool plainTangent = tangent.IsPlainFloat(4);

    for (uint32_t v = 0; v < e.vertexCount; ++v)
    {
        CanvasVertexOut& o = out[v];
        // Without a position channel each vertex falls on the origin of toCanvas.
        float p[3] = {0, 0, 0};
        if (plainPosition)
            std::memcpy(p, position.base + size_t(position.stride) * v, sizeof p);
        else if (position.Present())
            position.Read(v, p, 3);
        o.position[0] = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
        o.position[1] = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
        o.position[2] = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
        if (plainNormal)
        {
            float in[3];
            std::memcpy(in, normal.base + size_t(normal.stride) * v, sizeof in);
            rotate(in, o.normal);
        }
        else if (normal.Present())
        {
            float in[3] = {0, 0, 0};
            normal.Read(v, in, 3);
            rotate(in, o.normal);
        }
        else
            std::memcpy(o.normal, defaultNormal, sizeof o.normal);
        if (byteColours)
        {
            const uint8_t* c = colour.base + size_t(colour.stride) * v;
            // With the linear table, byte 128 looks up about 0.216; multiplied by an entry colour
            // of 1, it is stored as 55.
            o.colour[0] = ColourByte(table[c[0]] * e.colour[0]);
            o.colour[1] = ColourByte(table[c[1]] * e.colour[1]);
            o.colour[2] = ColourByte(table[c[2]] * e.colour[2]);
            o.colour[3] = ColourByte(c[3] / 255.0f * e.colour[3]);
        }
        else if (colour.Present())
        {
            // Components the mesh does not store stay 1, so a colour without alpha is opaque.
            float c[4] = {1, 1, 1, 1};
            colour.Read(v, c, 4);
            for (int k = 0; k < 3; ++k)
                o.colour[k] = ColourByte((linear ? CanvasGammaToLinear(c[k]) : c[k]) * e.colour[k]);
            o.colour[3] = ColourByte(c[3] * e.colour[3]);
        }
        else
            std::memcpy(o.colour, plainColour, 4);
        if (plainUv0)
            std::memcpy(o.uv0, uv0.base + size_t(uv0.stride) * v, sizeof o.uv0);
        else
        {
            // Cleared first because Read may fill only one of the two components, or nothing may
            // be read at all.
            o.uv0[0] = o.uv0[1] = 0;
            if (uv0.Present())
                uv0.Read(v, o.uv0, 2);
        }
        if (plainUv1)
            std::memcpy(o.uv1, uv1.base + size_t(uv1.stride) * v, sizeof o.uv1);
        else
        {
            o.uv1[0] = o.uv1[1] = 0;
            if (uv1.Present())
                uv1.Read(v, o.uv1, 2);
        }
        if (plainTangent)
        {
            float t[4];
            std::memcpy(t, tangent.base + size_t(tangent.stride) * v, sizeof t);
            rotate(t, o.tangent);
            // The rotation writes only three components. The fourth is carried over unrotated.
            o.tangent[3] = t[3];
        }
        else if (tangent.Present())
        {
            float t[4] = {0, 0, 0, 0};
            tangent.Read(v, t, 4);
            rotate(t, o.tangent);
            o.tangent[3] = t[3];
        }
        else
            std::memcpy(o.tangent, defaultTangent, sizeof o.tangent);
    }

    // Indices relative to the draw call's first vertex.
    const uint8_t* source = mesh.indexBuffer.data() + e.firstByte;
    // Moves a mesh index to its place within the draw call. With firstVertex 100, the entry at
    // 70,000 and the call starting at 65,000, the shift is 4,900 and index 103 becomes 5,003. The
    // result fits 16 bits because a draw call holds fewer than 65,536 vertices.
    const int32_t shift = int32_t(vertexPosition) - int32_t(e.drawCallFirstVertex) - int32_t(e.firstVertex);
    for (uint32_t k = 0; k < e.indexCount; ++k)
    {
        uint16_t index;
        // Copied bytewise, so the source needs no alignment for 16-bit reads.
        std::memcpy(&index, source + 2 * k, 2);
        // An index outside the entry's vertices would reach another
        // element's: it collapses onto the entry's first vertex.
        if (index < e.firstVertex || index >= e.firstVertex + e.vertexCount)
            index = uint16_t(e.firstVertex);
        indices[k] = uint16_t(int32_t(index) + shift);
    }
}

// Checks both ranges before WriteEntry reads them. The sums are made in 64 bits so that large
// values cannot wrap round and pass. The mesh must not be null.
bool EntryFitsItsMesh(const CanvasGeometryEntry& e)
{
    const SharedMeshData& mesh = *e.meshData;
    return uint64_t(e.firstVertex) + e.vertexCount <= mesh.vertexData.GetVertexCount() &&
           uint64_t(e.firstByte) + uint64_t(e.indexCount) * 2 <= mesh.indexBuffer.size();
}

void WriterJob(void* userData, unsigned)
{
    WriterData* data = static_cast<WriterData*>(userData);
    WriteCanvasGeometry(*data->job, data->output.vertices, data->output.vertexBytes, data->output.indices,
                        data->output.indexBytes, data->linear);
    // Only after writing, as the entries' references keep the meshes alive that are being read.
    // This also runs when no memory was mapped, so the references are dropped either way.
    FreeCanvasSharedJob(data->job);
    delete data;
}
} // namespace

// The sRGB curve below 1: linear up to 0.04045, then a power of 2.4. From 1 upwards a plain power
// of 2.2 takes over, and both give exactly 1 at 1. Negative values take the linear part.
float CanvasGammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.2f);
}

void WriteCanvasGeometry(const CanvasSharedJob& job, void* vertices, uint32_t vertexCapacity, void* indices,
                         uint32_t indexCapacity, bool linear)
{
    // No memory was mapped: nothing is written and the caller still frees the record.
    if (vertices == nullptr || indices == nullptr)
        return;
    auto* out = static_cast<CanvasVertexOut*>(vertices);
    auto* outIndices = static_cast<uint16_t*>(indices);
    const uint64_t maxVertices = vertexCapacity / kCanvasVertexSize;
    const uint64_t maxIndices = indexCapacity / 2;
    // Running positions in vertices and indices. They must advance just as the counters in
    // BuildCanvasBatches did, or the draw call ranges would point at other elements' data.
    uint32_t p = 0, q = 0;
    for (int i = 0; i < job.elementCount && size_t(i) < job.entries.size(); ++i)
    {
        const CanvasGeometryEntry& e = job.entries[size_t(i)];
        // Nested canvas entries end up here. They were counted in no range, so they take no space.
        if (!e.valid || e.meshData == nullptr)
            continue;
        // Stops instead of skipping: entries after a gap would no longer sit where their draw
        // calls look.
        if (p + uint64_t(e.vertexCount) > maxVertices || q + uint64_t(e.indexCount) > maxIndices)
            break;
        if (EntryFitsItsMesh(e))
            WriteEntry(e, out + p, outIndices + q, p, linear);
        else
        {
            // The space is still used up so that later entries keep their places. With every index
            // 0 the triangles have no area and draw nothing.
            std::memset(static_cast<void*>(out + p), 0, size_t(e.vertexCount) * kCanvasVertexSize);
            std::memset(outIndices + q, 0, size_t(e.indexCount) * 2);
        }
        p += e.vertexCount;
        q += e.indexCount;
    }
}

// Drops the references CombineRanges took, one per valid entry, then the record. The batch job
// must have finished, since it fills the entries and sets elementCount last.
void FreeCanvasSharedJob(CanvasSharedJob* job)
{
    if (job == nullptr)
        return;
    for (int i = 0; i < job->elementCount && size_t(i) < job->entries.size(); ++i)
        if (job->entries[size_t(i)].valid && job->entries[size_t(i)].meshData != nullptr)
            job->entries[size_t(i)].meshData->Release();
    delete job;
}

void EnsureCanvasBuffers(CanvasBatchData& data, uint32_t vertexTotal, uint32_t indexTotal)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // The vertex layout is the same for every canvas mesh, so it is built once and kept even when
    // the buffers are destroyed.
    if (!data.channelsBuilt)
    {
        VertexChannelFormats formats;
        std::memcpy(formats, kDefaultVertexChannelFormats, sizeof formats);
        BuildDefaultChannelLayout(kCanvasChannelMask, formats, data.channels);
        data.vertexDeclaration = device.GetVertexDeclaration(data.channels);
        data.channelsBuilt = true;
    }
    if (data.vertexBuffer == nullptr)
        data.vertexBuffer = device.CreateVertexBuffer();
    if (data.indexBuffer == nullptr)
        data.indexBuffer = device.CreateIndexBuffer();
    const uint64_t vertexBytes = uint64_t(vertexTotal) * kCanvasVertexSize;
    const uint64_t indexBytes = uint64_t(indexTotal) * 2;
    // Buffers only grow, and the size goes to the device as an int: at 60 bytes each, 35,791,394
    // vertices are the most that fit. Beyond that the recorded size stays as it was, and
    // QueueCanvasWriter sees that the data does not fit.
    if (data.vertexBuffer != nullptr && vertexBytes > data.vertexBufferBytes && vertexBytes <= INT32_MAX)
    {
        device.UpdateVertexBuffer(data.vertexBuffer, 1, 0, int(vertexBytes), nullptr, 0);
        data.vertexBufferBytes = uint32_t(vertexBytes);
    }
    if (data.indexBuffer != nullptr && indexBytes > data.indexBufferBytes && indexBytes <= INT32_MAX)
    {
        device.UpdateIndexBuffer(data.indexBuffer, 1, 0, int(indexBytes), nullptr, 0);
        data.indexBufferBytes = uint32_t(indexBytes);
    }
}

// Takes over the job record: from here on it is freed by the writer, or right away when there is
// no device.
void QueueCanvasWriter(CanvasBatchData& data, CanvasSharedJob* job, uint32_t vertexTotal, uint32_t indexTotal)
{
    if (!IsGfxDevice())
    {
        // The batch job may still be filling the record, so it has to end before the record is
        // freed.
        SyncBatchJob(data);
        FreeCanvasSharedJob(job);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    WriterData* writer = new WriterData{{nullptr, nullptr, 0, 0}, job, GetCanvasLinearColorSpace()};
    data.writerID = device.CreateDeformedMeshID();
    data.writerQueued = true;
    const uint64_t vertexBytes = uint64_t(vertexTotal) * kCanvasVertexSize;
    const uint64_t indexBytes = uint64_t(indexTotal) * 2;
    DeformedMeshRequest request{};
    request.id = data.writerID;
    // Points into the heap-allocated WriterData, which therefore has to live until WriterJob
    // deletes it.
    request.output = &writer->output;
    // Keeps the writer from starting before the batch job has completed the entries.
    request.dependency = data.batchFence;
    // A buffer smaller than the totals (the device refused to grow it) is
    // not mapped at all: the writer then only releases.
    const bool fits = vertexBytes <= data.vertexBufferBytes && indexBytes <= data.indexBufferBytes;
    request.vertexBuffer = fits ? data.vertexBuffer : nullptr;
    request.vertexSize = uint32_t(vertexBytes);
    request.indexBuffer = fits ? data.indexBuffer : nullptr;
    request.indexSize = uint32_t(indexBytes);
    device.UpdateDeformedMeshBuffers(&WriterJob, &request, 1);
}

// Waits for the batch job, then asks the device to drop the last queued writer. Clearing the flag
// makes a second call harmless to the device, as the ID is not deleted twice.
void ForgetCanvasWriter(CanvasBatchData& data)
{
    SyncBatchJob(data);
    if (data.writerQueued && IsGfxDevice())
        GetGfxDevice().DeleteDeformedMeshBuffers(data.writerID);
    data.writerQueued = false;
}

void DestroyCanvasBuffers(CanvasBatchData& data)
{
    // Before the buffers are deleted, because a queued writer targets their memory.
    ForgetCanvasWriter(data);
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (data.vertexBuffer != nullptr)
        device.DeleteVertexBuffer(data.vertexBuffer);
    if (data.indexBuffer != nullptr)
        device.DeleteIndexBuffer(data.indexBuffer);
    // Null pointers let EnsureCanvasBuffers create new buffers. The sizes must go back to 0 with
    // them, or a new buffer would be taken for large enough and never be given its storage.
    data.vertexBuffer = nullptr;
    data.indexBuffer = nullptr;
    data.vertexBufferBytes = data.indexBufferBytes = 0;
}
