#pragma once
// The kit's GPU texture interfaces over engine cube maps: the allocator
// makes a hidden "Orvex GI cubemap", the updater exposes its six faces as
// CPU memory and uploads them on Commit, the texture handle owns the
// updater. Only cube maps are made.
#include "Kits/GIKit/GIKit.h"

#include <cstdint>

class GIGpuCubeMapUpdater : public GIKit::IGpuTextureUpdater
{
public:
    // Takes the cube map (instance ID) made by the allocator; its pixels
    // are made private to it here.
    GIGpuCubeMapUpdater(int cubemapInstanceID, std::uint32_t format);
    void Release() override;
    // Destroys the engine cube map.
    ~GIGpuCubeMapUpdater() override;
    GIGpuCubeMapUpdater(const GIGpuCubeMapUpdater&) = delete;
    GIGpuCubeMapUpdater& operator=(const GIGpuCubeMapUpdater&) = delete;

    void* GetFaceData(int face) override { return face >= 0 && face < 6 ? m_FaceData[face] : nullptr; }
    int GetRowPitch() const override { return m_RowPitch; }
    int GetQuery() const override { return -1; }
    int GetMipCount() const override { return m_MipCount; }
    // Changed pixels to the device, mip maps kept, data kept readable.
    void Commit() override;
    void NotifyUpdateBegin() override {}
    void NotifyUpdateEnd() override {}
    void NotifyReleased() override {}
    bool HasFormat(std::uint32_t format) const override { return format == m_Format; }

    int GetCubemapInstanceID() const { return m_Cubemap; }

private:
    int m_Cubemap;
    void* m_FaceData[6] = {};
    int m_RowPitch = 0;
    int m_MipCount = 1;
    std::uint32_t m_Format;
};

class GIGpuTexture : public GIKit::IGpuTexture
{
public:
    explicit GIGpuTexture(GIGpuCubeMapUpdater* updater) : m_Updater(updater) {}
    void Release() override;
    // Releases the updater.
    ~GIGpuTexture() override;
    GIGpuTexture(const GIGpuTexture&) = delete;
    GIGpuTexture& operator=(const GIGpuTexture&) = delete;
    GIKit::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    GIGpuCubeMapUpdater* m_Updater;
};

class GIGpuTextureAllocator : public GIKit::IGpuTextureAllocator
{
public:
    GIKit::IGpuTexture* CreateTexture2D(int, int, std::uint32_t) override { return nullptr; }
    GIKit::IGpuTexture* CreateTexture3D(int, int, int, std::uint32_t) override { return nullptr; }
    // Null, with "Error allocating texture for dynamic cubemap.", when the
    // cube map cannot be made.
    GIKit::IGpuTexture* CreateCubeMapTexture(int edge, std::uint32_t format) override;
    GIKit::IGpuTexture* CreateTextureArray(int, int, int, std::uint32_t) override { return nullptr; }
};
