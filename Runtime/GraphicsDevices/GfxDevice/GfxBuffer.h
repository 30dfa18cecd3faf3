#pragma once
// The engine's index and vertex buffers as devices hand them out; each
// device derives its own storage from these.
#include <cstdint>

class GfxBuffer
{
public:
    virtual ~GfxBuffer() = default;
    virtual void Unused() {}

    GfxBuffer* m_Previous = nullptr;
    GfxBuffer* m_Next = nullptr;
    GfxBuffer** m_ListHead = nullptr;
    int m_Mode = -1;
    uint32_t m_Usage = 0;
    int m_Size = 0;
};

class IndexBuffer : public GfxBuffer
{
};

class VertexBuffer : public GfxBuffer
{
};

// Links the buffer at the head of a device's list; unlinking a buffer in no
// list does nothing.
void LinkGfxBuffer(GfxBuffer*& head, GfxBuffer* buffer);
void UnlinkGfxBuffer(GfxBuffer* buffer);
