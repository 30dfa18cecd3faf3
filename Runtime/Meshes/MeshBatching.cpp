/*
 * Draws a list of mesh instances in as few draws as their meshes allow. DynamicBatchRender walks
 * the list from the front and grows a run of neighbours that can share a draw. Instances with the
 * same static batch mesh become ranges of one DrawBuffers call. Small meshes are handed to the
 * device as geometry to merge, and what forms no run draws singly. CopyBatchVertices, registered
 * as the device's vertex copier, moves such geometry into the batch's layout with positions,
 * normals and tangents already transformed. It works from a copy plan kept between calls and
 * rebuilt when the channel mask or source layout changes, and BuildBatchLayout gives both sides
 * the same layout.
 */
#include "Runtime/Meshes/MeshBatching.h"

#include "Runtime/GraphicsDevices/GfxDevice/DynamicBatching.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Maths/Simd/Float4.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The two scale values are tested against an instance's transformType, while kNormalizeRows
// travels in the flags given with the geometry and is tested in CopyBatchVertices. The two sets of
// bits are separate and must not be mixed.
constexpr uint32_t kUniformScale = 1;
constexpr uint32_t kOddNegativeScale = 4;
constexpr uint32_t kNormalizeRows = 16;
constexpr uint32_t kCopiedChannels = 0x7Cu; // colour and texture coordinates
// Longest static run whose draw ranges fit on the stack; DrawStaticBatch takes a heap vector above
// it.
constexpr int kStackRanges = 70;
// Meshes remembered for one dynamic run. A run may grow longer, and the meshes past this count are
// then looked up from their renderers again.
constexpr int kRunMeshes = 1024;

// Positions, normals and tangents are written as floats; the copied
// channels keep the source mesh's formats.
int BuildBatchLayout(uint32_t mask, const VertexData& source, ChannelInfoLayout& layout)
{
    // Starting from the defaults gives a channel that is in the mask but absent from the source a
    // valid format, so it still gets a place in the layout and can be filled with zeros.
    VertexChannelFormats formats;
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3; ++c)
    {
        const ChannelInfo& info = source.GetChannel(c);
        if (info.dimension != 0)
            formats[c] = VertexChannelFormatDimension{info.format, info.dimension};
    }
    // The result is the stride of one batch vertex, which callers compare with or pass on as the
    // batch's stride.
    return BuildDefaultChannelLayout(mask, formats, layout);
}

// Adds up where the stream starts, the whole vertices before this one, and the channel's place
// inside a vertex. With a stream at 64, a stride of 24 and a channel offset of 12, vertex 2 lies
// at 64 + 48 + 12 = 124.
const uint8_t* ChannelAt(const VertexData& data, int channel, uint32_t vertex)
{
    const ChannelInfo& info = data.GetChannel(channel);
    const StreamInfo& stream = data.GetStream(info.stream);
    return data.GetDataPtr() + stream.offset + size_t(vertex) * stream.stride + info.offset;
}

// Reads one channel of one vertex as floats. Components the source lacks stay 0, as does
// everything when the channel is absent or its format is neither float nor half float, so the
// caller always gets count defined values.
void ReadFloats(const VertexData& data, int channel, uint32_t vertex, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = 0.0f;
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.dimension == 0)
        return;
    const uint8_t* at = ChannelAt(data, channel, vertex);
    // Takes the smaller count so that neither side is overrun: a channel of two components read
    // with a count of 4 fills out[0] and out[1] and leaves the other two at 0.
    const int n = std::min<int>(info.dimension, count);
    for (int i = 0; i < n; ++i)
    {
        if (info.format == kChannelFormatFloat)
            std::memcpy(&out[i], at + 4 * i, 4);
        else if (info.format == kChannelFormatFloat16)
        {
            uint16_t half;
            std::memcpy(&half, at + 2 * i, 2);
            out[i] = HalfComponentToFloat(half);
        }
    }
}

// What each written channel takes.
enum OpKind : uint8_t
{
    kMovePoint,   // plain float position through the matrix
    kTurnVector,  // plain float normal or tangent through the rotation
    kReadAndMove, // any other position, normal or tangent format
    kCopyBytes,
    kZeroBytes,
};
// The work for one channel of the mask. It holds offsets rather than pointers, so a plan built
// from one mesh serves the next mesh with the same layout at another address.
struct CopyOp
{
    uint32_t sourceOffset; // from the data start, at vertex 0
    // Stays 0 for a channel the source lacks; CopyBatchVertices then gives the op no source
    // pointer.
    uint32_t stride;
    uint32_t bytes;
    uint32_t targetOffset;
    uint8_t kind;
    uint8_t channel;
};
// How the vertex loop runs for one source layout and mask.
enum CopyPath : uint8_t
{
    kPathGeneral,
    kPathPlainCopies, // a float position first, then plain copies
    // A float position with the copied channels right after it in its own
    // stream, in the batch's order: each vertex is the source's first bytes
    // with the position moved, in whole 16- and 8-byte moves.
    kPathWhole16,
    kPathWhole20,
    kPathWhole24,
    // A float position and a float normal first, then plain copies.
    kPathPointNormal,
};
// The fields down to streamStrides are the key that SameSourceLayout compares; the ones after them
// are derived from that key by BuildCopyPlan. A new input that affects the derived part must join
// the key too, or a stale plan would be reused.
struct CopyPlan
{
    uint32_t mask = 0;
    ChannelInfoLayout sourceChannels{};
    uint32_t streamOffsets[kMaxVertexStreams] = {};
    uint8_t streamStrides[kMaxVertexStreams] = {};
    ChannelInfoLayout layout{};
    // Negative until a first plan is built, which makes SameSourceLayout reject the empty plan
    // whatever its key holds.
    int layoutStride = -1;
    CopyOp ops[kShaderChannelCount] = {};
    int opCount = 0;
    CopyPath path = kPathGeneral;
};

