/*
 * Declares the Metal device together with the records, cache keys and shared context it works on.
 * For drawing, the programs, states, vertex layout and target formats are packed into keys
 * compared byte by byte, which index maps of pipeline, depth-stencil and sampler objects. The
 * device keeps the current targets and the stage of the pass, while the command buffer and encoder
 * sit in a process-wide context that the free functions at the end also use. The final blit has
 * resources of its own but records into the same command buffer, with PrepareFinalBlitMetal called
 * before DrawFinalBlitMetal.
 */
#pragma once
// The real device when the rendering API is Metal (renderer code 16), over
// the project's GPU layer (Platform/Metal). Render passes with load and
// store actions, cached pipeline, depth-stencil and sampler states,
// rotating copies of dynamic buffers, textures and render surfaces with
// resolve and read-back, programs whose constants go into a per-frame ring.
#include "Platform/Metal/GpuLayer.h"
#include "Runtime/GraphicsDevices/GfxDevice/DeviceStateCache.h"
#include "Runtime/GraphicsDevices/GfxDevice/DeviceTransforms.h"
#include "Runtime/GraphicsDevices/GfxDevice/FrameDrawList.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxBuffer.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <string>

class GpuProgramParameters;
struct GraphicsCaps;

// --- Render surfaces and textures

struct RenderSurfaceMetal : RenderSurfaceBase
{
    // A surface may exist without a texture; BeginRenderPassMetal then leaves its attachment
    // empty.
    gpu::Ref<gpu::Texture> texture;
    // Colour: the single-sample resolve texture when multisampled. Depth:
    // the stencil texture.
    gpu::Ref<gpu::Texture> secondTexture;
};

// The record a texture ID maps to; the bytes after the texture are the
// sampler key.
struct MetalTexture
{
    gpu::Ref<gpu::Texture> texture;
    // From here to the end the fields have the order and sizes of SamplerKeyMetal, so a change to
    // one has to be made in the other.
    uint32_t reserved = 0;
    uint8_t filter = 0, wrap = 0, anisoLevel = 0, flags = 0; // flags bit 0: has mipmaps
};

// Texture records in chains of 255-record blocks.
class MetalTexturePool
{
public:
    // With 255 records the indices run from 0 to 254 and a count of free records reaches at most
    // 255, so both fit the block's uint8_t fields.
    static constexpr int kBlockRecords = 255;
    MetalTexturePool() = default;
    ~MetalTexturePool();
    // Records are handed out as pointers into the blocks, and a copied pool would point at the
    // same chain, so copying is ruled out.
    MetalTexturePool(const MetalTexturePool&) = delete;
    MetalTexturePool& operator=(const MetalTexturePool&) = delete;
    MetalTexture* Allocate();
    void Free(MetalTexture* record);
    int BlockCount() const;

private:
    struct Block
    {
        // Raw aligned storage, not live objects: a record holds a texture reference, so it has to
        // be constructed in place before use and destroyed explicitly.
        alignas(MetalTexture) unsigned char records[kBlockRecords][sizeof(MetalTexture)];
        Block* next = nullptr;
        uint8_t firstFree = 0;
        uint8_t freeCount = 0;
    };
    Block* NewBlock();
    static bool Contains(const Block* block, const MetalTexture* record);
    Block* m_First = nullptr;
    Block* m_Allocating = nullptr;
    Block* m_Freeing = nullptr;
};
MetalTexturePool& GetMetalTexturePool();
// The record of a texture ID, null when none.
MetalTexture* FindMetalTexture(int textureID);

// Engine texture format (and sRGB request) -> layer format and the format
// the data must be converted to first.
struct MetalPixelFormatChoice
{
    // SetMetalCapabilities reports a texture format as unsupported when this is Invalid.
    gpu::PixelFormat format;
    int uploadFormat;
};
MetalPixelFormatChoice GetTexturePixelFormatMetal(int format, bool sRGB);
// Covers colour formats only, with Invalid for the rest. Depth and shadow-map formats are
// therefore marked as supported separately in SetMetalCapabilities.
gpu::PixelFormat GetRenderTexturePixelFormatMetal(int format, bool sRGB);
int GetReadbackFormatMetal(gpu::PixelFormat format);

