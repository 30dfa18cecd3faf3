/*
 * Converts single rows of four-channel pixels into a chosen texture format and gives the size of a
 * pixel in each supported format. Byte pixels go to the byte and packed formats, float pixels to
 * the float and half formats; for anything else the converters return false and write nothing. The
 * destination must have room for width times the bytes per pixel.
 */
#include "Runtime/Shaders/GfxDevice/ImageReference.h"

#include <cstring>

int GetBytesPerPixel(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return 1;
    case kTexFormatRGB24:
        return 3;
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
        return 4;
    case kTexFormatRGB565:
        return 2;
    case kTexFormatRGBAHalf:
        return 8;
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat:
        return 16;
    default:
        return 0;
    }
}

bool ConvertRowFromRGBA32(const uint8_t* s, uint8_t* d, int width, int format)
{
    switch (format)
    {
    case kTexFormatRGBA32:
        std::memcpy(d, s, size_t(width) * 4);
        return true;
    case kTexFormatRGB24:
        for (int i = 0; i < width; ++i, s += 4, d += 3)
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
        return true;
    case kTexFormatARGB32:
        for (int i = 0; i < width; ++i, s += 4, d += 4)
            d[0] = s[3], d[1] = s[0], d[2] = s[1], d[3] = s[2];
        return true;
    case kTexFormatAlpha8:
        for (int i = 0; i < width; ++i, s += 4)
            *d++ = s[3];
        return true;
    case kTexFormatRGB565:
        for (int i = 0; i < width; ++i, s += 4, d += 2)
        {
            // The top 5, 6 and 5 bits of red, green and blue are packed with red highest. For
            // example (255, 128, 64) gives 31, 32 and 8, which is 0xFC08.
            const uint16_t v = uint16_t(((s[0] >> 3) << 11) | ((s[1] >> 2) << 5) | (s[2] >> 3));
            // Copying bytes avoids a 16-bit store to a destination that may not be aligned for it.
            std::memcpy(d, &v, 2);
        }
        return true;
    default:
        return false;
    }
}

namespace
{
uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    // Moves the exponent from a bias of 127 to one of 15. For 1.0 the stored 127 becomes 15, and
    // the result is 0x3C00.
    const int exponent = int((bits >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = bits & 0x7FFFFFu;
    // Infinity keeps an empty mantissa. A NaN gets a mantissa bit set, since without one it would
    // turn into infinity.
    if (((bits >> 23) & 0xFF) == 0xFF)
        return uint16_t(sign | 0x7C00u | (mantissa ? 0x200u : 0u));
    // Too large for a half, so it becomes infinity: 65536 is 2 to the 16th, which gives 16 + 15 =
    // 31.
    if (exponent >= 31)
        return uint16_t(sign | 0x7C00u);
    if (exponent <= 0)
    {
        // Below this even the lowest mantissa bit would be shifted out, so only the signed zero is
        // left.
        if (exponent < -10)
            return uint16_t(sign);
        // Small values become subnormal halves, so the implied leading one must be written out
        // before the shift. For 2 to the power -15 the exponent is 0, and 0x800000 >> 14 gives
        // 0x200.
        mantissa |= 0x800000u;
        return uint16_t(sign | (mantissa >> (14 - exponent)));
    }
    // The low 13 mantissa bits are cut off, so the result is rounded toward zero.
    return uint16_t(sign | (uint32_t(exponent) << 10) | (mantissa >> 13));
}
} // namespace

bool ConvertRowFromRGBAFloat(const float* s, uint8_t* d, int width, int format)
{
    switch (format)
    {
    case kTexFormatRGBAFloat:
        std::memcpy(d, s, size_t(width) * 16);
        return true;
    case kTexFormatARGBFloat:
        for (int i = 0; i < width; ++i, s += 4, d += 16)
        {
            const float v[4] = {s[3], s[0], s[1], s[2]};
            std::memcpy(d, v, 16);
        }
        return true;
    case kTexFormatRGBAHalf:
        for (int i = 0; i < width; ++i, s += 4, d += 8)
        {
            const uint16_t v[4] = {FloatToHalf(s[0]), FloatToHalf(s[1]), FloatToHalf(s[2]), FloatToHalf(s[3])};
            std::memcpy(d, v, 8);
        }
        return true;
    default:
        return false;
    }
}