// Compares all that the plan's offsets depend on. The data address and vertex count are left out
// because CopyBatchVertices applies them per call. A mismatch costs no more than a rebuild.
bool SameSourceLayout(const CopyPlan& plan, uint32_t mask, const VertexData& source)
{
    if (plan.layoutStride < 0 || plan.mask != mask ||
        std::memcmp(&plan.sourceChannels, &source.GetChannels(), sizeof(ChannelInfoLayout)) != 0)
        return false;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (plan.streamOffsets[s] != source.GetStream(s).offset || plan.streamStrides[s] != source.GetStream(s).stride)
            return false;
    return true;
}

// Stores the key, turns the mask into ops in ascending channel order, then picks the fastest path
// that the ops allow. The path tests rely on that order: a position, when present, is expected at
// ops[0].
void BuildCopyPlan(CopyPlan& plan, uint32_t mask, const VertexData& source)
{
    plan.mask = mask;
    plan.sourceChannels = source.GetChannels();
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        plan.streamOffsets[s] = source.GetStream(s).offset;
        plan.streamStrides[s] = source.GetStream(s).stride;
    }
    plan.layoutStride = BuildBatchLayout(mask, source, plan.layout);
    plan.opCount = 0;
    bool onlyPlainCopies = true; // after a plain position first, if any
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!IsChannelInMask(mask, c))
            continue;
        const ChannelInfo& info = source.GetChannel(c);
        const ChannelInfo& target = plan.layout.channels[c];
        // The count goes up before the op is filled in, so it reads 1 while the first op is
        // handled; the test for a leading position below depends on this.
        CopyOp& op = plan.ops[plan.opCount++];
        op.sourceOffset = 0;
        op.stride = 0;
        // Sized by the target, not the source, so an absent channel still has a byte count to
        // zero. Two floats, for instance, take 4 * 2 = 8 bytes.
        op.bytes = uint32_t(kVertexChannelFormatSizes[target.format & 3]) * target.dimension;
        op.targetOffset = target.offset;
        op.channel = uint8_t(c);
        const bool present = info.dimension != 0;
        if (present)
        {
            const StreamInfo& stream = source.GetStream(info.stream);
            op.sourceOffset = stream.offset + info.offset;
            op.stride = stream.stride;
        }
        const bool geometric = c == kShaderChannelVertex || c == kShaderChannelNormal || c == kShaderChannelTangent;
        if (geometric)
        {
            // A tangent has a fourth component that must survive, so it needs four floats to count
            // as plain. A float position of two components is not plain either and goes through
            // ReadFloats, which supplies 0 for z.
            const int wanted = c == kShaderChannelTangent ? 4 : 3;
            const bool plainFloats = present && info.format == kChannelFormatFloat && info.dimension >= wanted;
            op.kind = !plainFloats ? kReadAndMove : c == kShaderChannelVertex ? kMovePoint : kTurnVector;
            if (op.kind != kMovePoint || plan.opCount != 1)
                onlyPlainCopies = false;
        }
        else
        {
            op.kind = present ? kCopyBytes : kZeroBytes;
            // A channel to be zeroed has no source to copy from, so one such channel sends the
            // whole layout to a slower path.
            if (op.kind != kCopyBytes)
                onlyPlainCopies = false;
        }
    }
    // From here on the path is set to a choice that is already valid before each stricter test, so
    // every early return leaves a usable plan.
    plan.path = kPathGeneral;
    // The tail may be empty, as all_of holds for no elements: position and normal alone qualify. A
    // tangent after them is not a plain copy and leaves the general path in place.
    if (plan.opCount >= 2 && plan.ops[0].kind == kMovePoint && plan.ops[1].kind == kTurnVector &&
        plan.ops[1].channel == kShaderChannelNormal &&
        std::all_of(plan.ops + 2, plan.ops + plan.opCount, [](const CopyOp& op) { return op.kind == kCopyBytes; }))
    {
        plan.path = kPathPointNormal;
        return;
    }
    // The count is tested as well because ops keeps entries of the previous plan, so ops[0] means
    // nothing when the mask is empty.
    if (!onlyPlainCopies || plan.opCount == 0 || plan.ops[0].kind != kMovePoint)
        return;
    plan.path = kPathPlainCopies;
    const CopyOp& point = plan.ops[0];
    if (plan.opCount < 2 || point.targetOffset != 0)
        return;
    // Checks that the source vertex, seen from its position, already has the batch's arrangement.
    // If the batch puts a colour at 12, a source colour 12 bytes after the position fits; one 24
    // bytes after it, with a normal in between, does not, and the channels are then copied
    // separately.
    for (int k = 1; k < plan.opCount; ++k)
    {
        const CopyOp& op = plan.ops[k];
        if (op.stride != point.stride || op.sourceOffset != point.sourceOffset + op.targetOffset)
            return;
    }
    // The source's bytes up to the layout's stride all belong to channels
    // read here, so no move reads past them.
    if (plan.layoutStride == 16)
        plan.path = kPathWhole16;
    else if (plan.layoutStride == 20)
        plan.path = kPathWhole20;
    else if (plan.layoutStride == 24)
        plan.path = kPathWhole24;
}

