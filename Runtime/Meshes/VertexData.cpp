/*
 * Owns a block of mesh vertices split into up to four interleaved streams, and changes its layout,
 * converts its formats and serialises it. UpdateStreams is the core: from channel masks and
 * formats it computes each channel's stream and offset and the total size, without allocating.
 * Resize, the converting constructor and Transfer call it first, then allocate a block to match
 * and fill it, with ConvertVertexData moving data between differing layouts. A dimension of 0
 * marks an absent channel throughout. The block is followed by zeroed padding that m_DataSize does
 * not count, and failures to lay out or allocate leave the object empty.
 */
#include "Runtime/Meshes/VertexData.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// Bytes per component, indexed by format. A channel's size is this times its dimension, so three
// float components take 12 bytes.
const uint8_t kVertexChannelFormatSizes[kChannelFormatCount] = {4, 2, 1, 1};

// Indexed by channel in the order of the name table below. With all eight channels present a
// vertex takes 12 + 12 + 4 + 4 * 8 + 16 = 76 bytes.
const VertexChannelFormats kDefaultVertexChannelFormats = {
    {kChannelFormatFloat, 3}, {kChannelFormatFloat, 3}, {kChannelFormatColor, 4}, {kChannelFormatFloat, 2},
    {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 4},
};

// Puts every channel in stream 0, which gives one fully interleaved stream.
const VertexStreamMasks kDefaultVertexStreamMasks = {kShaderChannelsAll, 0, 0, 0};

namespace
{
// The position in this table is the channel number in both lookups, so the order must match the
// channel numbering.
const char* const kChannelNames[kShaderChannelCount] = {"VERTEX",    "NORMAL",    "COLOR",     "TEXCOORD",
                                                        "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};

// An unknown format counts as zero bytes, which also keeps the index inside the size table.
uint32_t ComponentBytes(const ChannelInfo& info)
{
    return info.format < kChannelFormatCount ? uint32_t(kVertexChannelFormatSizes[info.format]) * info.dimension : 0;
}
} // namespace

const char* GetShaderChannelName(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kChannelNames[channel] : nullptr;
}

// Ignores ASCII case without depending on the locale: "TexCoord1" becomes "TEXCOORD1" and returns
// 4. Null, unknown and overlong names return -1.
int GetShaderChannelFromName(const char* name)
{
    if (name == nullptr)
        return -1;
    char upper[16];
    size_t length = 0;
    for (; name[length] != '\0'; ++length)
    {
        // One place is kept for the terminator, so names of up to 15 characters fit.
        if (length + 1 >= sizeof(upper))
            return -1;
        const char c = name[length];
        upper[length] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    upper[length] = '\0';
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        if (std::strcmp(upper, kChannelNames[i]) == 0)
            return i;
    }
    return -1;
}

// Packs the masked channels in channel order as a single stream. With the default formats,
// position, colour and the first texture coordinate get offsets 0, 12 and 16 and a stride of 24.
// Offsets of channels outside the mask are left untouched, so the caller must not read them.
int GetVertexStride(uint32_t channels, const VertexChannelFormats formats, uint8_t* offsets)
{
    int stride = 0;
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        if (!IsChannelInMask(channels, i))
            continue;
        if (offsets != nullptr)
            offsets[i] = uint8_t(stride);
        // An unknown format is sized as format 0 so that the table is not read out of range.
        const uint8_t format = formats[i].format < kChannelFormatCount ? formats[i].format : 0;
        stride += kVertexChannelFormatSizes[format] * formats[i].dimension;
    }
    return stride;
}

int BuildDefaultChannelLayout(uint32_t channels, const VertexChannelFormats formats, ChannelInfoLayout& layout)
{
    // The extra mask is 0, so the second format table passed here is never consulted.
    return BuildChannelLayout(channels, formats, 0, formats, layout);
}

