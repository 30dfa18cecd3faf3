#pragma once
// What the client hands out for objects the render thread makes later: the
// caller holds the handle at once, the render thread fills its real-object
// slot when it runs the creation, and later commands carry the handle.
#include "Runtime/GraphicsDevices/GfxDevice/ChannelInfoLayoutLess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxBuffer.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"

#include <cstring>
#include <map>

// A device's bone matrices for GPU skinning, as the client's callers hold
// them (the devices themselves hand out untyped pose buffers).
class GPUSkinPoseBuffer
{
public:
    virtual int GetBoneCount() const { return m_BoneCount; }
    virtual ~GPUSkinPoseBuffer() = default;

    int m_BoneCount = 0;
};

class ThreadedIndexBuffer : public IndexBuffer
{
public:
    void* m_WriteData = nullptr;
    int m_WriteOffset = 0;
    int m_WriteSize = 0;
    IndexBuffer* m_Real = nullptr;
};

class ThreadedVertexBuffer : public VertexBuffer
{
public:
    void* m_WriteData = nullptr;
    int m_WriteOffset = 0;
    int m_WriteSize = 0;
    VertexBuffer* m_Real = nullptr;
};

// The real pose buffer stays none on a device without GPU skinning.
class ThreadedGPUSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    void* m_Real = nullptr;
};

class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    VertexDeclaration* m_Real = nullptr;
    bool m_Created = false;
};

// One declaration per 32-byte channel layout, compared bytewise; the
// derived cache makes and destroys them.
class VertexDeclarationCache
{
public:
    virtual ~VertexDeclarationCache() = default;
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoLayout& layout);
    void Clear();
    size_t GetCount() const { return m_Declarations.size(); }

protected:
    virtual VertexDeclaration* CreateDeclaration(const ChannelInfoLayout& layout) = 0;
    virtual void DestroyDeclaration(VertexDeclaration* declaration) = 0;

private:
    std::map<ChannelInfoLayout, VertexDeclaration*, ChannelInfoLayoutLess> m_Declarations;
};

// Its declarations start without a real one; the client fills them once.
class ThreadedVertexDeclarationCache final : public VertexDeclarationCache
{
public:
    // Forgets the declarations without destroying them; Clear destroys.
    ~ThreadedVertexDeclarationCache() override = default;

protected:
    VertexDeclaration* CreateDeclaration(const ChannelInfoLayout& layout) override;
    void DestroyDeclaration(VertexDeclaration* declaration) override;
};

// The real objects behind handles; none for none.
inline IndexBuffer* RealOf(IndexBuffer* buffer)
{
    return buffer != nullptr ? static_cast<ThreadedIndexBuffer*>(buffer)->m_Real : nullptr;
}
inline VertexBuffer* RealOf(VertexBuffer* buffer)
{
    return buffer != nullptr ? static_cast<ThreadedVertexBuffer*>(buffer)->m_Real : nullptr;
}
inline VertexDeclaration* RealOf(VertexDeclaration* declaration)
{
    return declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->m_Real : nullptr;
}
inline void* RealPoseOf(void* pose)
{
    return pose != nullptr ? static_cast<ThreadedGPUSkinPoseBuffer*>(pose)->m_Real : nullptr;
}
