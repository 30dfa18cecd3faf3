// The checked setters and getters through which code outside the mesh
// changes or reads it. A refused input logs once and changes nothing.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Maths/Matrix3x3.h"
#include "Runtime/ObjectModel/Maths/Simd/Float4.h"
#include "Runtime/ObjectModel/Objects/CloneObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Formats and logs only; the caller must return by itself. The longest name passed here,
// "boneWeights", fits the 160 bytes with room to spare, and snprintf would cut a longer one off.
void LogOutOfBounds(const char* what)
{
    char message[160];
    std::snprintf(message, sizeof(message),
                  "Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                  what);
    LogError(message);
}

// Packed elements out to their strided places; a fixed size lets the copy
// inline, which a whole-mesh write of positions spends most of its time on.
// Four at a time, so the loop's own steps are shared by four copies.
template <size_t Size> void ScatterElements(uint8_t* at, size_t stride, const uint8_t* from, size_t count)
{
    // i, at and from carry over into the second loop. With ten elements the first loop makes two
    // rounds for 0 to 7, and the second copies 8 and 9.
    size_t i = 0;
    for (; i + 4 <= count; i += 4, at += 4 * stride, from += 4 * Size)
    {
        std::memcpy(at, from, Size);
        std::memcpy(at + stride, from + Size, Size);
        std::memcpy(at + 2 * stride, from + 2 * Size, Size);
        std::memcpy(at + 3 * stride, from + 3 * Size, Size);
    }
    for (; i < count; ++i, at += stride, from += Size)
        std::memcpy(at, from, Size);
}

// Copies through memcpy because the bytes come from a plain byte buffer with no promised
// alignment. i counts indices, not bytes: index 5 lies at byte 10 in the 16-bit form and at byte
// 20 in the 32-bit form.
uint32_t ReadIndex(const void* indices, size_t i, bool is16Bit)
{
    if (is16Bit)
    {
        uint16_t value;
        std::memcpy(&value, static_cast<const uint8_t*>(indices) + 2 * i, 2);
        return value;
    }
    uint32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(indices) + 4 * i, 4);
    return value;
}
// One pass for the largest, which the compiler vectorises; a per-index
// test against the vertex count does not. SSE2 has no unsigned 32-bit
// maximum: the values are compared with their top bit flipped, which orders
// them as unsigned.
uint32_t LargestIndex(const void* indices, size_t count, bool is16Bit)
{
    // An empty array gives 0, the same answer as an array of zeros, so a caller that cares must
    // test the count itself, as SetIndices does.
    const uint8_t* from = static_cast<const uint8_t*>(indices);
    uint32_t largest = 0;
    if (is16Bit)
        for (size_t i = 0; i < count; ++i)
        {
            uint16_t value;
            std::memcpy(&value, from + 2 * i, 2);
            largest = std::max<uint32_t>(largest, value);
        }
    else
    {
        size_t i = 0;
#if ORVEX_MATHS_SSE2
        if (count >= 8)
        {
            // Flipped, 1 becomes 0x80000001, a negative number, and 0x80000000 becomes 0, so the
            // signed comparison puts them in unsigned order.
            const __m128i flip = _mm_set1_epi32(int32_t(0x80000000u));
            // The flipped form of 0 is the lowest signed value, so the running maxima start at the
            // bottom of the range.
            __m128i highs = flip;
            for (; i + 4 <= count; i += 4)
            {
                const __m128i v =
                    _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * i)), flip);
                const __m128i above = _mm_cmpgt_epi32(v, highs);
                // A per-lane choice built from masks: where v is above the running maximum its
                // bits are taken, elsewhere the old maximum stays.
                highs = _mm_or_si128(_mm_and_si128(above, v), _mm_andnot_si128(above, highs));
            }
            alignas(16) uint32_t lanes[4];
            // Flipping again restores the real values; the four lane maxima are then reduced to
            // one.
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_xor_si128(highs, flip));
            for (uint32_t lane : lanes)
                largest = std::max(largest, lane);
        }
#endif
        // Takes the last one to three values after the SSE2 loop, or the whole array when it is
        // short or SSE2 is not built in.
        for (; i < count; ++i)
        {
            uint32_t value;
            std::memcpy(&value, from + 4 * i, 4);
            largest = std::max(largest, value);
        }
    }
    return largest;
}

