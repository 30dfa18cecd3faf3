// The device base's dynamic batching: several small draws merged into one
// draw from a chunk of the dynamic vertex buffer, with vertices and rebased
// 16-bit indices written straight into the chunk.
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicBatching.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/ObjectModel/Maths/Simd/Float4.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

namespace
{
// One batch at a time, for whichever device opened it.
struct DynamicBatchState
{
    // True only once BeginDynamicBatching has got a chunk; the append methods and
    // EndDynamicBatching do nothing without it.
    bool active = false;
    uint64_t startTicks = 0;
    ShaderInputMap channels;
    uint32_t channelMask = 0;
    int stride = 0;
    VertexDeclaration* declaration = nullptr;
    // The room in the chunk; maxIndices is counted after quads have become triangles.
    int maxVertices = 0;
    int maxIndices = 0;
    // What has been written so far. vertexCount is also where the next object's vertices begin, so
    // its indices are shifted by it.
    int vertexCount = 0;
    int indexCount = 0;
    int objectCount = 0;
    int topology = 0;
    DynamicVBOChunkHandle chunk;
    // The next free places in the chunk. They must move in step with the counts above, since Fits
    // looks at the counts and not at the pointers.
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
};

DynamicBatchState s_Batch;
DynamicBatchVertexCopier s_VertexCopier = nullptr;

bool Fits(int vertices, int indices)
{
    // Compares with the room left instead of adding to the counts, so a huge request cannot
    // overflow: with 1000 of 1024 vertices used, 24 fit and 25 do not.
    return vertices >= 0 && indices >= 0 && vertices <= s_Batch.maxVertices - s_Batch.vertexCount &&
           indices <= s_Batch.maxIndices - s_Batch.indexCount;
}

// Eight and four indices at a time; each lane wraps at 16 bits as the
// scalar add does.
using Indices8 = uint16_t __attribute__((vector_size(16)));
using Indices4 = uint16_t __attribute__((vector_size(8)));

[[gnu::always_inline]] inline void RebaseIndices(uint16_t* out, const uint16_t* in, int count, uint16_t offset)
{
    // Fifteen indices go as eight, four and three single ones. The memcpy calls let both pointers
    // have any alignment.
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        Indices8 v;
        std::memcpy(&v, in + i, sizeof(v));
        v += offset;
        std::memcpy(out + i, &v, sizeof(v));
    }
    if (i + 4 <= count)
    {
        Indices4 v;
        std::memcpy(&v, in + i, sizeof(v));
        v += offset;
        std::memcpy(out + i, &v, sizeof(v));
        i += 4;
    }
    for (; i < count; ++i)
        out[i] = uint16_t(in[i] + offset);
}

void WriteFloats(uint8_t*& out, const float* values, int count)
{
    std::memcpy(out, values, sizeof(float) * size_t(count));
    out += sizeof(float) * size_t(count);
}
} // namespace

void SetDynamicBatchVertexCopier(DynamicBatchVertexCopier copier)
{
    // While none is set, DynamicBatchGeometry accepts prepared vertices only.
    s_VertexCopier = copier;
}

DynamicBatchVertexCopier GetDynamicBatchVertexCopier()
{
    return s_VertexCopier;
}