// Merges two channel sets into one stream and returns its stride. A channel in both masks takes
// its format from the first set, and offsets follow channel order, whichever set a channel came
// from.
int BuildChannelLayout(uint32_t channels, const VertexChannelFormats formats, uint32_t extraChannels,
                       const VertexChannelFormats extraFormats, ChannelInfoLayout& layout)
{
    // Channels in neither mask stay zeroed, and their dimension of 0 marks them as absent.
    std::memset(&layout, 0, sizeof(layout));
    int offset = 0;
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        const VertexChannelFormatDimension* source = nullptr;
        if (IsChannelInMask(channels, i))
            source = &formats[i];
        else if (IsChannelInMask(extraChannels, i))
            source = &extraFormats[i];
        else
            continue;
        const uint8_t format = source->format < kChannelFormatCount ? source->format : 0;
        layout.channels[i] = {0, uint8_t(offset), format, source->dimension};
        offset += kVertexChannelFormatSizes[format] * source->dimension;
    }
    return offset;
}

// Widens a 16-bit float with 1 sign, 5 exponent and 10 mantissa bits. Each such value fits a
// 32-bit float exactly, so nothing is rounded.
float HalfComponentToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    const uint32_t mantissa = half & 0x3FFu;
    uint32_t bits;
    if (exponent == 0 && mantissa == 0)
        bits = sign;
    else if (exponent == 31)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else if (exponent == 0)
    {
        // Subnormal halves have no implicit leading one, so their bits cannot just be shifted into
        // place; the value is the mantissa times 2^-24.
        const float value = float(mantissa) * (1.0f / 16777216.0f);
        return sign != 0 ? -value : value;
    }
    else
        bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Clamps to 0..1 and rounds to the nearest step: 0.5 gives 127.5, plus 0.5 is 128.
uint8_t FloatToColorByte(float value)
{
    if (value > 1.0f)
        return 255;
    return uint8_t(std::floor(std::max(value, 0.0f) * 255.0f + 0.5f));
}

// Maps -1..1 onto -127..127, rounding to the nearest step and clamping what lies outside. NaN ends
// up as 0.
int8_t FloatToSignedByte(float value)
{
    const float y = std::max(value, -1.0f);
    float t = y > 1.0f ? 127.5f : y * 127.0f + 0.5f;
    // The cast below truncates toward zero, so negatives are lowered by almost one to round them
    // down: -0.25 gives -31.25, then about -32.25, and is stored as -32. An input of -1 reaches
    // about -127.5 and is held at -127 by the range check, so -128 never results.
    if (t < 0.0f)
        t -= 0.99999994f;
    // NaN fails both comparisons above; keep it in range.
    if (!(t >= -127.0f && t < 128.0f))
        t = t < 0.0f ? -127.0f : 0.0f;
    return int8_t(int(t));
}

