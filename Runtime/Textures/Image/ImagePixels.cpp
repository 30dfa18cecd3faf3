/*
 * Reads and writes pixels of in-memory images in many texture formats, converting them to or from
 * float and 8-bit colours. Single-pixel reads wrap or clamp the coordinates, find the address in
 * tightly packed rows and hand the bytes to a per-format reader; compressed data first goes
 * through DecodeCompressedBlocks, and the result is picked from its buffer. Rectangle reads refuse
 * areas outside the image instead of wrapping them. The float and 8-bit readers call each other
 * for formats that are native to the other side. Failures are reported through a log message plus
 * a false, white or unchanged result. No state is kept between calls.
 */
#include "Runtime/Textures/Image/ImagePixels.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"
#include "Runtime/Textures/Image/ImageBlitting.h"
#include "Runtime/Textures/Image/PVRTCDecompressor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
const char* const kUnsupportedWrite =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char* const kUnsupportedRead = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, "
                                     "RGBAFloat, RGBAHalf or one of supported compressed formats.";

// NaN rounds to 0 like a negative value.
int RoundChannel(float value, int maximum)
{
    // The test is negated because every comparison with NaN is false; a plain value < 0 would let
    // NaN through to the integer conversion below.
    if (!(value >= 0.0f))
        return 0;
    // Large values and infinity stop here, so the conversion below sees only 0 to 1. With maximum
    // 255, 0.5 becomes 127.5 + 0.5 = 128.
    if (value > 1.0f)
        return maximum;
    return int(value * float(maximum) + 0.5f);
}

// Copies bytes instead of casting the pointer, so p may have any alignment. The value is in the
// byte order of the host, as in Store16.
uint16_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Store16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

// Reads count consecutive 32-bit floats from a pointer that need not be aligned; out must have
// room for all of them.
void LoadFloats(const uint8_t* p, float* out, int count)
{
    std::memcpy(out, p, size_t(count) * 4);
}

void StoreFloats(uint8_t* p, const float* in, int count)
{
    std::memcpy(p, in, size_t(count) * 4);
}

// A range test, so it depends on the PVRTC formats being contiguous in the enum; a format inserted
// between the two ends would be taken for PVRTC.
bool IsPVRTCFormat(TextureFormat format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

bool IsDXTFormat(TextureFormat format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
}

// Widens each channel by repeating its top bits in the low ones, so that full scale stays full
// scale: red 31 gives 248 | 7 = 255, where a shift alone would stop at 248.
ColorRGBA32 Expand565(uint16_t v)
{
    const int r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return ColorRGBA32(uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)), uint8_t((b << 3) | (b >> 2)), 255);
}

// Weighted mean with integer division, which truncates: Mix(255, 0, 2, 1) is 510 / 3 = 170, and
// Mix(255, 0, 1, 1) is 127. The weights must not add up to 0.
uint8_t Mix(int a, int b, int wa, int wb)
{
    return uint8_t((a * wa + b * wb) / (wa + wb));
}

