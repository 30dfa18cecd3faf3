// Texture records, uploads, render surfaces and read-back.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageBlitting.h"
#include "Runtime/Textures/Image/TextureFormat.h"

#include <algorithm>
#include <new>
#include <vector>

// --- Record pool

MetalTexturePool::~MetalTexturePool()
{
    // Live records are the device's to release; the blocks go here.
    while (m_First != nullptr)
    {
        // The link has to be read before its block is deleted.
        Block* next = m_First->next;
        delete m_First;
        m_First = next;
    }
}

MetalTexturePool::Block* MetalTexturePool::NewBlock()
{
    Block* block = new Block();
    // Free records form a list inside the block: the first byte of each holds the index of the
    // next free one. The last record's link points past the end, but it is never followed because
    // freeCount reaches 0 first.
    for (int i = 0; i < kBlockRecords; ++i)
        block->records[i][0] = uint8_t(i + 1);
    block->firstFree = 0;
    block->freeCount = kBlockRecords;
    if (m_First == nullptr)
        m_First = block;
    else
    {
        // New blocks go to the end of the chain, so Allocate's search reaches older blocks first
        // and refills them.
        Block* last = m_First;
        while (last->next != nullptr)
            last = last->next;
        last->next = block;
    }
    return block;
}

MetalTexture* MetalTexturePool::Allocate()
{
    // The block used last is tried first. Failing that, the first one in the chain with room is
    // taken, and a new block is made only when all are full.
    Block* block = m_Allocating != nullptr && m_Allocating->freeCount > 0 ? m_Allocating : nullptr;
    for (Block* b = m_First; block == nullptr && b != nullptr; b = b->next)
        if (b->freeCount > 0)
            block = b;
    if (block == nullptr)
        block = NewBlock();
    m_Allocating = block;
    // The link must be read before the record is constructed, since construction overwrites that
    // byte. In a fresh block the first call takes record 0 and leaves firstFree at 1.
    const uint8_t index = block->firstFree;
    block->firstFree = block->records[index][0];
    block->freeCount -= 1;
    return new (block->records[index]) MetalTexture();
}

bool MetalTexturePool::Contains(const Block* block, const MetalTexture* record)
{
    // A record belongs to the block whose storage its address falls in; the record carries no mark
    // of its own.
    const auto* at = reinterpret_cast<const unsigned char*>(record);
    return at >= &block->records[0][0] && at < &block->records[0][0] + sizeof(block->records);
}

void MetalTexturePool::Free(MetalTexture* record)
{
    if (record == nullptr)
        return;
    // The block of the last release is checked first, which spares the walk when records of one
    // block are freed in a row.
    Block* block = m_Freeing != nullptr && Contains(m_Freeing, record) ? m_Freeing : nullptr;
    for (Block* b = m_First; block == nullptr && b != nullptr; b = b->next)
        if (Contains(b, record))
            block = b;
    // A record from no block of this pool is ignored and not destroyed.
    if (block == nullptr)
        return;
    m_Freeing = block;
    // The destructor must run before the link is written, because the link reuses the record's
    // first byte.
    record->~MetalTexture();
    const auto index = uint8_t((reinterpret_cast<unsigned char*>(record) - &block->records[0][0]) / sizeof(MetalTexture));
    // The freed record becomes the head of the list and is the next one handed out from this
    // block. Blocks that become empty stay in the chain until the pool itself is destroyed.
    block->records[index][0] = block->firstFree;
    block->firstFree = index;
    block->freeCount += 1;
}

int MetalTexturePool::BlockCount() const
{
    int count = 0;
    for (const Block* b = m_First; b != nullptr; b = b->next)
        ++count;
    return count;
}

MetalTexturePool& GetMetalTexturePool()
{
    static MetalTexturePool pool;
    return pool;
}

MetalTexture* FindMetalTexture(int textureID)
{
    return static_cast<MetalTexture*>(TextureIdMap::Find(textureID));
}

namespace
{
void RegisterTextureMetal(int textureID, gpu::Ref<gpu::Texture> texture)
{
    if (MetalTexture* record = FindMetalTexture(textureID))
    {
        // A known ID keeps its record, so its filter, wrap and anisotropy settings outlive a
        // change of texture.
        record->texture = std::move(texture);
        return;
    }
    MetalTexture* record = GetMetalTexturePool().Allocate();
    record->texture = std::move(texture);
    TextureIdMap::Insert(textureID, record);
}

void UnregisterTextureMetal(int textureID)
{
    // An unknown ID is ignored, so unregistering twice does no harm. DestroySurfaceMetal relies on
    // this.
    if (FindMetalTexture(textureID) == nullptr)
        return;
    GetMetalTexturePool().Free(static_cast<MetalTexture*>(TextureIdMap::Erase(textureID)));
}

int Log2(int value)
{
    // Rounds down: 16 gives 4, 9 gives 3, and values below 2 give 0.
    int result = 0;
    while ((1 << (result + 1)) <= value)
        ++result;
    return result;
}
} // namespace