// Works channel by channel through the whole vertex range, translating between two layouts. Source
// and destination must be separate blocks, since differing strides would overwrite vertices not
// yet read. Channels outside the mask, or absent on either side, are skipped and keep the bytes
// the caller put there; the callers here zero the destination first.
void ConvertVertexData(size_t count, uint32_t channels, const StreamInfoArray sourceStreams,
                       const ChannelInfoLayout& sourceLayout, const uint8_t* sourceData,
                       const StreamInfoArray destinationStreams, const ChannelInfoLayout& destinationLayout,
                       uint8_t* destinationData)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!IsChannelInMask(channels, c))
            continue;
        const ChannelInfo& from = sourceLayout.channels[c];
        const ChannelInfo& to = destinationLayout.channels[c];
        if (from.dimension == 0 || to.dimension == 0 || from.format >= kChannelFormatCount ||
            to.format >= kChannelFormatCount)
            continue;
        // Masking keeps the index within the four streams.
        const StreamInfo& fromStream = sourceStreams[from.stream & 3];
        const StreamInfo& toStream = destinationStreams[to.stream & 3];
        const uint8_t* src = sourceData + fromStream.offset + from.offset;
        uint8_t* dst = destinationData + toStream.offset + to.offset;
        const size_t srcStride = fromStream.stride, dstStride = toStream.stride;
        const uint32_t srcBytes = ComponentBytes(from), dstBytes = ComponentBytes(to);
        // Only components present on both sides carry over; surplus destination components become
        // zero.
        const int n = std::min(from.dimension, to.dimension);

        if (from.format == to.format)
        {
            // Equal formats need no arithmetic, so raw bytes are moved. Two floats going into four
            // copy 8 bytes and zero the other 8; four going into two drop the last 8.
            const uint32_t copy = std::min(srcBytes, dstBytes);
            for (size_t v = 0; v < count; ++v, src += srcStride, dst += dstStride)
            {
                // The constant sizes let the compiler turn the common copies into plain moves
                // instead of library calls.
                switch (copy)
                {
                case 4:
                    std::memcpy(dst, src, 4);
                    break;
                case 8:
                    std::memcpy(dst, src, 8);
                    break;
                case 12:
                    std::memcpy(dst, src, 12);
                    break;
                default:
                    std::memcpy(dst, src, copy);
                    break;
                }
                if (dstBytes > copy)
                    std::memset(dst + copy, 0, dstBytes - copy);
            }
            continue;
        }
        if (to.format == kChannelFormatFloat)
        {
            for (size_t v = 0; v < count; ++v, src += srcStride, dst += dstStride)
            {
                // Components the source lacks stay 0. Colour bytes are scaled by 255 onto 0..1 and
                // signed bytes by 127, so 127 becomes 1.
                float out[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                for (int k = 0; k < n; ++k)
                {
                    if (from.format == kChannelFormatFloat16)
                    {
                        uint16_t half;
                        // Copied bytewise because a channel's address need not be aligned for a
                        // 16-bit read.
                        std::memcpy(&half, src + 2 * k, 2);
                        out[k] = HalfComponentToFloat(half);
                    }
                    else if (from.format == kChannelFormatColor)
                        out[k] = float(src[k]) / 255.0f;
                    else
                        out[k] = float(int8_t(src[k])) * (1.0f / 127.0f);
                }
                std::memset(dst, 0, dstBytes);
                std::memcpy(dst, out, size_t(std::min(n, 4)) * 4);
            }
            continue;
        }
        // Precision and range are lost here: a colour of 1.5 is stored as 255, and a signed
        // component of 1.5 as 127.
        if (from.format == kChannelFormatFloat && (to.format == kChannelFormatColor || to.format == kChannelFormatByte))
        {
            for (size_t v = 0; v < count; ++v, src += srcStride, dst += dstStride)
            {
                std::memset(dst, 0, dstBytes);
                for (int k = 0; k < n; ++k)
                {
                    float value;
                    std::memcpy(&value, src + 4 * k, 4);
                    dst[k] =
                        to.format == kChannelFormatColor ? FloatToColorByte(value) : uint8_t(FloatToSignedByte(value));
                }
            }
            continue;
        }
        // What is left is any other format into half floats, half floats into bytes, and colour to
        // or from signed bytes. The error is logged once per channel, not per vertex, and the
        // channel is zeroed.
        LogError("Unsupported conversion of vertex formats");
        for (size_t v = 0; v < count; ++v, dst += dstStride)
            std::memset(dst, 0, dstBytes);
    }
}

VertexData::VertexData()
{
    std::memset(&m_Channels, 0, sizeof(m_Channels));
    std::memset(m_Streams, 0, sizeof(m_Streams));
}

VertexData::~VertexData()
{
    FreeBlock();
}

// The default constructor runs first because the assignment frees the current block and therefore
// reads members that must already be set.
VertexData::VertexData(const VertexData& other) : VertexData()
{
    *this = other;
}

