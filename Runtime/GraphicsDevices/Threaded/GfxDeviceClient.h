#pragma once
// The main thread's face of a pair of devices: every operation either goes
// straight to the real device or is recorded into the command stream that
// the render thread's worker replays. Values callers read back are kept
// here, so no getter waits for the render thread.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/Threaded/ClientRecords.h"
#include "Runtime/GraphicsDevices/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevices/Threaded/ThreadedDisplayList.h"
#include "Runtime/GraphicsDevices/Threaded/ThreadedResources.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

class CommandStreamBuffer;
class GfxDeviceWorker;

// A threadable device to its callers, so passes hand it their programs
// with the parameter values prepared (SetShadersThreadable); whether they do
// follows the real device's IsThreadable.
class GfxDeviceClient final : public GfxThreadableDevice
{
public:
    GfxDeviceClient(bool threaded, bool noRealDevice);
    ~GfxDeviceClient() override;

    // Links the real device (or none) and copies what the client mirrors.
    void SetRealGfxDevice(GfxDevice* device);
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsRecordingCommands() const { return m_Recording; }
    CommandStreamBuffer& GetCommandStream() { return *m_CurrentStream; }
    // Display-list recording: commands go into the list's own stream until
    // EndRecording, which runs them once and hands out the list unless the
    // recording was invalid. One recording at a time.
    void BeginRecording() override;
    bool EndRecording(GfxDisplayList** output, const Shading::PropertySheet* sheet);
    bool IsRecordingDisplayList() const { return m_RecordingDepth > 0; }
    RecordingContext& GetCurrentContext() { return *m_CurrentContext; }
    void SetShadersActive(const bool active[kShaderStageCount]);
    // Notes a value of the last recorded shader set as patchable: offsets
    // are relative to that stage's value block. False (and the recording
    // invalid) when nothing is being recorded for that stage.
    bool AddDisplayListPatch(int stage, int kind, const DisplayListPatch& patch);

