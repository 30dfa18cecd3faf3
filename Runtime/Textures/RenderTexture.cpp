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

bool RenderTexture::Create()
{
    m_ColorSurface.width = m_DepthSurface.width = m_Width;
    m_ColorSurface.height = m_DepthSurface.height = m_Height;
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
