#pragma once
// Render textures on the null device: a device when none is installed and
// the capability record pinned to one that takes every format, sizes up to
// a largest side, cube and volume targets, mip chains and 8 samples. Tests
// change the record through Caps() and Apply().
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDevice/RenderTextureEnabled.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"

#include <memory>

class ScopedRenderTextureSupport
{
public:
    explicit ScopedRenderTextureSupport(int largestSide = 4096)
    {
        if (GetUncheckedGfxDevice() == nullptr)
        {
            m_Device = std::make_unique<GfxDeviceNull>();
            SetGfxDevice(m_Device.get());
        }
        m_SavedLargestSide = GetGraphicsCaps().maxRenderTextureSize;
        for (uint8_t& supported : m_Caps.supportsRenderTextureFormat)
            supported = 1;
        m_Caps.hasRenderTextures = true;
        m_Caps.npotRenderTextureSupport = 2;
        m_Caps.hasCubeRenderTextures = m_Caps.has3DTextures = m_Caps.hasVolumeRenderTextures = true;
        m_Caps.hasRenderTextureMipmaps = true;
        m_Caps.hasRenderTextureMSAA = true;
        for (int32_t& mask : m_Caps.colorSampleCountMask)
            mask = (1 << 1) | (1 << 2) | (1 << 4) | (1 << 8);
        for (int32_t& mask : m_Caps.srgbColorSampleCountMask)
            mask = (1 << 1) | (1 << 2) | (1 << 4) | (1 << 8);
        for (int32_t& mask : m_Caps.depthSampleCountMask)
            mask = (1 << 1) | (1 << 2) | (1 << 4) | (1 << 8);
        m_Caps.renderTexturesNeedNoFlip = true;
        SetLargestSide(largestSide);
    }
    ~ScopedRenderTextureSupport()
    {
        SetRenderTextureCapsOverride(nullptr);
        GetGraphicsCaps().maxRenderTextureSize = m_SavedLargestSide;
        if (m_Device != nullptr && GetUncheckedGfxDevice() == m_Device.get())
            SetGfxDevice(nullptr);
    }
    ScopedRenderTextureSupport(const ScopedRenderTextureSupport&) = delete;
    ScopedRenderTextureSupport& operator=(const ScopedRenderTextureSupport&) = delete;

    // The device's size check reads the capability record itself.
    void SetLargestSide(int side)
    {
        m_Caps.maxRenderTextureSize = side;
        GetGraphicsCaps().maxRenderTextureSize = side;
        Apply();
    }
    RenderTextureCaps& Caps() { return m_Caps; }
    void Apply() { SetRenderTextureCapsOverride(&m_Caps); }
    // The installed null device, when this made one.
    GfxDeviceNull* Device() { return m_Device.get(); }

private:
    std::unique_ptr<GfxDeviceNull> m_Device;
    RenderTextureCaps m_Caps;
    int m_SavedLargestSide = 0;
};