    void InvalidateState() override;
    void BeginNativeCallback() override {}
    void EndNativeCallback() override {}
    void SetStateValue(int value) override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    void BlendBarrier() override;
    const DeviceBlendState* CreateBlendState(const BlendStateDesc& desc) override;
    const DeviceDepthState* CreateDepthState(const DepthStateDesc& desc) override;
    const DeviceStencilState* CreateStencilState(const StencilStateDesc& desc) override;
    const DeviceRasterState* CreateRasterState(const RasterStateDesc& desc) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetInvertCulling(bool invert) override;
    void SetForceCullMode(int mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    // The most frequent state commands are recorded inline.
    void SetWorldMatrix(const Matrix4x4f& matrix) override
    {
        m_World = matrix;
        m_MatrixDirty |= 1;
        if (m_Recording)
            return WriteCommandWith(kGfxCmd_SetWorldMatrix, matrix);
        if (m_RealDevice != nullptr)
            m_RealDevice->SetWorldMatrix(matrix);
    }
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_DeviceProjection; }
    void SetLODFade(float value) override;
    void SetOddNegativeScale(bool odd) override;
    void SetViewport(const RectInt& rect) override
    {
        m_Viewport = rect;
        if (m_Recording)
            return WriteCommandWith(kGfxCmd_SetViewport, rect);
        ForwardViewport(rect);
    }
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override
    {
        m_Scissor = rect;
        m_ScissorState = 1;
        if (m_Recording)
            return WriteCommandWith(kGfxCmd_SetScissorRect, rect);
        ForwardScissorRect(rect);
    }
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    void SetTextures(int stage, int count, const GfxTextureBinding* textures) override;
    void SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel, float mipBias,
                          bool hasMipMap, int colorSpace) override;
    void SetShaderProperties(const ShaderPropertyBlock* properties) override;
    GpuProgram* CreateGpuProgram(const char* source, void* outputRecord) override;
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount], const void* propertySheet,
                              const void* passContext) override;
    DisplayListPatchNotes* GetDisplayListPatchNotes(int stage) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override;
    bool IsShaderActive(int stage) const override;
    void DestroySubProgram(void* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void RegisterConstantBuffer(int id, int size) override;
    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, int size, const void* data,
                           uint32_t flags) override;
    void* BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size) override;
    void EndIndexBufferWrite(IndexBuffer* buffer, size_t bytesWritten) override;
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, int size, const void* data,
                            uint32_t flags) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size) override;
    void EndVertexBufferWrite(VertexBuffer* buffer, size_t bytesWritten) override;
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoLayout& layout) override;
    void DrawBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ShaderInputMap& inputs) override;
    void AddBatchingStats(int triangles, int vertices, int objects) override;
    void AddDrawCallStat() override;
    // Recording for the render thread, a reference handed back travels
    // behind the commands that may still read the object (an upload's pixels
    // in pointer form), so the render thread releases it after them. Inside
    // a display list it goes at once: every replay would release it again.
    void ReleaseSharedMeshData(ThreadSharedObject* data) override;
    void ReleaseSharedTextureData(ThreadSharedObject* data) override;
    void ReleaseThreadSharedObject(ThreadSharedObject* object) override;
    // Dynamic batching. Forwarding, the base's batching runs on the client,
    // its calls coming back through it; recording, the batch runs on the
    // render thread's device, and mesh geometry is laid out here first, so
    // nothing of the caller's meshes is read after the call.
    void BeginDynamicBatching(const ShaderInputMap& channels, uint32_t channelMask, int stride,
                              VertexDeclaration* declaration, int maxVertices, int maxIndices, int topology) override;
    void DynamicBatchGeometry(const Matrix4x4f& transform, const void* vertexData, int firstVertex, int vertexCount,
                              const uint16_t* indices, int indexCount, uint32_t flags) override;
    void EndDynamicBatching(int transformType) override;
    void ReleaseDynamicBatchChunk(int transformType) override;
    void DynamicBatchMesh(const DynamicBatchTemplate* templates, int templateCount, const uint32_t* placements,
                          int wordCount, int vertexCount, int indexCount) override;
    int DynamicBatchSprite(const Matrix4x4f* transform, const void* vertices, int vertexCount, const uint16_t* indices,
                           int indexCount, uint32_t color) override;
    void* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(void* buffer) override;
    void UpdateSkinPoseBuffer(void* buffer, const Matrix4x4f* bones, int count) override;
    void SkinOnGPU(const GPUSkinRequest& request) override;
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    RenderSurfaceBase* CreateRenderColorSurface(int textureID, int width, int height, int samples, int depth,
                                                int dimension, int format, uint32_t flags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(int textureID, int width, int height, int samples, int dimension,
                                                int depthFormat, uint32_t flags) override;
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void DiscardContents(RenderSurfaceBase*& surface) override;
    void ResetActiveSurfaceFlags() override {}
    void ResetSurfaceFlag(RenderSurfaceBase*) override {}
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    int GetActiveRenderTargetCount() const override { return m_ActiveColorCount; }
    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;
    RenderSurfaceBase* AllocRenderSurface(bool isColor) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void FreeRenderSurface(RenderSurfaceBase* surface) override;
    bool IsRenderTextureSizeSupported(int width, int height) const override;
    void SetRenderSurfaceOptions(RenderSurfaceBase* surface, int a, int b) override;
    void RegisterNativeTexture(int textureID, intptr_t nativeTexture, int dimension) override;
    void UnregisterTexture(int textureID) override;
    int UploadTexture2D(int textureID, int dimension, const uint8_t* data, int dataSize, int width, int height,
                        int format, int mipCount, uint32_t uploadFlags, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(int textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                int height, int format, int colorSpace) override;
    int UploadTextureCube(int textureID, const uint8_t* data, int dataSize, int faceDataSize, int size, int format,
                          int mipCount, uint32_t uploadFlags, int colorSpace) override;
    int UploadTexture3D(int textureID, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                        int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(int textureID) override;
    IntPair QueryTextureOperation(int a, int b, int c, int d, int e, int f) override;
    void UploadTextureData(int a, int b, int c, int d, const void* data, int size, int e) override;
    bool HandleInvalidState() override;
    bool IsValidState() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void PresentFrameWithArgs(const void* arguments) override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void ResetDynamicVBOFrame() override;
    bool IsDeviceValid() override;
    void FinishCommands() override;
    // Wakes a render thread waiting for commands; publishes nothing.
    void FlushCommands() override
    {
        if (m_Threaded)
            m_MainStream->SendWriteSignal();
    }
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float s, float t, float r) override;
    void ImmediateTexCoord(int unit, float s, float t, float r) override;
    void ImmediateBegin(int topology, const ShaderInputMap* bindings = nullptr) override;
    void ImmediateEnd() override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width,
                               int height) override;
    void UpdateBuiltinMatrices() override {}
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveDrawStats() override;
    void RestoreDrawStats() override;
    void SyncFrameStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextureName(int textureID, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetIndexBufferName(IndexBuffer* buffer, const char* name) override;
    void SetVertexBufferName(VertexBuffer* buffer, const char* name) override;
    void SetResourceName(void* resource, const char* name) override;
    void InitializeDeviceState() override {}
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override;
    void IssuePluginEvent(int eventID) override;
    void IssuePluginCallback(void (*function)(void*), void* data) override;
    void SetComputeBufferData(int bufferID, const void* data, size_t size) override;
    void GetComputeBufferData(int bufferID, void* destination, size_t size) override;
    void CopyComputeBufferCount(int sourceID, int destinationID, uint32_t destinationOffset) override;
    void SetRandomWriteTargetTexture(int index, int textureID) override;
    void SetRandomWriteTargetBuffer(int index, int bufferID) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() const override;
    void* CreateComputeProgram(const uint8_t* source, size_t size) override;
    void DestroyComputeProgram(void*& program) override;
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, void* a, void* b, void* c) override;
    // Hands out client records (at most 16 a call); their real buffers
    // come with the render thread.
    void CreateComputeConstantBufferArray(unsigned count, const uint32_t* sizes, void** out) override;
    void DestroyComputeConstantBuffers(unsigned count, void** buffers) override;
    void UpdateComputeResources(unsigned count, void** buffers, uint32_t dirtyMask, const uint8_t* data,
                                const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindings) override;
    void UpdateComputeResources2(const ComputeResourceBindings& bindings) override;
    void CreateComputeBuffer(int bufferID, size_t count, size_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(int bufferID) override;
    void DispatchComputeProgram(void* program, unsigned x, unsigned y, unsigned z) override;
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(int topology, int bufferID, uint32_t offset) override;
    void SetStereoTarget(int value) override;
    void NotifyPlatformHookA(int value) override;
    void NotifyPlatformHookB(int value) override;
    void NotifyPlatformHookC(int value) override;
    DynamicVBO* CreateDynamicVBO() override;

    // Appends one bulk block after a command's fixed payload: the address
    // (pointerForm), streamed chunks (above half the stream, never in a
    // display list) or the bytes inline.
    void WriteBufferData(const void* data, size_t size, bool pointerForm);
    VertexDeclarationCache& GetDeclarationCache() { return *m_DeclarationCache; }
    bool IsPresentPending() const { return m_PresentPending; }

    // Answered 1 in every mode.
    int SetDeviceFeatureWord(int value);
    // The client's view of a compute program: a cell the render thread fills.
    static void* ComputeProgramOf(void* cell) { return cell != nullptr ? *static_cast<void**>(cell) : nullptr; }

private:
    template <class T> struct ByteLess
    {
        bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
    };
    // Recording primitives.
    void WriteCommand(uint32_t id);
    // Out of line and by value, so a rectangle the caller builds on the fly
    // stays in registers on the recording path.
    void ForwardViewport(RectInt rect);
    void ForwardScissorRect(RectInt rect);
    // An identifier and a fixed-size payload, the same two items as
    // WriteCommand and Write.
    template <class T> void WriteCommandWith(uint32_t id, const T& payload)
    {
        CommandStreamBuffer& stream = *m_CurrentStream;
        GfxStream::Put(stream, id);
        GfxStream::Put(stream, payload);
    }
    template <class T> void Write(const T& value);
    void WriteBytes(const void* data, size_t size);
    void Submit();
    // Publishes and waits for the render thread's answer; without a render
    // thread this thread runs the stream up to the answering command.
    void SubmitAndWait();
    void SubmitAndWait(CommandStreamBuffer& stream);
    // Runs an operation the stream does not carry on the real device from
    // this thread, taking the context from the render thread meanwhile.
    class OwnedCall
    {
    public:
        explicit OwnedCall(GfxDeviceClient& client) : m_Client(client) { m_Client.AcquireThreadOwnership(); }
        ~OwnedCall() { m_Client.ReleaseThreadOwnership(); }
        OwnedCall(const OwnedCall&) = delete;
        OwnedCall& operator=(const OwnedCall&) = delete;

    private:
        GfxDeviceClient& m_Client;
    };
    RenderSurfaceBase* MakeSurfaceRecord(bool isColor);
    void WriteUpdateBuffer(uint32_t id, GfxBuffer* buffer, int usage, int mode, int size, const void* data,
                           uint32_t flags);
    template <class Handle> void* BeginHandleWrite(Handle& handle, size_t offset, size_t size);
    template <class Handle> void EndHandleWrite(uint32_t id, Handle& handle, size_t bytesWritten);
    template <class Handle, class Real>
    void DeleteBufferHandle(uint32_t id, Handle* handle, void (GfxDevice::*deleteReal)(Real*));
    void WriteName(uint32_t id, const void* first, const char* name);
    // A batch command: its words, the size of its one bulk block, the block.
    void WriteBatchCommand(uint32_t id, const void* words, size_t wordBytes, bool publish);
    void EndBatchOnRenderThread(uint32_t id, int transformType);

    GfxDeviceWorker* m_Worker = nullptr;
    GfxDevice* m_RealDevice = nullptr;
    bool m_Threaded;
    bool m_Recording;
    int m_RecordingDepth = 0;
    CommandStreamBuffer* m_CurrentStream = nullptr;
    std::unique_ptr<CommandStreamBuffer> m_MainStream;
    std::map<BlendStateDesc, ClientBlendState, ByteLess<BlendStateDesc>> m_BlendStates;
    std::map<DepthStateDesc, ClientDepthState, ByteLess<DepthStateDesc>> m_DepthStates;
    std::map<StencilStateDesc, ClientStencilState, ByteLess<StencilStateDesc>> m_StencilStates;
    std::map<RasterStateDesc, ClientRasterState, ByteLess<RasterStateDesc>> m_RasterStates;
    Matrix4x4f m_World, m_Projection, m_WorldView;
    Matrix4x4f m_View, m_DeviceProjection, m_ViewProjection;
    uint32_t m_MatrixDirty = 7;
    RectInt m_Viewport{0, 0, 0, 0};
    RectInt m_Scissor{0, 0, 0, 0};
    int m_ScissorState = -1;
    RenderSurfaceBase* m_ActiveColor[8] = {};
    RenderSurfaceBase* m_ActiveDepth = nullptr;
    int m_ActiveColorCount = 1;
    int m_ActiveCubeFace = -1;
    bool m_RandomWriteTargetsBound = false;
    int m_OwnershipDepth = 0;
    GfxBuffer* m_IndexBufferList = nullptr;
    GfxBuffer* m_VertexBufferList = nullptr;
    std::unique_ptr<ThreadedVertexDeclarationCache> m_DeclarationCache;
    uint32_t m_LastCPUFence = 0;
    int32_t m_PresentedFrames = 0;
    bool m_PresentPending = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    void TakePatchNotes();
    RecordingContext m_Contexts[2];
    RecordingContext* m_CurrentContext = &m_Contexts[0];
    // Where each stage's values of the last recorded shader set start in
    // the recording, -1 none.
    int32_t m_ShaderBlockOffsets[kShaderStageCount] = {-1, -1, -1, -1, -1, -1};
    int32_t m_ShaderBlockSizes[kShaderStageCount] = {};
    // What the values of the next recorded shader set noted, per stage.
    DisplayListPatchNotes m_PatchNotes[kShaderStageCount];
    // Whether the client wrote commands before the list's recording began.
    bool m_RecordingBeforeList = false;
    // The open batch's layout as the geometry is laid out here, and the
    // block being built for the stream.
    bool m_BatchOpen = false;
    uint32_t m_BatchMask = 0;
    int m_BatchStride = 0;
    std::vector<uint8_t> m_BatchBlock;
};

// Allocates and constructs a client (device creation's client paths).
GfxDeviceClient* NewGfxDeviceClient(bool threaded, bool noRealDevice);
void DeleteGfxDeviceClient(GfxDeviceClient* client);