// Makes a deep copy with its own block. If the allocation fails the object ends up empty, not with
// a layout that has no data behind it.
VertexData& VertexData::operator=(const VertexData& other)
{
    // Without this test, self-assignment would free the block it is about to copy.
    if (this == &other)
        return *this;
    FreeBlock();
    m_Channels = other.m_Channels;
    std::memcpy(m_Streams, other.m_Streams, sizeof(m_Streams));
    m_VertexSize = other.m_VertexSize;
    m_CurrentChannels = other.m_CurrentChannels;
    m_VertexCount = other.m_VertexCount;
    m_DataSize = other.m_DataSize;
    if (other.m_Data != nullptr)
    {
        m_Data = static_cast<uint8_t*>(AllocateMemory(size_t(m_DataSize) + kVertexDataPadding, kVertexDataAlign,
                                                      kMemVertexData, 0, __FILE__, __LINE__));
        if (m_Data == nullptr)
            Clear();
        else
        {
            std::memcpy(m_Data, other.m_Data, m_DataSize);
            // The padding lies outside m_DataSize, so the copy does not fill it.
            std::memset(m_Data + m_DataSize, 0, kVertexDataPadding);
        }
    }
    return *this;
}

// Copies only the requested channels, in the given formats or, when formats is null, in those of
// the source. Channels keep their source stream, and those the source lacks come out zeroed.
VertexData::VertexData(const VertexData& other, uint32_t channels, const VertexChannelFormats formats) : VertexData()
{
    VertexChannelFormats table;
    other.GetChannelFormats(table);
    if (formats != nullptr)
        std::memcpy(table, formats, sizeof(table));
    VertexStreamMasks masks;
    other.GetStreamMasks(masks);
    // Channels the source lacks go to stream 0.
    const uint32_t unplaced = channels & ~other.m_CurrentChannels;
    // A channel that no stream mask names would be dropped by UpdateStreams.
    masks[0] |= unplaced;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        // A dimension of 0 would give the new channel no room in the vertex, so the default format
        // steps in.
        if (IsChannelInMask(unplaced, c) && table[c].dimension == 0)
            table[c] = kDefaultVertexChannelFormats[c];
    }
    // All channels are passed as additions, because this object is still empty and has no formats
    // of its own to keep.
    if (!UpdateStreams(other.m_VertexCount, channels, 0, masks, table) || m_DataSize == 0)
        return;
    m_Data = static_cast<uint8_t*>(AllocateMemory(size_t(m_DataSize) + kVertexDataPadding, kVertexDataAlign,
                                                  kMemVertexData, 0, __FILE__, __LINE__));
    if (m_Data == nullptr)
    {
        Clear();
        return;
    }
    std::memset(m_Data, 0, size_t(m_DataSize) + kVertexDataPadding);
    if (other.m_Data == nullptr)
        return;
    // With identical channels, streams and size, one copy of the whole block replaces the
    // conversion.
    if (m_DataSize == other.m_DataSize && std::memcmp(&m_Channels, &other.m_Channels, sizeof(m_Channels)) == 0 &&
        std::memcmp(m_Streams, other.m_Streams, sizeof(m_Streams)) == 0)
        std::memcpy(m_Data, other.m_Data, m_DataSize);
    else
        ConvertVertexData(m_VertexCount, channels & other.m_CurrentChannels, other.m_Streams, other.m_Channels,
                          other.m_Data, m_Streams, m_Channels, m_Data);
}

// Releases the block but leaves the layout, count and size as they were; Clear resets those too.
void VertexData::FreeBlock()
{
    if (m_Data != nullptr)
        FreeMemory(m_Data, kMemVertexData);
    m_Data = nullptr;
}

void VertexData::Clear()
{
    FreeBlock();
    std::memset(&m_Channels, 0, sizeof(m_Channels));
    std::memset(m_Streams, 0, sizeof(m_Streams));
    m_VertexSize = 0;
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
}