// --- Buffers

struct MetalBufferCopies
{
    // With three copies, the CPU can fill one while the GPU still reads those used by earlier
    // frames.
    gpu::Ref<gpu::Buffer> copies[3];
    uint8_t dynamic = 0;
    // Index into copies and so always 0 to 2; Current uses it without a check.
    int32_t current = 0;
    // Frame numbers start at 0, so -1 means the buffer has not rotated yet.
    int32_t lastRotationFrame = -1;
};

// One form over IndexBuffer, one over VertexBuffer, alike in behaviour.
template <class Base> class BufferMetalImpl final : public Base
{
public:
    // The current copy is replaced by a new uninitialised one of the size.
    void Unused() override;
    // Null until the current copy has been created. The pointer does not own the buffer, so fetch
    // it again after Unused or an update instead of keeping it.
    gpu::Buffer* Current() const { return m_Copies.copies[m_Copies.current].get(); }
    MetalBufferCopies m_Copies;
};
using IndexBufferMetal = BufferMetalImpl<IndexBuffer>;
using VertexBufferMetal = BufferMetalImpl<VertexBuffer>;

// Keeps its own copy of the layout, so the caller's may go away. Pipeline keys refer to a
// declaration by address.
class VertexDeclarationMetal final : public VertexDeclaration
{
public:
    explicit VertexDeclarationMetal(const ChannelInfoLayout& layout) : m_Layout(layout) {}
    const ChannelInfoLayout& GetLayout() const { return m_Layout; }

private:
    ChannelInfoLayout m_Layout;
};

// Vertex format of a channel (kind 0 float, 1 half, 2 colour, 3 byte).
gpu::VertexFormat GetVertexFormatMetal(int kind, int dimension);

// --- Programs and constants

class GpuProgramMetal final : public GpuProgram
{
public:
    // kind 1 vertex, 2 fragment.
    GpuProgramMetal(int kind, gpu::Ref<gpu::Function> function);
    void ApplyGpuProgram(const GpuProgramParameters* parameters, const uint8_t* buffer) override;
    int GetStage() const { return m_Stage; }
    const gpu::Ref<gpu::Function>& GetFunction() const { return m_Function; }
    // A null label becomes an empty string, because assigning a null pointer to std::string is
    // undefined.
    void SetLabel(const char* label) { m_Label = label != nullptr ? label : ""; }
    const std::string& GetLabel() const { return m_Label; }
    void MarkUnsupported() { m_NotSupported = 1; }

private:
    std::string m_Label;
    // Shared ownership: the function lives at least as long as the program, even after the library
    // it came from is released.
    gpu::Ref<gpu::Function> m_Function;
    int m_Stage;
};

// The program for a "metal_vs" / "metal_fs" text (the base's factory).
GpuProgram* CreateGpuProgramMetal(std::string_view text, CreateGpuProgramOutput* output);
// Compiles a source; prints the error and the source when it fails.
gpu::Ref<gpu::Library> CreateLibraryFromSourceMetal(gpu::Device& device, const std::string& source);
gpu::Ref<gpu::Function> GetEntryPointMetal(gpu::Library* library, const char* name);

// Holds the constants of all shader stages for a frame. BeginFrameRenderingMetal rotates to
// another buffer at the start of each frame and then resets the block layout; the device
// constructor does a first rotation so that a buffer is ready before any frame.
struct ConstantBufferRingMetal
{
    // 512 KiB per buffer, so the four take 2 MiB once all of them exist.
    static constexpr int kBufferBytes = 524288;
    static constexpr int kBufferCount = 4;
    int32_t blockBase = 0;
    int32_t stageOffsets[kShaderStageCount] = {};
    int32_t layoutSize = 0;
    gpu::Ref<gpu::Buffer> buffers[kBufferCount];
    uint8_t* contents = nullptr;
    int32_t current = 0;
    int32_t stamps[kBufferCount] = {};
};

// --- State keys

