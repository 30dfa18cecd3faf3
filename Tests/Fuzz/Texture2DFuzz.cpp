// Textures come from data files (stored sizes and pixels) and from image
// files handed to the loader: any bytes read, load and upload without a
// crash and with memory bounded by the input and the pixel budget.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/ImageLoading.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace
{
using Bytes = dynamic_array<uint8_t>;

// Drops each message unread, so rejected images and textures print nothing.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// The first byte of an input. Values outside this list are not rejected: whatever is neither 0 nor
// 2 is read as kModeRead, so 255 acts like 1.
enum Mode : uint8_t
{
    kModeLoadImage = 0,
    kModeRead = 1,
    kModeSwappedRead = 2,
};

// The caller owns the texture and must end it with DestroyOneObject. A null here is a broken setup
// and not a result of the input, hence the abort.
Texture2D* NewTexture()
{
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
    if (texture == nullptr)
        std::abort();
    return texture;
}

// Reader decides whether values are byte-swapped. The reader pulls from source, so source must
// live until EndRead, and InitRead is given the exact size as its bound.
template <class Reader> void Read(Texture2D& texture, Bytes& bytes)
{
    MemoryCacheReader source(bytes);
    Reader transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    texture.VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
}

void AddSeed(OrvexFuzzCorpus* corpus, Mode mode, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> seed(1, mode);
    seed.insert(seed.end(), data, data + size);
    OrvexFuzzAddSeed(corpus, seed);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&QuietConsole);
    // Allows 1,048,576 pixels, so a tiny image file that claims huge dimensions cannot make the
    // decoder allocate for them.
    SetImageDecoderPixelBudget(1024 * 1024);
    // Static because the device stays registered after this function returns.
    static GfxDeviceNull device;
    SetGfxDevice(&device);
    GetGraphicsCaps().npotTextureSupport = 1;
    GetGraphicsCaps().maxTextureSize = 4096;
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>()});
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // Odd sizes that are not powers of two. The fill wraps at 256, so byte 9 holds 279 - 256 = 23.
    Image rgba(13, 7, kTexFormatRGBA32);
    for (int i = 0; i < 13 * 7 * 4; ++i)
        rgba.GetImageData()[i] = uint8_t(i * 31);
    Bytes png, jpg;
    ConvertImageToPNGBuffer(rgba, png);
    ConvertImageToJPGBuffer(rgba, jpg, 80);
    AddSeed(corpus, kModeLoadImage, png.data(), png.size());
    AddSeed(corpus, kModeLoadImage, jpg.data(), jpg.size());

    // The last two are PVRTC block grids that are not powers of two (3 x 2
    // and 2 x 9 blocks).
    const struct
    {
        // For the last entry a 2-bit PVRTC block covers 8 x 4 texels, so a width of 12 rounds up
        // to 2 blocks and a height of 36 gives 9.
        TextureFormat format;
        int width, height, flags;
    } textures[] = {{kTexFormatRGB565, 12, 8, kTextureCreateMipMaps},
                    {kTexFormatRGBA32, 12, 8, kTextureCreateMipMaps},
                    {kTexFormatDXT1, 12, 8, kTextureCreateMipMaps},
                    {kTexFormatPVRTC_RGB4, 12, 8, kTextureCreateMipMaps},
                    {kTexFormatPVRTC_RGB2, 12, 36, 0}};
    for (const auto& t : textures)
    {
        const TextureFormat format = t.format;
        Texture2D* texture = NewTexture();
        texture->InitTexture(t.width, t.height, format, t.flags);
        Bytes stored;
        MemoryCacheWriter sink(stored);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(sink);
        // Writing goes through the same VirtualTransfer that Read uses, so the seed has the layout
        // the reader expects. CompleteWriting must come before stored is used, since the writer
        // caches its output.
        texture->VirtualTransfer(transfer);
        transfer.GetCachedWriter().CompleteWriting();
        // The RGB565 bytes are the one seed sent to the swapped reader. They are stored as
        // written, so a 32-bit 12 would be read there as 0x0C000000.
        AddSeed(corpus, format == kTexFormatRGB565 ? kModeSwappedRead : kModeRead, stored.data(), stored.size());
        DestroyOneObject(texture);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Texture2D* texture = NewTexture();
    if (data[0] == kModeLoadImage)
    {
        LoadImageIntoTexture(*texture, data + 1, size - 1, 0, false);
    }
    else
    {
        // An input of one byte leaves this empty, which tests a read that has no data at all.
        Bytes bytes;
        bytes.assign(data + 1, data + size);
        if (data[0] == kModeSwappedRead)
            Read<SwappedStreamReadTransfer>(*texture, bytes);
        else
            Read<StreamReadTransfer>(*texture, bytes);
        // Follows the order of a load: read, check consistency, then wake. Pixels are asked for
        // last, and only if the texture has any, as a read may leave it without.
        texture->CheckConsistency();
        texture->WakeAfterLoad(AwakeFromLoadMode(3));
        Image image(5, 3, kTexFormatRGBA32);
        if (texture->GetSharedTextureData() != nullptr)
            texture->ExtractImage(image, 0);
    }
    // Reached on both paths, so textures do not pile up over the inputs of a run.
    DestroyOneObject(texture);
    return 0;
}
