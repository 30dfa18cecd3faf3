#pragma once
// Stand-in for the render texture until render textures land: a size, the
// created flag and the two surfaces a camera renders into. Releasing it
// (or destroying it) tells the release hook about each surface first, so a
// camera still rendering into it can let go.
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