// Recomputes the layout and m_DataSize without moving vertex data, so the caller has to bring the
// block into line. Added channels take the given formats and kept ones retain theirs, but stream
// and offset are recomputed for both. A channel that no stream mask names drops out. On failure
// the object is cleared, including any block it still holds.
bool VertexData::UpdateStreams(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                               const VertexStreamMasks streamMasks, const VertexChannelFormats formats)
{
    // Removal comes before addition, so a channel in both masks stays and takes the new format.
    const uint32_t channels = ((m_CurrentChannels & ~removeChannels) | addChannels) & kShaderChannelsAll;
    ChannelInfoLayout old = m_Channels;
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    uint64_t offset = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        std::memset(&stream, 0, sizeof(stream));
        // A channel goes to the first stream that names it.
        const uint32_t mask = channels & streamMasks[s] & ~m_CurrentChannels;
        if (mask == 0)
            continue;
        stream.channelMask = mask;
        m_CurrentChannels |= mask;
        uint32_t stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if (!IsChannelInMask(mask, c))
                continue;
            ChannelInfo& info = m_Channels.channels[c];
            if (IsChannelInMask(addChannels, c))
            {
                info.format = formats[c].format;
                info.dimension = formats[c].dimension;
            }
            else
            {
                info.format = old.channels[c].format;
                info.dimension = old.channels[c].dimension;
            }
            info.stream = uint8_t(s);
            info.offset = uint8_t(stride);
            stride += ComponentBytes(info);
        }
        // Stride and channel offsets are stored in 8 bits. No offset exceeds the stride, so this
        // one test covers both.
        if (stride > 255)
        {
            LogError("Vertex stride is too large");
            Clear();
            return false;
        }
        // Rounds the start of a stream up to the alignment, which must be a power of two for the
        // mask to work. If the alignment were 16, a stream due at byte 100 would start at 112.
        offset = (offset + kVertexStreamAlign - 1) & ~uint64_t(kVertexStreamAlign - 1);
        // The running offset is 64 bits wide, so large vertex counts do not wrap it; the capped
        // value stored here belongs to a layout that the size check after the loop rejects.
        stream.offset = uint32_t(std::min<uint64_t>(offset, std::numeric_limits<uint32_t>::max()));
        stream.stride = uint8_t(stride);
        m_VertexSize += stride;
        offset += uint64_t(vertexCount) * stride;
    }
    // Absent channels must be all zero: their dimension is tested elsewhere, and Resize compares
    // layouts byte by byte.
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!IsChannelInMask(m_CurrentChannels, c))
            m_Channels.channels[c] = {0, 0, 0, 0};
    }
    // The block carries padding beyond the data, and sizes are stored in 32 bits.
    if (offset > std::numeric_limits<uint32_t>::max() - kVertexDataPadding)
    {
        LogError("Vertex data is too large");
        FreeBlock();
        Clear();
        return false;
    }
    m_DataSize = uint32_t(offset);
    return true;
}