// The position through the matrix in four lanes, each summed in the order
// MultiplyPoint3 sums it (the same bits); lane 3 keeps the source's bytes
// after the position.
template <int kTail>
void CopyWholeVertices(uint8_t* target, int stride, const uint8_t* source, uint32_t sourceStride, const Matrix4x4f& m,
                       int vertexCount)
{
    // The matrix is stored by columns, so each load takes one column, and c3 is the translation
    // added once per vertex.
    const math::float4 c0 = math::Load4(m.GetPtr()), c1 = math::Load4(m.GetPtr() + 4);
    const math::float4 c2 = math::Load4(m.GetPtr() + 8), c3 = math::Load4(m.GetPtr() + 12);
    // A select mask with all bits set in lane 3 and none in the others. It is used for its bits
    // and never takes part in arithmetic.
    const math::float4 lastLane = math::Set(0.0f, 0.0f, 0.0f, std::bit_cast<float>(0xFFFFFFFFu));
    for (int i = 0; i < vertexCount; ++i, source += sourceStride, target += stride)
    {
        const math::float4 in = math::Load4(reinterpret_cast<const float*>(source));
        const math::float4 p =
            c0 * math::Broadcast<0>(in) + c1 * math::Broadcast<1>(in) + c2 * math::Broadcast<2>(in) + c3;
        math::Store4(reinterpret_cast<float*>(target), math::Select(lastLane, in, p));
        // The store above covers bytes 0 to 15, so a 20-byte vertex has 4 bytes left and a 24-byte
        // one has 8. At 16 bytes nothing remains and the copy is compiled out.
        if constexpr (kTail != 0)
            std::memcpy(target + 16, source + 16, kTail);
    }
}

// A CopyOp resolved for one call: the pointer already includes the mesh's data start and first
// vertex, so loops index from 0. It must not outlive the call, unlike the plan.
struct SourceOp
{
    const uint8_t* at;
    uint32_t stride;
    uint32_t bytes;
    uint32_t targetOffset;
    uint8_t kind;
    uint8_t channel;
};

// Vertex i's plain copies, ops first to count; the usual sizes as single
// moves.
[[gnu::always_inline]] inline void CopyPlainBytes(uint8_t* out, const SourceOp* ops, int first, int count, int i)
{
    for (int k = first; k < count; ++k)
    {
        const SourceOp& op = ops[k];
        const uint8_t* at = op.at + size_t(i) * op.stride;
        uint8_t* target = out + op.targetOffset;
        if (op.bytes == 4)
            std::memcpy(target, at, 4);
        else if (op.bytes == 8)
            std::memcpy(target, at, 8);
        else
            std::memcpy(target, at, op.bytes);
    }
}

// The position through the matrix and the normal through the rotation
// rows, in four lanes, each summed in the order the general loop sums it
// (the same bits); the plain copies after them.
void CopyPointNormalVertices(uint8_t* out, int stride, const SourceOp* ops, int opCount, const float r[3][3],
                             const Matrix4x4f& m, int vertexCount)
{
    const math::float4 c0 = math::Load4(m.GetPtr()), c1 = math::Load4(m.GetPtr() + 4);
    const math::float4 c2 = math::Load4(m.GetPtr() + 8), c3 = math::Load4(m.GetPtr() + 12);
    // These are the columns of r, though r is held by rows. Lane 0 of the sum below is then
    // r[0][0] * x + r[0][1] * y + r[0][2] * z, the same as row 0 in the general loop.
    const math::float4 r0 = math::Set(r[0][0], r[1][0], r[2][0], 0.0f);
    const math::float4 r1 = math::Set(r[0][1], r[1][1], r[2][1], 0.0f);
    const math::float4 r2 = math::Set(r[0][2], r[1][2], r[2][2], 0.0f);
    // Ops 0 and 1 are the position and the normal whenever the plan's path is kPathPointNormal,
    // which is why the plain copies below start at op 2.
    const SourceOp point = ops[0], normal = ops[1];
    for (int i = 0; i < vertexCount; ++i, out += stride)
    {
        const math::float4 p = math::Load3(reinterpret_cast<const float*>(point.at + size_t(i) * point.stride));
        const math::float4 n = math::Load3(reinterpret_cast<const float*>(normal.at + size_t(i) * normal.stride));
        math::Store3(reinterpret_cast<float*>(out + point.targetOffset),
                     c0 * math::Broadcast<0>(p) + c1 * math::Broadcast<1>(p) + c2 * math::Broadcast<2>(p) + c3);
        math::Store3(reinterpret_cast<float*>(out + normal.targetOffset),
                     r0 * math::Broadcast<0>(n) + r1 * math::Broadcast<1>(n) + r2 * math::Broadcast<2>(n));
        CopyPlainBytes(out, ops, 2, opCount, i);
    }
}

