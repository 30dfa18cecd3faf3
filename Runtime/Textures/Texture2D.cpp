/*
 * Keeps the pixels of a 2D texture in a reference-counted store and brings them to the device.
 * Pixels come in through InitTexture, whose caller fills the store, or through Transfer, which
 * checks the stored fields first; waking the object or draining the pending list then leads to
 * UploadTexture. If the device cannot take the size as it is, padded copies are uploaded, normally
 * under two IDs, and GetTextureID then prefers the second. A texture that is not readable drops
 * its store after the upload and has to be read from disk again for a reload. Stores may be shared
 * with a running upload, so code that writes pixels unshares them first. The pending list is used
 * by more than one thread and is guarded by its mutex.
 */
#include "Runtime/Textures/Texture2D.h"

#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Textures/GLTextureSettingsTransfer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr int kMaxTextureSide = 16384;
// Above this many bytes ProcessPendingUploads keeps the mutex while it uploads.
constexpr size_t kPendingLockedUploadBytes = 524288;
// Uploaded as a single 1x1 texture when no level of the real one fits the device.
constexpr uint8_t kFallbackPixel[4] = {0xFF, 0x80, 0x80, 0xFF};

Mutex g_PendingMutex;
// Textures waiting for upload, not owned. MainThreadCleanup replaces a dying texture's entries
// with null, so readers must skip nulls.
std::vector<Texture2D*> g_PendingUploads;

bool IsPowerOfTwo(int value)
{
    // A power of two has one bit set, so clearing the lowest set bit leaves zero: 64 & 63 is 0,
    // but 96 & 95 is 64. Zero and negative values are excluded first.
    return value > 0 && (value & (value - 1)) == 0;
}

int NextPowerOfTwo(int value)
{
    int result = 1;
    // Gives 128 for both 100 and 128, and 1 for zero or less. The stop at 1 << 30 keeps the shift
    // from overflowing an int.
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

// Takes the pointer by reference and clears it, so releasing twice does nothing the second time.
void ReleaseStore(SharedTextureData*& store)
{
    if (store != nullptr)
        store->Release();
    store = nullptr;
}

void SwapImageData(uint8_t* data, size_t size, TextureFormat format)
{
    // Reverses the bytes of each 16-bit pixel, or of each 4-byte float: 1 2 3 4 becomes 4 3 2 1.
    // Other formats are left alone. The bounds are written as i + 1 and i + 3 so that a size of 0
    // does not wrap and an incomplete last unit stays untouched.
    if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
        for (size_t i = 0; i + 1 < size; i += 2)
            std::swap(data[i], data[i + 1]);
    else if (format == kTexFormatARGBFloat)
        for (size_t i = 0; i + 3 < size; i += 4)
        {
            std::swap(data[i], data[i + 3]);
            std::swap(data[i + 1], data[i + 2]);
        }
}
} // namespace

Texture2D::Texture2D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    GfxDevice* device = GetRealGfxDevice();
    // A second ID next to the base class's one, used when the size on the device differs from the
    // texture's own size.
    m_UnscaledTextureID = device != nullptr ? device->CreateTextureID() : 0;
}

Texture2D::~Texture2D()
{
    ReleaseTextureData();
    // Forced, so that even an unreloadable texture leaves the device. After MainThreadCleanup the
    // uploaded flags are already clear and this does nothing.
    UnloadFromGfxDevice(true);
}

