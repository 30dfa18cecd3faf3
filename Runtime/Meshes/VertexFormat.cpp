/*
 * Turns channel layouts into device vertex declarations and caches them on two levels. A manager
 * keeps one VertexFormat per distinct layout, and each format keeps its declarations by channel
 * mask and optional second format. On a miss the format builds a full layout, covering absent
 * channels from another texture set or from default streams numbered after the mesh's own.
 * AddDefaultStreams appends the buffers for those default streams to the draw record, so it and
 * the layout builder must choose streams by the same rule and in the same channel order.
 */
#include "Runtime/Meshes/VertexFormat.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"

#include <cstring>

MeshDeviceCaps& GetMeshDeviceCaps()
{
    static MeshDeviceCaps caps;
    return caps;
}

VertexFormat::VertexFormat(uint32_t id, const ChannelInfoLayout& layout) : m_ID(id), m_Layout(layout)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (layout.channels[c].dimension != 0)
            m_AvailableChannels |= 1u << c;
    }
}

void VertexFormat::BuildDeclarationLayout(uint32_t mask, const VertexFormat* additionalStreams,
                                          ChannelInfoLayout& out) const
{
    const uint32_t alwaysFed = GetMeshDeviceCaps().alwaysFedChannels;
    ChannelInfoLayout additional;
    std::memset(&additional, 0, sizeof(additional));
    int streams = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        // The count is the highest stream number plus one, so gaps count too: channels in streams
        // 0 and 2 give 3.
        if (m_Layout.channels[c].dimension != 0 && m_Layout.channels[c].stream + 1 > streams)
            streams = m_Layout.channels[c].stream + 1;
    }
    uint32_t additionalMask = 0;
    if (additionalStreams != nullptr)
    {
        additional = additionalStreams->m_Layout;
        int extra = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            ChannelInfo& info = additional.channels[c];
            if (info.dimension == 0)
                continue;
            if (info.stream + 1 > extra)
                extra = info.stream + 1;
            // Additional streams follow the mesh's own: with own streams 0 and 1, additional
            // stream 0 becomes 2. The shift must come after the line that updates extra, or the
            // own streams would be counted twice. Only the local copy changes.
            info.stream = uint8_t(info.stream + streams);
            additionalMask |= 1u << c;
        }
        streams += extra;
    }
    std::memset(&out, 0, sizeof(out));
    int defaultStream[2] = {-1, -1};
    const ChannelInfo* lastTexCoord = nullptr;
    // Channels below the highest wanted bit are visited even when not wanted, so that an
    // unrequested texture set can still serve a later one. With only TexCoord1 wanted and only
    // TexCoord0 present, c = 3 records the set and c = 4 copies it.
    for (int c = 0; c < kShaderChannelCount && (mask >> c) != 0; ++c)
    {
        // Where both formats have a channel, the additional one wins.
        const ChannelInfo& own = IsChannelInMask(additionalMask, c) ? additional.channels[c] : m_Layout.channels[c];
        const bool isTexCoord = IsChannelInMask(kShaderChannelTexCoordsMask, c);
        if (own.dimension != 0 && isTexCoord)
            lastTexCoord = &own;
        if (!IsChannelInMask(mask, c))
            continue;
        if (own.dimension != 0)
        {
            out.channels[c] = own;
            continue;
        }
        if (isTexCoord && lastTexCoord != nullptr)
        {
            // Every texture set reads the last set that has data.
            out.channels[c] = *lastTexCoord;
            continue;
        }
        if (!IsChannelInMask(alwaysFed, c))
            continue;
        const int kind = (c == kShaderChannelNormal || c == kShaderChannelTangent) ? 1 : 0;
        // A default stream gets its number when a channel first needs it. A one-stream mesh
        // lacking normal, colour and tangent gets normal in stream 1 at offset 0, colour in stream
        // 2 at offset 0 and tangent in stream 1 at offset 4.
        if (defaultStream[kind] < 0)
            defaultStream[kind] = streams++;
        const uint8_t offset = (c == kShaderChannelNormal || c == kShaderChannelColor) ? 0 : 4;
        out.channels[c] = {uint8_t(defaultStream[kind]), offset, uint8_t(kChannelFormatColor), 4};
    }
}