// Writes vertexCount vertices to destination, stride bytes apart, and returns how many were
// written. It returns 0, with nothing written, when the input is out of range or the layout does
// not fit the stride.
int CopyBatchVertices(void* destination, uint32_t channelMask, int stride, const Matrix4x4f& m, const void* vertexData,
                      int firstVertex, int vertexCount, uint32_t flags)
{
    if (vertexData == nullptr || firstVertex < 0 || vertexCount < 0)
        return 0;
    const VertexData& source = *static_cast<const VertexData*>(vertexData);
    // The sum is made in 64 bits because two large ints could overflow and pass the range test.
    if (source.GetDataPtr() == nullptr || uint64_t(firstVertex) + uint64_t(vertexCount) > source.GetVertexCount())
        return 0;
    // Consecutive meshes of a batch share the layout: keep the last plan
    // (batching runs on the main thread only).
    static CopyPlan s_Plan;
    if (!SameSourceLayout(s_Plan, channelMask, source))
        BuildCopyPlan(s_Plan, channelMask, source);
    const CopyPlan& plan = s_Plan;
    // The caller's stride may be larger than the layout, leaving unused bytes between vertices. A
    // smaller one would make each vertex overwrite the start of the next, and the last run past
    // its space.
    if (plan.layoutStride > stride)
        return 0;
    const uint8_t* data = source.GetDataPtr();
    uint8_t* out = static_cast<uint8_t*>(destination);
    // Skips to the first vertex in the channel's own stream: with an offset of 12, a stride of 24
    // and first vertex 10, the source starts 12 + 240 = 252 bytes into the data.
    auto sourceOf = [&](const CopyOp& op) { return data + op.sourceOffset + size_t(firstVertex) * op.stride; };
    // The whole-vertex paths need nothing but the position's op, since the other channels follow
    // it in the same bytes, and so they finish before any pointers are resolved.
    switch (plan.path)
    {
    case kPathWhole16:
        CopyWholeVertices<0>(out, stride, sourceOf(plan.ops[0]), plan.ops[0].stride, m, vertexCount);
        return vertexCount;
    case kPathWhole20:
        CopyWholeVertices<4>(out, stride, sourceOf(plan.ops[0]), plan.ops[0].stride, m, vertexCount);
        return vertexCount;
    case kPathWhole24:
        CopyWholeVertices<8>(out, stride, sourceOf(plan.ops[0]), plan.ops[0].stride, m, vertexCount);
        return vertexCount;
    default:
        break;
    }
    using Op = SourceOp;
    Op ops[kShaderChannelCount];
    const int opCount = plan.opCount;
    for (int k = 0; k < opCount; ++k)
    {
        const CopyOp& from = plan.ops[k];
        // A null pointer marks an op with no bytes to copy. An absent position, normal or tangent
        // also gets one, which does no harm because ReadFloats finds its own source.
        ops[k] = Op{from.kind == kZeroBytes || from.stride == 0 ? nullptr : sourceOf(from),
                    from.stride,
                    from.bytes,
                    from.targetOffset,
                    from.kind,
                    from.channel};
    }
    if (plan.path == kPathPlainCopies)
    {
        // The usual batch: a float position and copied colours or texture
        // coordinates.
        const Op& point = ops[0];
        // The commonest layouts get loops of fixed copies: a colour or one
        // set of texture coordinates, or both.
        auto fixed = [&]<uint32_t kFirst, uint32_t kSecond>()
        {
            // Kept in locals: the byte stores below could otherwise alias
            // the matrix and the sources, reloaded at every vertex.
            const Matrix4x4f matrix = m;
            const Op position = ops[0];
            const Op first = ops[1];
            // With no second channel this repeats ops[1], as ops[2] has not been filled in; the
            // copy that would use it is compiled out.
            const Op second = ops[kSecond != 0 ? 2 : 1];
            uint8_t* target = out;
            for (int i = 0; i < vertexCount; ++i, target += stride)
            {
                float n[3];
                std::memcpy(n, position.at + size_t(i) * position.stride, 12);
                const Vector3f moved = matrix.MultiplyPoint3(Vector3f(n[0], n[1], n[2]));
                const float turned[3] = {moved.x, moved.y, moved.z};
                std::memcpy(target + position.targetOffset, turned, 12);
                std::memcpy(target + first.targetOffset, first.at + size_t(i) * first.stride, kFirst);
                if constexpr (kSecond != 0)
                    std::memcpy(target + second.targetOffset, second.at + size_t(i) * second.stride, kSecond);
            }
            return vertexCount;
        };
        if (opCount == 2 && ops[1].bytes == 4)
            return fixed.template operator()<4, 0>();
        if (opCount == 2 && ops[1].bytes == 8)
            return fixed.template operator()<8, 0>();
        if (opCount == 3 && ops[1].bytes == 4 && ops[2].bytes == 8)
            return fixed.template operator()<4, 8>();
        for (int i = 0; i < vertexCount; ++i, out += stride)
        {
            float n[3];
            std::memcpy(n, point.at + size_t(i) * point.stride, 12);
            const Vector3f moved = m.MultiplyPoint3(Vector3f(n[0], n[1], n[2]));
            const float turned[3] = {moved.x, moved.y, moved.z};
            std::memcpy(out + point.targetOffset, turned, 12);
            CopyPlainBytes(out, ops, 1, opCount, i);
        }
        return vertexCount;
    }
    // The 3x3 part turns normals and tangents alone, so it is built after the paths that have
    // neither have returned.
    float r[3][3];
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
            r[row][col] = m.Get(row, col);
        // Dividing a row by its length takes out uniform scale: at scale 2 each row has length 2,
        // and a unit normal would otherwise come out twice as long. A row of length 0 is left as
        // it is to avoid dividing by zero.
        if (flags & kNormalizeRows)
        {
            const float length = std::sqrt(r[row][0] * r[row][0] + r[row][1] * r[row][1] + r[row][2] * r[row][2]);
            if (length > 0.0f)
                for (int col = 0; col < 3; ++col)
                    r[row][col] /= length;
        }
    }
    if (plan.path == kPathPointNormal && std::all_of(ops, ops + opCount, [](const Op& op) { return op.at != nullptr; }))
    {
        CopyPointNormalVertices(out, stride, ops, opCount, r, m, vertexCount);
        return vertexCount;
    }
    auto rotate = [&](const float* v, float* turned)
    {
        for (int row = 0; row < 3; ++row)
            turned[row] = r[row][0] * v[0] + r[row][1] * v[1] + r[row][2] * v[2];
    };
    for (int i = 0; i < vertexCount; ++i, out += stride)
    {
        // ReadFloats counts from the start of the mesh's data, so it needs the absolute vertex
        // number; op.at already includes firstVertex and is stepped by i.
        const uint32_t v = uint32_t(firstVertex + i);
        for (int k = 0; k < opCount; ++k)
        {
            const Op& op = ops[k];
            const uint8_t* at = op.at != nullptr ? op.at + size_t(i) * op.stride : nullptr;
            uint8_t* target = out + op.targetOffset;
            switch (op.kind)
            {
            case kMovePoint:
            case kTurnVector:
            case kReadAndMove:
            {
                const int c = op.channel;
                float n[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                if (op.kind != kReadAndMove)
                    std::memcpy(n, at, c == kShaderChannelTangent ? 16 : 12);
                else
                    ReadFloats(source, c, v, n, 4);
                // The fourth component passes through unturned. It matters for a tangent, which
                // writes 16 bytes; a position or normal writes 12 and drops it.
                float turned[4] = {0.0f, 0.0f, 0.0f, n[3]};
                if (c == kShaderChannelVertex)
                {
                    const Vector3f moved = m.MultiplyPoint3(Vector3f(n[0], n[1], n[2]));
                    turned[0] = moved.x;
                    turned[1] = moved.y;
                    turned[2] = moved.z;
                }
                else
                    rotate(n, turned);
                std::memcpy(target, turned, c == kShaderChannelTangent ? 16 : 12);
                break;
            }
            case kCopyBytes:
                std::memcpy(target, at, op.bytes);
                break;
            default:
                std::memset(target, 0, op.bytes);
                break;
            }
        }
    }
    return vertexCount;
}