MemoryLabel Texture2D::StoreLabel() const
{
    return GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

void Texture2D::ReleaseTextureData()
{
    ReleaseStore(m_TexData);
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

int Texture2D::GetTextureID() const
{
    // The answer changes once the second texture is uploaded, so code that means the first one has
    // to use m_TextureID directly.
    return m_UnscaledTextureUploaded ? m_UnscaledTextureID : m_TextureID;
}

int Texture2D::GetGLSize(int size, bool hasMipMap, TextureFormat format)
{
    const int block = GetTextureFormatBlockSize(format);
    // Rounds up to whole blocks first: with a block of 4, size 5 gives (5 + 3) / 4 * 4 = 8.
    // Support level 2 accepts that size with or without mips and level 1 only without; otherwise
    // it grows to a power of two, so 100 becomes 128.
    const int rounded = (size + block - 1) / block * block;
    const int support = GetGraphicsCaps().npotTextureSupport;
    if ((hasMipMap && support == 2) || (!hasMipMap && (support == 1 || support == 2)))
        return rounded;
    return NextPowerOfTwo(rounded);
}

bool Texture2D::IsNonPowerOfTwoSupported() const
{
    // Has to follow the same rule as GetGLSize: PrepareUploadData decides by this answer whether
    // the pixels go up unpadded, while m_GLWidth and m_GLHeight come from GetGLSize.
    const int support = GetGraphicsCaps().npotTextureSupport;
    if (support == 0)
        return false;
    return HasMipMap() ? support == 2 : support > 0;
}

void Texture2D::UpdatePowerOfTwoFlag()
{
    // Reads the width, height and mip count, so these must be set before the call. At support
    // level 1 a texture without mips that is not a power of two gets wrap mode 1, replacing the
    // stored setting.
    m_IsPowerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (!m_IsPowerOfTwo && GetGraphicsCaps().npotTextureSupport == 1 && !HasMipMap())
        m_TextureSettings.m_WrapMode = 1;
}

bool Texture2D::InitTexture(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount,
                            intptr_t nativeTexture)
{
    // All refusals come before the texture is changed, so after a false return the old store and
    // device textures are still there.
    if (width < 0 || height < 0 || width > kMaxTextureSide || height > kMaxTextureSide)
    {
        LogMessage("Texture has out of range width / height", 0, __FILE__, __LINE__, kLogModeError, this);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        LogMessage("TextureFormat is invalid!", 0, __FILE__, __LINE__, kLogModeError, this);
        return false;
    }
    size_t imageSize;
    // A mip count of -1 asks for the count to be worked out: the full chain of the device size
    // with the mip flag, else 1. With any other count the caller's value is kept and only the byte
    // size is computed.
    if (mipCount != -1)
        imageSize = (flags & kTextureCreateMipMaps) ? CalculateImageSizeWithMipMaps(width, height, format)
                                                    : CalculateImageSize(width, height, format);
    else if (flags & kTextureCreateMipMaps)
    {
        mipCount = CalculateMipMapCount3D(GetGLSize(width, true, format), GetGLSize(height, true, format), 1);
        imageSize = CalculateImageSizeWithMipMaps(width, height, format);
    }
    else
    {
        imageSize = CalculateImageSize(width, height, format);
        mipCount = 1;
    }
    if (imageCount < 0)
        return false;
    // Multiplied in 64 bits, since 32 would wrap: 70000 images of 65536 bytes are 4587520000
    // bytes, over the limit of 4294967295, but would wrap to 292552704 and pass. The separate int
    // limit is there because the image size is handed on as an int.
    const uint64_t total = uint64_t(imageSize) * uint64_t(imageCount);
    if (imageSize > std::numeric_limits<uint32_t>::max() || total > std::numeric_limits<uint32_t>::max() ||
        total + uint64_t(GetTextureFormatTrailingBytes(format)) > std::numeric_limits<uint32_t>::max() ||
        imageSize > size_t(std::numeric_limits<int>::max()))
        return false;
    if (nativeTexture != 0)
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->RegisterNativeTexture(m_TextureID, nativeTexture, 2);
        // The pixels belong to the native texture, so no store is made, and methods that need one
        // return early.
        flags |= kTextureCreateNoStore;
    }
    InitTextureInternal(width, height, format, int(imageSize), flags, imageCount, mipCount);
    return true;
}

void Texture2D::InitTextureInternal(int width, int height, TextureFormat format, int imageSize, int flags,
                                    int imageCount, int mipCount)
{
    // Old pixels and device textures go first, while the flags still describe them. The device
    // texture stays only if the caller asks for it.
    ReleaseTextureData();
    if (!(flags & kTextureCreateKeepDeviceTexture))
        UnloadFromGfxDevice(false);
    m_InitFlags = flags;
    m_TextureDimension = 2;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_GLWidth = GetGLSize(width, flags & kTextureCreateMipMaps, format);
    m_GLHeight = GetGLSize(height, flags & kTextureCreateMipMaps, format);
    m_MipCount = 1;
    // A count of zero or less, or one longer than the chain of the device size, falls back to a
    // single level. This must be settled before the store is made, because the store is given
    // m_MipCount.
    if (mipCount > 0 && mipCount <= CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1))
        m_MipCount = mipCount;
    if (!(flags & kTextureCreateNoStore))
        m_TexData = ORVEX_NEW(StoreLabel(), SharedTextureData, StoreLabel(), width, height, format, imageSize,
                              imageCount, m_MipCount, !(flags & kTextureCreateNoFill));
    m_TexelSizeX = m_GLWidth > 0 ? 1.0f / float(m_GLWidth) : 1.0f;
    m_TexelSizeY = m_GLHeight > 0 ? 1.0f / float(m_GLHeight) : 1.0f;
    UpdatePowerOfTwoFlag();
}