// 32-bit indices to the buffer's 16 bits, each its low half. With SSE2 the
// low halves are sign-extended first, so the saturating pack keeps them whole.
void NarrowIndices(uint8_t* out, const uint8_t* from, size_t count)
{
    // The pack clamps to the signed 16-bit range, so 40000 (0x9C40) would come out as 32767.
    // Shifted up and back down by 16 it becomes -25536, which fits the range and packs to the same
    // bits, 0x9C40.
    size_t i = 0;
#if ORVEX_MATHS_SSE2
    for (; i + 8 <= count; i += 8)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * i + 16));
        const __m128i lowA = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
        const __m128i lowB = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_packs_epi32(lowA, lowB));
    }
#endif
    // The remaining indices, fewer than eight after the SSE2 loop, keep their low halves through
    // the plain cast.
    for (; i < count; ++i)
    {
        uint32_t wide;
        std::memcpy(&wide, from + 4 * i, 4);
        const uint16_t value = uint16_t(wide);
        std::memcpy(out + 2 * i, &value, 2);
    }
}
} // namespace

// Stores one channel's values, first changing the vertex layout if the channel is absent or has
// another format or dimension. The caller must have unshared the mesh data, since this writes
// straight into it, and elementSize must be the byte size of one element in the given format and
// dimension. Dirty flags and messages are left to the caller too.
void Mesh::WriteChannel(int channel, uint8_t format, uint8_t dimension, const void* values, size_t elementSize,
                        size_t count)
{
    VertexChannelFormats formats;
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    formats[channel] = {format, dimension};
    const VertexData& data = m_Shared->vertexData;
    const ChannelInfo& info = data.GetChannel(channel);
    // A channel that already has the wanted layout is written in place, so repeated updates of the
    // same kind skip the resize.
    if (info.dimension != dimension || info.format != format || data.GetChannelPointer(channel) == nullptr)
        ResizeVertices(data.GetVertexCount(), data.GetChannelMask() | (1u << channel), 1u << channel, formats);
    // Pointer and stride are fetched after the resize, because a changed layout can move the data
    // and alter the stride.
    uint8_t* at = m_Shared->vertexData.GetChannelPointer(channel);
    if (at == nullptr)
        return;
    const uint32_t stride = m_Shared->vertexData.GetChannelStride(channel);
    // Keeps the write inside the vertex data even if the caller's count is larger than the mesh's.
    count = std::min<size_t>(count, m_Shared->vertexData.GetVertexCount());
    const uint8_t* from = static_cast<const uint8_t*>(values);
    // These sizes cover the calls in this code: 4 for packed colours and one-float coordinates, 8
    // for two floats, 12 for positions and normals, 16 for tangents.
    switch (elementSize)
    {
    case 4:
        ScatterElements<4>(at, stride, from, count);
        break;
    case 8:
        ScatterElements<8>(at, stride, from, count);
        break;
    case 12:
        ScatterElements<12>(at, stride, from, count);
        break;
    case 16:
        ScatterElements<16>(at, stride, from, count);
        break;
    default:
        for (size_t i = 0; i < count; ++i)
            std::memcpy(at + i * stride, from + i * elementSize, elementSize);
        break;
    }
}

// Writes vertex count times dimension floats, tightly packed, so out needs that much room. With
// dimension 2, vertex 5 lands at out[10] and out[11]. If the channel is absent, or the dimension
// is not 1 to 4, out is left untouched, and a caller that needs defined values must fill it
// beforehand.
void Mesh::ReadChannelAsFloats(int channel, float* out, int dimension) const
{
    const VertexData& data = m_Shared->vertexData;
    if (data.GetChannelPointer(channel) == nullptr || dimension < 1 || dimension > 4)
        return;
    // Convert through a one-channel copy in the wanted float layout.
    VertexChannelFormats formats;
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    formats[channel] = {kChannelFormatFloat, uint8_t(dimension)};
    VertexData converted(data, 1u << channel, formats);
    const uint8_t* at = converted.GetChannelPointer(channel);
    if (at == nullptr)
        return;
    const uint32_t stride = converted.GetChannelStride(channel);
    for (uint32_t v = 0; v < converted.GetVertexCount(); ++v)
        std::memcpy(out + size_t(v) * dimension, at + size_t(v) * stride, size_t(dimension) * 4);
}