// Used for statistics. Incomplete primitives are dropped, so 7 indices make 2 triangles, and a
// strip of 5 makes 3. Strips too short for one primitive are held at 0 instead of going negative.
int PrimitiveCount(int topology, int indices)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return indices / 3;
    case kPrimitiveTriangleStrip:
        return std::max(indices - 2, 0);
    case kPrimitiveQuads:
        return indices / 4;
    case kPrimitiveLines:
        return indices / 2;
    case kPrimitiveLineStrip:
        return std::max(indices - 1, 0);
    default:
        return indices;
    }
}

// isMeshRenderer tells two cases with a null mesh apart: a mesh renderer that has no mesh, which
// is skipped, and another kind of renderer, which must draw itself.
struct InstanceMeshes
{
    Mesh* mesh = nullptr;
    Mesh* staticBatch = nullptr;
    Mesh* additional = nullptr;
    bool isMeshRenderer = false;
};

InstanceMeshes MeshesOf(const BatchInstance& instance)
{
    InstanceMeshes out;
    if (instance.renderer == nullptr || instance.renderer->GetRendererType() != kRendererMesh)
        return out;
    const MeshRenderer* renderer = static_cast<const MeshRenderer*>(instance.renderer);
    out.isMeshRenderer = true;
    out.mesh = renderer->GetCachedMesh();
    out.staticBatch = renderer->GetStaticBatchMesh();
    out.additional = renderer->GetAdditionalVertexStreams();
    return out;
}