void Texture2D::UnshareTextureData()
{
    // Copy on write: an upload may hold a reference to the same store while the device still reads
    // it, and writing in place would change those pixels under it. A sole owner needs no copy.
    if (m_TexData == nullptr || m_TexData->GetRefCount() == 1)
        return;
    SharedTextureData* copy = ORVEX_NEW(StoreLabel(), SharedTextureData, StoreLabel(), m_TexData->GetWidth(),
                                        m_TexData->GetHeight(), m_TexData->GetFormat(), m_TexData->GetImageSize(),
                                        m_TexData->GetImageCount(), m_TexData->GetMipCount(), false);
    // The old store is released only after the copy, since that release may free the pixels being
    // read.
    std::memcpy(copy->GetData(), m_TexData->GetData(), std::min(copy->GetDataSize(), m_TexData->GetDataSize()));
    m_TexData->Release();
    m_TexData = copy;
}

bool Texture2D::GetImageReference(ImageReference& image, int imageIndex, int mipLevel)
{
    if (m_TexData == nullptr)
        return false;
    // The caller may write through the reference, so the store must be this texture's own by now.
    // ExtractImage only reads and skips this step.
    UnshareTextureData();
    return m_TexData->GetImageReference(image, imageIndex, mipLevel);
}

int Texture2D::CountDataMipmaps() const
{
    // Counts from the texture's own size, while UploadTexture counts from the size on the device.
    return HasMipMap() ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

bool Texture2D::ExtractImage(ImageReference& image, int imageIndex) const
{
    if (m_TexData == nullptr)
    {
        LogMessage("Texture is not accessible.", 0, __FILE__, __LINE__, kLogModeError, this);
        return false;
    }
    return m_TexData->ExtractMip(image, true, imageIndex);
}

void Texture2D::RebuildMipMap()
{
    if (!HasMipMap() || m_TexData == nullptr)
        return;
    if (IsCompressedTextureFormat(m_TexData->GetFormat()))
    {
        LogMessage("Rebuilding mipmaps of compressed textures is not supported", 0, __FILE__, __LINE__, kLogModeError,
                   this);
        return;
    }
    // The rebuild writes the whole chain: a shorter chain read from data
    // has no room for it.
    if (size_t(m_TexData->GetImageSize()) <
        CalculateImageSizeWithMipMaps(m_TexData->GetWidth(), m_TexData->GetHeight(), m_TexData->GetFormat()))
        return;
    // Comes after the refusals, so no copy is made when nothing will be written, and before
    // GetData, whose pointer would otherwise belong to the shared store.
    UnshareTextureData();
    for (int i = 0; i < m_TexData->GetImageCount(); ++i)
        CreateMipMap(m_TexData->GetData() + m_TexData->MipOffset(i, 0), m_TexData->GetWidth(), m_TexData->GetHeight(),
                     1, m_TexData->GetFormat());
}

void Texture2D::UpdateImageData()
{
    // The lower levels are derived from the top one before the upload. Callers that filled the
    // levels themselves use UpdateImageDataDontTouchMipmap, which would otherwise lose their work
    // here.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    UploadTexture(false);
}

SharedTextureData* Texture2D::MakePaddedCopy(TextureFormat format) const
{
    // The size is worked out for the requested format, whose block size may differ from the
    // store's. The result has room for the pixels but does not hold them yet; the caller copies
    // each level in. Needs a store to be present.
    const int width = GetGLSize(m_Width, HasMipMap(), format);
    const int height = GetGLSize(m_Height, HasMipMap(), format);
    const int mips = HasMipMap() ? CalculateMipMapCount3D(width, height, 1) : 1;
    const size_t imageSize =
        HasMipMap() ? CalculateImageSizeWithMipMaps(width, height, format) : CalculateImageSize(width, height, format);
    return ORVEX_NEW(kMemTexture, SharedTextureData, kMemTexture, width, height, format, int(imageSize),
                     m_TexData->GetImageCount(), mips, true);
}

// Hands out two references that the caller owns and must release once each, whichever branch is
// taken.
void Texture2D::PrepareUploadData(SharedTextureData*& first, SharedTextureData*& second)
{
    if (m_TextureDimension == 1)
        m_TextureDimension = 2;
    const TextureFormat format = m_TexData->GetFormat();
    const int block = GetTextureFormatBlockSize(format);
    // The stored pixels can go up unchanged if both sides are whole blocks and the device takes
    // the size. With a block of 4, a 100x60 texture passes given full support, while a width of
    // 102 needs copies.
    if (m_Width % block == 0 && m_Height % block == 0 && (m_IsPowerOfTwo || IsNonPowerOfTwoSupported()))
    {
        first = second = m_TexData;
        // Retained twice because both results are the same store and each is released on its own.
        m_TexData->Retain();
        m_TexData->Retain();
        m_TexelSizeX = 1.0f / float(std::max(m_Width, 1));
        m_TexelSizeY = 1.0f / float(std::max(m_Height, 1));
        return;
    }
    const bool compressed = IsCompressedTextureFormat(format);
    const int images = m_TexData->GetImageCount();
    if (m_UsageMode != 6)
    {
        // A compressed format is expanded to RGBA32 for the first copy, while the second keeps the
        // store's format.
        first = MakePaddedCopy(compressed ? kTexFormatRGBA32 : format);
        second = MakePaddedCopy(format);
        for (int image = 0; image < images; ++image)
        {
            for (int level = 0; level < first->GetMipCount(); ++level)
                m_TexData->CopyMipInto(*first, image, level, false, true);
            for (int level = 0; level < second->GetMipCount(); ++level)
                m_TexData->CopyMipInto(*second, image, level, compressed, false);
        }
        return;
    }
    first = MakePaddedCopy(format);
    for (int image = 0; image < images; ++image)
        for (int level = 0; level < first->GetMipCount(); ++level)
            m_TexData->CopyMipInto(*first, image, level, compressed, false);
    // Usage mode 6 uploads one texture only. The store itself fills the second slot, retained, so
    // that the caller's release stays balanced.
    second = m_TexData;
    m_TexData->Retain();
}

void UploadTexture2DWithLimit(int textureID, const uint8_t* data, size_t dataSize, int width, int height, int mips,
                              TextureFormat format, uint32_t flags, int usageMode, int colorSpace, int limit)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    int dropped = 0;
    // Skips the current top level by moving the data pointer past it and halving the size, never
    // below 1. The step is capped at the bytes left, so the pointer cannot run past the end of the
    // data.
    auto dropLevel = [&]()
    {
        const size_t levelSize = CalculateImageSize(width, height, format);
        const size_t step = std::min(levelSize, dataSize);
        data += step;
        dataSize -= step;
        width = std::max(1, width >> 1);
        height = std::max(1, height >> 1);
        ++dropped;
    };
    // The master limit drops top levels but leaves at least one, and backs off while a side would
    // fall under 8. With limit 2, a 64x64 texture with a full chain starts at 16x16, but a 16x16
    // one drops a single level and starts at 8x8.
    int skip = std::max(0, std::min(limit, mips - 1));
    while (skip >= 1 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;
    while (dropped < skip)
        dropLevel();
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // The device's maximum is a hard limit, so the floor of 8 does not apply here. With a maximum
    // of 2048, an 8192 wide texture with mips loses two levels. A maximum of 0 turns the test off.
    while (maxSize > 0 && dropped < mips - 1 && (width > maxSize || height > maxSize))
        dropLevel();
    // Still too large with one level left, as happens to a big texture without mips: the single
    // fallback pixel takes its place.
    if (maxSize > 0 && (width > maxSize || height > maxSize))
    {
        device->UploadTexture2D(textureID, 2, kFallbackPixel, 4, 1, 1, kTexFormatARGB32, 1, flags, usageMode,
                                colorSpace);
        return;
    }
    device->UploadTexture2D(textureID, 2, data, int(std::min(dataSize, size_t(std::numeric_limits<int>::max()))), width,
                            height, format, mips - dropped, flags, usageMode, colorSpace);
}

namespace
{
// The device gets the first image with its mips, not the whole store (other
// images and the trailing bytes stay behind).
size_t FirstImageBytes(const SharedTextureData& store)
{
    return std::min(size_t(std::max(store.GetImageSize(), 0)), store.GetDataSize());
}

void ReleaseUploadedStore(SharedTextureData* store)
{
    // Without a device nobody else is reading the pixels, so the reference can be dropped at once.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->ReleaseSharedTextureData(store);
    else
        store->Release();
}
} // namespace

void Texture2D::UploadTexture(bool reupload)
{
    if (m_TexData == nullptr)
    {
        LogMessage("No texture data available to upload", 0, __FILE__, __LINE__, kLogModeError, this);
        return;
    }
    // An empty texture is no error, and leaving here keeps the texel size divisions below from
    // meeting a zero.
    if (m_TexData->GetWidth() == 0 || m_TexData->GetHeight() == 0)
        return;
    SharedTextureData* first = nullptr;
    SharedTextureData* second = nullptr;
    PrepareUploadData(first, second);
    if (m_UsageMode == 6)
    {
        // There is one device texture in this mode, so the device size and texel size follow the
        // copy that is really uploaded.
        m_GLWidth = first->GetWidth();
        m_GLHeight = first->GetHeight();
        m_TexelSizeX = 1.0f / float(m_GLWidth);
        m_TexelSizeY = 1.0f / float(m_GLHeight);
    }
    const int mips = HasMipMap() ? CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1) : 1;
    const int limit = GetMasterTextureLimit();
    const int colorSpace = GetDeviceColorSpace();
    // An update of a texture already on the device sends 1; a first upload or a forced reupload
    // sends 3.
    uint32_t flags = (!reupload && m_TextureUploaded) ? 1u : 3u;
    if (m_InitFlags & kTextureCreateDeviceFlag4)
        flags |= 4;
    if (m_IsReadable)
        flags |= 16;
    // Only as many levels as the store holds reach the device.
    const int firstMips = std::min(mips, std::max(first->GetMipCount(), 1));
    // Names m_TextureID directly, because GetTextureID may already answer with the second ID from
    // an earlier upload.
    UploadTexture2DWithLimit(m_TextureID, first->GetData(), FirstImageBytes(*first), first->GetWidth(),
                             first->GetHeight(), firstMips, first->GetFormat(), flags, m_UsageMode, colorSpace, limit);
    RegisterTextureID(m_TextureID, this);
    m_TextureSettings.Apply(m_TextureID, GetDimension(), first->GetMipCount() > 1, colorSpace);
    m_TextureUploaded = true;
    // The render thread may read the pixels after this call (the upload's
    // pointer form): the device hands the store back once it has.
    ReleaseUploadedStore(first);

    // True when the device size was padded: without support for other sizes, a 100x100 texture has
    // a device size of 128x128 and gets a second upload under its own ID.
    if (m_UsageMode != 6 && (m_Width != m_GLWidth || m_Height != m_GLHeight))
    {
        uint32_t secondFlags = (!reupload && m_UnscaledTextureUploaded) ? 1u : 3u;
        if (m_InitFlags & kTextureCreateDeviceFlag4)
            secondFlags |= 4;
        // The order matters: secondFlags needs the old value of this flag, while the GetTextureID
        // calls below return the second ID only once it is set.
        m_UnscaledTextureUploaded = true;
        const int secondMips = std::min(mips, std::max(second->GetMipCount(), 1));
        UploadTexture2DWithLimit(GetTextureID(), second->GetData(), FirstImageBytes(*second), second->GetWidth(),
                                 second->GetHeight(), secondMips, second->GetFormat(), secondFlags, m_UsageMode,
                                 colorSpace, limit);
        RegisterTextureID(GetTextureID(), this);
        m_TextureSettings.Apply(GetTextureID(), GetDimension(), second->GetMipCount() > 1, colorSpace);
        // This store went to the device and is handed back the same way as the first. In the other
        // branch the second store was never uploaded, so it is released directly.
        ReleaseUploadedStore(second);
    }
    else
        second->Release();
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->SetTextureName(m_TextureID, GetName());
    // Gives up only this texture's reference; a reference still held for the upload keeps the
    // pixels alive until the device is done.
    if (!m_IsReadable)
        ReleaseTextureData();
}