// Replaces the positions and, with them, the vertex count. Both refusals come before
// UnshareMeshData, so a refused call leaves the mesh data as it was.
void Mesh::SetVertices(const Vector3f* positions, size_t count)
{
    if (count > kMaxMeshVertices)
    {
        LogError("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", this);
        return;
    }
    const uint32_t before = GetVertexCount();
    // Fewer vertices could leave indices pointing past the end, so the index buffer is scanned
    // across its submeshes as 16-bit values. Going from 100 to 80 vertices is refused if some
    // index is 80 or more.
    if (count < before)
    {
        const dynamic_array<uint8_t>& bytes = m_Shared->indexBuffer;
        // Testing i + 1 keeps the two-byte read inside the buffer even if its size is odd.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        {
            uint16_t value;
            std::memcpy(&value, bytes.data() + i, 2);
            if (value >= count)
            {
                LogError("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                         "referenced by the triangles array.",
                         this);
                return;
            }
        }
    }
    UnshareMeshData();
    if (count != before)
    {
        // Positions are left out of this mask because WriteChannel below fills them for the whole
        // new count.
        const uint32_t others = GetAvailableChannels() & ~kShaderChannelVertexMask;
        ResizeVertices(uint32_t(count), GetAvailableChannels() | kShaderChannelVertexMask);
        // Vertices added at the end have no data of their own in the other channels, so they get
        // defaults. Growing from 4 to 6 vertices fills vertices 4 and 5 and leaves 0 to 3 alone.
        if (before > 0 && before < count && others != 0)
            m_Shared->vertexData.SetChannelsDefault(before, uint32_t(count - before), others);
    }
    WriteChannel(kShaderChannelVertex, kChannelFormatFloat, 3, positions, sizeof(Vector3f), count);
    SetChannelsDirty(kShaderChannelVertexMask, false);
    // Bounds are recomputed here only when the count changes. After moving vertices at the same
    // count, a caller that needs fresh bounds calls RecalculateBounds.
    if (count != before)
    {
        RecalculateBoundsInternal();
        NotifyBoundsChanged();
    }
}

// out needs room for GetVertexCount() positions, and stays untouched if the mesh has none.
void Mesh::GetVertices(Vector3f* out) const
{
    ReadChannelAsFloats(kShaderChannelVertex, reinterpret_cast<float*>(out), 3);
}

// Null or empty input removes the channel from the layout; otherwise there must be exactly one
// normal per vertex. Positions therefore have to be set first when the vertex count is to change.
// Unsharing comes before either change, because both write to the shared vertex data.
void Mesh::SetNormals(const Vector3f* normals, size_t count)
{
    UnshareMeshData();
    if (normals == nullptr || count == 0)
    {
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~kShaderChannelNormalMask);
        m_StateBits |= kVerticesDirty;
        SendToUsers(kOnDidModifyMesh);
        return;
    }
    if (count != GetVertexCount())
    {
        LogOutOfBounds("normals");
        return;
    }
    WriteChannel(kShaderChannelNormal, kChannelFormatFloat, 3, normals, sizeof(Vector3f), count);
    m_StateBits |= kVerticesDirty;
    SendToUsers(kOnDidModifyMesh);
}

void Mesh::GetNormals(Vector3f* out) const
{
    ReadChannelAsFloats(kShaderChannelNormal, reinterpret_cast<float*>(out), 3);
}

// Follows the same rules as SetNormals, with four floats per vertex.
void Mesh::SetTangents(const Vector4f* tangents, size_t count)
{
    UnshareMeshData();
    if (tangents == nullptr || count == 0)
    {
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~kShaderChannelTangentMask);
        m_StateBits |= kVerticesDirty;
        SendToUsers(kOnDidModifyMesh);
        return;
    }
    if (count != GetVertexCount())
    {
        LogOutOfBounds("tangents");
        return;
    }
    WriteChannel(kShaderChannelTangent, kChannelFormatFloat, 4, tangents, sizeof(Vector4f), count);
    m_StateBits |= kVerticesDirty;
    SendToUsers(kOnDidModifyMesh);
}

void Mesh::GetTangents(Vector4f* out) const
{
    ReadChannelAsFloats(kShaderChannelTangent, reinterpret_cast<float*>(out), 4);
}

