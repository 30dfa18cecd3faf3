#pragma once
// Shared vertex formats: one VertexFormat per distinct 32-byte channel
// layout, each caching the device vertex declarations made for it; the
// device's default streams for channels a mesh lacks. The channel map of a
// shader pass (VertexChannelBindings) is the device's
// (GpuProgramParameters.h).
#include "Runtime/Meshes/VertexData.h"

#include <cstdint>
#include <map>
#include <vector>

// What the meshes ask of the device beyond its interface. The always-fed
// channels are bound to a default stream when a mesh lacks them.
struct MeshDeviceCaps
{
    uint32_t alwaysFedChannels = kShaderChannelNormalMask | kShaderChannelColorMask | kShaderChannelTangentMask;
    bool hasByteVertexFormat = true;
    // The device's order of colour bytes; the OpenGL ES order is the stored
    // RGBA order, so nothing is ever swapped here.
    bool colorsInDeviceOrder = true;
};
MeshDeviceCaps& GetMeshDeviceCaps();

// The record a draw is made from.
struct MeshBuffers
{
    IndexBuffer* indexBuffer = nullptr;
    int streamCount = 0;
    VertexStreamSource streams[kMaxVertexStreams] = {};
    VertexDeclaration* vertexDecl = nullptr;

    void Reset() { *this = MeshBuffers(); }
};

class VertexFormat
{
public:
    VertexFormat(uint32_t id, const ChannelInfoLayout& layout);

    uint32_t GetID() const { return m_ID; }
    uint32_t GetAvailableChannels() const { return m_AvailableChannels; }
    const ChannelInfoLayout& GetLayout() const { return m_Layout; }
    void SetUseBackEndDevice(bool value) { m_UseBackEndDevice = value; }
    // The device declaration for the wanted channels, made once per (mask,
    // additional format) and device.
    VertexDeclaration* GetVertexDeclaration(uint32_t channels, const VertexFormat* additionalStreams = nullptr);
    // The layout the declaration for the wanted channels is made from.
    void BuildDeclarationLayout(uint32_t mask, const VertexFormat* additionalStreams, ChannelInfoLayout& out) const;
    size_t GetCachedDeclarationCount() const { return m_Declarations.size(); }

private:
    struct Key
    {
        uint32_t mask;
        uint32_t additionalID;
        bool operator<(const Key& other) const
        {
            return mask != other.mask ? mask < other.mask : additionalID < other.additionalID;
        }
    };
    uint32_t m_ID;
    uint32_t m_AvailableChannels = 0;
    ChannelInfoLayout m_Layout;
    std::map<Key, VertexDeclaration*> m_Declarations;
    // Declarations belong to the device that made them.
    uint32_t m_DeviceSerial = 0;
    bool m_UseBackEndDevice = false;
};

class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager() = default;
    ~MeshVertexFormatManager();
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    // Stays valid for the life of the manager.
    VertexFormat* GetVertexFormat(const ChannelInfoLayout& layout);
    VertexFormat* GetDefaultVertexFormat(uint32_t channels);
    size_t GetFormatCount() const { return m_Formats.size(); }

private:
    struct ByteLess
    {
        bool operator()(const ChannelInfoLayout& a, const ChannelInfoLayout& b) const;
    };
    std::map<ChannelInfoLayout, VertexFormat*, ByteLess> m_Formats;
    uint32_t m_Counter = 0;
};
MeshVertexFormatManager& GetMeshVertexFormatManager();

// Appends the device's default streams (kind 1 normals and tangents, kind 0
// the rest) for the always-fed channels the mesh lacks, in channel order.
void AddDefaultStreams(MeshBuffers& buffers, int vertexCount, uint32_t requestedChannels, uint32_t availableChannels);
