#pragma once
// The one interface through which rendering code drives the graphics
// hardware. Back ends derive from it and fill in the abstract operations;
// the base keeps the state every back end shares. Operations are declared
// in slot order; the command number of each is in GfxDeviceCommands.h.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/Shaders/TexEnv.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class GpuProgram;
class GpuProgramParameters;
struct DisplayListPatchNotes;
class ShaderPropertyBlock;
class ThreadSharedObject;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;
class DynamicVBO;
class ImmediateMode;
struct DynamicBatchTemplate;
struct DynamicVBOChunkHandle;
struct DeformedMeshRequest;
struct DeformedMeshTable;
class ImageReference;
struct ComputeUniformDesc;
struct ComputeResourceBindings;

constexpr int kBuiltinVectorCount = 116;
constexpr int kBuiltinMatrixCount = 17;
constexpr int kBuiltinTexEnvCount = 24;
constexpr int kBuiltinVectorProjectionParams = 38;
constexpr int kBuiltinVectorLODFade = 60;
constexpr int kBuiltinMatrixProjection = 1;

struct BuiltinShaderParamValues
{
    BuiltinShaderParamValues();
    Vector4f vectors[kBuiltinVectorCount];
    Matrix4x4f matrices[kBuiltinMatrixCount];
    Shading::TexEnv texEnvs[kBuiltinTexEnvCount];
};

// Compiled programs: kind -1 in the base, 6 for GLSL.
class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() = default;
    // Makes the program current and uploads its values.
    virtual void ApplyGpuProgram(const GpuProgramParameters* parameters, const uint8_t* buffer) = 0;
    bool IsSupported() const { return m_NotSupported == 0; }
    int GetImplType() const { return m_ImplType; }
    // Per-stage presence (vertex, fragment, ...); GLSL programs fill it.
    virtual bool HasStage(int /*stage*/) const { return true; }

protected:
    int32_t m_ImplType = -1;
    uint8_t m_NotSupported = 0;
    int32_t m_Reserved = 0;
};

constexpr int kShaderStageCount = 6;

// Where one vertex channel lives; dimension 0 = absent.
struct ChannelInfo
{
    uint8_t stream, offset, format, dimension;
};
// The eight channels: vertex, normal, colour, four texture coordinates,
// tangent.
struct ChannelInfoLayout
{
    ChannelInfo channels[8];
};
static_assert(sizeof(ChannelInfoLayout) == 32);

struct VertexStreamSource
{
    VertexBuffer* buffer;
    uint32_t stride;
};

struct DrawBuffersRange
{
    int32_t topology;
    int32_t firstIndexByte;
    int32_t indexCount;
    int32_t baseVertex;
    int32_t firstVertex;
    int32_t vertexCount;
    int32_t instanceCount;
};
static_assert(sizeof(DrawBuffersRange) == 28);

// The vertex inputs of the bound program: a mask of used input slots and
// the channel feeding each.
struct ShaderInputMap
{
    static constexpr int kSlotCount = 28;
    uint32_t mask = 0;
    int8_t channels[kSlotCount] = {};
};

// One skinning job: bind-pose vertices and bone influences in, skinned
// position, normal and tangent out; run when flush is set.
struct GPUSkinRequest
{
    VertexStreamSource source;
    VertexBuffer* influences;
    void* poseBuffer;
    VertexBuffer* destination;
    int vertexCount;
    int bonesPerVertex;   // 1, 2 or 4
    uint32_t channelMask; // bit 0 position, 1 normal, 7 tangent
    bool flush;
};

class VertexDeclaration
{
public:
    virtual ~VertexDeclaration() = default;
};

// Builds a program from a GLSL text with its tag removed; the OpenGL ES
// device registers it, so the base chooses texts without linking the back end.
struct CreateGpuProgramOutput;
using GlslGpuProgramFactory = GpuProgram* (*)(std::string_view text, CreateGpuProgramOutput* outputs);
void SetGlslGpuProgramFactory(GlslGpuProgramFactory factory);

class GfxDevice;
// What a module keeps on a device between frames (static vertex buffers)
// is released by its clean-up: each back end runs the clean-ups first as it
// shuts down, while its objects can still be deleted; the base runs any a
// back end did not, when only forgetting them is left. A clean-up is
// registered once however often it is asked for. Main thread.
using GfxDeviceCleanup = void (*)(GfxDevice& device);
void RegisterGfxDeviceCleanup(GfxDeviceCleanup cleanup);

class GfxDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice();

    virtual void InvalidateState();
    virtual void BeginNativeCallback() { InvalidateState(); }
    virtual void EndNativeCallback() { InvalidateState(); }
    virtual int GetApiLevel() const { return 0; }
    virtual void SetStateValue(int value) { m_StateValue = value; }
    virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool enable);
    virtual void BlendBarrier() {}
    virtual const DeviceBlendState* CreateBlendState(const BlendStateDesc& desc) = 0;
    virtual const DeviceDepthState* CreateDepthState(const DepthStateDesc& desc) = 0;
    virtual const DeviceStencilState* CreateStencilState(const StencilStateDesc& desc) = 0;
    virtual const DeviceRasterState* CreateRasterState(const RasterStateDesc& desc) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetStencilRefOnly(int stencilRef) { m_StencilRef = stencilRef; }
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetInvertCulling(bool invert) = 0;
    bool GetInvertCulling() const { return m_InvertCulling; }
    virtual void SetForceCullMode(int mode) = 0;
    virtual void SetWireframe(bool wire) = 0;
    virtual bool GetWireframe() const = 0;
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const Matrix4x4f& GetWorldViewMatrix() = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool apiNative, bool invertY) const;
    virtual void SetLODFade(float value);
    virtual void SetOddNegativeScale(bool odd) = 0;
    virtual void SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;
    virtual void SetTextures(int stage, int count, const GfxTextureBinding* textures) = 0;
    virtual void SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel, float mipBias,
                                  bool hasMipMap, int colorSpace) = 0;
    virtual void SetShaderProperties(const ShaderPropertyBlock* properties) = 0;
    virtual GpuProgram* CreateGpuProgram(const char* source, void* outputRecord);
    virtual void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount], const void* propertySheet,
                                      const void* passContext) = 0;
    virtual bool IsShaderActive(int stage) const = 0;
    virtual void DestroySubProgram(void* subProgram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void RegisterConstantBuffer(int /*id*/, int /*size*/) {}
    virtual IndexBuffer* CreateIndexBuffer() { return nullptr; }
    virtual void UpdateIndexBuffer(IndexBuffer*, int /*usage*/, int /*mode*/, int /*size*/, const void*, uint32_t) {}
    virtual void* BeginIndexBufferWrite(IndexBuffer*, size_t /*offset*/, size_t /*size*/) { return nullptr; }
    virtual void EndIndexBufferWrite(IndexBuffer*, size_t /*bytesWritten*/) {}
    virtual void DeleteIndexBuffer(IndexBuffer*) {}
    virtual VertexBuffer* CreateVertexBuffer() { return nullptr; }
    virtual void UpdateVertexBuffer(VertexBuffer*, int /*usage*/, int /*mode*/, int /*size*/, const void*, uint32_t) {}
    virtual void* BeginVertexBufferWrite(VertexBuffer*, size_t /*offset*/, size_t /*size*/) { return nullptr; }
    virtual void EndVertexBufferWrite(VertexBuffer*, size_t /*bytesWritten*/) {}
    virtual void DeleteVertexBuffer(VertexBuffer*) {}
    virtual VertexDeclaration* GetVertexDeclaration(const ChannelInfoLayout&) { return nullptr; }
    virtual void DrawBuffers(IndexBuffer*, const VertexStreamSource* /*streams*/, int /*streamCount*/,
                             const DrawBuffersRange* /*ranges*/, int /*rangeCount*/, VertexDeclaration*,
                             const ShaderInputMap& /*inputs*/)
    {
    }
    // Deformed meshes (DeviceDeformedMeshes.cpp): worker jobs write straight
    // into mapped buffers or one shared dynamic-buffer chunk; the writes end
    // when the ID is deleted, and all of them once per frame.
    using DeformedMeshJob = void (*)(void* data, unsigned index);
    virtual void UpdateDeformedMeshBuffers(DeformedMeshJob job, DeformedMeshRequest* requests, int count);
    virtual void UpdateDeformedMeshRanges(DeformedMeshJob job, DeformedMeshRequest* requests, int count, int topology,
                                          DynamicVBOChunkHandle& chunk);
    virtual void DeleteDeformedMeshBuffers(uint32_t id);
    virtual void DeleteAllDeformedMeshBuffers();
    virtual void AddBatchingStats(int triangles, int vertices, int objects);
    // Dynamic batching (DeviceBatching.cpp): one batch at a time, written
    // straight into a chunk of the dynamic vertex buffer.
    virtual void BeginDynamicBatching(const ShaderInputMap& channels, uint32_t channelMask, int stride,
                                      VertexDeclaration* declaration, int maxVertices, int maxIndices, int topology);
    virtual void DynamicBatchGeometry(const Matrix4x4f& transform, const void* vertexData, int firstVertex,
                                      int vertexCount, const uint16_t* indices, int indexCount, uint32_t flags);
    // Ends the batch: the chunk is released with what was written and drawn
    // with the identity world matrix of transformType, and counted.
    virtual void EndDynamicBatching(int transformType);
    // The batch callers' end; the same as EndDynamicBatching.
    virtual void ReleaseDynamicBatchChunk(int transformType);
    virtual void DynamicBatchMesh(const DynamicBatchTemplate* templates, int templateCount, const uint32_t* placements,
                                  int wordCount, int vertexCount, int indexCount);
    virtual int DynamicBatchSprite(const Matrix4x4f* transform, const void* vertices, int vertexCount,
                                   const uint16_t* indices, int indexCount, uint32_t color);
    virtual void AddDynamicBatchingStats(int triangles, int vertices, int objects);
    virtual void AddDrawCallStat() { m_Stats.m_CallerDrawCalls += 1; }
    // Hand back a reference on shared mesh data or on a texture's pixel
    // store given with an upload; without a render thread it is released at
    // once, with one after the render thread has consumed the upload.
    virtual void ReleaseSharedMeshData(ThreadSharedObject* data);
    virtual void ReleaseSharedTextureData(ThreadSharedObject* data);
    // Without a render thread the reference is released at once.
    virtual void ReleaseThreadSharedObject(ThreadSharedObject* object);
    virtual void* CreateGPUSkinPoseBuffer() { return nullptr; }
    virtual void DeleteGPUSkinPoseBuffer(void*) {}
    virtual void UpdateSkinPoseBuffer(void*, const Matrix4x4f*, int) {}
    virtual void SkinOnGPU(const GPUSkinRequest&) {}
    virtual void SetRenderTargets(const GfxRenderTargetSetup& setup) = 0;
    virtual RenderSurfaceBase* CreateRenderColorSurface(int textureID, int width, int height, int samples, int depth,
                                                        int dimension, int format, uint32_t flags) = 0;
    virtual RenderSurfaceBase* CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                        int dimension, int depthFormat, uint32_t flags) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceBase*& surface) = 0;
    virtual void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceBase* /*color*/, RenderSurfaceBase* /*depth*/) {}
    virtual void DiscardContents(RenderSurfaceBase*& surface) = 0;
    virtual void ResetActiveSurfaceFlags() {}
    virtual void ResetSurfaceFlag(RenderSurfaceBase*) {}
    virtual RenderSurfaceBase* GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceBase* GetActiveRenderDepthSurface() const = 0;
    virtual int GetActiveRenderTargetCount() const = 0;
    virtual int GetCurrentTargetWidth() const;
    virtual int GetCurrentTargetHeight() const;
    virtual RenderSurfaceBase* GetBackBufferColorSurface() { return m_BackBufferColor; }
    virtual RenderSurfaceBase* GetBackBufferDepthSurface() { return m_BackBufferDepth; }
    virtual void SetBackBufferColorSurface(RenderSurfaceBase* surface)
    {
        CopyRenderSurfaceDesc(m_BackBufferColor, surface);
    }
    virtual void SetBackBufferDepthSurface(RenderSurfaceBase* surface)
    {
        CopyRenderSurfaceDesc(m_BackBufferDepth, surface);
    }
    virtual RenderSurfaceBase* AllocRenderSurface(bool isColor) = 0;
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) = 0;
    virtual void FreeRenderSurface(RenderSurfaceBase* surface) = 0;
    virtual bool IsRenderTextureSizeSupported(int width, int height) const;
    virtual void SetRenderSurfaceOptions(RenderSurfaceBase* surface, int a, int b) = 0;
    virtual int CreateTextureID();
    virtual void FreeTextureID(int /*textureID*/) {}
    virtual void RegisterNativeTexture(int textureID, intptr_t nativeTexture, int dimension);
    virtual void UnregisterTexture(int textureID);
    virtual int UploadTexture2D(int textureID, int dimension, const uint8_t* data, int dataSize, int width, int height,
                                int format, int mipCount, uint32_t uploadFlags, int usageMode, int colorSpace) = 0;
    virtual void UploadTextureSubData2D(int textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                        int width, int height, int format, int colorSpace) = 0;
    virtual int UploadTextureCube(int textureID, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                  int format, int mipCount, uint32_t uploadFlags, int colorSpace) = 0;
    virtual int UploadTexture3D(int textureID, const uint8_t* data, int dataSize, int width, int height, int depth,
                                int format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(int textureID) = 0;
    struct IntPair
    {
        int first, second;
    };
    virtual IntPair QueryTextureOperation(int, int, int, int, int, int) { return {1, 1}; }
    virtual void UploadTextureData(int, int, int, int, const void*, int, int) {}
    virtual bool IsValidState() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual void PresentFrameWithArgs(const void* /*arguments*/) { PresentFrame(); }
    virtual void ResetDynamicVBOFrame();
    virtual bool IsDeviceValid() = 0;
    virtual bool HandleInvalidState() { return true; }
    virtual void FrameHook() {}
    virtual void FinishCommands() = 0;
    virtual uint32_t InsertCPUFence() { return 0; }
    virtual uint32_t GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(uint32_t) {}
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}
    // Immediate mode (DeviceImmediate.cpp), through the device's recorder.
    virtual void ImmediateShape(float x, float y, float z, float size, int shape);
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float s, float t, float r);
    virtual void ImmediateTexCoord(int unit, float s, float t, float r);
    // Null bindings take the immediate mode's defaults.
    virtual void ImmediateBegin(int topology, const ShaderInputMap* bindings = nullptr);
    virtual void ImmediateEnd();
    virtual bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination) = 0;
    virtual bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width,
                                       int height) = 0;
    virtual void UpdateBuiltinMatrices() = 0;
    virtual void NotifyHook() {}
    virtual void SetActiveContext(void* /*context*/) {}
    virtual void ResetFrameStats() { m_Stats.ResetFrameStats(); }
    virtual void BeginFrameStats() { m_Stats.BeginFrameStats(); }
    virtual void EndFrameStats() { m_Stats.EndFrameStats(); }
    virtual void SaveDrawStats() { m_Stats.SaveTo(m_SavedStats); }
    virtual void RestoreDrawStats() { m_Stats.RestoreFrom(m_SavedStats); }
    virtual void SyncFrameStats() {}
    virtual void SetGlobalDepthBias(float bias, float slopeBias);
    virtual void SetTextureName(int, const char*) {}
    virtual void SetRenderSurfaceName(RenderSurfaceBase*, const char*) {}
    virtual void SetIndexBufferName(IndexBuffer*, const char*) {}
    virtual void SetVertexBufferName(VertexBuffer*, const char*) {}
    virtual void SetResourceName(void*, const char*) {}
    virtual void InitializeDeviceState() = 0;
    virtual void FlushCommands() {}
    virtual int GetDefaultRTFormat() const { return 0; }
    virtual int GetDefaultHDRRTFormat() const { return 2; }
    virtual void* GetNativeGfxDevice() { return nullptr; }
    virtual intptr_t GetNativeTexturePointer(int /*textureID*/) { return 0; }
    virtual void IssuePluginEvent(int eventID);
    virtual void IssuePluginCallback(void (*function)(void*), void* data);
    virtual int CreateComputeBufferID();
    virtual void FreeComputeBufferID(int) {}
    virtual void SetComputeBufferData(int, const void*, size_t) {}
    virtual void GetComputeBufferData(int, void*, size_t) {}
    virtual void CopyComputeBufferCount(int, int, uint32_t) {}
    virtual void SetRandomWriteTargetTexture(int, int) {}
    virtual void SetRandomWriteTargetBuffer(int, int) {}
    virtual void ClearRandomWriteTargets() {}
    virtual bool HasRandomWriteTargets() const { return false; }
    virtual void* CreateComputeProgram(const uint8_t*, size_t) { return nullptr; }
    virtual void DestroyComputeProgram(void*&) {}
    virtual void CreateComputeConstantBuffers(unsigned, const uint32_t*, void*, void*, void*) {}
    // out[i] := a constant buffer of sizes[i] bytes, null without compute.
    virtual void CreateComputeConstantBufferArray(unsigned count, const uint32_t* /*sizes*/, void** out)
    {
        for (unsigned i = 0; i < count; ++i)
            out[i] = nullptr;
    }
    virtual void DestroyComputeConstantBuffers(unsigned, void**) {}
    virtual void CreateComputeBuffer(int, size_t, size_t, uint32_t) {}
    virtual void DestroyComputeBuffer(int) {}
    // One plain uniform of a compute program from size bytes of data.
    virtual void UpdateComputeConstantBuffers(void*, const ComputeUniformDesc&, size_t, const void*) {}
    // Constant buffers: entry i takes sizes[i] bytes at data + offsets[i]
    // when bit i of the dirty mask is set, and binds at bindings[i] (>= 0).
    virtual void UpdateComputeResources(unsigned, void**, uint32_t, const uint8_t*, const uint32_t*, const uint32_t*,
                                        const int32_t*)
    {
    }
    virtual void UpdateComputeResources2(const ComputeResourceBindings&) {}
    virtual void ComputeHint(const void*) {}
    virtual void DispatchComputeProgram(void*, unsigned, unsigned, unsigned) {}
    virtual void DrawNullGeometry(int, int, int) {}
    virtual void DrawNullGeometryIndirect(int, int, uint32_t) {}
    virtual void SetStereoTarget(int) {}
    virtual void NotifyPlatformHookA(int) {}
    virtual void NotifyPlatformHookB(int) {}
    virtual void NotifyPlatformHookC(int) {}
    virtual bool QueryFeatureA() { return true; }
    virtual bool QueryFeatureB() { return false; }
    virtual bool QueryFeatureC() { return false; }
    virtual bool QueryFeatureD(int) { return false; }
    virtual DynamicVBO* CreateDynamicVBO() = 0;

    // Non-virtual operations.
    DynamicVBO& GetDynamicVBO();
    // Null until GetDynamicVBO made one; never creates.
    DynamicVBO* PeekDynamicVBO() const { return m_DynamicVBO; }
    ImmediateMode& GetImmediateMode() { return *m_ImmediateMode; }
    // A handle for the deformed-mesh operations; deleting it gives it back.
    uint32_t CreateDeformedMeshID();
    // A shared stream of constant vertices (stride 8) for channels a mesh
    // lacks: variant 1 normal and tangent, 0 white colour; at least
    // vertexCount vertices.
    VertexStreamSource GetDefaultVertexStream(int variant, int vertexCount);
    void ReleaseDefaultVertexStreams();
    static int GetMaxBatchIndices() { return 49152; }
    void ReleaseDynamicVBO();
    static RectInt FlipRectVertically(const RectInt& rect, int targetHeight);

    int GetRenderer() const { return m_Renderer; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    bool IsThreadable() const { return m_IsThreadable; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return *m_BuiltinParams; }
    float GetGlobalDepthBias() const { return m_GlobalDepthBias; }
    float GetGlobalSlopeDepthBias() const { return m_GlobalSlopeDepthBias; }
    int GetStateValue() const { return m_StateValue; }
    // Distinct for every device made in the process, so caches of device
    // objects can tell a new device from an old one at the same address.
    uint32_t GetSerial() const { return m_Serial; }

protected:
    // Once per device; the back end's destructor calls it first.
    void RunDeviceCleanups();
    void CreateDeformedMeshTable();
    void DestroyDeformedMeshTable();

    BuiltinShaderParamValues* m_BuiltinParams;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame = false;
    bool m_IsRecording = false;
    bool m_IsThreadable = false;
    uint32_t m_BackEndWords[8] = {};
    int32_t m_BackEndWordMinusOne = -1;
    VertexBuffer* m_DefaultVertexStreams[2] = {nullptr, nullptr};
    int m_DefaultVertexStreamCounts[2] = {0, 0};
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    int m_StencilRef = 0;
    bool m_InvertProjectionMatrix = false;
    bool m_InvertCulling = false;
    int m_ForceCullMode = -1;
    int m_Renderer = 0;
    int m_StateValue = 0;
    int m_BackEndWord = 0;
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;
    DynamicVBO* m_DynamicVBO = nullptr;
    ImmediateMode* m_ImmediateMode = nullptr;
    DeformedMeshTable* m_DeformedMeshes = nullptr;
    uint32_t m_Serial = 0;
    bool m_CleanupsRun = false;
};

// Devices that can run on a render thread.
class GfxThreadableDevice : public GfxDevice
{
public:
    GfxThreadableDevice() { m_IsThreadable = true; }
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount], const void* propertySheet,
                              const void* passContext) override;
    virtual void BeginRecording() {}
    // Where the patches of the stage's values for the next
    // SetShadersThreadable go while a display list is recorded; null else.
    virtual DisplayListPatchNotes* GetDisplayListPatchNotes(int /*stage*/) { return nullptr; }
    virtual void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                      const GpuProgramParameters* const parameters[kShaderStageCount],
                                      const uint8_t* const values[kShaderStageCount]) = 0;
};