void Texture2D::ApplySettings()
{
    Super::ApplySettings();
    if (m_UnscaledTextureUploaded)
        m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), GetDeviceColorSpace());
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // UploadToGfxDevice does nothing for an unreloadable texture, so deleting it here would be
    // final. Only a forced call does that.
    if (m_IsUnreloadable && !forceUnloadAll)
        return;
    GfxDevice* device = GetUncheckedGfxDevice();
    // Deletes the device textures but keeps both IDs reserved for a later upload;
    // MainThreadCleanup is what frees them.
    if (m_TextureUploaded)
    {
        if (device != nullptr)
            device->DeleteTexture(m_TextureID);
        m_TextureUploaded = false;
    }
    if (m_UnscaledTextureUploaded)
    {
        if (device != nullptr)
            device->DeleteTexture(m_UnscaledTextureID);
        m_UnscaledTextureUploaded = false;
    }
}

void Texture2D::UploadToGfxDevice()
{
    if (m_IsUnreloadable)
        return;
    if (m_TexData != nullptr || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // A non-readable texture gave its pixels up after the upload: its file
    // holds them. The settings changed since the load are kept.
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return;
    // Reading the object again through Transfer overwrites the settings, so they are saved here,
    // restored after the reload and applied in place of what the file held.
    const GLTextureSettings settings = m_TextureSettings;
    manager->ReloadFromDisk(*this);
    m_TextureSettings = settings;
    ApplySettings();
}

void Texture2D::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // With bit 2 in the mode, a texture that ProcessPendingUploads has already uploaded is not
    // uploaded a second time.
    if ((mode & 0x20) || m_TexData == nullptr || ((mode & 2) && m_TextureUploaded))
        return;
    UploadTexture(false);
}