// Null or empty input removes the colours; other input must hold one colour per vertex and is
// stored as four packed bytes each.
void Mesh::SetColors32(const ColorRGBA32* colors, size_t count)
{
    UnshareMeshData();
    if (colors == nullptr || count == 0)
    {
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~kShaderChannelColorMask);
        m_StateBits |= kVerticesDirty;
        // The flag describes the colour channel, so it goes when the channel goes. Clear drops it
        // as well, and CopyTransformed takes it over from the source together with the colours.
        m_StateBits &= uint8_t(~kColorsInDeviceOrder);
        SendToUsers(kOnDidModifyMesh);
        return;
    }
    if (count != GetVertexCount())
    {
        LogOutOfBounds("colors");
        return;
    }
    if (GetMeshDeviceCaps().colorsInDeviceOrder)
        m_StateBits |= kColorsInDeviceOrder;
    else
        m_StateBits &= uint8_t(~kColorsInDeviceOrder);
    WriteChannel(kShaderChannelColor, kChannelFormatColor, 4, colors, sizeof(ColorRGBA32), count);
    m_StateBits |= kVerticesDirty;
    SendToUsers(kOnDidModifyMesh);
}

// Colours already stored as four packed bytes are copied directly; other layouts go through a
// temporary one-channel conversion. out is left untouched if the mesh has no colours.
void Mesh::GetColors32(ColorRGBA32* out) const
{
    const VertexData& data = m_Shared->vertexData;
    const uint8_t* at = data.GetChannelPointer(kShaderChannelColor);
    if (at == nullptr)
        return;
    const ChannelInfo& info = data.GetChannel(kShaderChannelColor);
    if (info.format == kChannelFormatColor && info.dimension == 4)
    {
        const uint32_t stride = data.GetChannelStride(kShaderChannelColor);
        for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
            std::memcpy(&out[v], at + size_t(v) * stride, 4);
        return;
    }
    // The default layout is used unchanged here, and the loop below counts on its colour entry
    // taking four bytes per vertex.
    VertexChannelFormats formats;
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    VertexData converted(data, kShaderChannelColorMask, formats);
    const uint8_t* bytes = converted.GetChannelPointer(kShaderChannelColor);
    if (bytes == nullptr)
        return;
    for (uint32_t v = 0; v < converted.GetVertexCount(); ++v)
        std::memcpy(&out[v], bytes + size_t(v) * converted.GetChannelStride(kShaderChannelColor), 4);
}

void Mesh::GetColors(ColorRGBAf* out) const
{
    ReadChannelAsFloats(kShaderChannelColor, reinterpret_cast<float*>(out), 4);
}

// channel is 0 to 3 and dimension 1 to 4 floats; other values are ignored without a message. Null
// or empty input removes the set. Passing another dimension than the stored one, say 4 over 2,
// makes WriteChannel change the layout first.
void Mesh::SetUv(int channel, const float* values, int dimension, size_t count)
{
    if (channel < 0 || channel > 3 || dimension < 1 || dimension > 4)
        return;
    const int shaderChannel = kShaderChannelTexCoord0 + channel;
    UnshareMeshData();
    if (values == nullptr || count == 0)
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~(1u << shaderChannel));
    else if (count != GetVertexCount())
    {
        LogOutOfBounds(channel == 1 ? "uv2" : "uv");
        return;
    }
    else
        WriteChannel(shaderChannel, kChannelFormatFloat, uint8_t(dimension), values, size_t(dimension) * 4, count);
    SetChannelsDirty(1u << shaderChannel, false);
}

// Checks only the set number; ReadChannelAsFloats rejects a dimension outside 1 to 4.
void Mesh::GetUv(int channel, float* out, int dimension) const
{
    if (channel < 0 || channel > 3)
        return;
    ReadChannelAsFloats(kShaderChannelTexCoord0 + channel, out, dimension);
}

