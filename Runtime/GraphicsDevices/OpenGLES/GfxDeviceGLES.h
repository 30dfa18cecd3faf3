/*
 * Declares the OpenGL device behind the engine's GfxThreadableDevice interface. Callers set
 * transforms, state objects, textures, shaders and targets, then draw or dispatch; the class keeps
 * its own record of what GL holds, so the setters and the private Apply helpers share the
 * m_Current, m_Units and sRGB members. Framebuffer managers live per GL context in m_Contexts, and
 * GetFrameBuffer picks the current one. Resources carry write generations, which are compared with
 * m_LastBarrier to collect the memory barriers a later draw or dispatch needs. Code that changes
 * GL directly leaves these records stale until InvalidateState is called.
 */
#pragma once
// The real device for OpenGL ES 2, OpenGL ES 3 and the desktop core levels.
#include "Runtime/GraphicsDevices/GfxDevice/ComputeTypes.h"
#include "Runtime/GraphicsDevices/GfxDevice/DeviceStateCache.h"
#include "Runtime/GraphicsDevices/GfxDevice/DeviceTransforms.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/ConstantBuffersGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/FrameBufferGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/VertexDeclarationsGLES.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>

// State objects: the descriptor with its GL values; stored once per device.
struct DeviceBlendState
{
    BlendStateDesc desc;
    // GL enums are 32-bit, but the blend factors and operations fit in 16 unsigned bits:
    // GL_FUNC_ADD is 0x8006, which is 32774 and would already overflow a signed 16-bit field.
    uint16_t srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha;
    uint16_t blendOp, blendOpAlpha;
    uint32_t blendKind; // bit 0 min/max, bit 1 advanced
};
struct DeviceDepthState
{
    DepthStateDesc desc;
    uint16_t depthFunc;
};
struct DeviceStencilState
{
    StencilStateDesc desc;
    // Front and back faces are translated separately, as GL takes them separately. The reference
    // value is not part of the state: SetStencilState receives it as an argument, so one state
    // object serves any number of references.
    uint16_t funcFront, passFront, failFront, zFailFront;
    uint16_t funcBack, passBack, failBack, zFailBack;
};
// Holds no translated GL values, unlike the other three state types; whatever is needed from the
// descriptor is worked out when the state is applied.
struct DeviceRasterState
{
    RasterStateDesc desc;
};

// GL does not share framebuffer objects or vertex array objects between contexts, even contexts
// that share textures and buffers. Each context therefore needs its own record, and a name from
// one record must not be used while another context is current.
struct GLESContextRecord
{
    std::unique_ptr<FrameBufferGLES> framebuffer;
    GLuint vertexArray = 0;
};

// The map owns the records; current and main are plain pointers and free nothing. Removing a
// record that either of them refers to means resetting that pointer and its key too, or it
// dangles.
struct GLESContextMap
{
    std::map<uintptr_t, std::unique_ptr<GLESContextRecord>> records;
    uintptr_t currentKey = 0;
    GLESContextRecord* current = nullptr;
    uintptr_t mainKey = 0;
    GLESContextRecord* main = nullptr;
};

// What a texture unit is known to hold. Texture 0 is a real GL binding meaning no texture, so the
// unknown state needs its own value, -1, which matches no texture name and so forces the next bind
// to go through.
struct TextureUnitRecord
{
    int32_t texture; // -1 not known
    int32_t samplerKind;
    int32_t targetIndex;
};

struct BuiltinMatrixBinding;
class GfxBuffer;
class DataBufferGLES;
struct ComputeBufferGLES;