// --- Format tables

MetalPixelFormatChoice GetTexturePixelFormatMetal(int format, bool sRGB)
{
    using F = gpu::PixelFormat;
    // Pairs the pixel format of the texture with the layout its data must have on upload. If that
    // layout differs from the one passed in, UploadTextureMetal converts the pixels first. Formats
    // without an sRGB form here ignore the flag.
    switch (format)
    {
    case kTexFormatAlpha8:
        return {F::A8Unorm, format};
    case kTexFormatARGB4444:
        return {F::ABGR4Unorm, kTexFormatRGBA4444};
    case kTexFormatRGB24:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
        // Metal has no 24-bit colour format, so three-byte pixels are widened to four; ARGB32 only
        // has its channels reordered.
        return {sRGB ? F::RGBA8Unorm_sRGB : F::RGBA8Unorm, kTexFormatRGBA32};
    case kTexFormatRGBA32:
        return {sRGB ? F::RGBA8Unorm_sRGB : F::RGBA8Unorm, format};
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat:
        return {F::RGBA32Float, format};
    case kTexFormatRGB565:
        return {F::B5G6R5Unorm, format};
    case kTexFormatAlphaLum16:
        return {F::R16Unorm, format};
    case kTexFormatRGBA4444:
        return {F::ABGR4Unorm, format};
    case kTexFormatBGRA32:
        return {sRGB ? F::BGRA8Unorm_sRGB : F::BGRA8Unorm, format};
    case kTexFormatRHalf:
        return {F::R16Float, format};
    case kTexFormatRGHalf:
        return {F::RG16Float, format};
    case kTexFormatRGBAHalf:
        return {F::RGBA16Float, format};
    case kTexFormatRFloat:
        return {F::R32Float, format};
    case kTexFormatRGFloat:
        return {F::RG32Float, format};
    case kTexFormatPVRTC_RGB2:
        return {sRGB ? F::PVRTC_RGB_2BPP_sRGB : F::PVRTC_RGB_2BPP, format};
    case kTexFormatPVRTC_RGBA2:
        return {sRGB ? F::PVRTC_RGBA_2BPP_sRGB : F::PVRTC_RGBA_2BPP, format};
    case kTexFormatPVRTC_RGB4:
        return {sRGB ? F::PVRTC_RGB_4BPP_sRGB : F::PVRTC_RGB_4BPP, format};
    case kTexFormatPVRTC_RGBA4:
        return {sRGB ? F::PVRTC_RGBA_4BPP_sRGB : F::PVRTC_RGBA_4BPP, format};
    case kTexFormatEAC_R:
        return {F::EAC_R11Unorm, format};
    case kTexFormatEAC_R_SIGNED:
        return {F::EAC_R11Snorm, format};
    case kTexFormatEAC_RG:
        return {F::EAC_RG11Unorm, format};
    case kTexFormatEAC_RG_SIGNED:
        return {F::EAC_RG11Snorm, format};
    case kTexFormatETC2_RGB:
        return {sRGB ? F::ETC2_RGB8_sRGB : F::ETC2_RGB8, format};
    case kTexFormatETC2_RGBA1:
        return {sRGB ? F::ETC2_RGB8A1_sRGB : F::ETC2_RGB8A1, format};
    case kTexFormatETC2_RGBA8:
        return {sRGB ? F::EAC_RGBA8_sRGB : F::EAC_RGBA8, format};
    default:
        // Invalid makes UploadTextureMetal return 0 before it creates anything.
        return {F::Invalid, format};
    }
}

