#pragma once
// The engine's vertex vocabulary: eight shader channels, four channel
// formats, a 32-byte channel layout and up to four interleaved streams.
// VertexData holds vertices in that form: streams one after the other in
// one block, each starting on a 16-byte boundary, channels interleaved in
// channel order inside a stream.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/Serialization/Transfer/SerializeTraits.h"

#include <cstddef>
#include <cstdint>

enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
    kShaderChannelCount = 8,
};

enum ShaderChannelMask : uint32_t
{
    kShaderChannelsNone = 0,
    kShaderChannelVertexMask = 1u << 0,
    kShaderChannelNormalMask = 1u << 1,
    kShaderChannelColorMask = 1u << 2,
    kShaderChannelTexCoord0Mask = 1u << 3,
    kShaderChannelTexCoord1Mask = 1u << 4,
    kShaderChannelTexCoord2Mask = 1u << 5,
    kShaderChannelTexCoord3Mask = 1u << 6,
    kShaderChannelTangentMask = 1u << 7,
    kShaderChannelTexCoordsMask = 0x78u,
    kShaderChannelsAll = 0xFFu,
};

enum VertexChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
    kChannelFormatByte = 3,
    kChannelFormatCount = 4,
};

constexpr int kMaxVertexStreams = 4;
constexpr int kVertexDataAlign = 32;
constexpr int kVertexDataPadding = 16;
constexpr int kVertexStreamAlign = 16;

// Bytes of one component, by format.
extern const uint8_t kVertexChannelFormatSizes[kChannelFormatCount];

// Format and dimension of one channel; dimension 0 means absent.
struct VertexChannelFormatDimension
{
    uint8_t format;
    uint8_t dimension;
};
using VertexChannelFormats = VertexChannelFormatDimension[kShaderChannelCount];

// The channels' default formats: float 3, float 3, colour 4, four times
// float 2, float 4.
extern const VertexChannelFormats kDefaultVertexChannelFormats;

// The name shader sources use ("VERTEX", ...), and the channel of a name in
// any case, or -1.
const char* GetShaderChannelName(int channel);
int GetShaderChannelFromName(const char* name);

inline bool IsChannelInMask(uint32_t mask, int channel)
{
    return (mask & (1u << channel)) != 0;
}

struct StreamInfo
{
    uint32_t channelMask;
    uint32_t offset;
    uint8_t stride;
    uint8_t padding[3];
};
static_assert(sizeof(StreamInfo) == 12);
using StreamInfoArray = StreamInfo[kMaxVertexStreams];

// Which stream each channel goes to: streamMasks[s] holds the channels of s.
using VertexStreamMasks = uint32_t[kMaxVertexStreams];
// Every channel in stream 0.
extern const VertexStreamMasks kDefaultVertexStreamMasks;

// Sum of component size x dimension over the channels; offsets[c] gets
// channel c's running offset when given.
int GetVertexStride(uint32_t channels, const VertexChannelFormats formats, uint8_t* offsets = nullptr);
// Stream 0 with the channels in index order; answers the stride.
int BuildDefaultChannelLayout(uint32_t channels, const VertexChannelFormats formats, ChannelInfoLayout& layout);
// The same over the union of both masks; a channel of the first mask takes
// its format from the first table, any other from the second.
int BuildChannelLayout(uint32_t channels, const VertexChannelFormats formats, uint32_t extraChannels,
                       const VertexChannelFormats extraFormats, ChannelInfoLayout& layout);

// Copies or converts count vertices of each listed channel from the source
// layout to the destination layout.
void ConvertVertexData(size_t count, uint32_t channels, const StreamInfoArray sourceStreams,
                       const ChannelInfoLayout& sourceLayout, const uint8_t* sourceData,
                       const StreamInfoArray destinationStreams, const ChannelInfoLayout& destinationLayout,
                       uint8_t* destinationData);

// binary16 to binary32.
float HalfComponentToFloat(uint16_t half);
// One float component to a colour byte and to a signed byte.
uint8_t FloatToColorByte(float value);
int8_t FloatToSignedByte(float value);

// The plain description of a vertex block that batching and skinning read.
struct VertexDataLayout
{
    ChannelInfoLayout channels;
    StreamInfoArray streams;
    const uint8_t* data;
    uint32_t dataSize;
    uint32_t vertexCount;
};

class VertexData
{
public:
    VertexData();
    ~VertexData();
    VertexData(const VertexData& other);
    VertexData& operator=(const VertexData& other);
    // Lays the channels out like other's streams; copies the bytes when the
    // layout is the same, else converts.
    VertexData(const VertexData& other, uint32_t channels, const VertexChannelFormats formats = nullptr);

    // Changes the vertex count and the channel set, keeping the values of
    // channels that stay. False (and no vertices) when the size overflows
    // or memory cannot be had.
    bool Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                const VertexStreamMasks streamMasks, const VertexChannelFormats formats);
    // Recomputes the layout and the data size without touching the data.
    // False when the size does not fit 32 bits.
    bool UpdateStreams(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                       const VertexStreamMasks streamMasks, const VertexChannelFormats formats);
    // Zero bytes, or 0xFF in the colour channel.
    void SetChannelsDefault(uint32_t firstVertex, uint32_t count, uint32_t channels);
    void SwapEndianess();
    // Frees the block and every channel.
    void Clear();
    // Frees the block but keeps the layout and the count (what the device
    // buffers made from it still describe).
    void FreeData() { FreeBlock(); }

    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() { return m_Data; }
    const uint8_t* GetDataPtr() const { return m_Data; }
    bool HasChannel(int channel) const { return m_Channels.channels[channel].dimension != 0; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels.channels[channel]; }
    const ChannelInfoLayout& GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    uint32_t GetChannelStride(int channel) const { return m_Streams[m_Channels.channels[channel].stream].stride; }
    // Address of the channel's first vertex, or null when absent.
    uint8_t* GetChannelPointer(int channel);
    const uint8_t* GetChannelPointer(int channel) const;
    // The channels' formats and dimensions as a table.
    void GetChannelFormats(VertexChannelFormats out) const;
    // Which stream holds which channel.
    void GetStreamMasks(VertexStreamMasks out) const;
    void GetLayout(VertexDataLayout& out) const;

    static const char* GetTypeString() { return "VertexData"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void FreeBlock();
    // Derives per-stream masks and formats from a read layout, then lays
    // out; false with an error when the layout cannot be data of this kind.
    bool ApplyReadLayout(uint32_t channels, uint32_t vertexCount, const ChannelInfoLayout& layout);

    ChannelInfoLayout m_Channels;
    StreamInfoArray m_Streams;
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
};

// The stored form of one channel record: four bytes.
template <> struct SerializeTraits<ChannelInfo>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = false;
    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class TransferFunction> static void Transfer(ChannelInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.stream, "stream");
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.format, "format");
        transfer.Transfer(data.dimension, "dimension");
    }
};
