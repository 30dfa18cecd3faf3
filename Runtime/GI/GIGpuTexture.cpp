#include "Runtime/GI/GIGpuTexture.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GI/GIAtlas.h"
#include "Runtime/Textures/Cubemap.h"

namespace
{
Cubemap* CubemapOf(int instanceID)
{
    return instanceID != 0 ? PPtr<Cubemap>::FromInstanceID(instanceID) : nullptr;
}
} // namespace

GIGpuCubeMapUpdater::GIGpuCubeMapUpdater(int cubemapInstanceID, std::uint32_t format)
    : m_Cubemap(cubemapInstanceID), m_Format(format)
{
    Cubemap* cube = CubemapOf(m_Cubemap);
    if (cube == nullptr)
        return;
    cube->UnshareTextureData();
    SharedTextureData* data = cube->GetSharedTextureData();
    TextureFormat pixelFormat = data != nullptr ? data->GetFormat() : cube->GetTextureFormat();
    if (pixelFormat == -1)
        pixelFormat = 5;
    m_RowPitch = GetRowBytesFromWidthAndFormat(cube->GetDataWidth(), pixelFormat);
    m_MipCount = cube->HasMipMap() ? cube->CountDataMipmaps() : 1;
    if (data == nullptr)
        return;
    for (int face = 0; face < 6; ++face)
        m_FaceData[face] = data->GetData() + std::size_t(face) * std::size_t(data->GetImageSize());
}

void GIGpuCubeMapUpdater::Release()
{
    delete this;
}

GIGpuCubeMapUpdater::~GIGpuCubeMapUpdater()
{
    if (Cubemap* cube = CubemapOf(m_Cubemap))
        DestroyOneObject(cube);
}

void GIGpuCubeMapUpdater::Commit()
{
    if (Cubemap* cube = CubemapOf(m_Cubemap))
        cube->UpdateImageDataDontTouchMipmap();
}

void GIGpuTexture::Release()
{
    delete this;
}

GIGpuTexture::~GIGpuTexture()
{
    if (m_Updater != nullptr)
        m_Updater->Release();
}

GIKit::IGpuTexture* GIGpuTextureAllocator::CreateCubeMapTexture(int edge, std::uint32_t format)
{
    Cubemap* cube = CreateGICubemap(edge, kTexFormatRGBA32, 2, 1);
    if (cube == nullptr)
    {
        LogError("Error allocating texture for dynamic cubemap.");
        return nullptr;
    }
    return new GIGpuTexture(new GIGpuCubeMapUpdater(cube->GetInstanceID(), format));
}