gpu::PixelFormat GetRenderTexturePixelFormatMetal(int format, bool sRGB)
{
    using F = gpu::PixelFormat;
    switch (format)
    {
    case 0:
    case 20:
        return sRGB ? F::BGRA8Unorm_sRGB : F::BGRA8Unorm;
    case 2:
        return F::RGBA16Float;
    case 4:
        return F::B5G6R5Unorm;
    case 5:
        return F::ABGR4Unorm;
    case 6:
        return F::A1BGR5Unorm;
    case 7:
        return sRGB ? F::RGBA8Unorm_sRGB : F::RGBA8Unorm;
    case 8:
        return F::RGB10A2Unorm;
    case 9:
        return F::RG11B10Float;
    case 11:
        return F::RGBA32Float;
    case 12:
        return F::RG32Float;
    case 13:
        return F::RG16Float;
    case 14:
        return F::R32Float;
    case 15:
        return F::R16Float;
    case 16:
        return sRGB ? F::R8Unorm_sRGB : F::R8Unorm;
    case 17:
        return F::RGBA32Sint;
    case 18:
        return F::RG32Sint;
    case 19:
        return F::R32Sint;
    default:
        // For an unknown format CreateRenderColorSurface still returns a surface, but one without
        // a texture.
        return F::Invalid;
    }
}

int GetReadbackFormatMetal(gpu::PixelFormat format)
{
    switch (format)
    {
    case gpu::PixelFormat::RGBA8Unorm:
    case gpu::PixelFormat::RGBA8Unorm_sRGB:
        // The sRGB and linear forms share one answer because the stored bytes are copied out
        // unchanged.
        return kTexFormatRGBA32;
    case gpu::PixelFormat::RGBA16Float:
        return kTexFormatRGBAHalf;
    case gpu::PixelFormat::RGBA32Float:
        return kTexFormatRGBAFloat;
    default:
        return kTexFormatBGRA32;
    }
}

// --- Texture IDs

void GfxDeviceMetal::RegisterNativeTexture(int textureID, intptr_t nativeTexture, int /*dimension*/)
{
    // The native handle is a layer texture whose reference the caller keeps.
    auto* texture = reinterpret_cast<gpu::Texture*>(nativeTexture);
    // The empty deleter lets the record hold the texture like any other without destroying it when
    // the record goes. A null handle still makes a record, only one without a texture.
    RegisterTextureMetal(textureID, texture != nullptr ? gpu::Ref<gpu::Texture>(texture, [](gpu::Texture*) {}) : nullptr);
}

void GfxDeviceMetal::UnregisterTexture(int textureID)
{
    UnregisterTextureMetal(textureID);
}

void GfxDeviceMetal::DeleteTexture(int textureID)
{
    UnregisterTextureMetal(textureID);
}

void GfxDeviceMetal::SetTextureParams(int textureID, int, int filter, int wrap, int anisoLevel, float, bool hasMipMap,
                                      int)
{
    MetalTexture* record = FindMetalTexture(textureID);
    // The settings live in the record, so the ID has to be registered before they can be stored.
    if (record == nullptr)
        return;
    record->filter = uint8_t(filter);
    record->wrap = uint8_t(wrap);
    // Clamped before it is narrowed to a byte: 300 becomes 255 and not 44. GetSamplerStateMetal
    // later caps the level at 16.
    record->anisoLevel = uint8_t(std::clamp(anisoLevel, 0, 255));
    record->flags = uint8_t(hasMipMap ? 1 : 0);
}

intptr_t GfxDeviceMetal::GetNativeTexturePointer(int textureID)
{
    MetalTexture* record = FindMetalTexture(textureID);
    // The pointer is borrowed: the record keeps its reference, and the address is good only while
    // the texture lives. An unknown ID gives 0.
    return record != nullptr ? reinterpret_cast<intptr_t>(record->texture.get()) : 0;
}

void GfxDeviceMetal::SetTextureName(int textureID, const char* name)
{
    MetalTexture* record = FindMetalTexture(textureID);
    if (record != nullptr && record->texture != nullptr && name != nullptr)
        record->texture->SetLabel(name);
}

// --- Uploads

