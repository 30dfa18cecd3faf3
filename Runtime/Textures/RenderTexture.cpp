#include "Runtime/Textures/RenderTexture.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/RenderTextureEnabled.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <algorithm>

namespace
{
RenderTexture::SurfaceReleaseHook g_SurfaceReleaseHook = nullptr;
PPtr<RenderTexture> g_ActiveTexture;

// Marks the stand-in's own surface records; outside the bits devices use.
constexpr uint32_t kStandInSurfaceFlag = 0x80000000u;
constexpr int kDimension3D = 3;
constexpr uint32_t kFlagDiscardColor = 4;
constexpr uint32_t kFlagDiscardDepth = 8;
constexpr uint8_t kLoadActionDontCare = 2;

// Levels of a chain down to 1 x 1 for the larger side.
int MipCount(int width, int height)
{
    int size = std::max(width, height);
    int count = 1;
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}
} // namespace

RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_ColorSurface.isColor = 1;
    m_ColorSurface.flags = kStandInSurfaceFlag;
    m_DepthSurface.flags = kStandInSurfaceFlag;
}

bool RenderTexture::IsDeviceSurface(const RenderSurfaceBase* surface)
{
    return surface != nullptr && (surface->flags & kStandInSurfaceFlag) == 0;
}

bool RenderTexture::HasDeviceSurfaces() const
{
    return IsDeviceSurface(&m_ColorSurface) || IsDeviceSurface(&m_DepthSurface);
}

bool RenderTexture::IsEnabled()
{
    return RenderTextureIsEnabled();
}

RenderTexture* RenderTexture::GetCreatedOrNull(RenderTexture* texture)
{
    if (texture == nullptr || !IsEnabled())
        return nullptr;
    if (!texture->IsCreated())
        texture->Create();
    return texture->HasDeviceSurfaces() ? texture : nullptr;
}

void RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int cubeFace, uint32_t flags)
{
    RenderTexture* usable = GetCreatedOrNull(texture);
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    if (usable != nullptr)
    {
        color = usable->GetColorSurface();
        depth = usable->GetDepthSurface();
        if (!usable->HasMipMap())
            mipLevel = 0;
    }
    else
        mipLevel = 0;
    SetActiveMRT(1, &color, depth, &usable, mipLevel, cubeFace, flags);
}

void RenderTexture::SetActiveMRT(int count, RenderSurfaceBase* const* colorSurfaces, RenderSurfaceBase* depthSurface,
                                 RenderTexture* const* textures, int mipLevel, int cubeFace, uint32_t flags)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    RenderSurfaceBase* backColor = device->GetBackBufferColorSurface();
    RenderSurfaceBase* backDepth = device->GetBackBufferDepthSurface();

    const bool enabled = IsEnabled();
    count = enabled ? std::clamp(count, 1, 8) : 1;
    RenderTexture* bound[8] = {};
    GfxRenderTargetSetup setup;
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceBase* color = enabled && colorSurfaces != nullptr ? colorSurfaces[i] : nullptr;
        if (!IsDeviceSurface(color))
            color = backColor;
        else if (textures != nullptr)
            bound[i] = textures[i];
        setup.color[i] = color;
    }
    setup.depth = enabled && IsDeviceSurface(depthSurface) ? depthSurface : backDepth;

    for (int i = 0; i < count; ++i)
        if (bound[i] != nullptr && bound[i]->GetDimension() == kDimension3D)
        {
            LogError("3D RenderTexture cannot be set as active render target", bound[i]);
            return;
        }

    // One load and store action each for the colours (the first's) and for
    // depth; the surfaces forget theirs once bound.
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceBase* color = setup.color[i];
        if (color == nullptr)
            continue;
        if (i == 0)
        {
            setup.colorLoadAction = (flags & kFlagDiscardColor) != 0 ? kLoadActionDontCare : color->loadAction;
            setup.colorStoreAction = color->discardOnUnbind;
        }
        color->loadAction = 0;
        color->discardOnUnbind = 0;
    }
    if (RenderSurfaceBase* depth = setup.depth)
    {
        setup.depthLoadAction = (flags & kFlagDiscardDepth) != 0 ? kLoadActionDontCare : depth->loadAction;
        setup.depthStoreAction = depth->discardOnUnbind;
        depth->loadAction = 0;
        depth->discardOnUnbind = 0;
    }

    if (mipLevel < 0 || (setup.color[0] != nullptr && setup.color[0]->isBackBuffer))
        mipLevel = 0;
    else if (const RenderSurfaceBase* first = setup.color[0])
        mipLevel = std::min(mipLevel, MipCount(first->width, first->height) - 1);
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    device->SetRenderTargets(setup);
    g_ActiveTexture = bound[0];
}

RenderTexture* RenderTexture::GetActive()
{
    return g_ActiveTexture.GetInstanceID() != 0 ? g_ActiveTexture.Dereference() : nullptr;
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
