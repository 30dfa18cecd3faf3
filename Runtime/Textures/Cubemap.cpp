#include "Runtime/Textures/Cubemap.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

namespace
{
constexpr int kFaceCount = 6;

bool IsPowerOfTwoOrZero(int value)
{
    return value >= 0 && (value & (value - 1)) == 0;
}
} // namespace

Cubemap::Cubemap(MemoryLabel label, ObjectCreationMode mode) : Texture2D(label, mode), m_SourceTextures(kFaceCount) {}

Cubemap::~Cubemap() = default;

bool Cubemap::InitTexture(int width, int height, TextureFormat format, int flags, int, int mipCount,
                          intptr_t nativeTexture)
{
    if (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height))
    {
        LogMessage("Texture has non-power of two size", 0, __FILE__, __LINE__, kLogModeError, this);
        return false;
    }
    if (width != height)
    {
        LogMessage("Cubemap faces must be square", 0, __FILE__, __LINE__, kLogModeError, this);
        return false;
    }
    return Texture2D::InitTexture(width, width, format, flags, kFaceCount, mipCount, nativeTexture);
}

void Cubemap::UploadTexture(bool reupload)
{
    // Cube maps get no padded copies: faces read from data at a size other
    // than the device's would be read past their ends.
    if (GetGLWidth() != GetGLHeight() || m_TexData == nullptr || m_TexData->GetImageCount() != kFaceCount ||
        m_TexData->GetWidth() != GetGLWidth() || m_TexData->GetHeight() != GetGLHeight())
    {
        LogMessage("GetGLWidth() != GetGLHeight() || GetImageCount() != 6", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    UnshareTextureData();
    SharedTextureData* store = m_TexData;
    store->Retain();
    const uint32_t flags = (reupload || !m_TextureUploaded) ? 3u : 1u;
    const int faceSize = store->GetImageSize();
    device->UploadTextureCube(m_TextureID, store->GetData(), faceSize * kFaceCount, faceSize, GetGLWidth(),
                              store->GetFormat(), CountMipmaps(), flags, GetDeviceColorSpace());
    // The render thread may read the pixels after this call (the upload's
    // pointer form): the device hands the store back once it has.
    device->ReleaseSharedTextureData(store);
    RegisterTextureID(m_TextureID, this);
    m_TextureSettings.m_WrapMode = 1;
    ApplySettings();
    m_TextureUploaded = true;
    device->SetTextureName(m_TextureID, GetName());
    if (!m_IsReadable)
        ReleaseTextureData();
}

void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    if (IsCompressedTextureFormat(GetTextureFormat()))
    {
        LogMessage("Rebuilding mipmaps of compressed textures is not supported", 0, __FILE__, __LINE__, kLogModeError,
                   this);
        return;
    }
    // Faces read from data may not be square: the chain of a square face
    // would not fit.
    if (m_TexData == nullptr || m_TexData->GetImageCount() != kFaceCount ||
        m_TexData->GetWidth() != m_TexData->GetHeight())
    {
        LogMessage("Cubemap must have 6 faces", 0, __FILE__, __LINE__, kLogModeError, this);
        return;
    }
    const int size = m_TexData->GetWidth();
    // The rebuild writes the whole chain: a shorter chain read from data
    // has no room for it.
    if (m_TexData->GetMipCount() != CalculateMipMapCount3D(size, size, 1))
        return;
    UnshareTextureData();
    for (int face = 0; face < kFaceCount; ++face)
        CreateMipMap(m_TexData->GetData() + m_TexData->MipOffset(face, 0), size, size, 1, m_TexData->GetFormat());
}

Cubemap* Cubemap::CreateCubemapFromCode(AwakeFromLoadMode mode, MemoryLabel label)
{
    return CreateTextureFromCode<Cubemap>(mode, label);
}

template <class TransferFunction> void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_SourceTextures);
    transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(Cubemap)