// Changes count, channels or formats while keeping the data that both layouts share; new vertices
// and channels are zeroed. On failure the old data is gone too and the object is empty.
bool VertexData::Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                        const VertexStreamMasks streamMasks, const VertexChannelFormats formats)
{
    const ChannelInfoLayout oldChannels = m_Channels;
    StreamInfoArray oldStreams;
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    const uint32_t oldCount = m_VertexCount, oldSize = m_DataSize, oldMask = m_CurrentChannels;
    uint8_t* oldData = m_Data;
    // The old block is detached because UpdateStreams clears the object on failure, which would
    // free it a second time along with the release below.
    m_Data = nullptr;

    if (!UpdateStreams(vertexCount, addChannels, removeChannels, streamMasks, formats))
    {
        if (oldData != nullptr)
            FreeMemory(oldData, kMemVertexData);
        return false;
    }
    // An empty result is a success: the layout is kept but no block is allocated.
    if (m_VertexCount == 0 || m_DataSize == 0)
    {
        if (oldData != nullptr)
            FreeMemory(oldData, kMemVertexData);
        return true;
    }
    const size_t blockSize = size_t(m_DataSize) + kVertexDataPadding;
    // With an unchanged layout the vertices already sit in the right place and the block can
    // simply be resized. The comparison includes stream offsets, so with several streams a new
    // count that shifts a later stream goes through the conversion instead.
    if (oldData != nullptr && std::memcmp(&oldChannels, &m_Channels, sizeof(m_Channels)) == 0 &&
        std::memcmp(oldStreams, m_Streams, sizeof(m_Streams)) == 0)
    {
        uint8_t* grown = static_cast<uint8_t*>(
            ReallocateMemory(oldData, blockSize, kVertexDataAlign, kMemVertexData, 0, __FILE__, __LINE__));
        if (grown == nullptr)
        {
            // A failed reallocation leaves the old block with this function, which has to release
            // it.
            FreeMemory(oldData, kMemVertexData);
            Clear();
            return false;
        }
        const size_t keep = std::min<size_t>(oldSize, m_DataSize);
        // Growing from 100 to 150 vertices at stride 24 keeps 2400 bytes and zeroes the next 1200
        // plus the padding. When shrinking, this turns leftover vertex bytes into clean padding.
        std::memset(grown + keep, 0, blockSize - keep);
        m_Data = grown;
        return true;
    }
    m_Data = static_cast<uint8_t*>(AllocateMemory(blockSize, kVertexDataAlign, kMemVertexData, 0, __FILE__, __LINE__));
    if (m_Data == nullptr)
    {
        if (oldData != nullptr)
            FreeMemory(oldData, kMemVertexData);
        Clear();
        return false;
    }
    std::memset(m_Data, 0, blockSize);
    if (oldData != nullptr)
    {
        // Only vertices and channels found in both layouts are converted; the rest keep the zeros
        // written above.
        ConvertVertexData(std::min(oldCount, m_VertexCount), oldMask & m_CurrentChannels, oldStreams, oldChannels,
                          oldData, m_Streams, m_Channels, m_Data);
        FreeMemory(oldData, kMemVertexData);
    }
    return true;
}

// Colour bytes become 0xFF, which is opaque white in the byte colour format, and other channels
// become 0. Channels the data does not have are ignored.
void VertexData::SetChannelsDefault(uint32_t firstVertex, uint32_t count, uint32_t channels)
{
    if (m_Data == nullptr || firstVertex >= m_VertexCount)
        return;
    // The early return guarantees firstVertex is below the count, so the subtraction cannot wrap.
    // Starting at 90 of 100 vertices, a count of 20 is cut to 10.
    count = std::min(count, m_VertexCount - firstVertex);
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!IsChannelInMask(channels & m_CurrentChannels, c))
            continue;
        const ChannelInfo& info = m_Channels.channels[c];
        const StreamInfo& stream = m_Streams[info.stream];
        uint8_t* at = m_Data + stream.offset + size_t(firstVertex) * stream.stride + info.offset;
        const int fill = c == kShaderChannelColor ? 0xFF : 0;
        for (uint32_t v = 0; v < count; ++v, at += stream.stride)
            std::memset(at, fill, ComponentBytes(info));
    }
}

// Reverses the bytes in place, so a second call restores them. Nothing records the current byte
// order; the caller has to keep track.
void VertexData::SwapEndianess()
{
    if (m_Data == nullptr)
        return;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = m_Streams[s];
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if (!IsChannelInMask(stream.channelMask, c))
                continue;
            const ChannelInfo& info = m_Channels.channels[c];
            // Colour and signed byte components are one byte each and have no byte order.
            if (info.format != kChannelFormatFloat && info.format != kChannelFormatFloat16)
                continue;
            const int size = kVertexChannelFormatSizes[info.format];
            uint8_t* at = m_Data + stream.offset + info.offset;
            for (uint32_t v = 0; v < m_VertexCount; ++v, at += stream.stride)
            {
                for (int k = 0; k < info.dimension; ++k)
                    std::reverse(at + k * size, at + (k + 1) * size);
            }
        }
    }
}

