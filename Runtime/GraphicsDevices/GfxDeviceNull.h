#pragma once
// The null device (renderer code 4): keeps the state it is given and draws
// nothing. The shell makes it for "--renderer null"; tests use it.
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/FrameDrawList.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"

#include "Runtime/GraphicsDevices/GfxDevice/ChannelInfoLayoutLess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxBuffer.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class GfxDeviceNull : public GfxThreadableDevice
{
public:
    // As Metal, the device takes the Metal device's capabilities, hands out
    // index and vertex buffers kept in memory, vertex declarations, a
    // dynamic buffer that gives chunks and programs that run nothing, has a
    // back buffer of the screen's size and keeps its draw list: the renderer
    // then asks it for the draws it asks the Metal device for. Otherwise it
    // hands out none of these and the renderer skips what needs them.
    explicit GfxDeviceNull(bool asMetal = false);
    ~GfxDeviceNull() override;

    void Clear(uint32_t, const float*, float, int) override {}
    const DeviceBlendState* CreateBlendState(const BlendStateDesc& desc) override;
    const DeviceDepthState* CreateDepthState(const DepthStateDesc& desc) override;
    const DeviceStencilState* CreateStencilState(const StencilStateDesc& desc) override;
    const DeviceRasterState* CreateRasterState(const RasterStateDesc& desc) override;
    void SetBlendState(const DeviceBlendState*) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetInvertCulling(bool invert) override { m_InvertCulling = invert; }
    void SetForceCullMode(int mode) override { m_ForceCullMode = mode; }
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    void SetWorldMatrix(const Matrix4x4f& m) override { m_World = m; }
    void SetViewMatrix(const Matrix4x4f& m) override;
    void SetProjectionMatrix(const Matrix4x4f& m) override { m_Projection = m; }
    const Matrix4x4f& GetWorldViewMatrix() override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetOddNegativeScale(bool) override {}
    void SetViewport(const RectInt& rect) override { m_Viewport = rect; }
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override
    {
        m_Scissor = rect;
        m_ScissorEnabled = true;
    }
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    void SetTextures(int, int, const GfxTextureBinding*) override {}
    void SetTextureParams(int, int, int, int, int, float, bool, int) override {}
    void SetShaderProperties(const ShaderPropertyBlock*) override {}
    bool IsShaderActive(int) const override { return false; }
    void DestroySubProgram(void*) override {}
    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const*,
                              const uint8_t* const*) override
    {
        m_VertexProgram = programs != nullptr && programs[1] != nullptr;
    }
    // Draws nothing; each range joins the frame's draw list.
    void DrawBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ShaderInputMap& inputs) override;
    // Kept only when asked for, so devices that draw for long without a
    // present do not grow a list nobody reads.
    void SetKeepsDrawList(bool keep) { m_KeepsDrawList = keep; }
    // The draws since the frame began, in order, and the last presented
    // frame's.
    const std::vector<NullDrawRecord>& GetDrawList() const { return m_Draws; }
    const std::vector<NullDrawRecord>& GetLastFrameDrawList() const { return m_LastFrameDraws; }
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    RenderSurfaceBase* CreateRenderColorSurface(int textureID, int width, int height, int samples, int depth,
                                                int dimension, int format, uint32_t flags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(int textureID, int width, int height, int samples, int dimension,
                                                int depthFormat, uint32_t flags) override;
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override;
    void ResolveColorSurface(RenderSurfaceBase*, RenderSurfaceBase*) override {}
    // The next bind need not keep the contents.
    void DiscardContents(RenderSurfaceBase*& surface) override
    {
        if (surface != nullptr)
            surface->loadAction = 2;
    }
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override { return m_Active.depth; }
    int GetActiveRenderTargetCount() const override { return m_Active.colorCount; }
    RenderSurfaceBase* AllocRenderSurface(bool isColor) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void FreeRenderSurface(RenderSurfaceBase* surface) override;
    void SetRenderSurfaceOptions(RenderSurfaceBase*, int, int) override {}
    int UploadTexture2D(int textureID, int, const uint8_t*, int, int, int, int, int, uint32_t, int, int) override;
    void UploadTextureSubData2D(int, const uint8_t*, int, int, int, int, int, int, int, int) override {}
    int UploadTextureCube(int textureID, const uint8_t*, int, int, int, int, int, uint32_t, int) override;
    int UploadTexture3D(int textureID, const uint8_t*, int, int, int, int, int, int, uint32_t) override;
    void DeleteTexture(int textureID) override;
    // Whether a 2D, cube or 3D upload gave the ID data that no deletion has
    // taken away since.
    bool IsTextureUploaded(int textureID) const;
    int GetUploadedTextureCount() const;
    bool IsValidState() override { return true; }
    void BeginFrame() override;
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override;
    bool IsDeviceValid() override { return true; }
    void FinishCommands() override {}
    // No frame to read: a screenshot of the null device is black and opaque.
    bool CaptureScreenshot(int, int, int width, int height, uint8_t* destination) override
    {
        if (destination == nullptr || width <= 0 || height <= 0)
            return false;
        for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
        {
            destination[i * 4 + 0] = destination[i * 4 + 1] = destination[i * 4 + 2] = 0;
            destination[i * 4 + 3] = 255;
        }
        return true;
    }
    bool ReadbackImage(ImageReference&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceBase*, RenderSurfaceBase*, int, int, int, int) override {}
    void UpdateBuiltinMatrices() override {}
    void InitializeDeviceState() override {}
    // Otherwise every chunk is refused.
    DynamicVBO* CreateDynamicVBO() override;
    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, int size, const void* data,
                           uint32_t flags) override;
    void* BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size) override;
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, int size, const void* data,
                            uint32_t flags) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size) override;
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoLayout& layout) override;
    // As Metal, an OpenGL ES or Metal program text gives a program that runs
    // nothing, so passes select their variants as on a drawing device.
    GpuProgram* CreateGpuProgram(const char* source, void* outputRecord) override;
    bool DrawsAsMetal() const { return m_AsMetal; }