void Texture2D::WakeAfterLoadThreaded()
{
    {
        // The inner scope ends the lock before the sleep, so the thread does not hold up the list
        // while it waits. The upload itself is left to ProcessPendingUploads.
        MutexAutoLock lock(g_PendingMutex);
        g_PendingUploads.push_back(this);
    }
    Thread::Sleep(0.001);
}

void Texture2D::ProcessPendingUploads()
{
    g_PendingMutex.Lock();
    std::vector<Texture2D*> pending;
    // Takes the whole list in one step, so textures queued from now on land in a fresh list for
    // the next call.
    pending.swap(g_PendingUploads);
    size_t bytes = 0;
    for (Texture2D* texture : pending)
        if (texture != nullptr && texture->m_TexData != nullptr)
            bytes += size_t(texture->m_TexData->GetImageSize()) * size_t(texture->m_TexData->GetImageCount());
    // A 256x256 RGBA32 image without mips is 262144 bytes and is uploaded with the mutex free; a
    // 512x512 one is 1048576 bytes and keeps it locked. While it is locked, WakeAfterLoadThreaded
    // waits, which slows the loading of more textures until the batch is through.
    const bool holdLock = bytes > kPendingLockedUploadBytes;
    if (!holdLock)
        g_PendingMutex.Unlock();
    for (Texture2D* texture : pending)
        if (texture != nullptr && texture->m_TexData != nullptr)
            texture->UploadTexture(false);
    if (holdLock)
        g_PendingMutex.Unlock();
}