int GfxDeviceMetal::UploadTextureMetal(int textureID, int dimension, int format, const uint8_t* data, size_t dataSize,
                                       size_t bytesPerFace, int width, int height, int depth, int mipCount,
                                       uint32_t uploadFlags)
{
    // sRGB is used only when the flags equal 1, and not for a volume texture (dimension 3).
    const MetalPixelFormatChoice choice = GetTexturePixelFormatMetal(format, uploadFlags == 1 && dimension != 3);
    if (choice.format == gpu::PixelFormat::Invalid || width <= 0 || height <= 0 || depth <= 0)
        return 0;
    const int upload = choice.uploadFormat;
    // Smallest side, in texels, down to which mip levels are kept for the upload format; formats
    // not listed go down to 1.
    int minimum = 1;
    if (dimension == 4 && (upload == 32 || upload == 33))
        minimum = 16;
    else if (upload == 30 || upload == 31)
        minimum = 16;
    else if (upload == 32 || upload == 33)
        minimum = 8;
    else if ((upload >= 10 && upload <= 12) || (upload >= 34 && upload <= 36) || (upload >= 41 && upload <= 47))
        minimum = 4;
    const int skipped = Log2(minimum);
    mipCount = std::max(mipCount, 1);
    // Drops the end of the mip chain. With a minimum of 4, two levels go: a 256 texture with 9
    // levels keeps 7, the last being 4 texels wide. If the chain is no longer than the part to
    // drop, the top level alone is kept.
    const int levels = skipped < mipCount ? mipCount - skipped : 1;

    MetalTexture* record = FindMetalTexture(textureID);
    // An ID that already has a texture keeps it, with its size and format, and the data is written
    // into it. To change either, the ID has to be unregistered first.
    if (record == nullptr || record->texture == nullptr)
    {
        gpu::TextureDescriptor descriptor;
        descriptor.type = dimension == 3   ? gpu::TextureType::Type3D
                          : dimension == 4 ? gpu::TextureType::TypeCube
                                           : gpu::TextureType::Type2D;
        descriptor.format = choice.format;
        descriptor.width = width;
        descriptor.height = height;
        descriptor.depth = dimension == 3 ? depth : 1;
        descriptor.mipmapLevelCount = levels;
        gpu::Ref<gpu::Texture> texture = m_Device.NewTexture(descriptor);
        if (texture == nullptr)
        {
            // A record without a texture may already exist, so it is removed as well and the ID no
            // longer leads anywhere.
            UnregisterTextureMetal(textureID);
            return 0;
        }
        RegisterTextureMetal(textureID, std::move(texture));
        record = FindMetalTexture(textureID);
    }
    gpu::Texture& texture = *record->texture;
    // Without data the call only creates the storage and counts as a success.
    if (data == nullptr)
        return 1;
    const int faces = dimension == 4 ? 6 : 1;
    const bool convert = upload != format;
    std::vector<uint8_t> converted;
    // Sized for the top level, the largest, so the one buffer serves all the smaller levels too.
    if (convert)
        converted.resize(CalculateImageSize(width, height, upload));
    const bool pvrtc = upload >= 30 && upload <= 33;
    for (int face = 0; face < faces; ++face)
    {
        // Each face starts from its own offset rather than where the last one stopped, because the
        // dropped mip levels are still present in the data between them.
        const uint8_t* source = data + size_t(face) * bytesPerFace;
        const uint8_t* end = data + dataSize;
        // The second limit matters for a texture that existed before and may have fewer levels
        // than this upload.
        for (int level = 0; level < levels && level < texture.MipmapLevelCount(); ++level)
        {
            // Sides halve at each level and stop at 1, so a width of 20 is 2 at level 3 and 1 at
            // level 4 and below.
            const int w = std::max(1, width >> level), h = std::max(1, height >> level);
            const int d = dimension == 3 ? std::max(1, depth >> level) : 1;
            const size_t sourceImage = CalculateImageSize(w, h, format);
            // Metal requires both sizes to be 0 for PVRTC data, which is not laid out in rows.
            const size_t rowBytes = pvrtc ? 0 : size_t(GetRowBytesFromWidthAndFormat(w, upload));
            const size_t imageBytes = pvrtc ? 0 : CalculateImageSize(w, h, upload);
            // The slices of a volume lie one after another in the data and are written one by one.
            // Data that runs out midway ends the upload with what has been written so far, and the
            // call still returns 1.
            for (int z = 0; z < d; ++z)
            {
                // The caller's data ends where it says; nothing is read past it.
                if (source + sourceImage > end)
                    return 1;
                const uint8_t* bytes = source;
                if (convert)
                {
                    ImageReference from(w, h, GetRowBytesFromWidthAndFormat(w, format), format,
                                        const_cast<uint8_t*>(source));
                    ImageReference to(w, h, GetRowBytesFromWidthAndFormat(w, upload), upload, converted.data());
                    BlitImage(to, from, kImageBlitCopy);
                    bytes = converted.data();
                }
                texture.ReplaceRegion(gpu::Region{{0, 0, z}, {w, h, 1}}, level, face, bytes, rowBytes, imageBytes);
                // The step is the size in the caller's format, even when the converted copy has
                // another size.
                source += sourceImage;
            }
        }
    }
    return 1;
}

