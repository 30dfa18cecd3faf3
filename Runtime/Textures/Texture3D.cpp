#include "Runtime/Textures/Texture3D.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Textures/GLTextureSettingsTransfer.h"
#include "Runtime/Textures/Image/Image.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
constexpr int kMaxVolumeSide = 2048;
constexpr size_t kVolumeAlignment = 32;

bool IsPowerOfTwoOrZero(int value)
{
    return value >= 0 && (value & (value - 1)) == 0;
}

bool IsVolumeFormat(TextureFormat format)
{
    return format <= kTexFormatAlphaLum16 && IsValidTextureFormat(format);
}

int LevelSide(int side, int level)
{
    return std::max(side >> level, 1);
}
} // namespace

uint64_t CalculateVolumeChainSize(int width, int height, int depth, TextureFormat format, int mipCount)
{
    const uint64_t bytesPerPixel = uint64_t(std::max(GetBytesFromTextureFormat(format), 0));
    uint64_t total = 0;
    for (int level = 0; level < mipCount; ++level)
        total += bytesPerPixel * uint64_t(LevelSide(width, level)) * uint64_t(LevelSide(height, level)) *
                 uint64_t(LevelSide(depth, level));
    return total;
}

Texture3D::Texture3D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

Texture3D::~Texture3D()
{
    FreeData();
    UnloadFromGfxDevice(true);
}

void Texture3D::FreeData()
{
    if (m_Data != nullptr)
        ORVEX_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
    m_DataSize = 0;
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

void Texture3D::MainThreadCleanup()
{
    UnloadFromGfxDevice(true);
    Super::MainThreadCleanup();
}

bool Texture3D::InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps)
{
    if (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height) || !IsPowerOfTwoOrZero(depth))
    {
        LogMessage("Texture3D has non-power of two size", 0, __FILE__, __LINE__, kLogModeError, this);
        return false;
    }
    if (!IsVolumeFormat(format))
    {
        LogMessage("Invalid texture format for Texture3D", 0, __FILE__, __LINE__, kLogModeError, this);
        return false;
    }
    if (width > kMaxVolumeSide || height > kMaxVolumeSide || depth > kMaxVolumeSide)
    {
        LogMessage("Texture3D has out of range width / height / depth", 0, __FILE__, __LINE__, kLogModeError, this);
        return false;
    }
    const int mipCount = mipmaps ? CalculateMipMapCount3D(width, height, depth) : 1;
    const uint64_t size = CalculateVolumeChainSize(width, height, depth, format, mipCount);
    if (size > uint64_t(std::numeric_limits<int>::max()))
    {
        LogMessage("Texture3D is too large", 0, __FILE__, __LINE__, kLogModeError, this);
        return false;
    }
    const size_t allocation = size_t(size) + size_t(GetBytesFromTextureFormat(format));
    auto* data = static_cast<uint8_t*>(AllocateMemory(allocation, kVolumeAlignment, kMemTexture,
                                                      kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (data == nullptr)
        return false;
    std::memset(data, 0xCD, allocation);
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    FreeData();
    UnloadFromGfxDevice(false);
    m_Data = data;
    m_DataSize = uint32_t(size);
    m_TexelSizeX = width > 0 ? 1.0f / float(width) : 1.0f;
    m_TexelSizeY = height > 0 ? 1.0f / float(height) : 1.0f;
    return true;
}

bool Texture3D::UploadTexture(bool force)
{
    if (!GetGraphicsCaps().has3DTextures)
        return false;
    // Nothing to send: the device would refuse a volume without texels.
    if (m_Data == nullptr)
        return false;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return false;
    const uint32_t flags = (force || !m_TextureUploaded) ? 2u : 0u;
    device->UploadTexture3D(m_TextureID, m_Data, int(m_DataSize), m_Width, m_Height, m_Depth, m_Format, CountMipmaps(),
                            flags);
    RegisterTextureID(m_TextureID, this);
    ApplySettings();
    device->SetTextureName(m_TextureID, GetName());
    m_TextureUploaded = true;
    return true;
}

void Texture3D::UpdateImageData(bool rebuildMipMaps)
{
    if (rebuildMipMaps)
        RebuildMipMap();
    UploadTexture(false);
}

void Texture3D::RebuildMipMap()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        LogMessage("Rebuilding mipmaps of compressed textures is not supported", 0, __FILE__, __LINE__, kLogModeError,
                   this);
        return;
    }
    // The rebuild writes the whole chain: a shorter chain read from data
    // has no room for it.
    if (m_MipCount != CalculateMipMapCount3D(m_Width, m_Height, m_Depth))
        return;
    CreateMipMap(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

bool Texture3D::ExtractImage(ImageReference& image, int) const
{
    if (m_Data == nullptr || m_Width <= 0 || m_Height <= 0)
        return false;
    const ImageReference slice(m_Width, m_Height, m_Width * GetBytesFromTextureFormat(m_Format), m_Format,
                               const_cast<uint8_t*>(m_Data));
    BlitImage(image, slice, kImageBlitBilinear);
    return true;
}

void Texture3D::UnloadFromGfxDevice(bool)
{
    if (!m_TextureUploaded)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DeleteTexture(m_TextureID);
    m_TextureUploaded = false;
}

void Texture3D::UploadToGfxDevice()
{
    UploadTexture(true);
}

void Texture3D::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    if ((int(mode) & ~4) != 0 || m_Data != nullptr)
        UploadTexture(false);
}