// One 4 x 4 block of a DXT image into 16 colours, rows in memory order.
void DecodeDXTBlock(const uint8_t* block, TextureFormat format, ColorRGBA32 out[16])
{
    // DXT3 and DXT5 put 8 bytes of alpha ahead of the 8 colour bytes; a DXT1 block is the colour
    // part alone.
    const uint8_t* colorBlock = format == kTexFormatDXT1 ? block : block + 8;
    const uint16_t c0 = Load16(colorBlock), c1 = Load16(colorBlock + 2);
    ColorRGBA32 palette[4] = {Expand565(c0), Expand565(c1)};
    const ColorRGBA32 &p0 = palette[0], &p1 = palette[1];
    // In DXT1 the order of the two end colours selects the mode: c0 > c1 gives two blends at
    // thirds, otherwise one midpoint and a transparent black entry. DXT3 and DXT5 use the
    // four-colour mode whatever the order, since their alpha is stored separately.
    if (c0 > c1 || format != kTexFormatDXT1)
    {
        palette[2] = ColorRGBA32(Mix(p0.r, p1.r, 2, 1), Mix(p0.g, p1.g, 2, 1), Mix(p0.b, p1.b, 2, 1), 255);
        palette[3] = ColorRGBA32(Mix(p0.r, p1.r, 1, 2), Mix(p0.g, p1.g, 1, 2), Mix(p0.b, p1.b, 1, 2), 255);
    }
    else
    {
        palette[2] = ColorRGBA32(Mix(p0.r, p1.r, 1, 1), Mix(p0.g, p1.g, 1, 1), Mix(p0.b, p1.b, 1, 1), 255);
        palette[3] = ColorRGBA32(0, 0, 0, 0);
    }
    // Two bits per pixel, with the first pixel in the lowest bits: pixel 5 takes bits 10 and 11.
    // The copy relies on a little-endian host.
    uint32_t indices;
    std::memcpy(&indices, colorBlock + 4, 4);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(indices >> (2 * i)) & 3];
    if (format == kTexFormatDXT3)
    {
        // Four explicit alpha bits per pixel, low half of each byte first. Multiplying by 17 maps
        // 0..15 onto 0..255 exactly, so 8 becomes 136 and 15 becomes 255. This replaces the alpha
        // of 255 that came from the palette.
        for (int i = 0; i < 16; ++i)
            out[i].a = uint8_t(((block[i / 2] >> (4 * (i & 1))) & 15) * 17);
    }
    else if (format == kTexFormatDXT5)
    {
        const int a0 = block[0], a1 = block[1];
        uint8_t alphas[8] = {uint8_t(a0), uint8_t(a1)};
        // The order of the end values selects the alpha table. When a0 > a1, six blends at
        // sevenths fill entries 2 to 7: with 255 and 0, entry 2 is 255 * 6 / 7 = 218.
        if (a0 > a1)
            for (int k = 1; k < 7; ++k)
                alphas[k + 1] = Mix(a0, a1, 7 - k, k);
        else
        {
            // Otherwise four blends at fifths fill entries 2 to 5, and the last two entries are
            // fixed at 0 and 255. With a0 = 0 and a1 = 255, entry 2 is 255 / 5 = 51.
            for (int k = 1; k < 5; ++k)
                alphas[k + 1] = Mix(a0, a1, 5 - k, k);
            alphas[6] = 0;
            alphas[7] = 255;
        }
        // Sixteen 3-bit indices fill 48 bits and can straddle bytes: pixel 5 uses bits 15 to 17,
        // the top of one byte and the bottom of the next. Gathering all six bytes in one integer
        // first makes each index a simple shift.
        uint64_t bits = 0;
        for (int k = 0; k < 6; ++k)
            bits |= uint64_t(block[2 + k]) << (8 * k);
        for (int i = 0; i < 16; ++i)
            out[i].a = alphas[(bits >> (3 * i)) & 7];
    }
}