// Brings any subset index into range: a negative one becomes 0, and 5 on a mesh with three
// submeshes becomes 2. The mesh must have at least one submesh, because the count minus one would
// wrap around at zero; callers test for that first.
const SubMesh& SubMeshOf(const Mesh& mesh, int subsetIndex, size_t& index)
{
    index = subsetIndex < 0 ? 0 : size_t(subsetIndex);
    if (index >= mesh.GetSubMeshCount())
        index = mesh.GetSubMeshCount() - 1;
    return mesh.GetSubMesh(index);
}

// What a submesh adds to a run that is already started. A strip is charged three indices more than
// it has, so one of 10 counts as 13; the first strip of a run is charged one extra, in firstCount.
int IndexCost(const SubMesh& sub)
{
    return int(sub.indexCount) + (sub.topology == kPrimitiveTriangleStrip ? 3 : 0);
}

// Covers just the copied channels, because these keep the source's format in the batch. Positions,
// normals and tangents become floats whatever they were, so meshes may differ there and still
// share a layout.
bool SameChannelFormats(const Mesh& a, const Mesh& b, uint32_t mask)
{
    for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3; ++c)
    {
        if (!IsChannelInMask(mask, c))
            continue;
        const ChannelInfo& x = a.GetVertexData().GetChannel(c);
        const ChannelInfo& y = b.GetVertexData().GetChannel(c);
        if (x.format != y.format || x.dimension != y.dimension)
            return false;
    }
    return true;
}

void SetProperties(GfxDevice& device, const BatchInstance& first)
{
    if (ShaderPropertyBlock* properties = first.renderer->GetCustomPropertiesIfAny())
        device.SetShaderProperties(properties);
}
} // namespace

void InstallDynamicBatchVertexCopier()
{
    SetDynamicBatchVertexCopier(&CopyBatchVertices);
}

// Limits the CPU work by vertices times channels as well as by vertices alone: 100 vertices with
// three channels count as 300. vertexCount is that of the submesh to draw, which may be far below
// the mesh's own.
bool CanDynamicBatch(const Mesh& mesh, uint32_t channelMask, int vertexCount)
{
    if (vertexCount > kDynamicBatchMaxMeshVertices || mesh.GetVertexData().GetDataPtr() == nullptr ||
        mesh.GetVertexCount() == 0)
        return false;
    return vertexCount * std::popcount(channelMask) <= kDynamicBatchMaxVertexChannels;
}

// Fills the gaps between the lowest and highest requested copied channel. For 0x25 the copied part
// is 0x24, with low 2 and high 5, so bits 2 to 5 (0x3C) are added and the result is 0x3D.
uint32_t DynamicBatchChannelMask(uint32_t requested)
{
    const uint32_t middle = requested & kCopiedChannels;
    // Must come before the bit counts: for zero they give 32 and -1, which are not valid shifts.
    if (middle == 0)
        return requested;
    const int low = std::countr_zero(middle);
    const int high = 31 - std::countl_zero(middle);
    return requested | (((2u << high) - 1u) & ~((1u << low) - 1u));
}

void DrawStaticBatch(Mesh& mesh, const MeshBuffers& buffers, const BatchInstance* instances, int count,
                     const VertexChannelBindings& channels)
{
    if (count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // One matrix serves the whole draw, so the first instance's placement applies to all ranges.
    device.SetWorldMatrixAndType(instances[0].worldMatrix, 0);
    const bool patches = device.IsShaderActive(4) || device.IsShaderActive(5);
    DrawBuffersRange stackRanges[kStackRanges];
    std::vector<DrawBuffersRange> heapRanges;
    DrawBuffersRange* ranges = stackRanges;
    if (count > kStackRanges)
    {
        // ranges points into this vector, so it is sized once here and must not grow afterwards.
        heapRanges.resize(size_t(count));
        ranges = heapRanges.data();
    }
    int primitives = 0, vertices = 0;
    for (int i = 0; i < count; ++i)
    {
        size_t index;
        SubMeshOf(mesh, instances[i].subsetIndex, index);
        ranges[i] = mesh.GetSubMeshDrawRange(index, patches);
        primitives += PrimitiveCount(ranges[i].topology, ranges[i].indexCount);
        vertices += ranges[i].vertexCount;
    }
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, ranges, count, buffers.vertexDecl,
                       channels.ToInputMap());
    device.AddBatchingStats(primitives, vertices, count);
}