// Points at the channel in the first vertex; the next one lies a stream stride further, not a
// channel size. Null means no data or an absent channel. The channel index itself is not checked.
uint8_t* VertexData::GetChannelPointer(int channel)
{
    const ChannelInfo& info = m_Channels.channels[channel];
    if (m_Data == nullptr || info.dimension == 0)
        return nullptr;
    return m_Data + m_Streams[info.stream].offset + info.offset;
}

const uint8_t* VertexData::GetChannelPointer(int channel) const
{
    // Casting const away does no harm here, as the other overload only reads members.
    return const_cast<VertexData*>(this)->GetChannelPointer(channel);
}

// Absent channels come out with dimension 0, which the converting constructor relies on to spot
// missing formats.
void VertexData::GetChannelFormats(VertexChannelFormats out) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        out[c] = {m_Channels.channels[c].format, m_Channels.channels[c].dimension};
}

void VertexData::GetStreamMasks(VertexStreamMasks out) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        out[s] = m_Streams[s].channelMask;
}

// The data pointer is borrowed, not copied, and goes stale once the block is resized, cleared or
// destroyed.
void VertexData::GetLayout(VertexDataLayout& out) const
{
    out.channels = m_Channels;
    std::memcpy(out.streams, m_Streams, sizeof(m_Streams));
    out.data = m_Data;
    out.dataSize = m_DataSize;
    out.vertexCount = m_VertexCount;
}

// Rebuilds the layout from a stored channel table, taking streams, formats and dimensions but
// recomputing the offsets. When the table has no channel at all, the channel mask is used instead,
// with default formats in stream 0.
bool VertexData::ApplyReadLayout(uint32_t channels, uint32_t vertexCount, const ChannelInfoLayout& layout)
{
    VertexStreamMasks masks = {0, 0, 0, 0};
    VertexChannelFormats formats;
    bool any = false;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = layout.channels[c];
        formats[c] = {info.format, info.dimension};
        // The other fields of an absent channel are not checked, since nothing uses them.
        if (info.dimension == 0)
            continue;
        // Stored layouts are outside input.
        if (info.stream >= kMaxVertexStreams || info.format >= kChannelFormatCount || info.dimension > 4)
        {
            LogError("Vertex data has an invalid channel layout");
            return false;
        }
        masks[info.stream] |= 1u << c;
        any = true;
    }
    uint32_t add = 0;
    if (any)
    {
        for (int s = 0; s < kMaxVertexStreams; ++s)
            add |= masks[s];
    }
    else
    {
        add = channels & kShaderChannelsAll;
        masks[0] = add;
        std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    }
    // Starting from no channels, every channel counts as added and takes its format from the
    // table, not from earlier state.
    m_CurrentChannels = 0;
    return UpdateStreams(vertexCount, add, kShaderChannelsAll, masks, formats);
}