struct MetalBlendState
{
    // The wrapper gives each description an address, and the cache keys store that address instead
    // of the contents. A state must therefore stay in place for as long as a key mentions it.
    BlendStateDesc desc;
};
struct MetalDepthState
{
    DepthStateDesc desc;
};
struct MetalStencilState
{
    StencilStateDesc desc;
};
// Appears in neither cache key: Metal sets cull mode, fill mode and depth bias on the encoder, so
// a raster change needs no new pipeline.
struct MetalRasterState
{
    RasterStateDesc desc;
};

// Everything that selects a pipeline. Keys are ordered by their raw bytes, so start from a memset
// to zero and then fill the fields; a stray padding byte would make two equal keys look different
// and build the same pipeline twice.
struct PipelineKeyMetal
{
    // Programs, declaration and blend state are compared by address, so an entry is meaningful
    // only while those objects are alive.
    const GpuProgramMetal* vertexProgram;
    const GpuProgramMetal* fragmentProgram;
    const VertexDeclarationMetal* declaration;
    const MetalBlendState* blend;
    uint32_t channelMask;
    uint32_t channelMask2;
    int8_t channelSlots[ShaderInputMap::kSlotCount];
    uint8_t strides[4];
    // Metal fixes the attachment formats and the sample count in the pipeline, so the same
    // programs need another pipeline for a target of a different format.
    uint32_t colorFormats[8];
    uint32_t depthFormat;
    uint32_t stencilFormat;
    uint32_t sampleCount;
    uint8_t depthWrite;
    uint8_t stencilAttached;
    uint8_t defaultStream;
    // Filler that takes part in the comparison like any other byte, so it has to stay 0.
    uint8_t zero;
};
struct DepthStencilKeyMetal
{
    const MetalDepthState* depth;
    const MetalStencilState* stencil;
    uint8_t swap;
    // Written out so that no hidden padding follows swap: with 8-byte pointers the key is 8 + 8 +
    // 1 + 7 = 24 bytes. These have to be zero, as they are compared too.
    uint8_t zeros[7];
};
struct SamplerKeyMetal
{
    uint32_t reserved;
    uint8_t filter, wrap, anisoLevel, flags;
};
// Four bytes plus four single bytes leave no room for padding, which the byte comparison depends
// on.
static_assert(sizeof(SamplerKeyMetal) == 8);

// Orders keys by their bytes. The order itself means nothing, but it is consistent, which is all
// std::map needs. It suits only plain types whose every byte is set, and pointers inside them are
// compared as addresses.
template <class T> struct KeyBytesLess
{
    bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
};

// Draws the engine's clear quad over the current target (installed by the
// drawing layer, which sits above the devices).
using MetalClearQuadDrawer = void (*)(uint32_t clearFlags, const float color[4], float depth, int stencil);
// Without a drawer, or after it is set back to null, Clear falls back to ending an open pass and
// starting it again with the clear as load action.
void SetMetalClearQuadDrawer(MetalClearQuadDrawer drawer);

enum RenderPassStateMetal
{
    // Targets are recorded but no encoder exists, so a Clear in this state costs no drawing.
    kRenderPassPending = 0,
    // The context holds an encoder for the current targets; only in this state do viewport and
    // scissor changes reach Metal directly.
    kRenderPassOpen = 1,
    // The encoder is gone, and the first colour and the depth target have been dropped from the
    // setup. SetRenderTargets leads back to pending.
    kRenderPassEnded = 2,
};

// One object serves the whole device interface, but its encoder and command buffer sit in
// MetalContext, so a second device would share them. Work that needs the encoder calls
// EnsureRenderPassMetal first; work that needs another kind of encoder calls EndRenderPassMetal
// first.
class GfxDeviceMetal final : public GfxThreadableDevice
{
public:
    explicit GfxDeviceMetal(gpu::Device& device);
    ~GfxDeviceMetal() override;