void GfxDevice::BeginDynamicBatching(const ShaderInputMap& channels, uint32_t channelMask, int stride,
                                     VertexDeclaration* declaration, int maxVertices, int maxIndices, int topology)
{
    // The state is shared by all devices and wiped here, so a batch has to be ended before the
    // next one begins.
    s_Batch = DynamicBatchState{};
    s_Batch.startTicks = GetCurrentTicks();
    s_Batch.channels = channels;
    s_Batch.channelMask = channelMask;
    s_Batch.stride = stride;
    s_Batch.declaration = declaration;
    s_Batch.topology = topology;
    s_Batch.maxVertices = std::max(maxVertices, 0);
    // Four quad indices become six triangle indices: a limit of 10 gives 10 / 4 * 6 = 12, as the
    // two left over form no quad.
    s_Batch.maxIndices = topology == kPrimitiveQuads ? std::max(maxIndices, 0) / 4 * 6 : std::max(maxIndices, 0);
    if (stride <= 0)
        return;
    // Quads arrive as triangle indices (DynamicBatchGeometry converts them).
    s_Batch.active =
        GetDynamicVBO().GetChunk(uint32_t(stride), uint32_t(s_Batch.maxVertices), uint32_t(s_Batch.maxIndices),
                                 topology == kPrimitiveQuads ? kPrimitiveTriangles : topology, s_Batch.chunk);
    s_Batch.vertexWrite = static_cast<uint8_t*>(s_Batch.chunk.vertexPointer);
    // May be null; the append methods test it before they write an index.
    s_Batch.indexWrite = static_cast<uint16_t*>(s_Batch.chunk.indexPointer);
}