Texture3D* Texture3D::CreateTexture3DFromCode(AwakeFromLoadMode mode, MemoryLabel label)
{
    return CreateTextureFromCode<Texture3D>(mode, label);
}

const char* Texture3D::CheckStoredFields(int width, int height, int depth, TextureFormat format, int mipCount,
                                         uint32_t declaredSize, uint32_t dataSize)
{
    if (width < 0 || height < 0 || depth < 0 || width > kMaxVolumeSide || height > kMaxVolumeSide ||
        depth > kMaxVolumeSide)
        return "Texture3D has out of range width / height / depth";
    if (!IsVolumeFormat(format))
        return "Invalid texture format for Texture3D";
    if (mipCount < 1 || mipCount > CalculateMipMapCount3D(width, height, depth))
        return "Texture data has an invalid mip count";
    const uint64_t size = CalculateVolumeChainSize(width, height, depth, format, mipCount);
    if (size > uint64_t(std::numeric_limits<int>::max()))
        return "Texture3D is too large";
    if (uint64_t(declaredSize) != size || dataSize != declaredSize)
        return "Texture data size does not match its images";
    return nullptr;
}

template <class TransferFunction> void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    constexpr TransferMetaFlags kHidden = TransferMetaFlags(1);
    constexpr TransferMetaFlags kNotEditable = TransferMetaFlags(16);
    int width = m_Width, height = m_Height, depth = m_Depth, mipCount = m_MipCount;
    TextureFormat format = m_Format;
    uint32_t declaredSize = m_DataSize;
    transfer.Transfer(width, "m_Width", kNotEditable);
    transfer.Transfer(height, "m_Height", kNotEditable);
    transfer.Transfer(depth, "m_Depth", kNotEditable);
    transfer.Transfer(format, "m_Format");
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap", kNotEditable);
        mipCount = 1;
        if (mipMap && width >= 0 && height >= 0 && depth >= 0)
            mipCount = CalculateMipMapCount3D(width, height, depth);
    }
    else
        transfer.Transfer(mipCount, "m_MipCount", kNotEditable);
    transfer.Align();
    transfer.Transfer(declaredSize, "m_DataSize", kNotEditable);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");

    uint32_t dataSize = m_DataSize;
    transfer.TransferTypelessData(dataSize, "image data", kHidden);

    if constexpr (TransferFunction::IsReading())
    {
        FreeData();
        if (const char* refusal = CheckStoredFields(width, height, depth, format, mipCount, declaredSize, dataSize))
        {
            // Stored sizes are outside input: keep no buffer, skip the bytes.
            LogMessage(refusal, 0, __FILE__, __LINE__, kLogModeError, this);
            m_Width = m_Height = m_Depth = 0;
            m_MipCount = 1;
            transfer.TransferTypelessDataBytes(dataSize, nullptr);
            return;
        }
        m_Width = width;
        m_Height = height;
        m_Depth = depth;
        m_Format = format;
        m_MipCount = mipCount;
        const size_t allocation = size_t(dataSize) + size_t(GetBytesFromTextureFormat(format));
        m_Data = static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(kMemTexture, allocation, kVolumeAlignment));
        if (m_Data == nullptr)
        {
            m_Width = m_Height = m_Depth = 0;
            m_MipCount = 1;
            transfer.TransferTypelessDataBytes(dataSize, nullptr);
            return;
        }
        m_DataSize = dataSize;
        transfer.TransferTypelessDataBytes(dataSize, m_Data);
        m_TexelSizeX = width > 0 ? 1.0f / float(width) : 1.0f;
        m_TexelSizeY = height > 0 ? 1.0f / float(height) : 1.0f;
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer() || kIsTypeTreeTransfer<TransferFunction>)
    {
        transfer.TransferTypelessDataBytes(dataSize, nullptr);
    }
    else
    {
        transfer.TransferTypelessDataBytes(dataSize, m_Data);
    }
}
ORVEX_IMPLEMENT_TRANSFER(Texture3D)