// Replaces one submesh's range inside the single index buffer and moves the following ranges. Say
// submesh 0 has 12 indices (bytes 0 to 24) and submesh 1 has 6 (24 to 36). Giving submesh 0 six
// indices makes newBytes 12, tail 12 and total 24, and submesh 1 then starts at byte 12. The
// caller must have unshared the data and checked submesh and the index values; nothing is checked
// here.
void Mesh::SetIndicesInternal(const void* indices, size_t count, size_t submesh, int topology, bool is16Bit, bool copy)
{
    std::vector<SubMesh>& subs = m_Shared->subMeshes;
    dynamic_array<uint8_t>& bytes = m_Shared->indexBuffer;
    SubMesh& sub = subs[submesh];
    // Stored indices take two bytes each, whatever width the input has.
    const size_t oldBytes = size_t(sub.indexCount) * 2;
    const size_t newBytes = count * 2;
    // Both ends are clamped to the buffer. A range recorded as starting past the end then has
    // length 0, and the new indices are appended, instead of the subtractions below wrapping
    // around.
    const size_t start = std::min<size_t>(size_t(sub.firstByte), size_t(bytes.size()));
    const size_t oldEnd = std::min<size_t>(start + oldBytes, size_t(bytes.size()));
    const size_t oldLength = oldEnd - start;
    const size_t tail = size_t(bytes.size()) - oldEnd;
    const size_t total = size_t(bytes.size()) - oldLength + newBytes;
    // The range's new bytes are written over whole when indices are copied.
    const bool overwritten = copy && indices != nullptr;
    if (!bytes.owns_data())
    {
        // A view is never written: the buffer is rebuilt into storage of its own.
        std::vector<uint8_t> rebuilt;
        rebuilt.reserve(total);
        rebuilt.insert(rebuilt.end(), bytes.begin(), bytes.begin() + ptrdiff_t(start));
        // Leaves the range with the same kept and zeroed bytes as the in-place branches below,
        // which matters when no indices are copied in.
        if (newBytes <= oldLength)
            rebuilt.insert(rebuilt.end(), bytes.begin() + ptrdiff_t(oldEnd - newBytes), bytes.begin() + ptrdiff_t(oldEnd));
        else
        {
            rebuilt.insert(rebuilt.end(), bytes.begin() + ptrdiff_t(start), bytes.begin() + ptrdiff_t(oldEnd));
            rebuilt.resize(rebuilt.size() + newBytes - oldLength, 0);
        }
        rebuilt.insert(rebuilt.end(), bytes.begin() + ptrdiff_t(oldEnd), bytes.end());
        bytes.assign(rebuilt.data(), rebuilt.data() + rebuilt.size());
    }
    else if (newBytes <= oldLength)
    {
        // Shrinking keeps the old range's last bytes (dropped from its start).
        uint8_t* data = bytes.data();
        // The kept bytes move before the tail does, because the tail's new place can cover them.
        // Shrinking 24 bytes to 12 moves bytes 12 to 24 down to 0, and then the tail lands on 12.
        // memmove is needed as source and target can overlap.
        if (!overwritten && newBytes != 0)
            std::memmove(data + start, data + oldEnd - newBytes, newBytes);
        if (tail != 0 && newBytes != oldLength)
            std::memmove(data + start + newBytes, data + oldEnd, tail);
        // Cut last: shortening the buffer earlier would drop the end of the tail before it was
        // moved.
        bytes.resize_uninitialized(total);
    }
    else
    {
        // Growing keeps the old range and adds zero bytes at its end.
        bytes.resize_uninitialized(total);
        uint8_t* data = bytes.data();
        if (tail != 0)
            std::memmove(data + start + newBytes, data + oldEnd, tail);
        // The gap still holds old tail bytes at this point, so without the copy below they would
        // show up as indices.
        if (!overwritten)
            std::memset(data + oldEnd, 0, newBytes - oldLength);
    }
    sub.firstByte = uint32_t(start);
    sub.indexCount = uint32_t(count);
    sub.topology = topology;
    // Later ranges are laid end to end from their counts. The buffer therefore keeps its ranges in
    // submesh order without gaps, and SetSubMeshCount relies on that order when it cuts the
    // buffer.
    uint32_t next = uint32_t(start + newBytes);
    for (size_t i = submesh + 1; i < subs.size(); ++i)
    {
        subs[i].firstByte = next;
        next += subs[i].indexCount * 2;
    }
    if (overwritten)
    {
        // The address is taken again because the buffer may have been reallocated above. For the
        // same reason the input must not point into this index buffer.
        uint8_t* out = bytes.data() + start;
        if (is16Bit)
            std::memcpy(out, indices, newBytes);
        else
            NarrowIndices(out, static_cast<const uint8_t*>(indices), count);
    }
}