VertexDeclaration* VertexFormat::GetVertexDeclaration(uint32_t channels, const VertexFormat* additionalStreams)
{
    GfxDevice* device = m_UseBackEndDevice ? GetBackEndGfxDevice() : GetUncheckedGfxDevice();
    if (device == nullptr)
        return nullptr;
    // The cached pointers belong to the device that made them, so a changed serial empties the
    // cache before any lookup.
    if (device->GetSerial() != m_DeviceSerial)
    {
        m_Declarations.clear();
        m_DeviceSerial = device->GetSerial();
    }
    const uint32_t available =
        m_AvailableChannels | (additionalStreams != nullptr ? additionalStreams->m_AvailableChannels : 0);
    // Channels that can neither be read nor filled are dropped before the key is made, so requests
    // differing only in those share one entry. Texture sets stay because they may fall back to
    // another set.
    const uint32_t mask = channels & (available | GetMeshDeviceCaps().alwaysFedChannels | kShaderChannelTexCoordsMask);
    // 0 can stand for no additional format because the manager numbers its formats from 1.
    const Key key{mask, additionalStreams != nullptr ? additionalStreams->m_ID : 0};
    auto found = m_Declarations.find(key);
    if (found != m_Declarations.end())
        return found->second;
    ChannelInfoLayout layout;
    BuildDeclarationLayout(mask, additionalStreams, layout);
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    m_Declarations.emplace(key, declaration);
    return declaration;
}

bool MeshVertexFormatManager::ByteLess::operator()(const ChannelInfoLayout& a, const ChannelInfoLayout& b) const
{
    // Every byte counts, even in absent channels: two layouts that differ only in the offset of a
    // channel with dimension 0 become two formats.
    return std::memcmp(&a, &b, sizeof(a)) < 0;
}

MeshVertexFormatManager::~MeshVertexFormatManager()
{
    for (auto& entry : m_Formats)
        delete entry.second;
}

VertexFormat* MeshVertexFormatManager::GetVertexFormat(const ChannelInfoLayout& layout)
{
    auto found = m_Formats.find(layout);
    if (found != m_Formats.end())
        return found->second;
    VertexFormat* format = new VertexFormat(++m_Counter, layout);
    m_Formats.emplace(layout, format);
    return format;
}

VertexFormat* MeshVertexFormatManager::GetDefaultVertexFormat(uint32_t channels)
{
    ChannelInfoLayout layout;
    BuildDefaultChannelLayout(channels, kDefaultVertexChannelFormats, layout);
    return GetVertexFormat(layout);
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    // Formats are handed out as plain pointers for the life of the program.
    static MeshVertexFormatManager* manager = new MeshVertexFormatManager();
    return *manager;
}

void AddDefaultStreams(MeshBuffers& buffers, int vertexCount, uint32_t requestedChannels, uint32_t availableChannels)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    const uint32_t missing = requestedChannels & ~availableChannels & GetMeshDeviceCaps().alwaysFedChannels;
    bool added[2] = {false, false};
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!IsChannelInMask(missing, c))
            continue;
        const int kind = (c == kShaderChannelNormal || c == kShaderChannelTangent) ? 1 : 0;
        // Each kind is appended at most once, since its channels share one stream, and never past
        // the end of the streams array. The position matches the declaration only if streamCount
        // on entry equals the number of streams the layout builder counted.
        if (added[kind] || buffers.streamCount >= kMaxVertexStreams)
            continue;
        added[kind] = true;
        buffers.streams[buffers.streamCount++] = device->GetDefaultVertexStream(kind, vertexCount);
    }
}
