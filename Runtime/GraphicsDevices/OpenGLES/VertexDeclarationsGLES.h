#pragma once
// One shared declaration per distinct channel layout, and the per-draw set-up
// of GL attribute arrays from a declaration, the program's inputs and the
// vertex streams.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"

#include <cstring>
#include <map>

class GfxDeviceGLES;

class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const ChannelInfoLayout& layout) : m_Layout(layout) {}
    const ChannelInfoLayout& GetLayout() const { return m_Layout; }

private:
    ChannelInfoLayout m_Layout;
};

class VertexDeclarationCacheGLES
{
public:
    ~VertexDeclarationCacheGLES() { Clear(); }
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoLayout& layout);
    void Clear();

private:
    struct ByteLess
    {
        bool operator()(const ChannelInfoLayout& a, const ChannelInfoLayout& b) const
        {
            return std::memcmp(&a, &b, sizeof(a)) < 0;
        }
    };
    std::map<ChannelInfoLayout, VertexDeclarationGLES*, ByteLess> m_Declarations;
};

// defaultVertexCount 0: no default streams.
void SetupVertexAttributes(GfxDeviceGLES& device, const ShaderInputMap& inputs,
                           const VertexDeclarationGLES& declaration, const VertexStreamSource* streams, int firstVertex,
                           int streamCount, int defaultVertexCount);