void GfxDevice::DynamicBatchGeometry(const Matrix4x4f& transform, const void* vertexData, int firstVertex,
                                     int vertexCount, const uint16_t* indices, int indexCount, uint32_t flags)
{
    // The object is added whole or not at all: the checks and the vertex copy come before a
    // pointer or count moves, so a refused object leaves the batch as it was. The caller is not
    // told of a refusal.
    const bool prepared = (flags & kDynamicBatchPreparedVertices) != 0;
    if (!s_Batch.active || (s_VertexCopier == nullptr && !prepared) || vertexCount < 0 || indexCount < 0 ||
        (indexCount != 0 && indices == nullptr) || (prepared && vertexCount != 0 && vertexData == nullptr))
        return;
    const bool strip = s_Batch.topology == kPrimitiveTriangleStrip;
    // Strips need extra indices, two to join an earlier strip and one to pad an odd length: a
    // strip of 5 takes 5 + 2 + 1 = 8 after another one, but 6 as the first.
    int appended = indexCount;
    if (s_Batch.topology == kPrimitiveQuads)
        appended = indexCount / 4 * 6;
    else if (strip && indexCount != 0)
        appended += (s_Batch.vertexCount > 0 && s_Batch.indexCount > 0 ? 2 : 0) + (indexCount & 1);
    // What would run past the chunk is not batched.
    if (!Fits(vertexCount, appended) || (appended != 0 && s_Batch.indexWrite == nullptr))
        return;
    // Prepared vertices are copied as they are from the start of vertexData: the transform is not
    // applied, and the data must already have the batch's stride.
    if (prepared && vertexCount != 0)
        std::memcpy(s_Batch.vertexWrite, vertexData, size_t(vertexCount) * size_t(s_Batch.stride));
    else if (vertexCount != 0 && s_VertexCopier(s_Batch.vertexWrite, s_Batch.channelMask, s_Batch.stride, transform,
                                                vertexData, firstVertex, vertexCount, flags) != vertexCount)
        return;
    // A negative difference wraps and still comes out right at 16 bits: with 10 vertices in the
    // batch and firstVertex 100 the offset is 65446, and index 103 becomes 65549, which wraps to
    // 13.
    const uint16_t offset = uint16_t(s_Batch.vertexCount - firstVertex);
    uint16_t* out = s_Batch.indexWrite;
    if (s_Batch.topology == kPrimitiveQuads)
    {
        // Splits each quad along its first and third corners. One to three leftover indices are
        // dropped, as they were when appended was computed.
        for (int q = 0; q + 3 < indexCount; q += 4)
        {
            const uint16_t* quad = indices + q;
            const uint16_t six[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
            for (uint16_t index : six)
                *out++ = uint16_t(index + offset);
        }
    }
    else if (indexCount != 0)
    {
        // The same condition counted two indices above, and the two must stay alike. It also makes
        // sure that out[-1] is an index of this batch.
        if (strip && s_Batch.vertexCount > 0 && s_Batch.indexCount > 0)
        {
            // Two degenerate triangles join the strips.
            const uint16_t last = out[-1];
            *out++ = last;
            *out++ = uint16_t(indices[0] + offset);
        }
        RebaseIndices(out, indices, indexCount, offset);
        out += indexCount;
        // A strip of 5 is padded to 6, so with the two joining indices the next strip starts at
        // position 8, an even one.
        if (strip && (indexCount & 1))
        {
            // Keeps the winding of the strip that follows.
            *out = out[-1];
            ++out;
        }
    }
    // Moved only now that everything is written; from here on the object is part of the batch.
    s_Batch.indexWrite = out;
    s_Batch.indexCount += appended;
    s_Batch.vertexWrite += size_t(vertexCount) * size_t(s_Batch.stride);
    s_Batch.vertexCount += vertexCount;
    s_Batch.objectCount += 1;
}

void GfxDevice::DynamicBatchMesh(const DynamicBatchTemplate* templates, int templateCount, const uint32_t* placements,
                                 int wordCount, int /*vertexCount*/, int /*indexCount*/)
{
    // One vertex is 16 bytes from words 0 to 3 of its placement, 8 from the template and 16 from
    // words 4 to 7. A larger stride leaves the remaining bytes unwritten.
    constexpr int kVertexBytes = 40;
    if (!s_Batch.active || templates == nullptr || placements == nullptr || wordCount < 8 ||
        s_Batch.stride < kVertexBytes)
        return;
    // A placement is eight words, and an incomplete last one is ignored: 20 words give 2
    // placements.
    const int placementCount = wordCount / 8;
    // The totals come from the templates themselves, so a caller's wrong sum
    // cannot move the pointers past what was written.
    int64_t vertices = 0, indices = 0;
    for (int p = 0; p < placementCount; ++p)
    {
        // The top byte of word 3 names the template, so 0x02000000 means number 2. One bad number
        // refuses the whole call before anything is written.
        const int which = int(placements[p * 8 + 3] >> 24);
        if (which >= templateCount)
            return;
        vertices += templates[which].vertexCount;
        // Rounded down to even because the loop below writes pairs: 7 indices count as 6, and that
        // loop leaves out the seventh too.
        indices += templates[which].indexCount & ~1u;
    }
    // The sums are 64 bits wide and checked against INT32_MAX first, so the casts for Fits lose
    // nothing.
    if (vertices > INT32_MAX || indices > INT32_MAX || !Fits(int(vertices), int(indices)) ||
        (indices != 0 && s_Batch.indexWrite == nullptr))
        return;
    uint16_t* out = s_Batch.indexWrite;
    uint32_t base = uint32_t(s_Batch.vertexCount);
    for (int p = 0; p < placementCount; ++p)
    {
        const DynamicBatchTemplate& shape = templates[placements[p * 8 + 3] >> 24];
        for (uint32_t i = 0; i + 1 < shape.indexCount; i += 2)
        {
            out[0] = uint16_t(shape.indices[i] + base);
            out[1] = uint16_t(shape.indices[i + 1] + base);
            out += 2;
        }
        // Template indices count from zero, so each placement needs its own base: in a batch of 20
        // vertices, templates with 4 and 9 vertices use 20 and 24.
        base += shape.vertexCount;
    }
    uint8_t* vertex = s_Batch.vertexWrite;
    // Goes through the placements in the same order as the index loop, so the vertices land where
    // the bases expect them.
    for (int p = 0; p < placementCount; ++p)
    {
        const uint32_t* words = placements + p * 8;
        const DynamicBatchTemplate& shape = templates[words[3] >> 24];
        for (uint32_t v = 0; v < shape.vertexCount; ++v, vertex += s_Batch.stride)
        {
            std::memcpy(vertex, words, 16);
            std::memcpy(vertex + 16, shape.vertexPairs + 2 * v, 8);
            std::memcpy(vertex + 24, words + 4, 16);
        }
    }
    s_Batch.vertexWrite = vertex;
    s_Batch.indexWrite = out;
    s_Batch.vertexCount += int(vertices);
    s_Batch.indexCount += int(indices);
    s_Batch.objectCount += placementCount;
}

int GfxDevice::DynamicBatchSprite(const Matrix4x4f* transform, const void* vertices, int vertexCount,
                                  const uint16_t* indices, int indexCount, uint32_t color)
{
    // Returns the number of objects in the batch. A refused sprite leaves that number as it was,
    // which is how a caller can notice it; 0 also stands for no open batch.
    if (!s_Batch.active)
        return 0;
    const bool normals = (s_Batch.channelMask & 0x2u) != 0;
    const bool tangents = (s_Batch.channelMask & 0x80u) != 0;
    // Bytes per vertex: position 12, colour 4 and texture coordinate 8 make 24, and normals and
    // tangents raise that to as much as 52. A smaller stride is refused, since each vertex would
    // run into the next.
    const int written = 12 + (normals ? 12 : 0) + 4 + 8 + (tangents ? 16 : 0);
    if (transform == nullptr || (vertexCount != 0 && vertices == nullptr) || (indexCount != 0 && indices == nullptr) ||
        written > s_Batch.stride || !Fits(vertexCount, indexCount) ||
        (indexCount != 0 && s_Batch.indexWrite == nullptr))
        return s_Batch.objectCount;
    const Matrix4x4f& m = *transform;
    // The columns in registers: each lane sums in the order MultiplyPoint3
    // does, so the positions are the same bits.
    const math::float4 c0 = math::Load4(m.GetPtr()), c1 = math::Load4(m.GetPtr() + 4);
    const math::float4 c2 = math::Load4(m.GetPtr() + 8), c3 = math::Load4(m.GetPtr() + 12);
    const uint8_t* source = static_cast<const uint8_t*>(vertices);
    const size_t stride = size_t(s_Batch.stride);
    // The colour in the fourth lane, beside the position.
    float colorBits;
    std::memcpy(&colorBits, &color, 4);
    const math::float4 colorLane = math::Splat(colorBits);
    // A lane mask with all bits set in the fourth lane only, so Select takes the colour there and
    // the position in the other three.
    const math::float4 lastLane = math::Set(0.0f, 0.0f, 0.0f, std::bit_cast<float>(0xFFFFFFFFu));
    // One loop per layout, so the vertex loop carries no channel tests.
    auto write = [&]<bool kNormals, bool kTangents, int kVertices>()
    {
        // A kVertices of 0 means the count is known only at run time.
        const int count = kVertices != 0 ? kVertices : vertexCount;
        [[maybe_unused]] float normal[3], tangent[4];
        if constexpr (kNormals)
        {
            // One normal serves the whole sprite: the negated third column of the matrix. It is
            // not normalised, so a scale in the matrix carries over, as it does to the tangent
            // from the first column.
            normal[0] = -m.Get(0, 2);
            normal[1] = -m.Get(1, 2);
            normal[2] = -m.Get(2, 2);
        }
        if constexpr (kTangents)
        {
            tangent[0] = m.Get(0, 0);
            tangent[1] = m.Get(1, 0);
            tangent[2] = m.Get(2, 0);
            tangent[3] = -1.0f;
        }
        uint8_t* vertex = s_Batch.vertexWrite;
        // The chunk is fresh device memory: ask for the lines ahead for writing.
        __builtin_prefetch(vertex + 1024, 1);
        __builtin_prefetch(vertex + 1088, 1);
        for (int v = 0; v < count; ++v, source += 20, vertex += stride)
        {
            // Position and u: sixteen of the vertex's twenty bytes.
            const math::float4 in = math::Load4(reinterpret_cast<const float*>(source));
            const math::float4 p =
                c0 * math::Broadcast<0>(in) + c1 * math::Broadcast<1>(in) + c2 * math::Broadcast<2>(in) + c3;
            if constexpr (!kNormals)
            {
                // Position and colour in one sixteen-byte move, then the
                // texture coordinate in one of eight.
                math::Store4(reinterpret_cast<float*>(vertex), math::Select(lastLane, colorLane, p));
                // Source bytes 12 to 19, the texture coordinate, which follows the three position
                // floats.
                std::memcpy(vertex + 16, source + 12, 8);
                if constexpr (kTangents)
                {
                    uint8_t* out = vertex + 24;
                    WriteFloats(out, tangent, 4);
                }
            }
            else
            {
                // Sixteen bytes at once; the fourth lane is overwritten below.
                float lanes[4];
                math::Store4(lanes, p);
                std::memcpy(vertex, lanes, 16);
                uint8_t* out = vertex + 12;
                WriteFloats(out, normal, 3);
                std::memcpy(out, &color, 4);
                std::memcpy(out + 4, source + 12, 8);
                out += 12;
                if constexpr (kTangents)
                    WriteFloats(out, tangent, 4);
            }
        }
    };
    if (normals)
        tangents ? write.template operator()<true, true, 0>() : write.template operator()<true, false, 0>();
    else if (tangents)
        write.template operator()<false, true, 0>();
    else if (vertexCount == 4)
        write.template operator()<false, false, 4>(); // a quad, the commonest sprite: a loop of known length
    else
        write.template operator()<false, false, 0>();
    // Taken before vertexCount grows, when it is still the number of the sprite's first vertex:
    // with 8 vertices in the batch, indices 0 1 2 become 8 9 10.
    const uint16_t offset = uint16_t(s_Batch.vertexCount);
    // The result is the same either way; the literal 6 lets the inlined function become one step
    // of four and two single ones, without loop tests.
    if (indexCount == 6)
        RebaseIndices(s_Batch.indexWrite, indices, 6, offset);
    else
        RebaseIndices(s_Batch.indexWrite, indices, indexCount, offset);
    s_Batch.indexWrite += indexCount;
    s_Batch.indexCount += indexCount;
    s_Batch.vertexWrite += size_t(vertexCount) * size_t(s_Batch.stride);
    s_Batch.vertexCount += vertexCount;
    s_Batch.objectCount += 1;
    return s_Batch.objectCount;
}

void GfxDevice::ReleaseDynamicBatchChunk(int transformType)
{
    // In this base version releasing a chunk also draws it, exactly as ending the batch does.
    EndDynamicBatching(transformType);
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    if (!s_Batch.active)
        return;
    // Cleared first, so a second end without a new begin draws nothing.
    s_Batch.active = false;
    DynamicVBO& vbo = GetDynamicVBO();
    // The chunk is released with the counts really written, not those reserved, and has to be
    // released before DrawChunk uses it.
    vbo.ReleaseChunk(s_Batch.chunk, uint32_t(s_Batch.vertexCount), uint32_t(s_Batch.indexCount));
    Matrix4x4f identity;
    identity.SetIdentity();
    // The objects had matrices of their own, already worked into the vertices, so the merged draw
    // must not apply another.
    SetWorldMatrixAndType(identity, transformType);
    vbo.DrawChunk(s_Batch.chunk, s_Batch.channels, s_Batch.declaration);
    s_Batch.vertexWrite = nullptr;
    s_Batch.indexWrite = nullptr;
    const int n = s_Batch.indexCount;
    int primitives = 0;
    switch (s_Batch.topology)
    {
    case kPrimitiveTriangles:
    case kPrimitiveQuads: // already triangle indices
        primitives = n / 3;
        break;
    case kPrimitiveTriangleStrip:
        // Counts the degenerate triangles between joined strips as well: two strips of 4 make 4 +
        // 2 + 4 = 10 indices and 8 primitives.
        primitives = n - 2;
        break;
    case kPrimitiveLines:
        primitives = n / 2;
        break;
    case kPrimitiveLineStrip:
        primitives = n - 1;
        break;
    case kPrimitivePoints:
        primitives = n;
        break;
    default:
        break;
    }
    // An empty strip batch gives 0 - 2 = -2, which max turns into 0. The time covers everything
    // since BeginDynamicBatching, the draw included.
    m_Stats.AddBatch(std::max(primitives, 0), s_Batch.vertexCount, s_Batch.objectCount,
                     GetCurrentTicks() - s_Batch.startTicks);
}
