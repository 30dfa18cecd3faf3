/*
 * Answers questions about texture format numbers from the number alone: bytes per pixel, alpha,
 * block size and storage. Uncompressed sizes come from the kBytesPerPixel table and compressed
 * ones from the formulas in CalculateImageSize. The mip functions build on both: the longest side
 * gives the level count, and the chain size adds up one CalculateImageSize result per level. There
 * is no state to set up and no call order to keep.
 */
#include "Runtime/Textures/Image/TextureFormat.h"

#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"

#include <algorithm>

namespace
{
// Bytes per pixel by format number; compressed formats and unused numbers
// hold 0.
const uint8_t kBytesPerPixel[] = {
    0,  1, 2, 3,  4, 4, 16, 2, 3, 2, //  0 -  9
    0,  0, 0, 2,  4, 2, 4,  8, 4, 8, // 10 - 19
    16, 2, 0, 12, 0, 0, 0,  0, 0, 0, // 20 - 29
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0, // 30 - 39
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0, // 40 - 49
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0, // 50 - 59
    0,  0,                           // 60 - 61
};
// Entries are one byte each, so sizeof is the entry count; changing the format count without
// extending the table stops the build.
static_assert(sizeof(kBytesPerPixel) == kTextureFormatCount);

// Rounds up, so a partly covered block counts whole: 5 pixels in blocks of 4 give (5 + 3) / 4 = 2,
// and 0 pixels give 0.
size_t Blocks(int size, int block)
{
    return (static_cast<size_t>(size) + block - 1) / block;
}
} // namespace

int GetBytesFromTextureFormat(TextureFormat format)
{
    // 1000 lies far outside the table, so it has to be answered before the range check turns it
    // into 0.
    if (format == kTexFormatABGR32)
        return 4;
    if (format < 0 || format >= 62)
        return 0;
    return kBytesPerPixel[format];
}

int GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    // Compressed formats give 0 here because their table entries are 0; their storage has to come
    // from CalculateImageSize.
    return width * GetBytesFromTextureFormat(format);
}

bool IsCompressedTextureFormat(TextureFormat format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatATC_RGBA8) ||
           (format >= kTexFormatEAC_R && format <= kTexFormatASTC_RGBA_12x12);
}

bool HasAlphaTextureFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatARGB4444:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatARGBFloat:
    case kTexFormatAlphaLum16:
    case kTexFormatRGBA4444:
    case kTexFormatBGRA32:
    case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat:
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA8:
    case kTexFormatPVRTC_RGBA2:
    case kTexFormatPVRTC_RGBA4:
    case kTexFormatETC2_RGBA1:
    case kTexFormatETC2_RGBA8:
        return true;
    default:
        // Of the ASTC numbers, 54 to 59 count as having alpha, while 48 to 53 end up here and give
        // false.
        return format >= kTexFormatASTC_RGBA_4x4 && format <= kTexFormatASTC_RGBA_12x12;
    }
}

bool IsValidImageFormat(TextureFormat format)
{
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 21) || format == 23 || format == 1000;
}

size_t CalculateImageSize(int width, int height, TextureFormat format)
{
    // Must come before the casts: a negative side would turn into a huge size_t.
    if (width < 0 || height < 0)
        return 0;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    switch (format)
    {
    case 10:
    case 35:
        // 8 bytes per 4x4 block: a 5x5 image needs 2 x 2 blocks, so 32 bytes.
        return Blocks(width, 4) * Blocks(height, 4) * 8;
    case 11:
    case 12:
    case 36:
    case 48:
    case 54:
        return Blocks(width, 4) * Blocks(height, 4) * 16;
    case 30:
    case 31:
        // Small images are charged for at least 16x8 pixels at 2 bits each: 4x4 gives (2 * 16 * 8
        // + 7) / 8 = 32 bytes.
        return (2 * std::max<size_t>(w, 16) * std::max<size_t>(h, 8) + 7) / 8;
    case 32:
    case 33:
        return (4 * std::max<size_t>(w, 8) * std::max<size_t>(h, 8) + 7) / 8;
    case 34:
    case 41:
    case 42:
    case 45:
    case 46:
        return (4 * std::max<size_t>(w, 4) * std::max<size_t>(h, 4) + 7) / 8;
    case 43:
    case 44:
    case 47:
        return (8 * std::max<size_t>(w, 4) * std::max<size_t>(h, 4) + 7) / 8;
    case 49:
    case 55:
        // An ASTC block takes 16 bytes whatever its footprint; 12x12 pixels in 5x5 blocks make 3 x
        // 3 blocks, 144 bytes.
        return Blocks(width, 5) * Blocks(height, 5) * 16;
    case 50:
    case 56:
        return Blocks(width, 6) * Blocks(height, 6) * 16;
    case 51:
    case 57:
        return Blocks(width, 8) * Blocks(height, 8) * 16;
    case 52:
    case 58:
        return Blocks(width, 10) * Blocks(height, 10) * 16;
    case 53:
    case 59:
        return Blocks(width, 12) * Blocks(height, 12) * 16;
    case kTexFormatRG16:
        return w * h * 2;
    default:
        // A format without a table entry multiplies by 0, so an unknown number gives size 0.
        return h * (w * static_cast<size_t>(GetBytesFromTextureFormat(format)));
    }
}

int CalculateMipMapCount3D(int width, int height, int depth)
{
    // The longest side decides: 100x30 halves through 100, 50, 25, 12, 6, 3, 1 and gives 7 levels.
    // Sizes of 1 or less give 1.
    int size = std::max(width, std::max(height, depth));
    int count = 1;
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}

size_t CalculateMipMapChainSize(int width, int height, TextureFormat format, int count)
{
    if (width == 0 || height == 0 || count <= 0)
        return 0;
    size_t total = 0;
    for (int i = 0; i < count; ++i)
    {
        // Shifting a 32-bit int by 32 or more is undefined, so large level numbers stay at 31.
        // Sides stop at 1: 8x2 in RGBA32 runs 8x2, 4x1, 2x1, 1x1, which is 64 + 16 + 8 + 4 = 92
        // bytes.
        const int shift = std::min(i, 31);
        total += CalculateImageSize(std::max(width >> shift, 1), std::max(height >> shift, 1), format);
    }
    return total;
}

size_t CalculateImageSizeWithMipMaps(int width, int height, TextureFormat format)
{
    return CalculateMipMapChainSize(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

bool IsValidTextureFormat(TextureFormat format)
{
    // Differs from IsValidImageFormat: 23 and 1000 are refused here, while the compressed ranges
    // are accepted.
    return (format >= 1 && format <= 22) || (format >= 30 && format <= 36) || (format >= 41 && format <= 61);
}

int GetTextureFormatBlockSize(TextureFormat format)
{
    if ((format >= 10 && format <= 12) || (format >= 34 && format <= 36) || (format >= 41 && format <= 47))
        return 4;
    return 1;
}

int GetTextureFormatMinimumMipSize(TextureFormat format)
{
    // The PVRTC edges match the widths CalculateImageSize clamps to, 16 and 8.
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33)
        return 8;
    return GetTextureFormatBlockSize(format);
}

bool IsFloat32TextureFormat(TextureFormat format)
{
    return format == 6 || format == 18 || format == 19 || format == 20 || format == 23;
}