int GfxDeviceMetal::UploadTexture2D(int textureID, int dimension, const uint8_t* data, int dataSize, int width,
                                    int height, int format, int mipCount, uint32_t uploadFlags, int, int)
{
    if (width == 0 || height == 0)
        return 0;
    // There is one image here, so a cube dimension is passed on as 2D; otherwise six faces would
    // be read. A negative size becomes 0 and not a huge unsigned number.
    return UploadTextureMetal(textureID, dimension == 4 ? 2 : dimension, format, data, size_t(std::max(dataSize, 0)),
                              size_t(std::max(dataSize, 0)), width, height, 1, mipCount, uploadFlags);
}

int GfxDeviceMetal::UploadTextureCube(int textureID, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                      int format, int mipCount, uint32_t uploadFlags, int)
{
    // The size per face may exceed what is uploaded from it, and it sets where the next face
    // begins.
    return UploadTextureMetal(textureID, 4, format, data, size_t(std::max(dataSize, 0)),
                              size_t(std::max(faceDataSize, 0)), size, size, 1, mipCount, uploadFlags);
}

int GfxDeviceMetal::UploadTexture3D(int textureID, const uint8_t* data, int dataSize, int width, int height, int depth,
                                    int format, int mipCount, uint32_t)
{
    return UploadTextureMetal(textureID, 3, format, data, size_t(std::max(dataSize, 0)), size_t(std::max(dataSize, 0)),
                              width, height, depth, mipCount, 0);
}

void GfxDeviceMetal::UploadTextureSubData2D(int textureID, const uint8_t* data, int dataSize, int, int x, int y,
                                            int width, int height, int format, int)
{
    MetalTexture* record = FindMetalTexture(textureID);
    if (record == nullptr || record->texture == nullptr || data == nullptr || width <= 0 || height <= 0)
        return;
    // Rows are taken as tightly packed and in the texture's own format, for nothing is converted
    // here. A part 64 wide and 16 high at 4 bytes per pixel needs 4096 bytes; if a smaller size is
    // given, nothing is written.
    const size_t rowBytes = size_t(width) * size_t(GetBytesFromTextureFormat(format));
    if (dataSize >= 0 && rowBytes * size_t(height) > size_t(dataSize))
        return;
    // Writes to the top mip level only, so lower levels keep their old contents.
    record->texture->ReplaceRegion(gpu::Region{{x, y, 0}, {width, height, 1}}, 0, data, rowBytes);
}

// --- Render surfaces

RenderSurfaceBase* GfxDeviceMetal::AllocRenderSurface(bool)
{
    return new RenderSurfaceMetal();
}

void GfxDeviceMetal::FreeRenderSurface(RenderSurfaceBase* surface)
{
    delete static_cast<RenderSurfaceMetal*>(surface);
}

void GfxDeviceMetal::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    auto* to = static_cast<RenderSurfaceMetal*>(destination);
    const auto* from = static_cast<const RenderSurfaceMetal*>(source);
    // The shared description is copied first and the two texture references after it. Both
    // surfaces then refer to the same textures; no pixels are copied.
    static_cast<RenderSurfaceBase&>(*to) = static_cast<const RenderSurfaceBase&>(*from);
    to->texture = from->texture;
    to->secondTexture = from->secondTexture;
}

RenderSurfaceMetal* GfxDeviceMetal::InitRenderSurfaceMetal(bool color, int textureID, int width, int height,
                                                           int samples, uint32_t flags)
{
    auto* surface = new RenderSurfaceMetal();
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->depth = 1;
    // Requests are held to between 1 and 4 samples, so 8 becomes 4.
    surface->samples = std::clamp(samples, 1, 4);
    surface->flags = flags;
    surface->isColor = color ? 1 : 0;
    if (flags & kSurfaceCreateNoStorage)
    {
        // Nothing will be allocated, so the ID is cleared too. Destroying this surface then leaves
        // a texture registered under that ID alone.
        surface->samples = 1;
        surface->textureID = 0;
    }
    return surface;
}