// Validates the input, hands the splice to SetIndicesInternal, then brings the submesh's vertex
// range, bounds and dirty state up to date. It returns false after logging if a check fails,
// before the index buffer or submeshes are touched. With kReserveOnly the range is resized but no
// values are read, so a null pointer is accepted.
bool Mesh::SetIndices(const void* indices, size_t count, size_t submesh, int topology, int flags)
{
    UnshareMeshData();
    const bool reserveOnly = (flags & kReserveOnly) != 0;
    const bool is16Bit = (flags & kIndices16Bit) != 0;
    if (indices == nullptr && count != 0 && !reserveOnly)
    {
        LogError("failed setting triangles. triangles is NULL", this);
        return false;
    }
    if (submesh >= GetSubMeshCount())
    {
        LogError("Failed setting triangles. Submesh index is out of bounds.", this);
        return false;
    }
    if (topology < 0 || topology >= kPrimitiveTypeCount)
    {
        LogError("Failed setting triangles. The topology is not known.", this);
        return false;
    }
    // Only triangle lists are held to whole primitives. Leftover indices in quads or lines are
    // accepted, and GetPrimitiveCount rounds them away.
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        LogError("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", this);
        return false;
    }
    if (!reserveOnly)
    {
        const uint32_t vertexCount = GetVertexCount();
        // With 4 vertices, indices 0 to 3 pass and a 4 is refused. The test for a count of zero
        // must stay: LargestIndex gives 0 for no indices, which would wrongly fail on a mesh
        // without vertices.
        if (count != 0 && LargestIndex(indices, count, is16Bit) >= vertexCount)
        {
            char message[200];
            std::snprintf(message, sizeof(message),
                          "Failed setting triangles. Some indices are referencing out of bounds vertices. "
                          "IndexCount: %d, VertexCount: %d",
                          int(count), int(vertexCount));
            LogError(message, this);
            return false;
        }
    }
    SetIndicesInternal(indices, count, submesh, topology, is16Bit, !reserveOnly);
    // Normally the vertex range is recalculated for the submesh, and kNoSubmeshBounds skips just
    // its bounds. With kWholeMeshRange both recalculations are skipped: submesh 0 is given the
    // full vertex range and the mesh's present bounds.
    if ((flags & kWholeMeshRange) == 0)
    {
        RecalculateSubmeshVertexRange(submesh);
        if ((flags & kNoSubmeshBounds) == 0)
        {
            RecalculateSubmeshBounds(submesh);
            NotifyBoundsChanged();
        }
    }
    else
    {
        SubMesh& first = m_Shared->subMeshes[0];
        first.firstVertex = 0;
        first.vertexCount = GetVertexCount();
        first.localAABB = m_LocalAABB;
    }
    // The rebuild is only marked here, and only if the caller asked for it and collision data
    // exists to be replaced.
    if ((flags & kRebuildCollision) != 0 && (m_ConvexCollision != nullptr || m_TriangleCollision != nullptr))
        m_CollisionNeedsRebuild = true;
    SetChannelsDirty(0, true);
    return true;
}

// Widens the stored 16-bit indices to 32 bits. out is cleared first, so it is empty after a
// failure rather than holding old contents.
void Mesh::GetIndices(std::vector<int32_t>& out, size_t submesh) const
{
    out.clear();
    if (submesh >= GetSubMeshCount())
    {
        LogError("Failed getting indices. Submesh index is out of bounds.", this);
        return;
    }
    const SubMesh& sub = m_Shared->subMeshes[submesh];
    const dynamic_array<uint8_t>& bytes = m_Shared->indexBuffer;
    // The sum is made in 64 bits, as start plus twice the count can exceed 32 bits and wrap to a
    // small number. A range starting at byte 24 with 6 indices needs a buffer of at least 36
    // bytes.
    if (uint64_t(sub.firstByte) + 2ull * sub.indexCount > bytes.size())
        return;
    out.resize(sub.indexCount);
    for (uint32_t i = 0; i < sub.indexCount; ++i)
        out[i] = int32_t(ReadIndex(bytes.data() + sub.firstByte, i, true));
}