ColorRGBAf ToFloat(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

bool InsideImage(int x, int y, int width, int height)
{
    return x >= 0 && y >= 0 && x < width && y < height;
}

// Rows are taken to be tightly packed, with no padding between them, and (x, y) must already be
// inside the image. The arithmetic is done in size_t because offsets in a large image can exceed
// int: 16384 x 16384 pixels of 16 bytes is 2^32.
const uint8_t* PixelAt(const uint8_t* data, int width, TextureFormat format, int x, int y)
{
    const size_t bpp = size_t(GetBytesFromTextureFormat(format));
    return data + size_t(y) * size_t(width) * bpp + size_t(x) * bpp;
}

// The checks of a rectangle read; false after its message.
bool CheckRectangle(int width, int height, int x, int y, int blockWidth, int blockHeight)
{
    if (blockWidth < 1 || blockHeight < 1)
    {
        LogMessage("Width and height must be positive", 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // The far edges are summed in 64 bits, so a huge x or blockWidth cannot wrap around and appear
    // to fit. Callers can afterwards add x + blockWidth in int, since the sum is known not to
    // exceed width.
    const int64_t right = int64_t(x) + blockWidth, top = int64_t(y) + blockHeight;
    if (x >= 0 && y >= 0 && right <= width && top <= height)
        return true;
    // Each failed test overwrites the text of the one before, so a single message is logged, for
    // the last failure: x = -1 together with y = -2 reports -2.
    char message[255];
    message[0] = 0;
    if (x < 0)
        std::snprintf(message, sizeof message, "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, sizeof message, "Texture rectangle is out of bounds (%d < 0)", y);
    if (right > width)
        std::snprintf(message, sizeof message, "Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth,
                      width);
    if (top > height)
        std::snprintf(message, sizeof message, "Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight,
                      height);
    LogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
    return false;
}

// The pixel of a decoded rectangle at image coordinates (x, y).
const ColorRGBA32& DecodedPixel(const DecodedPixelBlocks& blocks, int x, int y)
{
    return blocks.pixels[size_t(x - blocks.originX) + size_t(y - blocks.originY) * size_t(blocks.bufferWidth)];
}
} // namespace

void ColorRGBAfToColorRGBA32(ColorRGBA32& out, const ColorRGBAf& in)
{
    out.r = uint8_t(RoundChannel(in.r, 255));
    out.g = uint8_t(RoundChannel(in.g, 255));
    out.b = uint8_t(RoundChannel(in.b, 255));
    out.a = uint8_t(RoundChannel(in.a, 255));
}

// With clamp, the nearest edge pixel is used; without it, the image repeats. A size below 1 gives
// 0 in both modes, which also avoids dividing by zero, but 0 is then not a valid pixel and callers
// must reject empty images themselves.
int WrapPixelCoordinate(int coordinate, int size, bool clamp)
{
    if (clamp)
    {
        if (coordinate < 0 || size < 1)
            return 0;
        return coordinate > size - 1 ? size - 1 : coordinate;
    }
    if (size <= 0)
        return 0;
    if (coordinate >= 0 && coordinate < size)
        return coordinate;
    // C++ division truncates toward zero, so a negative value is first lifted to 0 or above by
    // whole multiples of size. For -5 and size 4: -5 / 4 is -1, adding 4 * 2 gives 3, and 3 % 4 is
    // 3. The 64-bit type keeps the lift from overflowing near the int limits.
    int64_t c = coordinate;
    if (c < 0)
        c += int64_t(size) * (1 - c / size);
    return int(c % size);
}

// Covers only formats with 8 bits per channel and at least three channels; for others it logs and
// leaves the pixel untouched. The letters of a format name give the byte order in memory, so
// ARGB32 has alpha in byte 0. The 24-bit formats drop alpha.
void WritePixel32(uint8_t* pixel, const ColorRGBA32& color, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatRGB24:
        pixel[0] = color.r, pixel[1] = color.g, pixel[2] = color.b;
        break;
    case kTexFormatBGR24:
        pixel[0] = color.b, pixel[1] = color.g, pixel[2] = color.r;
        break;
    case kTexFormatRGBA32:
        pixel[0] = color.r, pixel[1] = color.g, pixel[2] = color.b, pixel[3] = color.a;
        break;
    case kTexFormatBGRA32:
        pixel[0] = color.b, pixel[1] = color.g, pixel[2] = color.r, pixel[3] = color.a;
        break;
    case kTexFormatARGB32:
        pixel[0] = color.a, pixel[1] = color.r, pixel[2] = color.g, pixel[3] = color.b;
        break;
    case kTexFormatABGR32:
        pixel[0] = color.a, pixel[1] = color.b, pixel[2] = color.g, pixel[3] = color.r;
        break;
    default:
        LogMessage(kUnsupportedWrite, 0, __FILE__, __LINE__, kLogModeError);
        break;
    }
}

// Integer formats clamp and round each channel, while float and half formats store values without
// clamping, so HDR and negative values survive. Channels the format lacks are dropped; Alpha8
// keeps alpha alone. An unsupported format is logged and writes nothing.
void WritePixelFloat(uint8_t* pixel, const ColorRGBAf& c, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        pixel[0] = uint8_t(RoundChannel(c.a, 255));
        return;
    case kTexFormatARGB4444:
        // In the 16-bit formats the first letter of the name is in the top bits of the value, not
        // in the first byte of memory. Alpha 1, red 0.5 and zero for the rest give 15 and 8, hence
        // 0xF800.
        Store16(pixel, uint16_t((RoundChannel(c.a, 15) << 12) | (RoundChannel(c.r, 15) << 8) |
                                (RoundChannel(c.g, 15) << 4) | RoundChannel(c.b, 15)));
        return;
    case kTexFormatRGBA4444:
        Store16(pixel, uint16_t((RoundChannel(c.r, 15) << 12) | (RoundChannel(c.g, 15) << 8) |
                                (RoundChannel(c.b, 15) << 4) | RoundChannel(c.a, 15)));
        return;
    case kTexFormatRGB565:
        Store16(pixel, uint16_t((RoundChannel(c.r, 31) << 11) | (RoundChannel(c.g, 63) << 5) | RoundChannel(c.b, 31)));
        return;
    case kTexFormatRGB24:
    case kTexFormatBGR24:
    case kTexFormatRGBA32:
    case kTexFormatBGRA32:
    case kTexFormatARGB32:
    case kTexFormatABGR32:
    {
        // Rounding happens here once, and WritePixel32 then only orders the bytes.
        ColorRGBA32 bytes;
        ColorRGBAfToColorRGBA32(bytes, c);
        WritePixel32(pixel, bytes, format);
        return;
    }
    case kTexFormatARGBFloat:
    {
        const float v[4] = {c.a, c.r, c.g, c.b};
        StoreFloats(pixel, v, 4);
        return;
    }
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBFloat:
    case kTexFormatRGBAFloat:
    {
        const float v[4] = {c.r, c.g, c.b, c.a};
        const int count = format == kTexFormatRFloat     ? 1
                          : format == kTexFormatRGFloat  ? 2
                          : format == kTexFormatRGBFloat ? 3
                                                         : 4;
        StoreFloats(pixel, v, count);
        return;
    }
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    {
        const float v[4] = {c.r, c.g, c.b, c.a};
        const int count = format == kTexFormatRHalf ? 1 : format == kTexFormatRGHalf ? 2 : 4;
        for (int i = 0; i < count; ++i)
            Store16(pixel + i * 2, FloatToHalf(v[i]));
        return;
    }
    default:
        LogMessage(kUnsupportedWrite, 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
}

// Must list the same formats as the switch in ReadPixelFloat. GetImagePixelBilinear asks here once
// before sampling, so an unsupported format logs one message rather than one for each of the four
// samples.
bool CanReadPixelFloat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatBGR24:
    case kTexFormatRGBA32:
    case kTexFormatBGRA32:
    case kTexFormatARGB32:
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
    case kTexFormatRGB565:
    case kTexFormatARGBFloat:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBFloat:
    case kTexFormatRGBAFloat:
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
        return true;
    default:
        return false;
    }
}

void ReadPixelFloat(const uint8_t* pixel, TextureFormat format, ColorRGBAf& color)
{
    switch (format)
    {
    // These formats go to ReadPixel32, which in turn sends the float and half formats back here.
    // No format may be delegated by both functions, or the two would call each other without end.
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatBGR24:
    case kTexFormatRGBA32:
    case kTexFormatBGRA32:
    case kTexFormatARGB32:
    {
        ColorRGBA32 bytes;
        ReadPixel32(pixel, format, bytes);
        color = ToFloat(bytes);
        return;
    }
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
    {
        const uint16_t v = Load16(pixel);
        // Scales 0..15 to 0..1. The four fields are taken from the top bits down, and the format
        // decides whether the first one is alpha or red.
        const float k = 1.0f / 15.0f;
        const float n0 = float((v >> 12) & 15) * k, n1 = float((v >> 8) & 15) * k;
        const float n2 = float((v >> 4) & 15) * k, n3 = float(v & 15) * k;
        color = format == kTexFormatARGB4444 ? ColorRGBAf(n1, n2, n3, n0) : ColorRGBAf(n0, n1, n2, n3);
        return;
    }
    case kTexFormatRGB565:
    {
        const uint16_t v = Load16(pixel);
        color = ColorRGBAf(float(v >> 11) * 0.032258064f, float((v >> 5) & 63) * 0.015873017f,
                           float(v & 31) * 0.032258064f, 1.0f);
        return;
    }
    case kTexFormatARGBFloat:
    {
        float v[4];
        LoadFloats(pixel, v, 4);
        color = ColorRGBAf(v[1], v[2], v[3], v[0]);
        return;
    }
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBFloat:
    case kTexFormatRGBAFloat:
    {
        // Channels the format does not store stay at 1, so an RFloat pixel of 0.25 reads as (0.25,
        // 1, 1, 1). The count must match the one WritePixelFloat uses.
        float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const int count = format == kTexFormatRFloat     ? 1
                          : format == kTexFormatRGFloat  ? 2
                          : format == kTexFormatRGBFloat ? 3
                                                         : 4;
        LoadFloats(pixel, v, count);
        color = ColorRGBAf(v[0], v[1], v[2], v[3]);
        return;
    }
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    {
        float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const int count = format == kTexFormatRHalf ? 1 : format == kTexFormatRGHalf ? 2 : 4;
        for (int i = 0; i < count; ++i)
            v[i] = HalfToFloat(Load16(pixel + i * 2));
        color = ColorRGBAf(v[0], v[1], v[2], v[3]);
        return;
    }
    default:
        LogMessage(kUnsupportedRead, 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
}

void ReadPixel32(const uint8_t* pixel, TextureFormat format, ColorRGBA32& color)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        // Alpha8 has no colour of its own and reads as white with the stored alpha.
        color = ColorRGBA32(255, 255, 255, pixel[0]);
        return;
    case kTexFormatRGB24:
        color = ColorRGBA32(pixel[0], pixel[1], pixel[2], 255);
        return;
    case kTexFormatBGR24:
        color = ColorRGBA32(pixel[2], pixel[1], pixel[0], 255);
        return;
    case kTexFormatRGBA32:
        color = ColorRGBA32(pixel[0], pixel[1], pixel[2], pixel[3]);
        return;
    case kTexFormatBGRA32:
        color = ColorRGBA32(pixel[2], pixel[1], pixel[0], pixel[3]);
        return;
    case kTexFormatARGB32:
        color = ColorRGBA32(pixel[1], pixel[2], pixel[3], pixel[0]);
        return;
    case kTexFormatABGR32:
        color = ColorRGBA32(pixel[3], pixel[2], pixel[1], pixel[0]);
        return;
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
    {
        const uint16_t v = Load16(pixel);
        // 15 * 17 is 255, so the 4-bit channels spread evenly over the whole 8-bit range.
        const uint8_t n0 = uint8_t(((v >> 12) & 15) * 17), n1 = uint8_t(((v >> 8) & 15) * 17);
        const uint8_t n2 = uint8_t(((v >> 4) & 15) * 17), n3 = uint8_t((v & 15) * 17);
        color = format == kTexFormatARGB4444 ? ColorRGBA32(n1, n2, n3, n0) : ColorRGBA32(n0, n1, n2, n3);
        return;
    }
    case kTexFormatRGB565:
    {
        const uint16_t v = Load16(pixel);
        // Repeats top bits as Expand565 does. This can differ by one from rounding the float
        // reader's result: red 3 gives 24 here, while 3 / 31 rounded to 8 bits gives 25.
        const int r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        color =
            ColorRGBA32(uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)), uint8_t((b << 3) | (b >> 2)), 255);
        return;
    }
    case kTexFormatARGBFloat:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBFloat:
    case kTexFormatRGBAFloat:
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    {
        // Values outside 0..1 are lost here, because ColorRGBAfToColorRGBA32 clamps them; callers
        // that need the full range must use ReadPixelFloat.
        ColorRGBAf f;
        ReadPixelFloat(pixel, format, f);
        ColorRGBAfToColorRGBA32(color, f);
        return;
    }
    default:
        LogMessage(kUnsupportedRead, 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
}

void SetImagePixel(ImageReference& image, int x, int y, bool clamp, const ColorRGBAf& color)
{
    // Has to come before wrapping, which would return 0 for an empty image and so lead to a write
    // at a pixel that does not exist.
    if (image.IsEmpty() || image.GetWidth() < 1 || image.GetHeight() < 1)
        return;
    x = WrapPixelCoordinate(x, image.GetWidth(), clamp);
    y = WrapPixelCoordinate(y, image.GetHeight(), clamp);
    // The row address comes from the image itself, whereas PixelAt computes it from width on the
    // assumption of packed rows.
    uint8_t* pixel = image.GetRowPtr(y) + size_t(x) * size_t(GetBytesFromTextureFormat(image.GetFormat()));
    WritePixelFloat(pixel, color, image.GetFormat());
}

// An empty pixels array is the only sign of failure, and callers must test it before using
// DecodedPixel. The rectangle is not compared with the image size here: callers wrap the
// coordinates or run CheckRectangle first, otherwise blocks beyond the data would be read.
DecodedPixelBlocks DecodeCompressedBlocks(const uint8_t* data, int width, int height, TextureFormat format, int x,
                                          int y, int blockWidth, int blockHeight)
{
    DecodedPixelBlocks result;
    if (data == nullptr || width < 1 || height < 1)
        return result;
    if (IsPVRTCFormat(format))
    {
        // PVRTC is decoded as a whole image whatever rectangle was asked for, so the origin stays
        // at 0 and the buffer is as wide as the image. Reading many pixels through one rectangle
        // call therefore costs far less than reading them singly.
        result.blockSize = width;
        result.bufferWidth = width;
        result.pixels.resize_uninitialized(size_t(width) * size_t(height));
        // The buffer is uninitialized before decoding, so a failed decode empties it rather than
        // hand out undefined colours.
        if (!DecompressPVRTC(format, width, height, data, width, reinterpret_cast<uint8_t*>(result.pixels.data())))
            result.pixels.clear();
        return result;
    }
    result.blockSize = GetTextureFormatBlockSize(format);
    if (!IsDXTFormat(format) || blockWidth < 1 || blockHeight < 1)
        return result;
    // The rectangle widened to whole blocks.
    const int x0 = x / 4 * 4, y0 = y / 4 * 4;
    // The near edge rounds down to a multiple of 4 and the far edge rounds up. For x = 5 and
    // blockWidth = 2, x0 is 4 and x1 is (5 + 2 + 3) / 4 * 4 = 8, one block.
    const int x1 = int((int64_t(x) + blockWidth + 3) / 4 * 4), y1 = int((int64_t(y) + blockHeight + 3) / 4 * 4);
    result.originX = x0;
    result.originY = y0;
    result.bufferWidth = x1 - x0;
    result.pixels.resize_uninitialized(size_t(x1 - x0) * size_t(y1 - y0));
    const size_t blockBytes = format == kTexFormatDXT1 ? 8 : 16;
    // Partial blocks at the right edge are stored whole, so the count rounds up: width 5 has two
    // blocks per row, and width 2 has one.
    const size_t blocksPerRow = size_t(std::max(width, 4) + 3) / 4;
    ColorRGBA32 block[16];
    for (int by = y0 / 4; by < y1 / 4; ++by)
        for (int bx = x0 / 4; bx < x1 / 4; ++bx)
        {
            // Blocks are stored row by row from the start of the image, so the address uses
            // absolute block coordinates, while the destination below is relative to x0 and y0.
            // Together the blocks fill the whole uninitialized buffer, including padding pixels
            // past the edge of an image whose size is not a multiple of 4.
            DecodeDXTBlock(data + (size_t(by) * blocksPerRow + size_t(bx)) * blockBytes, format, block);
            for (int row = 0; row < 4; ++row)
                std::memcpy(
                    static_cast<void*>(
                        &result.pixels[size_t(by * 4 + row - y0) * size_t(result.bufferWidth) + size_t(bx * 4 - x0)]),
                    &block[row * 4], sizeof(ColorRGBA32) * 4);
        }
    return result;
}

ColorRGBAf GetImagePixel(const uint8_t* data, int width, int height, TextureFormat format, bool clamp, int x, int y)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    if (data == nullptr || width < 1 || height < 1)
        return white;
    x = WrapPixelCoordinate(x, width, clamp);
    y = WrapPixelCoordinate(y, height, clamp);
    if (IsCompressedTextureFormat(format))
    {
        // A 1 x 1 rectangle decodes the single 4 x 4 block around the pixel for DXT, but the whole
        // image for PVRTC.
        const DecodedPixelBlocks blocks = DecodeCompressedBlocks(data, width, height, format, x, y, 1, 1);
        if (blocks.pixels.empty())
        {
            LogMessage(kUnsupportedRead, 0, __FILE__, __LINE__, kLogModeError);
            return white;
        }
        return ToFloat(DecodedPixel(blocks, x, y));
    }
    // Set beforehand because ReadPixelFloat leaves the colour alone for a format it cannot read;
    // the result is then white.
    ColorRGBAf color = white;
    ReadPixelFloat(PixelAt(data, width, format, x, y), format, color);
    return color;
}