gpu::TextureDescriptor GfxDeviceMetal::CreateSurfaceTextureMetal(RenderSurfaceMetal& surface, int dimension,
                                                                 gpu::PixelFormat format)
{
    gpu::TextureDescriptor descriptor;
    // A cube is made as a cube whatever its sample count; for other surfaces two or more samples
    // select the multisample type.
    descriptor.type = dimension == 4           ? gpu::TextureType::TypeCube
                      : surface.samples < 2 ? gpu::TextureType::Type2D
                                               : gpu::TextureType::Type2DMultisample;
    descriptor.width = std::max(surface.width, 1);
    descriptor.height = std::max(surface.height, 1);
    descriptor.format = format;
    int levels = 1;
    // Counts a full chain down to 1 from the longer side: 300 by 200 gives 300, 150, 75, 37, 18,
    // 9, 4, 2, 1, which is 9 levels. Multisample textures cannot have mips in Metal and stay at
    // one.
    if (surface.flags & kSurfaceCreateMipmap)
        for (int side = std::max(surface.width, surface.height); side > 1; side >>= 1)
            ++levels;
    descriptor.mipmapLevelCount = descriptor.type == gpu::TextureType::Type2DMultisample ? 1 : levels;
    descriptor.sampleCount = descriptor.type == gpu::TextureType::Type2DMultisample ? std::min(surface.samples, 4) : 1;
    surface.texture = m_Device.NewTexture(descriptor);
    // A multisampled image is not registered under the ID here; CreateRenderColorSurface registers
    // the resolved one in its place.
    if (surface.texture != nullptr && surface.textureID != 0 && surface.samples < 2)
        RegisterTextureMetal(surface.textureID, surface.texture);
    // The descriptor is handed back so that the caller can make a second texture of matching size
    // from it.
    return descriptor;
}

RenderSurfaceBase* GfxDeviceMetal::CreateRenderColorSurface(int textureID, int width, int height, int samples, int,
                                                            int dimension, int format, uint32_t flags)
{
    RenderSurfaceMetal* surface = InitRenderSurfaceMetal(true, textureID, width, height, samples, flags);
    if (flags & kSurfaceCreateNoStorage)
        return surface;
    const gpu::PixelFormat pixelFormat =
        GetRenderTexturePixelFormatMetal(format, (flags & kSurfaceCreateSRGB) != 0);
    // The caller still gets a surface it has to destroy, though it has no texture.
    if (pixelFormat == gpu::PixelFormat::Invalid)
        return surface;
    gpu::TextureDescriptor descriptor = CreateSurfaceTextureMetal(*surface, dimension, pixelFormat);
    surface->secondTexture.reset();
    if (surface->samples > 1 && surface->texture != nullptr)
    {
        // Same size and format as the multisampled image but with a single sample, so that the
        // samples can be resolved into it.
        descriptor.sampleCount = 1;
        descriptor.type = gpu::TextureType::Type2D;
        surface->secondTexture = m_Device.NewTexture(descriptor);
        // Samplers read the resolved image.
        if (surface->secondTexture != nullptr && surface->textureID != 0)
            RegisterTextureMetal(surface->textureID, surface->secondTexture);
    }
    return surface;
}

RenderSurfaceBase* GfxDeviceMetal::CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                            int dimension, int depthFormat, uint32_t flags)
{
    RenderSurfaceMetal* surface = InitRenderSurfaceMetal(false, textureID, width, height, samples, flags);
    if ((flags & kSurfaceCreateNoStorage) || depthFormat == 0)
        return surface;
    // Each depth format other than 0 gets the same 32-bit float depth; the format only decides
    // whether stencil is added.
    gpu::TextureDescriptor descriptor = CreateSurfaceTextureMetal(*surface, dimension, gpu::PixelFormat::Depth32Float);
    surface->secondTexture.reset();
    if (depthFormat == 2 && surface->texture != nullptr)
    {
        // Stencil lives in a texture of its own, with the size and sample count of the depth
        // image, since attachments of one pass must agree on the sample count. DrawBuffers finds
        // it as the second texture and takes the stencil format from it.
        descriptor.format = gpu::PixelFormat::Stencil8;
        surface->secondTexture = m_Device.NewTexture(descriptor);
    }
    return surface;
}

void GfxDeviceMetal::DestroySurfaceMetal(RenderSurfaceMetal* surface)
{
    if (surface->textureID != 0)
    {
        DeleteTexture(surface->textureID);
        UnregisterTextureMetal(surface->textureID);
    }
    // The current setup may still point at this surface, and the next draw reads its formats from
    // there. The pointers must be cleared before the surface is deleted.
    for (int i = 0; i < 8; ++i)
        if (m_Setup.color[i] == surface)
            m_Setup.color[i] = nullptr;
    if (m_Setup.depth == surface)
        m_Setup.depth = nullptr;
    delete surface;
}