private:
    template <class Base> struct MemoryBuffer final : Base
    {
        std::vector<uint8_t> bytes;
    };
    template <class B> static void UpdateMemoryBuffer(B* buffer, int usage, int mode, int size, const void* data);
    template <class B> static void* BeginMemoryBufferWrite(B* buffer, size_t offset, size_t size);

    bool m_AsMetal = false;
    GfxBuffer* m_IndexBuffers = nullptr;
    GfxBuffer* m_VertexBuffers = nullptr;
    std::map<ChannelInfoLayout, std::unique_ptr<VertexDeclaration>, ChannelInfoLayoutLess> m_Declarations;

    template <class T> struct ByteLess
    {
        bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
    };
    std::set<BlendStateDesc, ByteLess<BlendStateDesc>> m_Blend;
    std::set<DepthStateDesc, ByteLess<DepthStateDesc>> m_Depth;
    std::set<StencilStateDesc, ByteLess<StencilStateDesc>> m_Stencil;
    std::set<RasterStateDesc, ByteLess<RasterStateDesc>> m_Raster;
    Matrix4x4f m_World, m_View, m_Projection, m_WorldView;
    RectInt m_Viewport{0, 0, 0, 0};
    RectInt m_Scissor{0, 0, 0, 0};
    bool m_ScissorEnabled = false;
    bool m_SRGBWrite = false;
    RenderSurfaceBase m_BackColor{};
    RenderSurfaceBase m_BackDepth{};
    GfxRenderTargetSetup m_Active;
    std::set<int> m_UploadedTextures;
    bool m_VertexProgram = false;
    bool m_KeepsDrawList = false;
    // A present closes the frame's list; the next frame's first draw or
    // begin opens a new one.
    bool m_FramePresented = false;
    std::vector<NullDrawRecord> m_Draws, m_LastFrameDraws;
};