// Blends the 2 x 2 pixels around (u * width, v * height). There is no half-pixel shift, so u = 0
// falls exactly on column 0. With width 4, u = 0.375 gives 1.5, an equal mix of columns 1 and 2; u
// = 1 gives column 4, which wraps to 0 or clamps to 3. Missing data or an unsupported format
// returns white.
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, TextureFormat format, bool clamp, float u,
                                 float v)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    if (data == nullptr || width < 1 || height < 1)
        return white;
    const bool compressed = IsCompressedTextureFormat(format);
    if (!compressed && !CanReadPixelFloat(format))
    {
        LogMessage(kUnsupportedRead, 0, __FILE__, __LINE__, kLogModeError);
        return white;
    }
    // Coordinates far outside (or NaN) are kept within int range before
    // they are rounded down; wrapping brings them inside anyway.
    auto scaled = [](float t, int size)
    {
        // The limits also leave room for the ix + 1 and iy + 1 below, which would overflow if the
        // value could reach the top of the int range.
        const double f = double(t) * double(size);
        return std::isnan(f) ? 0.0 : std::clamp(f, -1073741824.0, 1073741824.0);
    };
    const double fx = scaled(u, width), fy = scaled(v, height);
    // Rounds down rather than toward zero, so the weights stay in 0..1 for negative positions too:
    // -0.25 gives index -1 and weight 0.75.
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const float tx = float(fx - ix), ty = float(fy - iy);
    // Sample order is row by row: 0 and 1 on row iy, 2 and 3 on row iy + 1. GetImagePixels fills s
    // in the same order, which the blend at the end depends on.
    const int px[4] = {ix, ix + 1, ix, ix + 1};
    const int py[4] = {iy, iy, iy + 1, iy + 1};
    ColorRGBAf s[4];
    if (compressed)
    {
        // When all four samples lie inside, one 2 x 2 read decodes the data once. At the edges the
        // samples can wrap to distant blocks, and GetImagePixels would reject the rectangle, so
        // each is fetched and decoded on its own.
        if (InsideImage(ix, iy, width, height) && InsideImage(ix + 1, iy + 1, width, height))
        {
            if (!GetImagePixels(data, width, height, format, ix, iy, 2, 2, s))
                return white;
        }
        else
            for (int i = 0; i < 4; ++i)
                s[i] = GetImagePixel(data, width, height, format, clamp, px[i], py[i]);
    }
    else
        for (int i = 0; i < 4; ++i)
        {
            int sx = px[i], sy = py[i];
            // One coordinate outside is enough to wrap both; wrapping leaves a coordinate that is
            // already inside unchanged.
            if (!InsideImage(sx, sy, width, height))
            {
                sx = WrapPixelCoordinate(sx, width, clamp);
                sy = WrapPixelCoordinate(sy, height, clamp);
            }
            s[i] = white;
            ReadPixelFloat(PixelAt(data, width, format, sx, sy), format, s[i]);
        }
    auto mix = [](float a, float b, float t) { return a * (1.0f - t) + b * t; };
    // Blends along x within each row first, then along y between the two rows. The weight 0
    // returns the first sample, so a position exactly on a pixel gives that pixel's colour for
    // finite values.
    ColorRGBAf top(mix(s[0].r, s[1].r, tx), mix(s[0].g, s[1].g, tx), mix(s[0].b, s[1].b, tx), mix(s[0].a, s[1].a, tx));
    ColorRGBAf bottom(mix(s[2].r, s[3].r, tx), mix(s[2].g, s[3].g, tx), mix(s[2].b, s[3].b, tx),
                      mix(s[2].a, s[3].a, tx));
    return ColorRGBAf(mix(top.r, bottom.r, ty), mix(top.g, bottom.g, ty), mix(top.b, bottom.b, ty),
                      mix(top.a, bottom.a, ty));
}