// Dropping submeshes drops their indices too; added ones start at the end of the index buffer.
// Zero removes the submeshes and indices altogether, after which SetIndices refuses any submesh
// until the count is raised again.
void Mesh::SetSubMeshCount(size_t count, bool recalculateBounds)
{
    UnshareMeshData();
    std::vector<SubMesh>& subs = m_Shared->subMeshes;
    dynamic_array<uint8_t>& bytes = m_Shared->indexBuffer;
    if (count == 0)
    {
        bytes.clear();
        subs.clear();
        return;
    }
    if (count < subs.size())
    {
        // Ranges lie in submesh order, so the first dropped submesh's start is where the kept
        // indices end. This has to be read before subs is shortened. The minimum keeps the call
        // from enlarging the buffer.
        bytes.resize_uninitialized(std::min<size_t>(size_t(bytes.size()), size_t(subs[count].firstByte)));
        subs.resize(count);
        return;
    }
    if (count == subs.size())
        return;
    // New submeshes share one start. With 36 bytes of indices, submeshes 2 and 3 both start at 36;
    // setting 3 indices on submesh 2 then moves submesh 3 to 42.
    while (subs.size() < count)
    {
        SubMesh sub;
        sub.firstByte = uint32_t(bytes.size());
        subs.push_back(sub);
    }
    if (recalculateBounds)
    {
        RecalculateBoundsInternal();
        NotifyBoundsChanged();
    }
}

// Quads count as two triangles each. Seven indices make 2 for triangles, 5 for a strip, 2 for
// quads, 3 for lines, 6 for a line strip and 7 for points; an unknown topology adds nothing.
int Mesh::GetPrimitiveCount() const
{
    int total = 0;
    for (const SubMesh& sub : m_Shared->subMeshes)
    {
        // Made signed before the subtractions, so an empty strip gives -2, clamped to 0, and not a
        // huge unsigned number.
        const int n = int(sub.indexCount);
        switch (sub.topology)
        {
        case kPrimitiveTriangles:
            total += n / 3;
            break;
        case kPrimitiveTriangleStrip:
            total += std::max(n - 2, 0);
            break;
        case kPrimitiveQuads:
            total += (n / 4) * 2;
            break;
        case kPrimitiveLines:
            total += n / 2;
            break;
        case kPrimitiveLineStrip:
            total += std::max(n - 1, 0);
            break;
        case kPrimitivePoints:
            total += n;
            break;
        default:
            break;
        }
    }
    return total;
}

void Mesh::RecalculateBounds()
{
    RecalculateBoundsInternal();
    NotifyBoundsChanged();
}

// Empties the mesh but leaves one default submesh, so SetIndices can be called on submesh 0
// straight away. keepVertexLayout holds on to the channels with zero vertices, which suits a mesh
// about to be refilled in the same form.
void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    // Remembered before the vertex data goes, because the final SetChannelsDirty has to name the
    // channels that were there.
    const uint32_t channelsBefore = GetAvailableChannels();
    m_Shared->subMeshes.assign(1, SubMesh());
    m_Shapes.Clear();
    m_Shared->indexBuffer.clear();
    if (GetVertexCount() > 0)
    {
        if (keepVertexLayout)
            ResizeVertices(0, channelsBefore);
        else
        {
            m_Shared->vertexData.Clear();
            m_StateBits |= kVerticesDirty;
        }
    }
    m_Shared->skin.clear();
    m_StateBits &= uint8_t(~kColorsInDeviceOrder);
    ClearSkinCaches();
    SetChannelsDirty(channelsBefore, true);
}

// poses must point to count matrices. The skin caches are cleared so that nothing computed from
// the old poses stays in use.
void Mesh::SetBindPoses(const Matrix4x4f* poses, size_t count)
{
    UnshareMeshData();
    m_Shared->bindPoses.assign(poses, poses + count);
    ClearSkinCaches();
}

// One influence per vertex, or null or empty input to remove skinning. A wrong count returns
// before the skin or its caches are touched.
void Mesh::SetBoneWeights(const BoneInfluence* weights, size_t count)
{
    UnshareMeshData();
    if (weights == nullptr || count == 0)
        m_Shared->skin.clear();
    else if (count != GetVertexCount())
    {
        LogOutOfBounds("boneWeights");
        return;
    }
    else
        m_Shared->skin.assign(weights, weights + count);
    ClearSkinCaches();
    SetChannelsDirty(GetAvailableChannels(), false);
}

void Mesh::SetBoneNameHashes(const uint32_t* hashes, size_t count)
{
    m_BoneNameHashes.assign(hashes, hashes + count);
}

