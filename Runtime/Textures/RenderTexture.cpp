#include "Runtime/Textures/RenderTexture.h"

#include "Runtime/ObjectModel/Objects/ClassRegistry.h"

namespace
{
RenderTexture::SurfaceReleaseHook g_SurfaceReleaseHook = nullptr;
}

RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_ColorSurface.isColor = 1;
}

void RenderTexture::SetSurfaceReleaseHook(SurfaceReleaseHook hook)
{
    g_SurfaceReleaseHook = hook;
}

void RenderTexture::SetWidth(int width)
{
    if (!m_Created && width > 0)
        m_Width = width;
}

void RenderTexture::SetHeight(int height)
{
    if (!m_Created && height > 0)
        m_Height = height;
}

void RenderTexture::SetColorFormat(int format)
{
    if (!m_Created)
        m_ColorFormat = format;
}

void RenderTexture::SetDepthBufferSetting(int setting)
{
    if (!m_Created)
        m_DepthBufferSetting = setting;
}

void RenderTexture::SetDimension(int dimension)
{
    if (!m_Created)
        m_Dimension = dimension;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (!m_Created)
        m_SRGB = sRGB;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (!m_Created && samples > 0)
        m_AntiAliasing = samples;
}

void RenderTexture::SetExtraOption(bool on)
{
    if (!m_Created)
        m_ExtraOption = on;
}

void RenderTexture::DiscardContents()
{
    m_ColorSurface.loadAction = 2;
    m_DepthSurface.loadAction = 2;
}

bool RenderTexture::Create()
{
    m_ColorSurface.width = m_DepthSurface.width = m_Width;
    m_ColorSurface.height = m_DepthSurface.height = m_Height;
    m_ColorSurface.samples = m_DepthSurface.samples = m_AntiAliasing;
    m_Created = true;
    return true;
}

void RenderTexture::Release()
{
    // Whoever holds the surfaces hears of it even when they were never
    // created: a camera keeps them from the moment it is given the texture.
    if (g_SurfaceReleaseHook != nullptr)
    {
        g_SurfaceReleaseHook(&m_ColorSurface);
        g_SurfaceReleaseHook(&m_DepthSurface);
    }
    m_Created = false;
}

void RenderTexture::MainThreadCleanup()
{
    Release();
    Super::MainThreadCleanup();
}

void RegisterRenderTextureClass()
{
    RegisterClassInitCallbacks(RenderTexture::kClassID, &RenderTexture::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
}