// i is the first instance not yet handled and end is one past the run being tried. Each way
// through the loop moves i forward by at least one, and instances are handled in list order, with
// runs made of direct neighbours only.
void MeshRenderer::DynamicBatchRender(const BatchInstance* instances, int count, const VertexChannelBindings& channels,
                                      bool allowDynamicBatching)
{
    if (instances == nullptr || count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    SetProperties(device, instances[0]);
    // The requested mask is used for buffers and vertex declarations, and the widened batchMask
    // for what dynamic batching copies and compares.
    const uint32_t requested = channels.ChannelMask();
    const uint32_t batchMask = DynamicBatchChannelMask(requested);
    const bool readsNormals = IsChannelInMask(requested, kShaderChannelNormal);

    int i = 0;
    while (i < count)
    {
        const BatchInstance& current = instances[i];
        const InstanceMeshes meshes = MeshesOf(current);
        if (!meshes.isMeshRenderer)
        {
            // Another kind of renderer draws itself.
            if (current.renderer != nullptr)
            {
                device.SetWorldMatrixAndType(current.worldMatrix, current.transformType);
                current.renderer->Render(current.subsetIndex, channels);
            }
            ++i;
            continue;
        }
        MeshBuffers buffers;
        if (meshes.mesh == nullptr || meshes.mesh->GetSubMeshCount() == 0 ||
            !meshes.mesh->GetMeshBuffers(buffers, requested))
        {
            ++i;
            continue;
        }
        Mesh& mesh = *meshes.mesh;
        size_t subIndex;
        const SubMesh& sub = SubMeshOf(mesh, current.subsetIndex, subIndex);
        const int firstCount = int(sub.indexCount) + (sub.topology == kPrimitiveTriangleStrip ? 1 : 0);
        // Compared across a static run, so that all its meshes supply the same subset of the
        // requested channels.
        const uint32_t meshRequested = mesh.GetAvailableChannels() & requested;
        int end = i + 1;

        if (meshes.staticBatch != nullptr)
        {
            int total = firstCount;
            while (end < count)
            {
                const InstanceMeshes next = MeshesOf(instances[end]);
                if (next.staticBatch != meshes.staticBatch || next.mesh == nullptr || next.mesh->GetSubMeshCount() == 0)
                    break;
                size_t nextIndex;
                const SubMesh& nextSub = SubMeshOf(*next.mesh, instances[end].subsetIndex, nextIndex);
                MeshBuffers nextBuffers;
                if (nextSub.topology != sub.topology || !next.mesh->GetMeshBuffers(nextBuffers, requested) ||
                    nextBuffers.indexBuffer != buffers.indexBuffer ||
                    (next.mesh->GetAvailableChannels() & requested) != meshRequested ||
                    total + IndexCost(nextSub) > kStaticBatchMaxIndices)
                    break;
                total += IndexCost(nextSub);
                ++end;
            }
            // A static run draws this way even when it holds a single instance. Without an index
            // buffer it falls through to the loop that draws one by one.
            if (buffers.indexBuffer != nullptr)
            {
                DrawStaticBatch(mesh, buffers, instances + i, end - i, channels);
                i = end;
                continue;
            }
        }
        else if (allowDynamicBatching && buffers.indexBuffer != nullptr &&
                 CanDynamicBatch(mesh, batchMask, int(sub.vertexCount)) && meshes.additional == nullptr &&
                 sub.topology != kPrimitiveLineStrip && firstCount < kDynamicBatchMaxIndices &&
                 (current.transformType & kOddNegativeScale) == 0)
        {
            // Channels that the first mesh really has. Later meshes must have exactly these, as
            // one layout and declaration serve the whole run.
            const uint32_t firstChannels = mesh.GetAvailableChannels() & batchMask;
            // The totals are 64-bit so that adding a submesh cannot wrap before the limits are
            // tested.
            int64_t vertexTotal = sub.vertexCount;
            int64_t indexTotal = firstCount;
            // The meshes of the run as the walk found them, so that drawing it
            // reads no renderer again.
            Mesh* runMeshes[kRunMeshes];
            runMeshes[0] = &mesh;
            // Buffers, formats and channels depend on the mesh alone: a mesh
            // that passed them passes again.
            const Mesh* passed = &mesh;
            while (end < count)
            {
                // The renderers lie scattered over the heap: ask for them ahead.
                if (end + 8 < count)
                    __builtin_prefetch(instances[end + 8].renderer);
                const BatchInstance& candidate = instances[end];
                // An instance with this bit ends the run. The outer loop then starts again at it
                // and, unless it has a static batch mesh, draws it alone.
                if (candidate.transformType & kOddNegativeScale)
                    break;
                const InstanceMeshes next = MeshesOf(candidate);
                if (next.staticBatch != nullptr || next.mesh == nullptr || next.additional != nullptr ||
                    next.mesh->GetSubMeshCount() == 0)
                    break;
                size_t nextIndex;
                const SubMesh& nextSub = SubMeshOf(*next.mesh, candidate.subsetIndex, nextIndex);
                // These tests depend on the submesh and the running totals, so they are repeated
                // even when the mesh is the one that passed before.
                if (nextSub.topology != sub.topology ||
                    !CanDynamicBatch(*next.mesh, batchMask, int(nextSub.vertexCount)) ||
                    vertexTotal + nextSub.vertexCount >= kDynamicBatchMaxVertices ||
                    indexTotal + IndexCost(nextSub) > kDynamicBatchMaxIndices)
                    break;
                if (next.mesh != passed)
                {
                    MeshBuffers nextBuffers;
                    if (!next.mesh->GetMeshBuffers(nextBuffers, requested) ||
                        !SameChannelFormats(mesh, *next.mesh, batchMask) ||
                        (next.mesh->GetAvailableChannels() & batchMask) != firstChannels)
                        break;
                    passed = next.mesh;
                }
                if (end - i < kRunMeshes)
                    runMeshes[end - i] = next.mesh;
                vertexTotal += nextSub.vertexCount;
                indexTotal += IndexCost(nextSub);
                ++end;
            }
            // A lone instance gains nothing from being copied on the CPU, so it goes to the single
            // draws below.
            if (end - i >= 2 && vertexTotal > 0 && indexTotal > 0)
            {
                bool begun = false;
                for (int k = i; k < end; ++k)
                {
                    const BatchInstance& instance = instances[k];
                    Mesh& part = k - i < kRunMeshes ? *runMeshes[k - i] : *MeshesOf(instance).mesh;
                    size_t partIndex;
                    const SubMesh& partSub = SubMeshOf(part, instance.subsetIndex, partIndex);
                    const uint16_t* indices = part.GetSubMeshIndexPointer(partIndex);
                    // Skipped parts are still counted in the totals, which makes the sizes given
                    // to BeginDynamicBatching upper bounds rather than exact counts.
                    if (partSub.vertexCount == 0 || partSub.indexCount == 0 || indices == nullptr)
                        continue;
                    // The batch opens at the first part that has geometry. If all parts are
                    // skipped, none is opened and there is none to release after the loop.
                    if (!begun)
                    {
                        ChannelInfoLayout layout;
                        // CopyBatchVertices builds its layout with this same function from its
                        // mask and source. The format checks made while the run grew are what keep
                        // the stride and offsets equal for all its meshes.
                        const int stride = BuildBatchLayout(firstChannels, mesh.GetVertexData(), layout);
                        VertexFormat* format = GetMeshVertexFormatManager().GetVertexFormat(layout);
                        VertexDeclaration* declaration =
                            format != nullptr ? format->GetVertexDeclaration(requested) : nullptr;
                        device.BeginDynamicBatching(channels.ToInputMap(), firstChannels, stride, declaration,
                                                    int(vertexTotal), int(indexTotal), sub.topology);
                        begun = true;
                    }
                    // Asks for unit rows when normals are read and the low three bits hold uniform
                    // scale alone. A transformType of 1 sets the flag, while 0 needs no correction
                    // and leaves it clear.
                    const uint32_t flags =
                        readsNormals && (instance.transformType & 7) == kUniformScale ? kNormalizeRows : 0;
                    // The vertex data goes through an untyped pointer that CopyBatchVertices casts
                    // back to VertexData, so exactly that type must be passed here.
                    device.DynamicBatchGeometry(instance.worldMatrix, &part.GetVertexData(), int(partSub.firstVertex),
                                                int(partSub.vertexCount), indices, int(partSub.indexCount), flags);
                    // The device keeps the geometry alive until its draw is done.
                    device.ReleaseSharedMeshData(part.AcquireSharedMeshData());
                }
                if (begun)
                    device.ReleaseDynamicBatchChunk(0);
                i = end;
                continue;
            }
        }

        // No run formed: the attempted instances draw one by one.
        for (int k = i; k < end; ++k)
        {
            // Reached by a dynamic run of one, a run with no vertices or indices, a static run
            // without an index buffer, and an instance that met neither kind's conditions.
            const BatchInstance& instance = instances[k];
            const InstanceMeshes one = MeshesOf(instance);
            // Buffers are fetched again rather than reused, because the lookup at the top of the
            // loop did not include the renderer's additional vertex streams.
            MeshBuffers own;
            if (one.mesh == nullptr || one.mesh->GetSubMeshCount() == 0 ||
                !one.mesh->GetMeshBuffers(own, requested, one.additional))
                continue;
            // Takes the block from the first instance of the list, not from this one, so the
            // single draws use the same properties as the batches.
            SetProperties(device, instances[0]);
            device.SetWorldMatrixAndType(instance.worldMatrix, instance.transformType);
            size_t oneIndex;
            // Called for the clamped index it leaves in oneIndex; the submesh it returns is not
            // needed.
            SubMeshOf(*one.mesh, instance.subsetIndex, oneIndex);
            const DrawBuffersRange range = one.mesh->GetSubMeshDrawRange(oneIndex, false);
            device.DrawBuffers(own.indexBuffer, own.streams, own.streamCount, &range, 1, own.vertexDecl,
                               channels.ToInputMap());
        }
        i = end;
    }
}