    // Four operations of the Metal device that nothing calls.
    virtual int ReservedMetalA() { return 0; }
    virtual int ReservedMetalB() { return 0; }
    virtual int ReservedMetalC() { return 0; }
    virtual int ReservedMetalD() { return 0; }

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    const DeviceBlendState* CreateBlendState(const BlendStateDesc& desc) override;
    const DeviceDepthState* CreateDepthState(const DepthStateDesc& desc) override;
    const DeviceStencilState* CreateStencilState(const StencilStateDesc& desc) override;
    const DeviceRasterState* CreateRasterState(const RasterStateDesc& desc) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    // Metal picks sRGB conversion through the pixel format of the target, so there is no switch
    // here and the getter stays false.
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetInvertCulling(bool invert) override;
    void SetForceCullMode(int mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() override { return m_Transforms.WorldView(); }
    const Matrix4x4f& GetWorldMatrix() const override { return m_Transforms.world; }
    const Matrix4x4f& GetViewMatrix() const override { return m_Transforms.view; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Transforms.projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_DeviceProjection; }
    void SetOddNegativeScale(bool odd) override;
    void SetViewport(const RectInt& rect) override;
    // Returns the caller's rectangle, before the back-buffer flip; GetAppliedViewport gives the
    // one Metal sees.
    RectInt GetViewport() const override { return m_ViewportGiven; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    // Reports false even after SetScissorRect, so it cannot be used to tell whether a smaller
    // rectangle is in effect.
    bool IsScissorEnabled() const override { return false; }
    RectInt GetScissorRect() const override { return m_ScissorGiven; }
    void SetTextures(int stage, int count, const GfxTextureBinding* textures) override;
    void SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel, float mipBias,
                          bool hasMipMap, int colorSpace) override;
    void SetShaderProperties(const ShaderPropertyBlock* properties) override;
    bool IsShaderActive(int stage) const override;
    void DestroySubProgram(void* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override;
    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, int size, const void* data, uint32_t) override;
    void* BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size) override;
    // Nothing to finish or copy: whatever is written through the pointer from
    // BeginIndexBufferWrite needs no further step here. The vertex version is the same.
    void EndIndexBufferWrite(IndexBuffer*, size_t) override {}
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, int size, const void* data, uint32_t) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size) override;
    void EndVertexBufferWrite(VertexBuffer*, size_t) override {}
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoLayout& layout) override;
    void DrawBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ShaderInputMap& inputs) override;
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    RenderSurfaceBase* CreateRenderColorSurface(int textureID, int width, int height, int samples, int depth,
                                                int dimension, int format, uint32_t flags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(int textureID, int width, int height, int samples, int dimension,
                                                int depthFormat, uint32_t flags) override;
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardContents(RenderSurfaceBase*& surface) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) const override;
    // Null once the pass has ended, because EndRenderPassMetal clears it from the setup.
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override { return m_Setup.depth; }
    int GetActiveRenderTargetCount() const override { return m_Setup.colorCount; }
    RenderSurfaceBase* AllocRenderSurface(bool isColor) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void FreeRenderSurface(RenderSurfaceBase* surface) override;
    void SetRenderSurfaceOptions(RenderSurfaceBase*, int, int) override {}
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
    bool IsValidState() override { return true; }
    void BeginFrame() override;
    // Only marks the frame as over; the command buffer stays open, and an open pass goes on until
    // PresentFrame or another call ends it.
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override;
    bool IsDeviceValid() override { return true; }
    // Does not wait for the GPU or commit the current command buffer, so callers cannot use it as
    // a synchronisation point.
    void FinishCommands() override {}
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width,
                               int height) override;
    void UpdateBuiltinMatrices() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextureName(int textureID, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetIndexBufferName(IndexBuffer* buffer, const char* name) override;
    void SetVertexBufferName(VertexBuffer* buffer, const char* name) override;
    void SetResourceName(void* program, const char* name) override;
    void InitializeDeviceState() override {}
    // The address of the layer's device object, which this device refers to but does not own.
    void* GetNativeGfxDevice() override { return &m_Device; }
    intptr_t GetNativeTexturePointer(int textureID) override;
    DynamicVBO* CreateDynamicVBO() override;

    // The device's own operations (the iOS layer's entry points and the
    // pass machinery).
    void EnsureCommandBufferMetal();
    // A null colour means transparent black. The caller has to make sure no pass is open, since
    // the encoder in the context is simply replaced.
    void BeginRenderPassMetal(uint32_t clearFlags, const float color[4], float depth, int stencil);
    void EnsureRenderPassMetal()
    {
        // With no clear flags the attachments load or discard as the setup says, so the clear
        // values passed here have no effect.
        if (m_PassState != kRenderPassOpen)
            BeginRenderPassMetal(0, nullptr, 1.0f, 0);
    }
    // Drops the first colour and the depth target from the setup, so code that wants to go on with
    // the same targets has to copy the setup beforehand, as Clear does.
    void EndRenderPassMetal();
    void RotateConstantBufferRing();
    void BeginConstantBlockLayout();
    void ReserveStageConstants(int stage, int size);
    void FinishConstantBlockLayout();
    void CommitConstantBlock();
    void BindStageConstants(int stage, gpu::RenderEncoder* encoder);
    void ResetConstantBlockLayout();
    // The rectangle a read-back may take from the current target, false
    // when the caller's lies outside it.
    bool ReadbackSurfaceMetal(RenderSurfaceMetal* surface, int x, int y, int width, int height,
                              std::vector<uint8_t>& pixels, int& format, int& rowBytes);

    // For tests and the iOS layer's stand-in.
    gpu::Device& GetLayerDevice() { return m_Device; }
    // Null when no pass is open. The pointer is valid only until the pass ends, so fetch it again
    // after any call that may end one.
    gpu::RenderEncoder* GetRenderEncoder() const;
    gpu::CommandBuffer* GetCommandBuffer() const;
    int GetPassState() const { return m_PassState; }
    // A reference to the live setup, which changes when a pass ends; take a copy to keep the
    // targets.
    const GfxRenderTargetSetup& GetCurrentSetup() const { return m_Setup; }
    RectInt GetAppliedViewport() const { return m_Viewport; }
    RectInt GetAppliedScissor() const { return m_Scissor; }
    ConstantBufferRingMetal& GetConstantRing() { return m_Ring; }
    // Returned for writing: BeginFrameRenderingMetal sets the load bytes of the back buffer
    // through it.
    RenderSurfaceMetal& GetBackBufferColorRecord() { return m_BackColor; }
    RenderSurfaceMetal& GetBackBufferDepthRecord() { return m_BackDepth; }
    size_t GetPipelineCacheSize() const { return m_Pipelines.size(); }
    size_t GetSamplerCacheSize() const { return m_Samplers.size(); }
    gpu::SamplerState* GetSamplerStateMetal(const SamplerKeyMetal& key);
    gpu::DepthStencilState* GetDepthStencilStateMetal(const DepthStencilKeyMetal& key);
    gpu::PipelineState* GetPipelineStateMetal(const PipelineKeyMetal& key);
    gpu::Buffer* GetDefaultVertexBuffer() const { return m_DefaultVertexBuffer.get(); }
    int GetLastBeginFrame() const { return m_LastBeginFrame; }
    // When asked for, each present reads the frame's draws back from the
    // command buffer's journal, in the null device's terms.
    void SetKeepsDrawList(bool keep) { m_KeepsDrawList = keep; }
    // Filled by PresentFrame, and only while keeping is switched on. Switching it off leaves the
    // last list in place.
    const std::vector<NullDrawRecord>& GetLastFrameDrawList() const { return m_LastFrameDraws; }

private:
    friend class GpuProgramMetal;
    void ApplyRenderTargetSetupMetal(const GfxRenderTargetSetup& setup);
    void SetViewportMetal(const RectInt& rect);
    void SetScissorMetal(const RectInt& rect);
    bool IsActiveBackBuffer() const;
    bool BindTextureMetal(int stage, int slot, int samplerIndex, int textureID);
    void ApplyNamedValuesMetal(const ShaderPropertyBlock& block, int stage);
    void ApplyProgramConstants(const GpuProgramMetal& program, const GpuProgramParameters& parameters,
                               const uint8_t* values);
    void ResetLoadBytesForReadback();
    void RestartAfterReadback();
    int UploadTextureMetal(int textureID, int dimension, int format, const uint8_t* data, size_t dataSize,
                           size_t bytesPerFace, int width, int height, int depth, int mipCount, uint32_t uploadFlags);
    template <class B> void UpdateBuffer(B* buffer, int usage, int mode, int size, const void* data);
    template <class B> void* BeginBufferWrite(B* buffer, size_t offset);
    RenderSurfaceMetal* InitRenderSurfaceMetal(bool color, int textureID, int width, int height, int samples,
                                               uint32_t flags);
    gpu::TextureDescriptor CreateSurfaceTextureMetal(RenderSurfaceMetal& surface, int dimension,
                                                     gpu::PixelFormat format);
    void DestroySurfaceMetal(RenderSurfaceMetal* surface);
    gpu::VertexDescriptor BuildVertexDescriptor(const PipelineKeyMetal& key) const;

    // Held by reference, so the layer device has to outlive this object.
    gpu::Device& m_Device;
    // Frame and pass.
    int m_LastBeginFrame = -1;
    bool m_KeepsDrawList = false;
    std::vector<NullDrawRecord> m_LastFrameDraws;
    GfxRenderTargetSetup m_Setup;
    int m_PassState = kRenderPassPending;
    // What Metal is given, with y already flipped for the back buffer. A new render target resets
    // both to its full size.
    RectInt m_Viewport{0, 0, 0, 0}, m_Scissor{0, 0, 0, 0};
    // What the caller asked for and what the getters return; a change of render target leaves
    // these alone.
    RectInt m_ViewportGiven{0, 0, 0, 0}, m_ScissorGiven{0, 0, 0, 0};
    // The back buffer's own records. Their descriptions are copied from the display in BeginFrame,
    // while their addresses stay fixed for the base class pointers.
    RenderSurfaceMetal m_BackColor, m_BackDepth;
    // State.
    DeviceStateSet<MetalBlendState> m_BlendStates;
    DeviceStateSet<MetalDepthState> m_DepthStates;
    DeviceStateSet<MetalStencilState> m_StencilStates;
    DeviceStateSet<MetalRasterState> m_RasterStates;
    const MetalBlendState* m_Blend = nullptr;
    const MetalRasterState* m_Raster = nullptr;
    const MetalDepthState* m_Depth = nullptr;
    const MetalStencilState* m_Stencil = nullptr;
    int m_StencilRefMetal = -1;
    // All start dirty, so the first draw sets the full state.
    bool m_RasterDirty = true, m_DepthStencilDirty = true, m_TextureDirty = true;
    bool m_OddNegativeScale = false, m_Wireframe = false;
    const gpu::PipelineState* m_LastPipeline = nullptr;
    bool m_HasLastPipeline = false;
    PipelineKeyMetal m_LastPipelineKey;
    // Does not own its pipeline; m_Pipelines does, so clearing the map leaves this dangling unless
    // it is reset too.
    gpu::PipelineState* m_LastPipelineState = nullptr;
    const gpu::Buffer* m_BoundBuffers[4] = {};
    // No real offset is negative, so -1 never matches one and marks a slot whose offset is not
    // known.
    int64_t m_BoundOffsets[4] = {-1, -1, -1, -1};
    // Texture IDs by shader stage and slot, all 0 at the start.
    int32_t m_TextureTable[kShaderStageCount][32];
    // Entries own their pipelines through the reference, so an object stays alive while its entry
    // exists.
    std::map<PipelineKeyMetal, gpu::Ref<gpu::PipelineState>, KeyBytesLess<PipelineKeyMetal>> m_Pipelines;
    std::map<DepthStencilKeyMetal, gpu::Ref<gpu::DepthStencilState>, KeyBytesLess<DepthStencilKeyMetal>>
        m_DepthStencils;
    std::map<SamplerKeyMetal, gpu::Ref<gpu::SamplerState>, KeyBytesLess<SamplerKeyMetal>> m_Samplers;
    // Buffers and declarations.
    GfxBuffer* m_IndexBuffers = nullptr;
    GfxBuffer* m_VertexBuffers = nullptr;
    // Holds at most one declaration per distinct layout, and unique_ptr keeps its address fixed,
    // so comparing addresses in a pipeline key amounts to comparing layouts.
    std::map<ChannelInfoLayout, std::unique_ptr<VertexDeclarationMetal>, KeyBytesLess<ChannelInfoLayout>>
        m_Declarations;
    // Sixteen bytes holding four floats of 1.0, created once in the constructor.
    gpu::Ref<gpu::Buffer> m_DefaultVertexBuffer;
    ChannelInfo m_DefaultChannel{4, 0, 0, 4};
    // Programs and matrices.
    ConstantBufferRingMetal m_Ring;
    gpu::Ref<gpu::Buffer> m_RetiredForCopy;
    // Neither the programs nor the parameters below are owned, so destroying a program that is set
    // here must also clear its slot.
    GpuProgramMetal* m_Programs[kShaderStageCount] = {};
    const GpuProgramParameters* m_Parameters[kShaderStageCount] = {};
    DeviceTransforms m_Transforms;
    Matrix4x4f m_DeviceProjection;
};

