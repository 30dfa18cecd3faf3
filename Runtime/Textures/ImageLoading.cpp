#include "Runtime/Textures/ImageLoading.h"

#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstring>

namespace
{
// Downloads are outside input: a header alone must not size an allocation.
// No file claims more than this per side, and no PNG or JPEG packs more
// pixels per byte of body than the second bound (deflate's 1032:1 on 1-bit
// rows; far past what a JPEG reaches).
constexpr int kMaxImageSide = 16384;
constexpr uint64_t kMaxPixelsPerByte = 1032 * 8;

// Decodes with decoder into the texture prepared for the file's size in
// format; false leaves the texture for the placeholder.
bool LoadWithDecoder(ImageDecoder& decoder, Texture2D& texture, const uint8_t* data, size_t size, TextureFormat format)
{
    // Setting the source reads the header.
    decoder.SetSourceMemory(data, size);
    if (decoder.HasError())
        return false;
    const int width = decoder.GetWidth(), height = decoder.GetHeight();
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        uint64_t(width) * uint64_t(height) > uint64_t(size) * kMaxPixelsPerByte)
        return false;
    if (width != texture.GetDataWidth() || height != texture.GetDataHeight() || format != texture.GetTextureFormat() ||
        texture.GetSharedTextureData() == nullptr)
    {
        const int flags = kTextureCreateNoFill | (texture.HasMipMap() ? kTextureCreateMipMaps : 0);
        if (!texture.InitTexture(width, height, format, flags, 1, -1, 0))
            return false;
    }
    ImageReference destination;
    if (!texture.GetImageReference(destination, 0, 0))
        return false;
    decoder.Decode(destination.GetImageData(), destination.GetRowBytes(), true, format);
    return !decoder.HasError();
}
} // namespace

bool LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int compress,
                                 bool markNonReadable, bool* decoded)
{
    // No processor-side block compressor exists: compress requests load
    // uncompressed.
    (void)compress;
    texture.UnshareTextureData();
    bool loaded = false;
    if (data != nullptr && size != 0)
    {
        if (data[0] == 0xFF)
        {
            JpegDecoder decoder;
            loaded = LoadWithDecoder(decoder, texture, data, size, kTexFormatRGB24);
        }
        else if (data[0] == 0x89)
        {
            PngDecoder decoder;
            loaded = LoadWithDecoder(decoder, texture, data, size, kTexFormatARGB32);
        }
    }
    if (decoded != nullptr)
        *decoded = loaded;
    if (!loaded)
    {
        if (!texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1, -1, 0))
            return false;
        texture.UnshareTextureData();
        ImageReference destination;
        if (texture.GetImageReference(destination, 0, 0))
            std::memcpy(destination.GetImageData(), GetQuestionMarkPicture(), 8 * 8 * 3);
    }
    const TextureFormat format = texture.GetTextureFormat();
    if (format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5)
        return false;
    if (markNonReadable)
    {
        texture.SetIsReadable(false);
        texture.SetIsUnreloadable(true);
    }
    return true;
}

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int compress, bool markNonReadable,
                          bool* decoded)
{
    if (!LoadMemoryBufferIntoTexture(texture, data, size, compress, markNonReadable, decoded))
        return false;
    if (IsCompressedTextureFormat(texture.GetTextureFormat()))
        texture.UpdateImageDataDontTouchMipmap();
    else
        texture.UpdateImageData();
    return true;
}
