#pragma once
// Stand-in for the render texture until render textures land: a size, the
// created flag and the two surfaces a camera renders into. Releasing it
// (or destroying it) tells the release hook about each surface first, so a
// camera still rendering into it can let go. Its surfaces are records of
// its own, not the device's: activation never hands them to the device and
// takes the back buffer instead. Also the render-target activation.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Textures/Texture.h"

constexpr int kClassIDRenderTexture = 84;

class RenderTexture : public Texture
{
    ORVEX_OBJECT_CLASS(RenderTexture, Texture, kClassIDRenderTexture)
public:
    RenderTexture(MemoryLabel label, ObjectCreationMode mode);

    int GetDimension() const override { return m_Dimension; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void UnloadFromGfxDevice(bool) override { Release(); }
    void UploadToGfxDevice() override {}
    void MainThreadCleanup() override;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Ignored while created.
    void SetWidth(int width);
    void SetHeight(int height);

    // The settings a temporary texture is matched on when it is reused;
    // like the size, ignored while created.
    int GetColorFormat() const { return m_ColorFormat; }
    void SetColorFormat(int format);
    int GetDepthBufferSetting() const { return m_DepthBufferSetting; }
    void SetDepthBufferSetting(int setting);
    void SetDimension(int dimension);
    bool GetSRGBReadWrite() const { return m_SRGB; }
    void SetSRGBReadWrite(bool sRGB);
    int GetAntiAliasing() const { return m_AntiAliasing; }
    void SetAntiAliasing(int samples);
    bool GetExtraOption() const { return m_ExtraOption; }
    void SetExtraOption(bool on);
    // The next use of the surfaces need not keep what they hold.
    void DiscardContents();

    bool IsCreated() const { return m_Created; }
    bool Create();
    void Release();

    RenderSurfaceBase* GetColorSurface() { return &m_ColorSurface; }
    RenderSurfaceBase* GetDepthSurface() { return &m_DepthSurface; }

    // The stand-in makes no device surfaces, so this stays false.
    bool HasDeviceSurfaces() const;
    // Whether the surface is one the device made (or its back buffer), as
    // opposed to a stand-in's own record.
    static bool IsDeviceSurface(const RenderSurfaceBase* surface);

    // Render textures can be used: the device supports them and they are
    // switched on (RenderTextureEnabled.h).
    static bool IsEnabled();
    // The texture when it can be rendered into, its device resources made
    // when missing; null when render textures cannot be used, for null, and
    // for a texture with neither a colour nor a depth surface.
    static RenderTexture* GetCreatedOrNull(RenderTexture* texture);
    // The texture's surfaces (the back buffer's for null or a texture that
    // cannot be rendered into) with one colour buffer. Flag bit 2 leaves the
    // colour contents undefined, bit 3 the depth contents.
    static void SetActive(RenderTexture* texture, int mipLevel = 0, int cubeFace = -1, uint32_t flags = 0);
    // Several colour buffers; a missing or unusable surface is the back
    // buffer's, and without render textures only the back buffer is bound.
    // A mip level of -1 or below binds none; textures may be null.
    static void SetActiveMRT(int count, RenderSurfaceBase* const* colorSurfaces, RenderSurfaceBase* depthSurface,
                             RenderTexture* const* textures, int mipLevel = 0, int cubeFace = -1, uint32_t flags = 0);
    // The texture last activated, null while the back buffer is.
    static RenderTexture* GetActive();

    // Called with each surface before a release drops it.
    using SurfaceReleaseHook = void (*)(RenderSurfaceBase* surface);
    static void SetSurfaceReleaseHook(SurfaceReleaseHook hook);

private:
    int m_Width = 256;
    int m_Height = 256;
    int m_ColorFormat = 0;
    int m_DepthBufferSetting = 0;
    int m_Dimension = 2;
    int m_AntiAliasing = 1;
    bool m_SRGB = false;
    bool m_ExtraOption = false;
    bool m_Created = false;
    RenderSurfaceBase m_ColorSurface{};
    RenderSurfaceBase m_DepthSurface{};
};

void RegisterRenderTextureClass();