void GfxDeviceMetal::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    // The back buffer surfaces are kept: the call returns and the caller's pointer stays as it
    // was. For the others the pointer is set to null after deletion.
    if (surface == nullptr || surface->isBackBuffer)
        return;
    DestroySurfaceMetal(static_cast<RenderSurfaceMetal*>(surface));
    surface = nullptr;
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    auto* from = static_cast<RenderSurfaceMetal*>(source);
    auto* to = static_cast<RenderSurfaceMetal*>(destination);
    if (from == nullptr || to == nullptr || from->secondTexture == nullptr)
        return;
    // No pixels are copied: the destination gives up its own texture and shares the source's
    // resolved one. A source without a resolved image, such as one with a single sample, changes
    // nothing.
    to->texture = from->secondTexture;
    // The ID has to be pointed at the new texture, or samplers would go on reading the old one.
    if (to->textureID != 0)
        RegisterTextureMetal(to->textureID, to->texture);
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceBase*& surface)
{
    if (surface != nullptr)
        surface->loadAction = 2;
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceBase* base, const char* name)
{
    auto* surface = static_cast<RenderSurfaceMetal*>(base);
    if (surface == nullptr || name == nullptr || (surface->flags & kSurfaceCreateNoStorage))
        return;
    if (surface->texture != nullptr)
        surface->texture->SetLabel(name);
    if (surface->secondTexture != nullptr)
        surface->secondTexture->SetLabel(name);
}

// --- Read-back

void GfxDeviceMetal::ResetLoadBytesForReadback()
{
    // The load action is held both in the surfaces and in the setup, so both have to be reset
    // before the pass begins again.
    if (m_Setup.color[0] != nullptr)
        m_Setup.color[0]->loadAction = 0;
    if (m_Setup.depth != nullptr)
        m_Setup.depth->loadAction = 0;
    m_Setup.colorLoadAction = 0;
    m_Setup.depthLoadAction = 0;
}

bool GfxDeviceMetal::ReadbackSurfaceMetal(RenderSurfaceMetal* surface, int x, int y, int width, int height,
                                          std::vector<uint8_t>& pixels, int& format, int& rowBytes)
{
    // From here the frame is interrupted, even when the call later returns false. The caller must
    // therefore follow it with a restart whatever the result.
    ResetLoadBytesForReadback();
    MetalContext& context = GetMetalContext();
    if (m_PassState == kRenderPassOpen && context.encoder != nullptr)
    {
        // Metal needs the encoder ended before its command buffer can be committed.
        context.encoder->EndEncoding();
        context.encoder.reset();
    }
    if (context.commandBuffer != nullptr)
    {
        context.commandBuffer->Commit();
        // The bytes are read by the CPU, so the GPU must first have finished all drawing into the
        // texture. A committed buffer cannot be used again and is dropped.
        context.commandBuffer->WaitUntilCompleted();
        context.commandBuffer.reset();
    }
    if (surface == nullptr)
        return false;
    // A multisampled colour surface is read through its resolved image. On a depth surface the
    // second texture is stencil, so the first is used.
    const gpu::Ref<gpu::Texture>& texture = surface->secondTexture != nullptr && surface->isColor
                                                ? surface->secondTexture
                                                : surface->texture;
    // The rectangle comes from the caller: one outside the target is refused.
    if (texture == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 || int64_t(x) + width > surface->width ||
        int64_t(y) + height > surface->height || surface->width > texture->Width() ||
        surface->height > texture->Height())
        return false;
    format = GetReadbackFormatMetal(texture->Format());
    const int bpp = gpu::BytesPerPixel(texture->Format());
    // Pixels of 4, 8 or 16 bytes can be read back; other sizes are refused before the output is
    // allocated.
    if (bpp != 4 && bpp != 8 && bpp != 16)
        return false;
    rowBytes = width * bpp;
    pixels.assign(size_t(rowBytes) * size_t(height), 0);
    // The caller counts y from the bottom while texture rows count from the top. On a surface 480
    // high, 100 rows from y = 10 start at texture row 370. The rows arrive top first, which is why
    // the callers flip the image.
    texture->GetBytes(pixels.data(), size_t(rowBytes),
                      gpu::Region{{x, surface->height - y - height, 0}, {width, height, 1}}, 0);
    return true;
}

void GfxDeviceMetal::RestartAfterReadback()
{
    // The read-back has closed the encoder and committed the buffer. The pass is marked to be
    // opened again, a new buffer is obtained, and the remembered state is dropped because the next
    // encoder will not have it.
    m_PassState = kRenderPassPending;
    EnsureCommandBufferMetal();
    InvalidateState();
}

