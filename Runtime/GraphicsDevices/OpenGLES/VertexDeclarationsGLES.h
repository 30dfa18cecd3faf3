#pragma once
// One shared declaration per distinct channel layout, and the per-draw set-up
// of GL attribute arrays from a declaration, the program's inputs and the
// vertex streams.
#include "Runtime/GraphicsDevices/GfxDevice/ChannelInfoLayoutLess.h"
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
    std::map<ChannelInfoLayout, VertexDeclarationGLES*, ChannelInfoLayoutLess> m_Declarations;
};

// defaultVertexCount 0: no default streams.
void SetupVertexAttributes(GfxDeviceGLES& device, const ShaderInputMap& inputs,
                           const VertexDeclarationGLES& declaration, const VertexStreamSource* streams, int firstVertex,
                           int streamCount, int defaultVertexCount);