// The process-wide Metal context: the current command buffer and encoder,
// the frame counter and the frame the GPU finished last.
struct MetalContext
{
    gpu::Ref<gpu::CommandQueue> queue;
    gpu::Ref<gpu::CommandBuffer> commandBuffer;
    gpu::Ref<gpu::RenderEncoder> encoder;
    // Raised once per BeginFrameRenderingMetal. It is atomic because frame numbers are shared
    // between threads.
    std::atomic<int32_t> frameCounter{0};
    // Stored from the completed handler, on another thread. Its distance from frameCounter shows
    // how far the GPU is behind: 12 against 10 means two frames are not finished yet.
    std::atomic<int32_t> completedFrame{0};
};
MetalContext& GetMetalContext();

// Capabilities of the Metal device into the engine's record.
void InitMetalCaps(gpu::Device& device);
// The limits and features of the Metal device, without its names.
void SetMetalCapabilities(GraphicsCaps& caps);
// The device over the main display's layer device; null when there is none.
GfxDevice* CreateMetalGfxDevice();
// The Metal device made last and not yet destroyed, null when none.
GfxDeviceMetal* GetCurrentMetalDevice();
// The draws a command buffer's journal holds, in order, as the null device
// lists them (one instance each, always with a vertex program).
std::vector<NullDrawRecord> JournalDrawListMetal(const gpu::CommandBuffer& buffer);