void Texture2D::MainThreadCleanup()
{
    // Must run while the IDs are still valid, since the device textures are deleted by ID.
    UnloadFromGfxDevice(true);
    UnregisterTextureID(m_UnscaledTextureID, this);
    if (m_UnscaledTextureID != 0)
        if (GfxDevice* device = GetRealGfxDevice())
            device->FreeTextureID(m_UnscaledTextureID);
    m_UnscaledTextureID = 0;
    {
        MutexAutoLock lock(g_PendingMutex);
        // Entries become null instead of being erased; the drain loop skips them.
        std::replace(g_PendingUploads.begin(), g_PendingUploads.end(), this, static_cast<Texture2D*>(nullptr));
    }
    Super::MainThreadCleanup();
}

Texture2D* Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode mode, MemoryLabel label)
{
    return CreateTextureFromCode<Texture2D>(mode, label);
}

const char* Texture2D::CheckStoredFields(int width, int height, TextureFormat format, int mipCount, int imageCount,
                                         int completeImageSize, uint32_t dataSize)
{
    // Size and format are checked first because the computations further down rely on them.
    // Returns the text to log, or null when the fields fit together.
    if (width < 0 || height < 0 || width > kMaxTextureSide || height > kMaxTextureSide)
        return "Texture has out of range width / height";
    if (!IsValidTextureFormat(format))
        return "TextureFormat is invalid!";
    // Images of no bytes carry nothing past the first, and a count of them
    // that no data backs would keep every per-image walk busy.
    if (imageCount < 0 || completeImageSize < 0 || (completeImageSize == 0 && imageCount > 1))
        return "Texture data has an invalid image count or size";
    const int glWidth = GetGLSize(width, mipCount > 1, format);
    const int glHeight = GetGLSize(height, mipCount > 1, format);
    if (mipCount < 1 || mipCount > CalculateMipMapCount3D(glWidth, glHeight, 1))
        return "Texture data has an invalid mip count";
    const uint64_t total = uint64_t(imageCount) * uint64_t(completeImageSize);
    if (total + uint64_t(GetTextureFormatTrailingBytes(format)) > std::numeric_limits<uint32_t>::max())
        return "Texture data is too large";
    // The declared image size has to cover all declared levels: a 4x4 RGBA32 texture with 3 levels
    // needs 64 + 16 + 4 = 84 bytes, so 64 would be refused.
    if (imageCount > 0 && size_t(completeImageSize) < CalculateMipMapChainSize(width, height, format, mipCount))
        return "Texture data is smaller than its mip chain";
    // Transfer copies dataSize bytes into a store sized from the image count and image size, so
    // the two must agree exactly.
    if (uint64_t(dataSize) != total)
        return "Texture data size does not match its images";
    return nullptr;
}

