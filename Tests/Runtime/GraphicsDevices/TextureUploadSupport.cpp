// The texture module's image helpers for the upload tests, behind plain
// types: the device tests see the device's own image reference type.
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/TextureFormat.h"

#include <cstdint>
#include <vector>

std::vector<uint8_t> FillInTextureFormat(int width, int height, int format, const uint8_t rgba[4])
{
    std::vector<uint8_t> source(size_t(width) * height * 4);
    for (size_t i = 0; i < source.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            source[i + c] = rgba[c];
    std::vector<uint8_t> bytes(CalculateImageSize(width, height, format));
    ImageReference from(width, height, width * 4, kTexFormatRGBA32, source.data());
    ImageReference to(width, height, GetRowBytesFromWidthAndFormat(width, format), format, bytes.data());
    BlitImage(to, from);
    return bytes;
}

size_t TextureImageSize(int width, int height, int format, bool withMips)
{
    return withMips ? CalculateImageSizeWithMipMaps(width, height, format) : CalculateImageSize(width, height, format);
}