// What the present path keeps to scale a lower-resolution frame onto the
// drawable.
struct FinalBlitResources
{
    gpu::Ref<gpu::Function> vertexFunction, fragmentFunction;
    gpu::Ref<gpu::Buffer> quadVertices, quadIndices;
    // Built for one colour format; its descriptor is what PrepareFinalBlitMetal compares with the
    // next target's format.
    gpu::Ref<gpu::PipelineState> pipeline;
    // Kept so that a pipeline for another target format can be built without setting up the quad
    // again.
    gpu::VertexDescriptor vertexDescriptor;
    // Not owned, yet the next PrepareFinalBlitMetal reads through it and DrawFinalBlitMetal draws
    // into it, so the surface has to stay alive or this has to be set to null first.
    RenderSurfaceMetal* lastTarget = nullptr;
};
// False when the blit's functions do not exist.
bool PrepareFinalBlitMetal(FinalBlitResources& resources, GfxDeviceMetal& device, RenderSurfaceMetal* target);
// Draws the texture over the whole of lastTarget, so PrepareFinalBlitMetal has to run first. It
// ends the device's current pass, and draws nothing when the source or target has no texture.
void DrawFinalBlitMetal(FinalBlitResources& resources, GfxDeviceMetal& device, int textureID);

// The iOS layer's entry points.
void BeginFrameRenderingMetal(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Shares the current buffer and leaves it in the context; FinishCommandBufferMetal takes it away
// instead.
gpu::Ref<gpu::CommandBuffer> GetCommandBufferMetal();
gpu::Ref<gpu::CommandBuffer> FinishCommandBufferMetal();
void SetBackBufferSurfacesMetal(RenderSurfaceBase* color, RenderSurfaceBase* depth);