template <class TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    constexpr TransferMetaFlags kHidden = TransferMetaFlags(1);
    constexpr TransferMetaFlags kNotEditable = TransferMetaFlags(16);
    // Fields are read into locals, so the size members change only after the checks. When writing
    // without a store, these defaults describe an empty texture with no images.
    int width = 0, height = 0, completeImageSize = 0, mipCount = 1, imageCount = 0;
    TextureFormat format = 0;
    if constexpr (!TransferFunction::IsReading())
    {
        if (m_TexData != nullptr)
        {
            width = m_TexData->GetWidth();
            height = m_TexData->GetHeight();
            completeImageSize = m_TexData->GetImageSize();
            format = m_TexData->GetFormat();
            mipCount = m_TexData->GetMipCount();
            imageCount = m_TexData->GetImageCount();
        }
    }
    transfer.Transfer(width, "m_Width", kNotEditable);
    transfer.Transfer(height, "m_Height", kNotEditable);
    transfer.Transfer(completeImageSize, "m_CompleteImageSize", kNotEditable);
    transfer.Transfer(format, "m_TextureFormat", kHidden);
    // Version 1 stored only whether mips exist, so the count is derived as the full chain of the
    // device size. Sizes out of range keep a count of 1 here and are refused by CheckStoredFields
    // later.
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap", kNotEditable);
        mipCount = 1;
        if (mipMap && width >= 0 && height >= 0 && width <= kMaxTextureSide && height <= kMaxTextureSide)
            mipCount = CalculateMipMapCount3D(GetGLSize(width, true, format), GetGLSize(height, true, format), 1);
    }
    else
        transfer.Transfer(mipCount, "m_MipCount", kNotEditable);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", kNotEditable);
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount", kNotEditable);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", kHidden);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");

    uint32_t dataSize = 0;
    // Writers compute the byte count from the store; when reading, it comes from the data and is
    // checked against the same product.
    if constexpr (!TransferFunction::IsReading())
        dataSize = uint32_t(size_t(imageCount) * size_t(completeImageSize));
    transfer.TransferTypelessData(dataSize, "image data", kHidden);

    if constexpr (TransferFunction::IsReading())
    {
        // The old pixels and device textures go before the check, so a refused load leaves the
        // texture empty and not with its former content.
        ReleaseTextureData();
        UnloadFromGfxDevice(false);
        if (const char* refusal =
                CheckStoredFields(width, height, format, mipCount, imageCount, completeImageSize, dataSize))
        {
            // Stored sizes are outside input: keep no store, skip the bytes.
            LogMessage(refusal, 0, __FILE__, __LINE__, kLogModeError, this);
            m_Width = m_Height = m_GLWidth = m_GLHeight = 0;
            m_MipCount = 1;
            transfer.TransferTypelessDataBytes(dataSize, nullptr);
            return;
        }
        m_Width = width;
        m_Height = height;
        m_TextureFormat = format;
        m_GLWidth = GetGLSize(width, mipCount > 1, format);
        m_GLHeight = GetGLSize(height, mipCount > 1, format);
        m_MipCount = mipCount;
        m_TexData = ORVEX_NEW(StoreLabel(), SharedTextureData, StoreLabel(), width, height, format, completeImageSize,
                              imageCount, mipCount, true);
        m_TexelSizeX = m_GLWidth > 0 ? 1.0f / float(m_GLWidth) : 1.0f;
        m_TexelSizeY = m_GLHeight > 0 ? 1.0f / float(m_GLHeight) : 1.0f;
        // Comes after the settings were read, because it may replace the wrap mode they brought.
        UpdatePowerOfTwoFlag();
        transfer.TransferTypelessDataBytes(dataSize, m_TexData->GetData());
        // Bytes are swapped if the transfer type converts endianness or if the option asks for it.
        // The requires test lets transfer types without HasOption compile.
        bool swap = TransferFunction::ConvertEndianess();
        if constexpr (requires { transfer.HasOption(OptionSwapBytes); })
            swap = swap || transfer.HasOption(OptionSwapBytes);
        if (swap)
            SwapImageData(m_TexData->GetData(), dataSize, format);
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer() || kIsTypeTreeTransfer<TransferFunction>)
    {
        // These passes look at references or the field layout, not at pixel values, so the size is
        // passed without data.
        transfer.TransferTypelessDataBytes(dataSize, nullptr);
    }
    else
    {
        // Without a store the byte count is 0, so the null pointer comes with nothing to write.
        transfer.TransferTypelessDataBytes(dataSize, m_TexData != nullptr ? m_TexData->GetData() : nullptr);
    }
}
ORVEX_IMPLEMENT_TRANSFER(Texture2D)