// Takes over the source's vertex data, layout included, then transforms positions, normals and
// tangents in place. Copying a mesh onto itself returns without applying the matrix.
void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    UnshareMeshData();
    if (&source == this)
        return;
    const VertexData& from = source.m_Shared->vertexData;
    m_Shared->vertexData = from;
    VertexData& data = m_Shared->vertexData;
    const uint32_t count = data.GetVertexCount();
    // Runs body on each vertex of a channel, but only if it holds at least three floats per
    // element, since the bodies read and write three. Channels in other formats stay as copied.
    auto each = [&](int channel, auto&& body)
    {
        const ChannelInfo& info = data.GetChannel(channel);
        uint8_t* at = data.GetChannelPointer(channel);
        if (at == nullptr || info.format != kChannelFormatFloat || info.dimension < 3)
            return;
        for (uint32_t v = 0; v < count; ++v)
            body(at + size_t(v) * data.GetChannelStride(channel));
    };
    each(kShaderChannelVertex,
         [&](uint8_t* at)
         {
             Vector3f p;
             std::memcpy(&p, at, sizeof(p));
             p = matrix.MultiplyPoint3(p);
             std::memcpy(at, &p, sizeof(p));
         });
    // Directions use the inverse transpose so that normals stay perpendicular to the surface under
    // uneven scale. Scaling x by 2 turns the normal direction (1, 1, 0) into (0.5, 1, 0) before it
    // is brought back to unit length.
    Matrix3x3f normalMatrix;
    normalMatrix.SetFromMatrix4x4(matrix);
    normalMatrix.InvertTranspose();
    auto transformDirection = [&](uint8_t* at)
    {
        Vector3f n;
        std::memcpy(&n, at, sizeof(n));
        n = normalMatrix.MultiplyVector3(n);
        const float length = Magnitude(n);
        // A vector that has shrunk to almost nothing becomes zero, which avoids dividing by a
        // length near zero. Only three floats are written back, so a tangent's fourth component
        // keeps its copied value.
        n = length > 0.00001f ? n / length : Vector3f(0.0f, 0.0f, 0.0f);
        std::memcpy(at, &n, sizeof(n));
    };
    each(kShaderChannelNormal, transformDirection);
    each(kShaderChannelTangent, transformDirection);
    if (source.m_Shared != m_Shared)
    {
        m_Shared->indexBuffer = source.m_Shared->indexBuffer;
        m_Shared->subMeshes = source.m_Shared->subMeshes;
        m_Shared->skin = source.m_Shared->skin;
    }
    // Takes just the colour-order bit from the source, matching the colours copied with the vertex
    // data; the other state bits remain this mesh's own.
    m_StateBits = uint8_t((m_StateBits & ~kColorsInDeviceOrder) | (source.m_StateBits & kColorsInDeviceOrder));
    m_LocalAABB = source.m_LocalAABB;
    if (m_ConvexCollision != nullptr || m_TriangleCollision != nullptr)
        m_CollisionNeedsRebuild = true;
    SetChannelsDirty(from.GetChannelMask(), true);
    ClearSkinCaches();
}

// Returns a mesh that belongs to this filter alone. One it already owns comes back as it is, one
// with vertex data is cloned, and null leads to a new mesh. A mesh without vertex data is not
// cloned: it is renamed and claimed itself. The result is null if cloning or creation fails.
Mesh* Mesh::GetInstantiatedMesh(Mesh* mesh, Object& filter)
{
    if (mesh != nullptr && mesh->m_InstanceOwner == filter.GetInstanceID())
        return mesh;
    // This only reports; the instance is still made in edit mode.
    if (!IsPlayerSimulating())
        LogError("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please "
                 "use MeshFilter.sharedMesh instead.",
                 &filter);
    if (mesh != nullptr && mesh->GetVertexData().GetDataPtr() != nullptr)
    {
        Mesh* copy = static_cast<Mesh*>(CloneObject(*mesh));
        if (copy == nullptr)
            return nullptr;
        const std::string name = std::string(mesh->GetName()) + " Instance";
        copy->SetName(name.c_str());
        // The owner's ID is what lets the next call recognise this copy and return it, instead of
        // cloning again.
        copy->m_InstanceOwner = filter.GetInstanceID();
        return copy;
    }
    if (mesh == nullptr)
    {
        mesh = CreateMeshFromCode();
        if (mesh == nullptr)
            return nullptr;
    }
    mesh->SetName(filter.GetName());
    mesh->m_InstanceOwner = filter.GetInstanceID();
    mesh->WakeAfterLoad(AwakeFromLoadMode(4));
    return mesh;
}