// Methods marked override follow the engine's device interface; the public ones without it serve
// the framebuffer manager, the blitter and tests. State is held as raw pointers to shared state
// objects, so comparing two states can be a pointer comparison.
class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // 1 on success.
    virtual int Init(int level);
    virtual uint32_t GetDefaultFramebufferInfo();
    virtual void SetLineSmooth(bool enable);

    void InvalidateState() override;
    void BeginNativeCallback() override;
    // Native code may have changed bindings, programs or state without the device noticing.
    // Dropping the caches here makes the next setters send their values again; without it a setter
    // could skip a call because the old record still seemed to match.
    void EndNativeCallback() override { InvalidateState(); }
    int GetApiLevel() const override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    // Ignored by this device, and GetDeviceProjectionMatrix returns the very same matrix as
    // GetProjectionMatrix.
    void SetInvertProjectionMatrix(bool) override {}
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
    bool GetSRGBWrite() override;
    void SetInvertCulling(bool invert) override;
    void SetForceCullMode(int mode) override;
    // Requests are dropped at every level, desktop ones included, so GetWireframe still reports
    // false after a call with true.
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_Transforms.world; }
    const Matrix4x4f& GetViewMatrix() const override { return m_Transforms.view; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Transforms.projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Transforms.projection; }
    // Mirroring reverses triangle winding, which decides what counts as front-facing. Scale (-1,
    // 1, 1) mirrors, while (-1, -1, 1) is a plain rotation and does not, so it is the odd count of
    // negative axes that matters.
    void SetOddNegativeScale(bool odd) override;
    void SetViewport(const RectInt& rect) override;
    // Answers from the stored copy, without a glGet query that could stall the driver. A viewport
    // set by raw GL calls is not seen here.
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    // Returns the stored rectangle whether or not the test is on, so check IsScissorEnabled before
    // treating it as the active clip area.
    RectInt GetScissorRect() const override { return m_Scissor; }
    void SetTextures(int stage, int count, const GfxTextureBinding* textures) override;
    void SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel, float mipBias,
                          bool hasMipMap, int colorSpace) override;
    void SetShaderProperties(const ShaderPropertyBlock* properties) override;
    GpuProgram* CreateGpuProgram(const char* source, void* outputRecord) override;
    void RegisterConstantBuffer(int id, int size) override;
    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, int size, const void* data, uint32_t) override;
    // Pairs with EndIndexBufferWrite on the same buffer. The caller fills the returned memory and
    // then reports how many bytes it really wrote, which may be fewer than the size asked for
    // here.
    void* BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size) override;
    void EndIndexBufferWrite(IndexBuffer* buffer, size_t bytesWritten) override;
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, int size, const void* data, uint32_t) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size) override;
    void EndVertexBufferWrite(VertexBuffer* buffer, size_t bytesWritten) override;
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    // The class has no matching delete, because declarations are kept by m_Declarations; callers
    // must not free the result.
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoLayout& layout) override;
    // The buffer travels as void*, so the compiler cannot catch a wrong pointer. Pass the other
    // skin pose calls nothing but a value obtained here.
    void* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(void* buffer) override;
    void UpdateSkinPoseBuffer(void* buffer, const Matrix4x4f* bones, int count) override;
    void SkinOnGPU(const GPUSkinRequest& request) override;
    void DrawBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ShaderInputMap& inputs) override;
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;
    bool IsShaderActive(int stage) const override;
    void DestroySubProgram(void* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    // Three parallel arrays indexed by shader stage. As parameters they decay to pointers, so
    // kShaderStageCount in the brackets is not enforced and callers must supply that many entries
    // in each.
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override;
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    RenderSurfaceBase* CreateRenderColorSurface(int textureID, int width, int height, int samples, int depth,
                                                int dimension, int format, uint32_t flags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(int textureID, int width, int height, int samples, int dimension,
                                                int depthFormat, uint32_t flags) override;
    // Takes the pointer by reference, so the call can change the caller's own variable. Other
    // copies of the pointer are not updated and must not be used afterwards.
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void DiscardContents(RenderSurfaceBase*& surface) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    RenderSurfaceBase* AllocRenderSurface(bool isColor) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void FreeRenderSurface(RenderSurfaceBase* surface) override;
    void SetRenderSurfaceOptions(RenderSurfaceBase*, int, int) override {}
    void RegisterNativeTexture(int textureID, intptr_t nativeTexture, int dimension) override;
    void UnregisterTexture(int textureID) override;
    // Texture uploads live in TexturesGLES.cpp.
    int UploadTexture2D(int textureID, int dimension, const uint8_t* data, int dataSize, int width, int height,
                        int format, int mipCount, uint32_t uploadFlags, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(int textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                int height, int format, int colorSpace) override;
    int UploadTextureCube(int textureID, const uint8_t* data, int dataSize, int faceDataSize, int size, int format,
                          int mipCount, uint32_t uploadFlags, int colorSpace) override;
    int UploadTexture3D(int textureID, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                        int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(int textureID) override;
    // Reports a valid state unconditionally, so callers that test this before HandleInvalidState
    // do not reach it through this device.
    bool IsValidState() override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsDeviceValid() override;
    bool HandleInvalidState() override;
    void FinishCommands() override;
    // A GL context can be current on one thread at a time, so the old thread has to call
    // ReleaseThreadOwnership before a new one acquires.
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width,
                               int height) override;
    void UpdateBuiltinMatrices() override;
    // After a switch, GetFrameBuffer yields the new context's manager; a reference taken earlier
    // still belongs to the previous context.
    void SetActiveContext(void* context) override;
    void InitializeDeviceState() override;
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override;
    intptr_t GetNativeTexturePointer(int textureID) override;
    DynamicVBO* CreateDynamicVBO() override;
    // Compute, random-write targets and memory barriers (ComputeGLES.cpp).
    void SetComputeBufferData(int bufferID, const void* data, size_t size) override;
    void GetComputeBufferData(int bufferID, void* destination, size_t size) override;
    void CopyComputeBufferCount(int sourceID, int destinationID, uint32_t destinationOffset) override;
    // The slot arrays have eight entries, so index must lie in 0 to 7.
    void SetRandomWriteTargetTexture(int index, int textureID) override;
    void SetRandomWriteTargetBuffer(int index, int bufferID) override;
    void ClearRandomWriteTargets() override;
    // Slot 0 is a valid index, so -1 is what marks that no slot is in use.
    bool HasRandomWriteTargets() const override { return m_RandomWriteHighest != -1; }
    void* CreateComputeProgram(const uint8_t* source, size_t size) override;
    void DestroyComputeProgram(void*& program) override;
    void CreateComputeConstantBufferArray(unsigned count, const uint32_t* sizes, void** out) override;
    void DestroyComputeConstantBuffers(unsigned count, void** buffers) override;
    void CreateComputeBuffer(int bufferID, size_t count, size_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(int bufferID) override;
    void UpdateComputeConstantBuffers(void* program, const ComputeUniformDesc& uniform, size_t size,
                                      const void* data) override;
    void UpdateComputeResources(unsigned count, void** buffers, uint32_t dirtyMask, const uint8_t* data,
                                const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindings) override;
    void UpdateComputeResources2(const ComputeResourceBindings& resources) override;
    void DispatchComputeProgram(void* program, unsigned x, unsigned y, unsigned z) override;

    // Memory barriers: kind k is GL bit kBarrierBits[k]. A resource with a
    // write generation above the last barrier of a kind needs that kind.
    static constexpr int kBarrierKindCount = 13;
    // These masks hold GL barrier bits, not kind numbers. Dispatch leaves out the vertex attribute
    // (0x1), element array (0x2) and framebuffer (0x400) bits, since a dispatch reads no vertex or
    // index data and writes no render target: 0x3C2F without 0x403 is 0x382C.
    static constexpr uint32_t kDrawBarrierMask = 0x3C2F;
    static constexpr uint32_t kDispatchBarrierMask = 0x382C;
    // The draw mask plus 0x40, GL's command barrier bit: the draw arguments themselves come from a
    // buffer that a shader may have written.
    static constexpr uint32_t kIndirectDrawBarrierMask = 0x3C6F;
    // Only notes the need; no GL call is made here. The comparison is strict: with
    // m_LastBarrier[kind] at 4, a write of generation 5 sets the bit and one of generation 4 does
    // not. Entries start at 0, so generation 0 never asks for a barrier. The kind is not checked
    // and must be 0 to 12.
    void AddPendingBarrier(uint64_t writeGeneration, int kind)
    {
        if (writeGeneration > m_LastBarrier[kind])
            m_PendingBarriers |= BarrierBit(kind);
    }
    void CheckBarrierNow(uint64_t writeGeneration, int kind);
    // Barrier kinds the render-target copies check at once.
    static constexpr int kBarrierPixelBuffer = 6, kBarrierTextureUpdate = 7, kBarrierFramebuffer = 9;
    void IssuePendingBarriers();
    // Needed because a kind is a table index and not a bit position: the pixel buffer barrier is
    // kind 6, yet GL defines it as 0x80, which is bit 7. Shifting 1 by the kind would give the
    // wrong barrier.
    static uint32_t BarrierBit(int kind);
    uint64_t GetBarrierGeneration() const { return m_BarrierGeneration; }
    uint32_t GetPendingBarriers() const { return m_PendingBarriers; }
    // Random-write slot contents, for tests: texture and buffer ID.
    int GetRandomWriteTexture(int index) const { return m_RandomWriteTextures[index]; }
    // No range check is made, so index must be 0 to 7.
    int GetRandomWriteBuffer(int index) const { return m_RandomWriteBuffers[index]; }
    int GetRandomWriteHighest() const { return m_RandomWriteHighest; }
    ComputeBufferGLES* FindComputeBuffer(int bufferID);

    // The device's own helpers, used by the framebuffer manager and the
    // blitter.
    GLApiGLES& GetApi() { return m_Api; }
    // Dereferences the current record unchecked, so a context must have been made current first.
    // Fetch it again after SetActiveContext instead of keeping the reference.
    FrameBufferGLES& GetFrameBuffer() { return *m_Contexts->current->framebuffer; }
    // Binding through here keeps m_Units and m_ActiveUnit in step with GL. A direct glBindTexture
    // would leave the record claiming the old texture, and a later bind of that texture could be
    // skipped.
    void BindTextureToUnit(int unit, GLuint texture, int targetIndex, int samplerKind);
    // Faces one after another, each a mip chain (TexturesGLES.cpp).
    int UploadTextureFaces(int textureID, int dimension, const uint8_t* data, size_t dataSize, size_t faceStride,
                           int faces, int width, int height, int depth, int format, int mipCount, int colorSpace);
    void UpdateSRGBWrite();
    void SetLinearTarget(bool linear);
    // May differ from what the caller passed to SetRasterState, since a force-cull mode or bias
    // gives a derived state. Like the getters below, it can be null before a state has been
    // applied.
    const DeviceRasterState* GetAppliedRasterState() const { return m_CurrentRaster; }
    const DeviceBlendState* GetAppliedBlendState() const { return m_CurrentBlend; }
    const DeviceDepthState* GetAppliedDepthState() const { return m_CurrentDepth; }
    const DeviceStencilState* GetAppliedStencilState() const { return m_CurrentStencil; }
    int GetCurrentStencilRef() const { return m_StencilRefCurrent; }
    GpuProgram* GetCurrentProgram() const { return m_CurrentProgram; }
    uint32_t GetMatrixDirty() const { return m_Transforms.dirty; }
    ConstantBufferStoreGLES& GetConstantBuffers() { return *m_ConstantBuffers; }

private:
    void ResetDeviceStateCaches(bool resyncGL);
    void ApplyBlendState(const DeviceBlendState* state);
    void ApplyRasterState(const DeviceRasterState* state);
    void ApplyFrontFace();
    // A built-in matrix whose slot lives in a uniform block.
    void WriteBuiltinMatrixToBlock(const GpuProgramParameters& table, const BuiltinMatrixBinding& slot,
                                   const Matrix4x4f& matrix);
    void LogDrawErrorOnce(int which, const char* message);

    // Members are destroyed in reverse order of declaration, so m_Api goes before these three
    // pointers. Anything they own that needs m_Api for its teardown has to be released in the
    // destructor body.
    std::unique_ptr<GLESContextMap> m_Contexts;
    std::unique_ptr<ConstantBufferStoreGLES> m_ConstantBuffers;
    std::unique_ptr<VertexDeclarationCacheGLES> m_Declarations;
    GfxBuffer* m_IndexBuffers = nullptr;
    uint32_t m_DrawErrorsLogged = 0;
    GfxBuffer* m_VertexBuffers = nullptr;
    GLApiGLES m_Api;

    DeviceTransforms m_Transforms;
    TextureUnitRecord m_Units[kGLMaxTextureUnits];
    int m_UnitsInUse = 0;
    // GL texture binds act on the active unit, so it is tracked as well; -1 matches no unit and
    // forces the next selection.
    int m_ActiveUnit = -1;
    // 0 is GL's name for no sampler object. OpenGL ES 2 has no sampler objects in its core, so
    // code must cope with zeros here.
    GLuint m_Samplers[4] = {0, 0, 0, 0};
    // Borrowed, like m_CurrentParameters. Destroying the program in use must clear both, or the
    // next draw reads freed memory.
    GpuProgram* m_CurrentProgram = nullptr;
    const GpuProgramParameters* m_CurrentParameters = nullptr;

    const DeviceDepthState* m_CurrentDepth = nullptr;
    const DeviceStencilState* m_CurrentStencil = nullptr;
    const DeviceBlendState* m_CurrentBlend = nullptr;
    const DeviceRasterState* m_CurrentRaster = nullptr;
    // What the caller asked for last: re-applying for a new force-cull mode
    // derives from this, never from the already biased state.
    const DeviceRasterState* m_RequestedRaster = nullptr;
    // The current, requested, default and substitute pointers are raw, as are those returned by
    // the Create calls, so entries must keep their addresses while these sets grow.
    DeviceStateSet<DeviceBlendState> m_BlendStates;
    DeviceStateSet<DeviceDepthState> m_DepthStates;
    DeviceStateSet<DeviceStencilState> m_StencilStates;
    DeviceStateSet<DeviceRasterState> m_RasterStates;
    const DeviceDepthState* m_SubstituteDepth = nullptr;
    const DeviceBlendState* m_SubstituteBlend = nullptr;
    const DeviceStencilState* m_DefaultStencil = nullptr;
    const DeviceRasterState* m_DefaultRaster = nullptr;
    const DeviceBlendState* m_DefaultBlend = nullptr;

    RectInt m_Viewport{0, 0, 0, 0};
    RectInt m_Scissor{0, 0, 0, 0};
    int m_StencilRefCurrent = 0;
    bool m_OddNegativeScale = false;
    bool m_ScissorEnabled = false;
    // The caller's wish and the value in force are kept apart, so a request can be remembered
    // while the setting in GL differs from it.
    bool m_SRGBWriteRequested = false;
    bool m_SRGBWriteApplied = false;
    bool m_LinearTarget = false;
    int m_Level = 0;
    bool m_Initialized = false;

    // Compute and barriers.
    void BindRandomWriteTargets();
    void BindImage(int unit, int textureID);
    void BindStorageBuffer(int bufferID, int binding, int counterIndex, int counterOffset, bool resetCounter,
                           bool markRead, bool written);
    // The eight slots start out null; create tells whether a missing buffer may be made, so a
    // caller passing false must handle null.
    DataBufferGLES* GetCounterBuffer(int counterIndex, bool create);
    uint64_t m_BarrierGeneration = 0;
    // One entry per barrier kind, because a barrier of one kind does not satisfy another: a write
    // can be visible to texture fetches and still need a barrier before use as index data.
    uint64_t m_LastBarrier[kBarrierKindCount] = {};
    uint32_t m_PendingBarriers = 0;
    // Uses the same GL bits as m_PendingBarriers, so the two can be combined directly. The
    // starting draw mask lacks 0x40, so an indirect draw needs kIndirectDrawBarrierMask instead.
    uint32_t m_BarrierIssueMask = kDrawBarrierMask;
    int32_t m_RandomWriteHighest = -1;
    int32_t m_RandomWriteTextures[8] = {};
    int32_t m_RandomWriteBuffers[8] = {};
    // Holds raw pointers, so erasing an entry does not free its buffer. Look up with find:
    // operator[] would insert a null entry for an unknown ID.
    std::map<int, ComputeBufferGLES*> m_ComputeBuffers;
    DataBufferGLES* m_CounterBuffers[8] = {};
    // Texture IDs of colour surfaces with the render-texture format each was made with.
    std::map<int, int> m_RenderTextureFormats;
};

// The result has the base type. Use AsGLESDevice to reach the GL members, as it checks the
// renderer where a plain cast would not.
GfxDevice* CreateGLESGfxDevice(int levelRequest);
// The initialised OpenGL ES device (one at a time), null when none.
GfxDeviceGLES* GetCurrentGLESDevice();
// The device as an OpenGL ES device when it is one (by its renderer), else null.
GfxDeviceGLES* AsGLESDevice(GfxDevice* device);
