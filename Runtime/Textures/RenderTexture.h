#pragma once
// A texture the GPU renders into. Setting its size and formats only records
// them; its colour, resolve and depth surfaces are made on the device by
// Create, the first time it is activated, grabbed into or created, after
// the capability checks (reducing the size and the sample count where the
// device asks for it). Also the active render target: the static
// activation calls and the active texture.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>

constexpr int kClassIDRenderTexture = 84;

// Render-texture formats with a meaning of their own here.
enum RenderTextureFormatCodes
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatShadowMap = 3,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
};

// Bytes of the surfaces of a render texture of these settings; the depth
// formats 1 and 3 count no colour bytes when they are true depth textures.
// 64-bit: a large cube or volume does not wrap, and sizes beyond it
// (stored ones from a damaged file) give INT64_MAX.
int64_t CalculateRenderTextureMemorySize(int width, int height, int volumeDepth, int dimension, int colorFormat,
                                         int depthFormat, int antiAliasing, bool mipMap);

class RenderTexture : public Texture
{
    ORVEX_OBJECT_CLASS(RenderTexture, Texture, kClassIDRenderTexture)
public:
    RenderTexture(MemoryLabel label, ObjectCreationMode mode);
    ~RenderTexture() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void Reset() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    int64_t GetRuntimeMemorySize() const override;
    int GetDimension() const override { return m_Dimension; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ApplySettings() override;
    // Surfaces are made on use, never uploaded.
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    // A render texture holds no image on the processor.
    bool ExtractImage() const { return false; }

    bool Create();
    // The colour or the depth surface exists.
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }
    // Destroys the surfaces; the texture keeps its settings and can be
    // created again.
    void Release();

    // Every setter refuses a created texture.
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    void SetWidth(int width);
    void SetHeight(int height);
    int GetAntiAliasing() const { return m_AntiAliasing; }
    void SetAntiAliasing(int samples);
    int GetDepthFormat() const { return m_DepthFormat; }
    void SetDepthFormat(int format);
    int GetColorFormat() const { return m_ColorFormat; }
    void SetColorFormat(int format);
    void SetDimension(int dimension);
    int GetVolumeDepth() const { return m_VolumeDepth; }
    void SetVolumeDepth(int depth);
    bool GetMipMap() const { return m_MipMap; }
    void SetMipMap(bool mipMap);
    bool GetGenerateMips() const { return m_GenerateMips; }
    void SetGenerateMips(bool generate);
    bool GetSRGBReadWrite() const { return m_SRGB; }
    void SetSRGBReadWrite(bool sRGB);
    bool GetCreatedFromScript() const { return m_CreatedFromScript; }
    void SetCreatedFromScript(bool fromScript) { m_CreatedFromScript = fromScript; }
    // Passed to the device with the depth surface (its flag 0x20).
    bool GetDepthSurfaceFlag() const { return m_DepthSurfaceFlag; }
    void SetDepthSurfaceFlag(bool on) { m_DepthSurfaceFlag = on; }

    int GetDepthTextureID() const { return m_DepthTextureID; }
    bool HasDepthTexture() const { return m_HasDepthTexture; }
    // Bytes accounted to the device while the surfaces exist.
    int GetMemorySize() const { return m_MemorySize; }

    RenderSurfaceBase* GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceBase* GetResolveSurface() const { return m_ResolveSurface; }
    RenderSurfaceBase* GetDepthSurface() const { return m_DepthSurface; }

    // The next use of the surfaces need not keep what they hold.
    void DiscardContents();
    void DiscardContents(bool color, bool depth);
    // Null addresses the back buffer.
    static void DiscardContents(RenderTexture* texture, bool color, bool depth);
    void ResolveAntiAliasedSurface();
    // Copies a rectangle of the current target into the texture.
    void GrabPixels(int x, int y, int width, int height);
    void CorrectVerticalTexelSize(bool upright);

    static bool IsEnabled();
    // Null for null or while render textures cannot be used; else the
    // texture once Create succeeded.
    static RenderTexture* EnsureCreated(RenderTexture* texture);
    static RenderTexture* GetCreatedOrNull(RenderTexture* texture) { return EnsureCreated(texture); }
    // One target; null is the back buffer. Flag 0x1 keeps the viewport;
    // 0x4 and 0x8 leave the colour and the depth contents undefined (0x8
    // also resolves a multisampled target that stays bound). False for a
    // volume texture, which cannot be a target.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int cubeFace = -1, uint32_t flags = 0);
    // Several colour surfaces with one depth surface; a missing one is the
    // back buffer's, and without render textures only the back buffer is
    // bound. Textures may be null.
    static bool SetActiveMRT(int count, RenderSurfaceBase* const* colorSurfaces, RenderSurfaceBase* depthSurface,
                             RenderTexture* const* textures, int mipLevel = 0, int cubeFace = -1, uint32_t flags = 0);
    static bool ApplyRenderTargets(const GfxRenderTargetSetup& setup, RenderTexture* const* textures, uint32_t flags);
    // The texture bound as the first colour target, null for the back buffer.
    static RenderTexture* GetActive();
    // Entry i of the active textures.
    static RenderTexture* GetActive(int index);
    // The back buffer becomes active, then every render texture is released.
    static void ReleaseAll();
    // The global property sheet's texture under the name becomes the
    // texture with scale (1, 1) and offset (0, 0); null clears it.
    static void SetGlobalShaderProperty(RenderTexture* texture, FastPropertyName name);
    // Render textures alive, in the order they woke up.
    static int GetRenderTextureCount();
    // Bytes of all created render textures.
    static int64_t GetTotalMemorySize();

    // Called with each surface before a release drops it.
    using SurfaceReleaseHook = void (*)(RenderSurfaceBase* surface);
    static void SetSurfaceReleaseHook(SurfaceReleaseHook hook);
    // The back buffer's viewport while a camera renders; without one, or
    // when it answers false, the screen's size.
    using BackBufferViewportSource = bool (*)(RectInt& viewport);
    static void SetBackBufferViewportSource(BackBufferViewportSource source);

private:
    bool IsDepthTexture() const;
    void DestroySurfaces();
    void UpdateTexelSizeAndMipCount(bool useMips);
    void LinkIntoList();
    void UnlinkFromList();

    int m_Width = 256;
    int m_Height = 256;
    int m_AntiAliasing = 1;
    int m_VolumeDepth = 1;
    int m_ColorFormat = 0;
    int m_DepthFormat = 2;
    int m_Dimension = 2;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_CreatedFromScript = false;
    bool m_DepthSurfaceFlag = false;
    bool m_HasDepthTexture = false;
    int m_DepthTextureID = 0;
    int m_MemorySize = 0;
    RenderSurfaceBase* m_ColorSurface = nullptr;
    RenderSurfaceBase* m_ResolveSurface = nullptr;
    RenderSurfaceBase* m_DepthSurface = nullptr;
    RenderTexture* m_Prev = nullptr;
    RenderTexture* m_Next = nullptr;
};

void RegisterRenderTextureClass();