namespace
{
// Narrower than CanReadPixelFloat: BGR24, for one, can be read pixel by pixel but not as a
// rectangle. Both rectangle functions share this list, so a format added here must be handled by
// ReadPixelFloat and by ReadPixel32.
bool IsRectangleReadFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatRGB565:
    case kTexFormatBGRA32:
    case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat:
        return true;
    default:
        return false;
    }
}

// The rectangle of a compressed image, decoded; false after the message when
// the format has no decoder.
template <class Store>
bool ReadDecodedRectangle(const uint8_t* data, int width, int height, TextureFormat format, int x, int y,
                          int blockWidth, int blockHeight, Store store)
{
    const DecodedPixelBlocks blocks =
        DecodeCompressedBlocks(data, width, height, format, x, y, blockWidth, blockHeight);
    if (blocks.pixels.empty())
    {
        LogMessage(kUnsupportedRead, 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // store receives a running index, so the output is packed row by row with blockWidth entries
    // per row, and the extra pixels that came from widening to whole blocks are left out. The
    // caller must have passed CheckRectangle.
    size_t out = 0;
    for (int row = y; row < y + blockHeight; ++row)
        for (int column = x; column < x + blockWidth; ++column)
            store(out++, DecodedPixel(blocks, column, row));
    return true;
}
} // namespace

// colors must have room for blockWidth * blockHeight entries, filled row by row from row y upward.
// On false nothing has been written to it, because every check comes before the first store.
bool GetImagePixels(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
                    int blockHeight, ColorRGBAf* colors)
{
    if (!CheckRectangle(width, height, x, y, blockWidth, blockHeight))
        return false;
    if (IsCompressedTextureFormat(format))
        return ReadDecodedRectangle(data, width, height, format, x, y, blockWidth, blockHeight,
                                    [colors](size_t i, const ColorRGBA32& c) { colors[i] = ToFloat(c); });
    if (!IsRectangleReadFormat(format))
    {
        LogMessage(kUnsupportedRead, 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    const int bpp = GetBytesFromTextureFormat(format);
    ColorRGBAf* out = colors;
    for (int row = y; row < y + blockHeight; ++row)
    {
        const uint8_t* pixel = PixelAt(data, width, format, x, row);
        if (format == kTexFormatRGBAFloat)
        {
            // Copies the row directly, which relies on ColorRGBAf being four consecutive floats in
            // r, g, b, a order. Stored values pass through unchanged.
            std::memcpy(static_cast<void*>(out), pixel, size_t(blockWidth) * sizeof(ColorRGBAf));
            out += blockWidth;
            continue;
        }
        for (int column = 0; column < blockWidth; ++column, pixel += bpp)
            ReadPixelFloat(pixel, format, *out++);
    }
    return true;
}

bool GetImagePixels32(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
                      int blockHeight, ColorRGBA32* colors)
{
    if (!CheckRectangle(width, height, x, y, blockWidth, blockHeight))
        return false;
    if (IsCompressedTextureFormat(format))
        return ReadDecodedRectangle(data, width, height, format, x, y, blockWidth, blockHeight,
                                    [colors](size_t i, const ColorRGBA32& c) { colors[i] = c; });
    if (!IsRectangleReadFormat(format))
    {
        LogMessage(kUnsupportedRead, 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // Whole rows of the store's own layout copy as one block.
    if (format == kTexFormatRGBA32 && x == 0 && blockWidth == width)
    {
        // One copy is enough because full-width rows follow each other without a gap. A narrower
        // rectangle must skip the rest of each source row and takes the loop below.
        std::memcpy(static_cast<void*>(colors), PixelAt(data, width, format, 0, y),
                    size_t(blockWidth) * size_t(blockHeight) * 4);
        return true;
    }
    const int bpp = GetBytesFromTextureFormat(format);
    ColorRGBA32* out = colors;
    for (int row = y; row < y + blockHeight; ++row)
    {
        const uint8_t* pixel = PixelAt(data, width, format, x, row);
        // The store's own layout: rows copy as they are.
        if (format == kTexFormatRGBA32)
        {
            std::memcpy(static_cast<void*>(out), pixel, size_t(blockWidth) * 4);
            out += blockWidth;
            continue;
        }
        // ReadPixel32 advances nothing itself; the source moves by bpp and the output by one
        // colour. RGBAHalf and RGBAFloat pixels are clamped to 0..1 and rounded to 8 bits on the
        // way.
        for (int column = 0; column < blockWidth; ++column, pixel += bpp)
            ReadPixel32(pixel, format, *out++);
    }
    return true;
}