bool GfxDeviceMetal::CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination)
{
    std::vector<uint8_t> pixels;
    int format = 0, rowBytes = 0;
    const bool read = destination != nullptr && ReadbackSurfaceMetal(&m_BackColor, x, y, width, height, pixels, format,
                                                                      rowBytes);
    if (read)
    {
        ImageReference source(width, height, rowBytes, format, pixels.data());
        // Puts the bottom row first, in keeping with a y that counts upwards.
        source.FlipImageY();
        // The destination must hold width * 4 * height bytes, with no gaps between rows; 640 by
        // 480 takes 1228800.
        ImageReference target(width, height, width * 4, kTexFormatRGBA32, destination);
        BlitImage(target, source, kImageBlitCopy);
    }
    // Runs after a failed read too, since the command buffer may already have been committed by
    // then.
    RestartAfterReadback();
    return read;
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    // The destination rectangle must lie inside the image as well.
    if (destX < 0 || destY < 0 || int64_t(destX) + width > image.GetWidth() ||
        int64_t(destY) + height > image.GetHeight() || image.IsEmpty())
        return false;
    // The checks above return before the pass is disturbed and need no restart. From here on each
    // path has to reach RestartAfterReadback.
    std::vector<uint8_t> pixels;
    int format = 0, rowBytes = 0;
    // Reads the colour target now set, or the back buffer when there is none.
    auto* surface = static_cast<RenderSurfaceMetal*>(m_Setup.color[0] != nullptr ? m_Setup.color[0] : &m_BackColor);
    const bool read = ReadbackSurfaceMetal(surface, x, y, width, height, pixels, format, rowBytes);
    if (read)
    {
        ImageReference source(width, height, rowBytes, format, pixels.data());
        source.FlipImageY();
        // The blit is limited to the destination rectangle, and it converts from the read-back
        // format to that of the image.
        ImageReference part = image.ClipImage(destX, destY, width, height);
        BlitImage(part, source, kImageBlitCopy);
    }
    RestartAfterReadback();
    return read;
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase*, int x, int y, int width,
                                           int height)
{
    MetalContext& context = GetMetalContext();
    // Works from an open pass only; otherwise nothing is copied and the state is left alone.
    if (m_PassState != kRenderPassOpen || context.encoder == nullptr)
        return;
    auto* current = static_cast<RenderSurfaceMetal*>(m_Setup.color[0]);
    auto* destination = static_cast<RenderSurfaceMetal*>(color);
    if (current == nullptr || destination == nullptr || destination->texture == nullptr)
        return;
    // The resolved image is preferred where there is one, because a multisampled texture cannot be
    // copied to one with a single sample.
    gpu::Ref<gpu::Texture> source = current->secondTexture != nullptr ? current->secondTexture : current->texture;
    if (source == nullptr)
        return;
    ResetLoadBytesForReadback();
    if (source->Format() == destination->texture->Format())
    {
        // A command buffer takes one encoder at a time, so rendering must end before the blit
        // encoder is created. The copy stays in the same buffer and runs after the drawing encoded
        // so far, without waiting for the GPU.
        context.encoder->EndEncoding();
        context.encoder.reset();
        gpu::Ref<gpu::BlitEncoder> blit = context.commandBuffer->NewBlitCommandEncoder();
        blit->CopyFromTexture(source, 0, 0, gpu::Origin{x, y, 0}, gpu::Size{width, height, 1}, destination->texture, 0,
                              0, gpu::Origin{0, 0, 0});
        blit->EndEncoding();
    }
    else
    {
        // A blit does not convert between formats, so the pixels go through the CPU: read back,
        // converted to half-float RGBA and written to the destination. This path counts on a
        // destination that stores that layout, and it waits for the GPU to finish.
        std::vector<uint8_t> pixels;
        int format = 0, rowBytes = 0;
        if (ReadbackSurfaceMetal(current, x, y, width, height, pixels, format, rowBytes))
        {
            ImageReference from(width, height, rowBytes, format, pixels.data());
            Image half(width, height, kTexFormatRGBAHalf);
            BlitImage(half, from, kImageBlitCopy);
            destination->texture->ReplaceRegion(gpu::Region{{0, 0, 0}, {width, height, 1}}, 0, 0,
                                                half.GetImageData(), size_t(half.GetRowBytes()),
                                                size_t(half.GetRowBytes()) * size_t(height));
        }
        // ReadbackSurfaceMetal has committed the old buffer, so a new one is needed even if the
        // read failed. The blit path above still has its buffer.
        EnsureCommandBufferMetal();
    }
    // Both paths have ended the render encoder, so the pass must be opened again and all state
    // sent to the new one.
    m_PassState = kRenderPassPending;
    InvalidateState();
}