// Transfers mask, count, channel table, size and bytes in that fixed order, which reading and
// writing must share. When reading, the layout is rebuilt first and its computed size must equal
// the stored one before any vertex byte is accepted.
template <class TransferFunction> void VertexData::Transfer(TransferFunction& transfer)
{
    constexpr TransferMetaFlags kHidden = TransferMetaFlags(1);
    // Locals are used because reading calls Clear, which would wipe values read straight into the
    // members.
    uint32_t channels = m_CurrentChannels;
    uint32_t vertexCount = m_VertexCount;
    transfer.Transfer(channels, "m_CurrentChannels", kHidden);
    transfer.Transfer(vertexCount, "m_VertexCount", kHidden);
    // A vector, because stored tables may have no, six or eight entries; writing produces eight.
    std::vector<ChannelInfo> stored;
    if constexpr (!TransferFunction::IsReading())
        stored.assign(m_Channels.channels, m_Channels.channels + kShaderChannelCount);
    transfer.Transfer(stored, "m_Channels", kHidden);

    if constexpr (TransferFunction::IsReading())
    {
        Clear();
        ChannelInfoLayout layout;
        std::memset(&layout, 0, sizeof(layout));
        bool usable = true;
        // The layout stays zeroed here, so ApplyReadLayout falls back on the mask and the default
        // formats. Moving bit 5 to bit 7 turns a mask of 0x23 into 0x83.
        if (stored.empty())
        {
            // The oldest data numbers six channels with the tangent at bit 5.
            channels = (channels & 0x1Fu) | ((channels & 0x20u) << 2);
        }
        else if (stored.size() == 6)
        {
            // The first five channels have the same numbers in both tables; the sixth entry is the
            // tangent, which is now channel 7.
            for (int c = 0; c < 5; ++c)
                layout.channels[c] = stored[size_t(c)];
            layout.channels[kShaderChannelTangent] = stored[5];
            // Colour components are one byte each here, so a packed colour stored with dimension 1
            // must count as four for its 4 bytes to match the stored size.
            if (layout.channels[kShaderChannelColor].format == kChannelFormatColor &&
                layout.channels[kShaderChannelColor].dimension != 0)
                layout.channels[kShaderChannelColor].dimension = 4;
        }
        else if (stored.size() == kShaderChannelCount)
            std::memcpy(layout.channels, stored.data(), sizeof(layout.channels));
        else
        {
            LogError("Unknown shader channel count");
            channels = 0;
            usable = false;
        }
        if (usable && !ApplyReadLayout(channels, vertexCount, layout))
            usable = false;
        uint32_t size = 0;
        transfer.TransferTypelessData(size, "m_DataSize", kHidden);
        // A size that differs from the computed one would let later reads run past the block or
        // misplace vertices, so the data is dropped. The error is logged only for an accepted
        // layout, as the rejections above log their own.
        if (!usable || size != m_DataSize)
        {
            if (usable)
                LogError("Vertex data size does not match its layout");
            Clear();
            // The call for the bytes is made even on failure, with no destination, so the sequence
            // of transfers stays complete.
            transfer.TransferTypelessDataBytes(size, nullptr);
            return;
        }
        if (size != 0)
        {
            m_Data = static_cast<uint8_t*>(AllocateMemory(size_t(size) + kVertexDataPadding, kVertexDataAlign,
                                                          kMemVertexData, 0, __FILE__, __LINE__));
            if (m_Data == nullptr)
            {
                Clear();
                transfer.TransferTypelessDataBytes(size, nullptr);
                return;
            }
            // Only the padding needs clearing, as the transfer that follows fills the rest.
            std::memset(m_Data + size, 0, kVertexDataPadding);
        }
        transfer.TransferTypelessDataBytes(size, m_Data);
    }
    else
    {
        uint32_t size = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypelessData(size, "m_DataSize", kHidden);
        // These two transfers deal with references and type structure rather than vertex content,
        // so they are given the size without the bytes.
        if constexpr (TransferFunction::IsRemapPPtrTransfer() || kIsTypeTreeTransfer<TransferFunction>)
            transfer.TransferTypelessDataBytes(size, nullptr);
        else
            transfer.TransferTypelessDataBytes(size, m_Data);
    }
}

// The template body lives in this source file, so each transfer type needs an instantiation here;
// using another one from elsewhere would fail to link.
template void VertexData::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
template void VertexData::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void VertexData::Transfer<SwappedStreamReadTransfer>(SwappedStreamReadTransfer&);
template void VertexData::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer&);
template void VertexData::Transfer<TypeTreeTransfer>(TypeTreeTransfer&);
template void VertexData::Transfer<TypeCheckedReadTransfer>(TypeCheckedReadTransfer&);
