#pragma once
// Recorded rendering commands that scripts attach to camera and light
// events; the render loops replay every buffer of an event in attachment
// order. Buffers are shared by reference count (scripts may release one
// while it is attached). Replay is main-thread only.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class Material;
class Matrix4x4f;
class Mesh;
class RenderTexture;
class ShaderPropertyBlock;
class Texture;
struct ShaderPassContext;
struct VertexChannelBindings;

enum RenderCommandType : int32_t
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandSetRenderTarget = 4,
    kRenderCommandSetRenderTargetMulti = 5,
    kRenderCommandBlit = 6,
    kRenderCommandClearRenderTarget = 7,
    kRenderCommandGetTemporaryRT = 8,
    kRenderCommandReleaseTemporaryRT = 9,
    kRenderCommandSetGlobalFloat = 10,
    kRenderCommandSetGlobalVector = 11,
    kRenderCommandSetGlobalMatrix = 12,
    kRenderCommandSetGlobalTexture = 13,
    kRenderCommandIssuePluginEvent = 14,
};

// A texture by instance ID, one of the camera's built-in textures (1 to
// 14), or a temporary of the buffer by property name ID (-1: none).
struct RenderTargetIdentifier
{
    int32_t instanceID = 0;
    int32_t builtinType = 0;
    int32_t nameID = -1;
};

class RenderingCommandBuffer
{
public:
    explicit RenderingCommandBuffer(const char* name = "");
    RenderingCommandBuffer(const RenderingCommandBuffer&) = delete;
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the buffer when the last reference goes.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    const std::string& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name; }
    void Clear();
    const dynamic_array<uint8_t>& GetStream() const { return m_Stream; }

    void AddDrawRenderer(int rendererID, int materialID, int subMesh, int pass);
    // The block's values override the material's for this draw only (none:
    // the material's values alone).
    void AddDrawMesh(const Matrix4x4f& matrix, int meshID, int materialID, int subMesh, int pass,
                     const ShaderPropertyBlock* properties = nullptr);
    void AddDrawProcedural(const Matrix4x4f& matrix, int materialID, int pass, int topology, int vertexCount,
                           int instanceCount, const ShaderPropertyBlock* properties = nullptr);
    void AddSetRenderTarget(const RenderTargetIdentifier& target, int mipLevel = 0, int cubeFace = -1);
    void AddBlit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination, int materialID,
                 int pass);
    void AddClearRenderTarget(uint32_t clearFlags, const float color[4], float depth, int stencil);
    void AddGetTemporaryRT(int nameID, int width, int height, int depthBits, int format, int filterMode, int readWrite,
                           int antiAliasing);
    void AddReleaseTemporaryRT(int nameID);
    void AddSetGlobalFloat(int nameID, float value);
    void AddSetGlobalVector(int nameID, const float value[4]);
    void AddSetGlobalMatrix(int nameID, const float value[16]);
    void AddSetGlobalTexture(int nameID, const RenderTargetIdentifier& texture);
    // The device's plug-in event of the ID.
    void AddIssuePluginEvent(int eventID);
    // Words as they stand, for data made elsewhere.
    void AppendRaw(const void* data, size_t bytes);

    void Execute(ShaderPassContext& context);
    // Every held temporary back to the pool.
    void ReleaseTemporaries();
    size_t GetTemporaryCount() const { return m_Temporaries.size(); }

    // Looks a target up; false, after a warning logged once, when it cannot
    // be found.
    bool ResolveTarget(const RenderTargetIdentifier& target, const char* commandName, RenderTexture*& texture) const;

private:
    ~RenderingCommandBuffer();
    template <class T> void Put(const T& value);
    void PutIdentifier(const RenderTargetIdentifier& target);
    void PutPropertyBlock(const ShaderPropertyBlock* properties);

    struct Temporary
    {
        int nameID;
        RenderTexture* texture;
    };

    dynamic_array<uint8_t> m_Stream;
    std::vector<Temporary> m_Temporaries;
    std::string m_Name;
    std::atomic<int32_t> m_RefCount{1};
};

// What the layers above the meshes do for the replay: the camera's built-in
// textures, the blit and mesh drawing. Unset entries make their commands do
// nothing.
struct CommandBufferHooks
{
    RenderTexture* (*getBuiltinTexture)(int type) = nullptr;
    void (*blit)(Texture* source, RenderTexture* destination, Material* material, int pass) = nullptr;
    void (*drawMesh)(const VertexChannelBindings& channels, Mesh& mesh, int subMesh) = nullptr;
    void (*setupWorldMatrix)(const Matrix4x4f& matrix, int transformType) = nullptr;
};
void SetCommandBufferHooks(const CommandBufferHooks& hooks);

// The attachment lists of a camera (23 events) or a light (4).
class CommandBufferLists
{
public:
    explicit CommandBufferLists(int eventCount) : m_Events(size_t(eventCount)) {}
    ~CommandBufferLists() { Clear(); }
    CommandBufferLists(const CommandBufferLists&) = delete;
    CommandBufferLists& operator=(const CommandBufferLists&) = delete;

    // Holds a reference while attached. False for an event out of range.
    bool Add(int event, RenderingCommandBuffer* buffer);
    void Remove(int event, RenderingCommandBuffer* buffer);
    void Clear();
    void ReleaseTemporaries();
    int GetEventCount() const { return int(m_Events.size()); }
    const std::vector<RenderingCommandBuffer*>& GetBuffers(int event) const { return m_Events[size_t(event)]; }

private:
    std::vector<std::vector<RenderingCommandBuffer*>> m_Events;
};

constexpr int kCameraCommandBufferEventCount = 23;
constexpr int kLightCommandBufferEventCount = 4;

// Every buffer of the event, in attachment order; a buffer that stops on a
// bad command does not stop the others. Nothing for lists null or an event
// out of range.
void ExecuteCommandBufferList(CommandBufferLists* lists, int event, ShaderPassContext& context);
