#pragma once
// Immediate-mode drawing for code that draws a few primitives without a
// mesh: per vertex the current attributes, written into a 768-vertex buffer
// that is drawn when the primitive ends or the buffer fills.
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"

#include <cstdint>

class ImmediateMode
{
public:
    static constexpr int kVertexSize = 88;
    static constexpr int kMaxVertices = 768;
    static constexpr int kBufferBytes = kVertexSize * kMaxVertices;
    static constexpr int kQuadIndexCount = 1152;

    explicit ImmediateMode(GfxDevice& device);
    ~ImmediateMode();
    ImmediateMode(const ImmediateMode&) = delete;
    ImmediateMode& operator=(const ImmediateMode&) = delete;

    // Ignored while a primitive is open; null bindings take the defaults.
    void Begin(int topology, const ShaderInputMap* bindings = nullptr);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoordAll(float s, float t, float r);
    void TexCoord(int unit, float s, float t, float r);
    void Vertex(float x, float y, float z);
    void End();
    // Forgets an open primitive without drawing it (the device state it was
    // written against is gone).
    void Reset();
    // Gives the device buffers back; the next primitive makes them again.
    void ReleaseBuffers();

    bool IsOpen() const { return m_Write != nullptr; }
    // Mesh channels 0, 1, 2 and 3-6 on inputs 0, 2, 1 and 4-7, or on 12-18.
    static ShaderInputMap DefaultBindings(bool alternateInputs);
    // Channels 0-6 of the 88-byte vertex: floats, the colour with 4.
    static ChannelInfoLayout VertexLayout(uint32_t channels);

private:
    struct ImmediateVertex
    {
        float position[3];
        float normal[3];
        float color[4];
        float texCoords[4][3];
    };
    static_assert(sizeof(ImmediateVertex) == kVertexSize);

    bool Open();
    void Put(const ImmediateVertex& vertex);
    void Draw();
    VertexDeclaration* GetDeclaration();

    GfxDevice& m_Device;
    ShaderInputMap m_Bindings;
    VertexBuffer* m_Buffer = nullptr;
    IndexBuffer* m_QuadIndices = nullptr;
    uint8_t* m_Write = nullptr;
    DynamicVBOChunkHandle m_Chunk;
    bool m_InChunk = false;
    int m_Count = 0;
    ImmediateVertex m_Current;
    ImmediateVertex m_Saved;
    int m_Topology = kPrimitiveTriangles;
    // Declarations by the channels the bindings read (0-6 only).
    VertexDeclaration* m_Declarations[128] = {};
};
