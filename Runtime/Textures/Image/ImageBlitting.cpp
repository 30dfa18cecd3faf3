/*
 * Copies, converts, scales, flips and clears rectangles of uncompressed pixels. A texture format
 * is mapped to a layout number, whose descriptor tells the shared row functions where each channel
 * lies. BlitSurface then picks a path: plain row copies for equal layouts, conversion through
 * 8-bit channels or floats, or scaling in a working layout with conversion on the way in or out.
 * The filtered resize uses stb_image_resize, converting to a format its table lists and back where
 * needed. The descriptors and the half-to-float table are built once, on first use.
 */
#include "Runtime/Textures/Image/ImageBlitting.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
// These macros and the two declarations must come before the stb header is included, since its
// implementation expands them. They send the library's scratch memory through the engine's
// allocator; the context argument is dropped.
#define STBIR_MALLOC(size, context) StbirAllocate(size)
#define STBIR_FREE(pointer, context) StbirFree(pointer)
static void* StbirAllocate(size_t size);
static void StbirFree(void* pointer);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image_resize.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Allocation and release must name the same memory label, here kMemTempAlloc.
static void* StbirAllocate(size_t size)
{
    return AllocateMemory(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
}
static void StbirFree(void* pointer)
{
    if (pointer != nullptr)
        FreeMemory(pointer, kMemTempAlloc);
}

namespace
{
enum LayoutKind
{
    kKindNone,
    kKindInteger,
    kKindFloat,
    kKindHalf,
};

// Describes where the channels of one pixel lie. Integer layouts use mask, shift and bits; float
// and half layouts use slot. The default state has kind none and zero bytes, which is what a table
// entry keeps when the constructor of Tables doesn't fill it.
struct LayoutDesc
{
    LayoutKind kind = kKindNone;
    int bytes = 0;
    // R, G, B, A. Integer layouts: bit masks; float and half layouts: the
    // slot of each channel as a single set bit.
    uint32_t mask[4] = {};
    // Position of the channel's lowest bit and its width: green in RGB565 has mask 0x07E0, so
    // shift 5 and 6 bits.
    int shift[4] = {};
    int bits[4] = {};
    int components = 0;
    // Float and half layouts: slot index per channel, -1 for none.
    int slot[4] = {-1, -1, -1, -1};
};

int CountBits(uint32_t v)
{
    return __builtin_popcount(v);
}

LayoutDesc MakeInteger(int bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    LayoutDesc d;
    d.kind = kKindInteger;
    d.bytes = bits / 8;
    const uint32_t masks[4] = {r, g, b, a};
    for (int c = 0; c < 4; ++c)
    {
        d.mask[c] = masks[c];
        d.bits[c] = CountBits(masks[c]);
        // Counting trailing zeros of 0 is undefined, so an absent channel gets shift 0; its zero
        // bit count is what marks it as absent.
        d.shift[c] = masks[c] ? __builtin_ctz(masks[c]) : 0;
    }
    return d;
}

// The last four arguments are the slots of R, G, B and A. ARGBFloat passes 1, 2, 3, 0: alpha is
// the first float in memory and red the second. Four components take 16 bytes as floats and 8 as
// halves.
LayoutDesc MakeFloat(LayoutKind kind, int components, int r, int g, int b, int a)
{
    LayoutDesc d;
    d.kind = kind;
    d.components = components;
    d.bytes = components * (kind == kKindFloat ? 4 : 2);
    const int slots[4] = {r, g, b, a};
    for (int c = 0; c < 4; ++c)
    {
        d.slot[c] = slots[c];
        d.mask[c] = slots[c] >= 0 ? (1u << slots[c]) : 0;
    }
    return d;
}

// Lookup data shared by all blits and read-only once built. The half table has one float for every
// 16-bit pattern, 256 KB in all.
struct Tables
{
    LayoutDesc layouts[kBlitLayoutCount];
    float halfToFloat[65536];

    Tables()
    {
        // The masks apply to the number ReadPixel builds, with the first byte in memory lowest. So
        // RGB24, with red mask 0x0000FF, stores red first, while BGR24 stores blue first.
        layouts[kBlitLayoutA8] = MakeInteger(8, 0, 0, 0, 0xFF);
        layouts[kBlitLayoutRGB565] = MakeInteger(16, 0xF800, 0x07E0, 0x001F, 0);
        layouts[kBlitLayoutBGR24] = MakeInteger(24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        layouts[kBlitLayoutRGB24] = MakeInteger(24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
        layouts[kBlitLayoutARGB4444] = MakeInteger(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
        layouts[kBlitLayoutRGBA4444] = MakeInteger(16, 0xF000, 0x0F00, 0x00F0, 0x000F);
        layouts[kBlitLayoutBGRA32] = MakeInteger(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
        layouts[kBlitLayoutRGBA32] = MakeInteger(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
        layouts[kBlitLayoutARGB32] = MakeInteger(32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF);
        layouts[kBlitLayoutABGR32] = MakeInteger(32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF);
        layouts[kBlitLayoutRG16] = MakeInteger(16, 0xFF00, 0x00FF, 0, 0);
        layouts[kBlitLayoutRFloat] = MakeFloat(kKindFloat, 1, 0, -1, -1, -1);
        layouts[kBlitLayoutRGFloat] = MakeFloat(kKindFloat, 2, 0, 1, -1, -1);
        layouts[kBlitLayoutRGBFloat] = MakeFloat(kKindFloat, 3, 0, 1, 2, -1);
        layouts[kBlitLayoutRGBAFloat] = MakeFloat(kKindFloat, 4, 0, 1, 2, 3);
        layouts[kBlitLayoutARGBFloat] = MakeFloat(kKindFloat, 4, 1, 2, 3, 0);
        layouts[kBlitLayoutRHalf] = MakeFloat(kKindHalf, 1, 0, -1, -1, -1);
        layouts[kBlitLayoutRGHalf] = MakeFloat(kKindHalf, 2, 0, 1, -1, -1);
        layouts[kBlitLayoutRGBAHalf] = MakeFloat(kKindHalf, 4, 0, 1, 2, 3);

        for (uint32_t h = 0; h < 65536; ++h)
        {
            const uint32_t sign = (h & 0x8000u) << 16;
            const uint32_t exponent = (h >> 10) & 0x1F;
            uint32_t mantissa = h & 0x3FF;
            // Four cases: zero, subnormal, infinity or NaN, and normal. A normal half only has its
            // exponent rebiased from 15 to 127: 0x3C00 has exponent 15, which becomes 127, giving
            // 1.0.
            uint32_t bits;
            if (exponent == 0)
            {
                if (mantissa == 0)
                    bits = sign;
                else
                {
                    // A subnormal half has no implicit leading one, so the mantissa is shifted up
                    // until bit 10 is set, and the exponent drops with each extra shift. For h = 1
                    // that takes ten shifts, e ends at 9 and the exponent is 112 - 9 = 103, which
                    // is 2 to the power -24.
                    int e = -1;
                    do
                    {
                        ++e;
                        mantissa <<= 1;
                    } while ((mantissa & 0x400) == 0);
                    bits = sign | (uint32_t(127 - 15 - e) << 23) | ((mantissa & 0x3FF) << 13);
                }
            }
            else if (exponent == 31)
                bits = sign | 0x7F800000u | (mantissa << 13);
            else
                bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
            // Copying the bytes reinterprets the bits without breaking the aliasing rules.
            std::memcpy(&halfToFloat[h], &bits, 4);
        }
    }
};

const Tables& GetTables()
{
    // A function-local static is initialised once even when threads race for it. The object isn't
    // deleted, so it also stays valid for code that runs during static destruction.
    static const Tables* tables = new Tables();
    return *tables;
}

// A number outside the table gives entry 0 instead of a read past the array.
const LayoutDesc& Layout(int layout)
{
    return GetTables().layouts[(layout >= 0 && layout < kBlitLayoutCount) ? layout : 0];
}

// Assembling the value byte by byte needs no alignment and gives the same number on any byte
// order. Counts other than 1 to 3 read four bytes.
inline uint32_t ReadPixel(const uint8_t* p, int bytes)
{
    switch (bytes)
    {
    case 1:
        return p[0];
    case 2:
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    case 3:
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    default:
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
}

// Touches exactly the pixel's own bytes, so a 3-byte pixel at the end of a row doesn't spill into
// what follows.
inline void WritePixel(uint8_t* p, int bytes, uint32_t v)
{
    p[0] = uint8_t(v);
    if (bytes > 1)
        p[1] = uint8_t(v >> 8);
    if (bytes > 2)
        p[2] = uint8_t(v >> 16);
    if (bytes > 3)
        p[3] = uint8_t(v >> 24);
}

// Widening repeats the channel's top bits.
inline uint32_t WidenTo8(uint32_t v, int bits)
{
    // Repeating the top bits maps full scale to full scale: 5-bit 31 becomes 248 | 7 = 255, and 16
    // becomes 128 | 4 = 132. For 4 bits, times 17 does the same: 0xA gives 0xAA.
    switch (bits)
    {
    case 8:
        return v;
    case 6:
        return (v << 2) | (v >> 4);
    case 5:
        return (v << 3) | (v >> 2);
    case 4:
        return v * 17;
    default:
        return bits >= 8 ? (v >> (bits - 8)) : 0;
    }
}

// One pixel of an integer layout as 8-bit R, G, B, A: absent colour
// channels read 0, an absent alpha is opaque.
inline void UnpackTo8(const LayoutDesc& d, uint32_t p, uint8_t out[4])
{
    // Example: 0xF800 in RGB565 has red 31, widened to 255, with green and blue 0. The layout has
    // no alpha bits, so the result is 255, 0, 0, 255.
    for (int c = 0; c < 4; ++c)
    {
        if (d.bits[c] == 0)
            out[c] = c == 3 ? 255 : 0;
        else
            out[c] = uint8_t(WidenTo8((p & d.mask[c]) >> d.shift[c], d.bits[c]));
    }
}

// Narrowing drops the low bits without rounding, which undoes WidenTo8 exactly: 132 >> 3 is 16
// again. The shift needs channels of at most 8 bits, which holds for the integer layouts in the
// table. Channels the layout lacks are dropped.
inline uint32_t PackFrom8(const LayoutDesc& d, const uint8_t in[4])
{
    uint32_t p = 0;
    for (int c = 0; c < 4; ++c)
        if (d.bits[c] != 0)
            p |= (uint32_t(in[c]) >> (8 - d.bits[c])) << d.shift[c];
    return p;
}

// Integer row conversion; going through 8-bit channels gives the same
// values as the direct converters (the widening and narrowing rules
// compose exactly).
void ConvertIntegerRow(uint8_t* dst, int dstLayout, const uint8_t* src, int srcLayout, uint32_t count)
{
    const LayoutDesc& s = Layout(srcLayout);
    const LayoutDesc& d = Layout(dstLayout);
    // Equal layouts need no unpacking. The copy is a memcpy, so the two rows must not overlap.
    if (srcLayout == dstLayout)
    {
        std::memcpy(dst, src, size_t(count) * s.bytes);
        return;
    }
    // Shortcut for this pair, with the same result as the loop below: the bytes keep their order
    // and the absent alpha becomes 255.
    if (srcLayout == kBlitLayoutRGB24 && dstLayout == kBlitLayoutRGBA32)
    {
        for (uint32_t i = 0; i < count; ++i, src += 3, dst += 4)
        {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            dst[3] = 255;
        }
        return;
    }
    for (uint32_t i = 0; i < count; ++i, src += s.bytes, dst += d.bytes)
    {
        uint8_t rgba[4];
        UnpackTo8(s, ReadPixel(src, s.bytes), rgba);
        WritePixel(dst, d.bytes, PackFrom8(d, rgba));
    }
}

// Reads one pixel of any layout as four floats; absent channels read 1.
inline void ReadFloat4(const LayoutDesc& d, const uint8_t* p, float out[4])
{
    // Integer pixels follow the rule of UnpackTo8 instead: an absent colour reads 0 and only an
    // absent alpha reads 1. The factor is about 1/255, so 255 comes out as 1.
    if (d.kind == kKindInteger)
    {
        uint8_t rgba[4];
        UnpackTo8(d, ReadPixel(p, d.bytes), rgba);
        for (int c = 0; c < 4; ++c)
            out[c] = rgba[c] * 0.003921569f;
        // A colour-free source (Alpha8 through BGRA32) keeps colour 0; one
        // without a channel that 8-bit BGRA has counts as 255 only for alpha.
        return;
    }
    // Fetched once per pixel rather than once per channel. Slots are read with memcpy because p
    // may not be aligned for a float.
    const float* table = GetTables().halfToFloat;
    for (int c = 0; c < 4; ++c)
    {
        if (d.slot[c] < 0)
            out[c] = 1.0f;
        else if (d.kind == kKindFloat)
            std::memcpy(&out[c], p + 4 * d.slot[c], 4);
        else
        {
            uint16_t h;
            std::memcpy(&h, p + 2 * d.slot[c], 2);
            out[c] = table[h];
        }
    }
}

inline void WriteFloat4(const LayoutDesc& d, uint8_t* p, const float in[4])
{
    if (d.kind == kKindInteger)
    {
        uint8_t rgba[4];
        for (int c = 0; c < 4; ++c)
        {
            const float v = in[c];
            // The negated comparison is also true for NaN, which thus becomes 0. Without it, a NaN
            // would reach the conversion to int, which is undefined.
            const float clamped = !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v);
            // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. Float and half targets
            // are not clamped to this range.
            rgba[c] = uint8_t(int(clamped * 255.0f + 0.5f));
        }
        WritePixel(p, d.bytes, PackFrom8(d, rgba));
        return;
    }
    for (int c = 0; c < 4; ++c)
    {
        if (d.slot[c] < 0)
            continue;
        if (d.kind == kKindFloat)
            std::memcpy(p + 4 * d.slot[c], &in[c], 4);
        else
        {
            const uint16_t h = FloatToHalf(in[c]);
            std::memcpy(p + 2 * d.slot[c], &h, 2);
        }
    }
}

// Two integer layouts go through 8-bit channels. As soon as one side is float or half, each pixel
// passes through four floats, so values above 1 survive between float layouts.
void ConvertAnyRow(uint8_t* dst, int dstLayout, const uint8_t* src, int srcLayout, uint32_t count)
{
    const LayoutDesc& s = Layout(srcLayout);
    const LayoutDesc& d = Layout(dstLayout);
    if (s.kind == kKindInteger && d.kind == kKindInteger)
    {
        ConvertIntegerRow(dst, dstLayout, src, srcLayout, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i, src += s.bytes, dst += d.bytes)
    {
        float v[4];
        ReadFloat4(s, src, v);
        WriteFloat4(d, dst, v);
    }
}

// Converts without scaling. Only the area common to both sizes is written; pixels of dst beyond it
// keep their values. Row offsets are computed in intptr_t so that large images don't overflow 32
// bits.
void ConvertSurface(BlitterSurface& dst, const BlitterSurface& src)
{
    const uint32_t width = std::min(dst.width, src.width);
    const uint32_t height = std::min(dst.height, src.height);
    for (uint32_t y = 0; y < height; ++y)
        ConvertAnyRow(dst.data + intptr_t(y) * dst.rowBytes, dst.layout, src.data + intptr_t(y) * src.rowBytes,
                      src.layout, width);
}

// A walk along one axis in 16.16 fixed point: the high 16 bits are a source pixel index, the low
// 16 the fraction towards the next pixel.
struct Steps
{
    uint32_t step;
    uint32_t start;
};

// Maps n source pixels onto m output pixels, sampling at the middle of each step. For 4 to 2 the
// step is 0x20000 and the start 0x10000, picking pixels 1 and 3. For 2 to 4 the picks are 0, 0, 1,
// 1. The product is 64-bit because n << 16 needs more than 32 bits from 65536 on. m must not be 0.
Steps NearestSteps(uint32_t n, uint32_t m)
{
    const uint32_t step = uint32_t((uint64_t(n) << 16) / m);
    return {step, step >> 1};
}

Steps BilinearSteps(uint32_t n, uint32_t m)
{
    // Shrinking places samples at the centre of each output pixel, half a source pixel back. For 4
    // to 2 the start is 0x10000 - 0x8000 = 0x8000, midway between pixels 0 and 1, and the next
    // sample lies midway between 2 and 3. Since m < n, the step is at least 0x10000 and the
    // subtraction can't wrap.
    if (m < n)
    {
        const uint32_t step = uint32_t((uint64_t(n) << 16) / m);
        return {step, step / 2 - 0x8000};
    }
    // Otherwise the first and last pixels of both sides are lined up. For 2 to 4 the step is
    // 0x10000 / 3 = 21845, and the last sample is 65535, just short of pixel 1. Equal sizes above
    // 1 give a step of exactly one pixel. The max avoids dividing by zero when m is 1.
    const uint32_t step = uint32_t(((uint64_t(n) << 16) - 0x10000) / std::max<uint32_t>(m - 1, 1));
    return {step, 0};
}

enum ScalerKind
{
    kScalerNone,
    kScalerBytes,
    kScaler565,
    kScaler4444,
};

// Layouts made of whole 8-bit channels share one scaler, since it blends byte by byte and doesn't
// care about their order. A layout reported as none must be converted to another one before
// bilinear scaling.
ScalerKind BilinearScalerFor(int layout)
{
    switch (layout)
    {
    case kBlitLayoutA8:
    case kBlitLayoutRGB24:
    case kBlitLayoutBGR24:
    case kBlitLayoutBGRA32:
    case kBlitLayoutRGBA32:
    case kBlitLayoutARGB32:
    case kBlitLayoutABGR32:
        return kScalerBytes;
    case kBlitLayoutRGB565:
        return kScaler565;
    case kBlitLayoutARGB4444:
    case kBlitLayoutRGBA4444:
        return kScaler4444;
    default:
        return kScalerNone;
    }
}

void NearestRow(uint8_t* out, const uint8_t* row, uint32_t width, uint32_t srcWidth, uint32_t x, uint32_t step,
                int bytes)
{
    for (uint32_t i = 0; i < width; ++i, x += step, out += bytes)
    {
        // Pixels are copied whole, so this works for any pixel size. The clamp keeps the index in
        // the row whatever rounding does to x.
        const uint32_t index = std::min(x >> 16, srcWidth - 1);
        std::memcpy(out, row + size_t(index) * bytes, bytes);
    }
}

// Blends in 2^levelsLog2 steps and rounds down: 0 and 255 with f 128 and 8 bits give 32640 >> 8 =
// 127. The two weights add up to the full scale, so equal inputs come back unchanged.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f, int levelsLog2)
{
    return (a * ((1u << levelsLog2) - f) + b * f) >> levelsLog2;
}

// The neighbour to the right is clamped at the last pixel: its weight is 0
// or nearly so there, and reading past a caller's row is not safe.
void BilinearRow(uint8_t* out, const uint8_t* row, const uint8_t* next, uint32_t width, uint32_t srcWidth, uint32_t x,
                 uint32_t step, uint32_t fraction, ScalerKind kind, int bytes)
{
    if (kind == kScalerBytes)
    {
        // Only the top 8 bits of the 16-bit fraction are used, matching the 256 levels passed to
        // Lerp.
        const uint32_t fy = fraction >> 8;
        for (uint32_t i = 0; i < width; ++i, x += step, out += bytes)
        {
            const uint32_t index = std::min(x >> 16, srcWidth - 1);
            const uint32_t index1 = std::min(index + 1, srcWidth - 1);
            const uint32_t fx = (x >> 8) & 255;
            const uint8_t* a0 = row + size_t(index) * bytes;
            const uint8_t* a1 = row + size_t(index1) * bytes;
            const uint8_t* b0 = next + size_t(index) * bytes;
            const uint8_t* b1 = next + size_t(index1) * bytes;
            // Each byte is blended along both rows first, then between the two results.
            for (int c = 0; c < bytes; ++c)
            {
                const uint32_t h0 = Lerp(a0[c], a1[c], fx, 8);
                const uint32_t h1 = Lerp(b0[c], b1[c], fx, 8);
                out[c] = uint8_t(Lerp(h0, h1, fy, 8));
            }
        }
        return;
    }
    // Packed 16-bit pixels use coarser weights: 32 levels for 565 and 16 for 4444. A fraction of
    // 0x8000 becomes 16 of 32 or 8 of 16.
    const int levelsLog2 = kind == kScaler565 ? 5 : 4;
    const uint32_t fy = fraction >> (16 - levelsLog2);
    static const uint32_t k565Masks[3] = {0xF800, 0x07E0, 0x001F};
    // One set serves both 4444 layouts, because each group of four bits is blended the same way
    // whichever channel it holds.
    static const uint32_t k4444Masks[4] = {0xF000, 0x0F00, 0x00F0, 0x000F};
    const uint32_t* masks = kind == kScaler565 ? k565Masks : k4444Masks;
    const int channels = kind == kScaler565 ? 3 : 4;
    for (uint32_t i = 0; i < width; ++i, x += step, out += 2)
    {
        const uint32_t index = std::min(x >> 16, srcWidth - 1);
        const uint32_t index1 = std::min(index + 1, srcWidth - 1);
        const uint32_t fx = (x >> (16 - levelsLog2)) & ((1u << levelsLog2) - 1);
        const uint32_t a0 = ReadPixel(row + size_t(index) * 2, 2), a1 = ReadPixel(row + size_t(index1) * 2, 2);
        const uint32_t b0 = ReadPixel(next + size_t(index) * 2, 2), b1 = ReadPixel(next + size_t(index1) * 2, 2);
        uint32_t result = 0;
        // Each channel is moved down to bit 0 before blending, so that products and carries can't
        // run into its neighbour, then moved back.
        for (int c = 0; c < channels; ++c)
        {
            const int shift = __builtin_ctz(masks[c]);
            const uint32_t h0 = Lerp((a0 & masks[c]) >> shift, (a1 & masks[c]) >> shift, fx, levelsLog2);
            const uint32_t h1 = Lerp((b0 & masks[c]) >> shift, (b1 & masks[c]) >> shift, fx, levelsLog2);
            result |= (Lerp(h0, h1, fy, levelsLog2) << shift) & masks[c];
        }
        WritePixel(out, 2, result);
    }
}

// Picks the layout the scaling runs in. Point scaling copies whole pixels and so accepts either
// side's layout: when the width shrinks the source rows are converted first, otherwise the output
// rows are converted afterwards. Bilinear scaling needs a layout that BilinearScalerFor supports,
// with BGRA32 as the fallback.
int ChooseWorkingLayout(const BlitterSurface& dst, const BlitterSurface& src, int mode)
{
    if (mode == kImageBlitPoint)
        return dst.width < src.width ? dst.layout : src.layout;
    if (dst.layout == src.layout)
        return BilinearScalerFor(src.layout) != kScalerNone ? src.layout : int(kBlitLayoutBGRA32);
    // A priority list: the first entry that either side uses wins. RGB565 to BGR24 therefore works
    // in BGR24, which comes earlier, and only the source needs conversion.
    static const int kOrder[] = {kBlitLayoutBGRA32,   kBlitLayoutRGBA32, kBlitLayoutARGB32, kBlitLayoutABGR32,
                                 kBlitLayoutBGR24,    kBlitLayoutRGB24,  kBlitLayoutRGB565, kBlitLayoutARGB4444,
                                 kBlitLayoutRGBA4444, kBlitLayoutA8};
    for (int layout : kOrder)
        if (layout == src.layout || layout == dst.layout)
            return BilinearScalerFor(layout) != kScalerNone ? layout : int(kBlitLayoutBGRA32);
    return kBlitLayoutBGRA32;
}

void ScaleIntegerSurface(BlitterSurface& dst, const BlitterSurface& src, int mode)
{
    const int working = ChooseWorkingLayout(dst, src, mode);
    const int workingBytes = Layout(working).bytes;
    // At most one conversion happens on each side of the scaling. When neither is needed, rows are
    // read from src and written to dst directly.
    const bool convertSource = src.layout != working;
    const bool convertOutput = dst.layout != working;
    // The scratch rows must hold a converted source row and an unconverted output row, so the
    // wider one counts. The extra pixel keeps the buffer from being empty when no conversion is
    // needed.
    const uint32_t rowPixels = std::max(convertSource ? src.width : 0u, convertOutput ? dst.width : 0u) + 1;
    const size_t rowBytes = size_t(workingBytes) * rowPixels;
    std::vector<uint8_t> buffers(rowBytes * 3);
    uint8_t* cache[2] = {buffers.data(), buffers.data() + rowBytes};
    uint8_t* outRow = buffers.data() + 2 * rowBytes;
    // -1 means no row is held. The type is 64-bit signed so that it can't match any uint32_t row
    // index.
    int64_t cached[2] = {-1, -1};

    // Returns a source row in the working layout, converting it only when it isn't held already.
    // Enlarging reads the same rows many times, so most output rows then cost no conversion.
    auto sourceRow = [&](uint32_t index, int slot) -> const uint8_t*
    {
        const uint8_t* raw = src.data + intptr_t(index) * src.rowBytes;
        if (!convertSource)
            return raw;
        if (cached[0] == index)
            return cache[0];
        if (cached[1] == index)
        {
            // When the walk moves down one row, the earlier lower row becomes the upper one. After
            // rows 0 and 1, a request for row 1 in slot 0 swaps the slots; row 2 then replaces row
            // 0 in slot 1. Without the swap, converting row 2 would overwrite the row just
            // returned.
            if (slot == 0)
            {
                std::swap(cache[0], cache[1]);
                std::swap(cached[0], cached[1]);
                return cache[0];
            }
            return cache[1];
        }
        ConvertIntegerRow(cache[slot], working, raw, src.layout, src.width);
        cached[slot] = index;
        return cache[slot];
    };

    const bool bilinear = mode == kImageBlitBilinear;
    const Steps xs = bilinear ? BilinearSteps(src.width, dst.width) : NearestSteps(src.width, dst.width);
    const Steps ys = bilinear ? BilinearSteps(src.height, dst.height) : NearestSteps(src.height, dst.height);
    const ScalerKind scaler = BilinearScalerFor(working);
    uint32_t y = ys.start;
    for (uint32_t j = 0; j < dst.height; ++j, y += ys.step)
    {
        const uint32_t index = std::min(y >> 16, src.height - 1);
        uint8_t* target = convertOutput ? outRow : dst.data + intptr_t(j) * dst.rowBytes;
        if (bilinear)
        {
            // The last row is paired with itself, so nothing below the image is read.
            const uint32_t nextIndex = index + 1 < src.height ? index + 1 : index;
            // Slot 0 has to be asked for first: the swap it may make decides which buffer slot 1
            // can overwrite.
            const uint8_t* row = sourceRow(index, 0);
            const uint8_t* next = sourceRow(nextIndex, 1);
            BilinearRow(target, row, next, dst.width, src.width, xs.start, xs.step, y & 0xFFFF, scaler, workingBytes);
        }
        else
            NearestRow(target, sourceRow(index, 0), dst.width, src.width, xs.start, xs.step, workingBytes);
        // The finished row is converted into dst only now, since target pointed to the scratch
        // row.
        if (convertOutput)
            ConvertIntegerRow(dst.data + intptr_t(j) * dst.rowBytes, dst.layout, outRow, working, dst.width);
    }
}

// A temporary surface that frees its pixels when it leaves scope. Rows are packed without padding,
// and the buffer has one spare pixel at its end. Copying is disabled because both copies would
// free the same buffer.
struct OwnedSurface
{
    BlitterSurface surface;
    uint8_t* buffer = nullptr;

    OwnedSurface(uint32_t width, uint32_t height, int layout)
    {
        const int bytes = Layout(layout).bytes;
        surface.width = width;
        surface.height = height;
        surface.layout = layout;
        surface.rowBytes = int32_t(width * bytes);
        buffer = static_cast<uint8_t*>(OverloadedNewArray(size_t(surface.rowBytes) * height + bytes));
        surface.data = buffer;
    }
    ~OwnedSurface() { OverloadedDeleteArray(buffer); }
    OwnedSurface(const OwnedSurface&) = delete;
    OwnedSurface& operator=(const OwnedSurface&) = delete;
};

// Both surfaces must hold four floats a pixel in the same channel order; the loop blends by
// position and doesn't look at the layout of dst. FloatPath ensures this before calling. The
// neighbour indices are clamped, so the last row and column blend with themselves.
void FloatBilinear(BlitterSurface& dst, const BlitterSurface& src)
{
    const LayoutDesc& d = Layout(src.layout);
    (void)d;
    const Steps xs = BilinearSteps(src.width, dst.width);
    const Steps ys = BilinearSteps(src.height, dst.height);
    uint32_t y = ys.start;
    for (uint32_t j = 0; j < dst.height; ++j, y += ys.step)
    {
        const uint32_t index = std::min(y >> 16, src.height - 1);
        const uint32_t nextIndex = std::min(index + 1, src.height - 1);
        const float* row = reinterpret_cast<const float*>(src.data + intptr_t(index) * src.rowBytes);
        const float* next = reinterpret_cast<const float*>(src.data + intptr_t(nextIndex) * src.rowBytes);
        float* out = reinterpret_cast<float*>(dst.data + intptr_t(j) * dst.rowBytes);
        const float fy = float(y & 0xFFFF) * (1.0f / 65536.0f);
        uint32_t x = xs.start;
        for (uint32_t i = 0; i < dst.width; ++i, x += xs.step)
        {
            const uint32_t i0 = std::min(x >> 16, src.width - 1);
            const uint32_t i1 = std::min(i0 + 1, src.width - 1);
            const float fx = float(x & 0xFFFF) * (1.0f / 65536.0f);
            for (int c = 0; c < 4; ++c)
            {
                const float h0 = row[i0 * 4 + c] * (1.0f - fx) + row[i1 * 4 + c] * fx;
                const float h1 = next[i0 * 4 + c] * (1.0f - fx) + next[i1 * 4 + c] * fx;
                out[i * 4 + c] = h0 * (1.0f - fy) + h1 * fy;
            }
        }
    }
}

bool IsRGBAFloatLayout(int layout)
{
    return layout == kBlitLayoutRGBAFloat || layout == kBlitLayoutARGBFloat;
}

// Handles blits where at least one side is float or half. Without scaling, any pair of layouts is
// converted. With scaling, the interpolation is done on four-float pixels, and the pairs it
// refuses log an error and leave dst unchanged.
void FloatPath(BlitterSurface& dst, const BlitterSurface& src, bool scale)
{
    const LayoutDesc& s = Layout(src.layout);
    const LayoutDesc& d = Layout(dst.layout);
    if (!scale)
    {
        ConvertSurface(dst, src);
        return;
    }
    const bool srcFloat = s.kind != kKindInteger, dstFloat = d.kind != kKindInteger;
    if (srcFloat && dstFloat)
    {
        if (src.layout != dst.layout)
        {
            LogMessage("Bilinear floating-point blitter is not supported for different pixel formats", 0, __FILE__,
                       __LINE__, kLogModeError);
            return;
        }
        if (!IsRGBAFloatLayout(src.layout))
        {
            LogMessage("Bilinear floating-point blitter is only supported for RGBA float formats", 0, __FILE__,
                       __LINE__, kLogModeError);
            return;
        }
        FloatBilinear(dst, src);
        return;
    }
    // From here on exactly one side is integer, so the other one decides the layout of the
    // interpolation.
    const int floatLayout = srcFloat ? src.layout : dst.layout;
    if (!IsRGBAFloatLayout(floatLayout))
    {
        LogMessage("Bilinear floating-point blitter is only supported for RGBA float formats", 0, __FILE__, __LINE__,
                   kLogModeError);
        return;
    }
    if (!srcFloat)
    {
        // The integer source is converted at its own size, then scaled straight into dst.
        OwnedSurface converted(src.width, src.height, dst.layout);
        ConvertSurface(converted.surface, src);
        FloatBilinear(dst, converted.surface);
    }
    else
    {
        // Here the order is reversed: scaling happens in float first, so values are rounded to the
        // integer layout once, at the end.
        OwnedSurface scaled(dst.width, dst.height, src.layout);
        FloatBilinear(scaled.surface, src);
        ConvertSurface(dst, scaled.surface);
    }
}
} // namespace

// The table covers every uint16_t value, so no range check is needed.
float HalfToFloat(uint16_t half)
{
    return GetTables().halfToFloat[half];
}

uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    // Ignoring the sign bit makes both zeros return plain 0, so negative zero loses its sign.
    if ((bits & 0x7FFFFFFFu) == 0)
        return 0;
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int exponent = int((bits >> 23) & 0xFF);
    const uint32_t mantissa = bits & 0x7FFFFF;
    if (exponent == 255)
    {
        if (mantissa == 0)
            return uint16_t(sign | 0x7C00);
        // A NaN keeps its top mantissa bits; with none left it is an infinity.
        return uint16_t(sign | 0x7C00 | (mantissa >> 13));
    }
    // Moves the exponent from bias 127 to bias 15: 1.0 has 127 and gets 15, giving 0x3C00. From 31
    // on, which means 65536 and above, the value doesn't fit and becomes an infinity of the same
    // sign.
    const int halfExponent = exponent - 127 + 15;
    if (halfExponent >= 31)
        return uint16_t(sign | 0x7C00);
    if (halfExponent >= 1)
    {
        // Adding 0x1000 rounds the 13 dropped bits to nearest, halves away from zero. The mantissa
        // is added rather than ORed so that a carry raises the exponent: the float just below 2.0
        // gives 0x3C00 + 0x400 = 0x4000, which is 2.0. The check after it catches a carry into
        // infinity, as for 65520.
        const uint32_t h = (sign | (uint32_t(halfExponent) << 10)) + ((mantissa + 0x1000) >> 13);
        if ((h & 0x7FFF) >= 0x7C00)
            return uint16_t(sign | 0x7C00);
        return uint16_t(h);
    }
    // Magnitudes below 2 to the power -25 round to 0, also without a sign. This limit keeps the
    // shift below at 24 or less.
    if (exponent <= 101)
        return 0;
    // Subnormal halves have no implicit one, so it is written out and shifted with the mantissa.
    // For 2 to the power -15, halfExponent is 0, the shift is 14 and the result is 0x200. A
    // round-up to 0x400 is still right, since that is the smallest normal half.
    const uint32_t full = mantissa | 0x800000;
    const int shift = 14 - halfExponent;
    return uint16_t(sign | ((full + (1u << (shift - 1))) >> shift));
}

// Formats not listed give kBlitLayoutNone, on which blits, flips and clears return without
// touching a pixel.
int BlitLayoutFromTextureFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return kBlitLayoutA8;
    case kTexFormatRGB565:
        return kBlitLayoutRGB565;
    case kTexFormatBGR24:
        return kBlitLayoutBGR24;
    case kTexFormatRGB24:
        return kBlitLayoutRGB24;
    case kTexFormatARGB4444:
        return kBlitLayoutARGB4444;
    case kTexFormatRGBA4444:
        return kBlitLayoutRGBA4444;
    case kTexFormatBGRA32:
        return kBlitLayoutBGRA32;
    case kTexFormatRGBA32:
        return kBlitLayoutRGBA32;
    case kTexFormatARGB32:
        return kBlitLayoutARGB32;
    case kTexFormatABGR32:
        return kBlitLayoutABGR32;
    case kTexFormatRG16:
        return kBlitLayoutRG16;
    case kTexFormatRFloat:
        return kBlitLayoutRFloat;
    case kTexFormatRGFloat:
        return kBlitLayoutRGFloat;
    case kTexFormatRGBFloat:
        return kBlitLayoutRGBFloat;
    case kTexFormatRGBAFloat:
        return kBlitLayoutRGBAFloat;
    case kTexFormatARGBFloat:
        return kBlitLayoutARGBFloat;
    case kTexFormatRHalf:
        return kBlitLayoutRHalf;
    case kTexFormatRGHalf:
        return kBlitLayoutRGHalf;
    case kTexFormatRGBAHalf:
        return kBlitLayoutRGBAHalf;
    default:
        return kBlitLayoutNone;
    }
}

// The surface borrows the image's pixels and must not outlive them. Negative sizes become 0,
// because the unsigned fields would turn them into huge ones.
BlitterSurface MakeBlitSurface(const ImageReference& image)
{
    BlitterSurface surface;
    surface.width = uint32_t(std::max(image.GetWidth(), 0));
    surface.height = uint32_t(std::max(image.GetHeight(), 0));
    surface.rowBytes = image.GetRowBytes();
    surface.layout = BlitLayoutFromTextureFormat(image.GetFormat());
    surface.data = image.GetImageData();
    return surface;
}

void BlitSurface(BlitterSurface& dst, const BlitterSurface& src, int mode)
{
    if (dst.width == 0 || dst.height == 0 || dst.data == nullptr || src.width == 0 || src.height == 0 ||
        src.data == nullptr || dst.layout == kBlitLayoutNone || src.layout == kBlitLayoutNone)
        return;
    // Only point and bilinear modes scale, and only if a size differs. Otherwise the area common
    // to both surfaces is copied or converted.
    const bool scale =
        (mode == kImageBlitPoint || mode == kImageBlitBilinear) && (dst.width != src.width || dst.height != src.height);
    // memmove lets source and target overlap within a row, as when blitting inside one image.
    if (!scale && dst.layout == src.layout)
    {
        const uint32_t height = std::min(dst.height, src.height);
        const size_t bytes = size_t(std::min(dst.width, src.width)) * Layout(src.layout).bytes;
        for (uint32_t y = 0; y < height; ++y)
            std::memmove(dst.data + intptr_t(y) * dst.rowBytes, src.data + intptr_t(y) * src.rowBytes, bytes);
        return;
    }
    // Has to be checked before the integer scaler, which works with bit masks and 8-bit channels.
    if (Layout(dst.layout).kind != kKindInteger || Layout(src.layout).kind != kKindInteger)
    {
        FloatPath(dst, src, scale);
        return;
    }
    if (!scale)
    {
        ConvertSurface(dst, src);
        return;
    }
    ScaleIntegerSurface(dst, src, mode);
}

void BlitSurfaceAt(BlitterSurface& dst, int x, int y, const BlitterSurface& src)
{
    // Finds the part of dst that src covers, using 64-bit sums so that large offsets can't
    // overflow. With x = -3, a source 10 wide and a dst 100 wide, left is 0 and right is 7.
    const int64_t left = std::max<int64_t>(0, x), top = std::max<int64_t>(0, y);
    const int64_t right = std::min<int64_t>(dst.width, int64_t(x) + src.width);
    const int64_t bottom = std::min<int64_t>(dst.height, int64_t(y) + src.height);
    if (right <= left || bottom <= top || dst.data == nullptr || src.data == nullptr)
        return;
    // Works on copies, so the caller's surfaces keep their size and pointer. In the example above,
    // the source start moves by left - x = 3 pixels. Both copies get the same size, so the blit
    // doesn't scale.
    BlitterSurface d = dst, s = src;
    d.width = s.width = uint32_t(right - left);
    d.height = s.height = uint32_t(bottom - top);
    d.data = dst.data + top * dst.rowBytes + left * Layout(dst.layout).bytes;
    s.data = src.data + (top - y) * src.rowBytes + (left - x) * Layout(src.layout).bytes;
    BlitSurface(d, s, kImageBlitCopy);
}

void FlipSurfaceY(BlitterSurface& surface)
{
    if (surface.width == 0 || surface.height == 0 || surface.data == nullptr || surface.layout == kBlitLayoutNone)
        return;
    const size_t bytes = size_t(surface.width) * Layout(surface.layout).bytes;
    std::vector<uint8_t> temporary(bytes);
    // Swaps rows from the outside in; the middle row of an odd height stays put. Height 0 was
    // ruled out above, as height - 1 would wrap. Only pixel bytes move, and row padding is left
    // alone.
    for (uint32_t top = 0, bottom = surface.height - 1; top < bottom; ++top, --bottom)
    {
        uint8_t* a = surface.data + intptr_t(top) * surface.rowBytes;
        uint8_t* b = surface.data + intptr_t(bottom) * surface.rowBytes;
        std::memcpy(temporary.data(), a, bytes);
        std::memmove(a, b, bytes);
        std::memcpy(b, temporary.data(), bytes);
    }
}

void ClearSurface(BlitterSurface& surface, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int clearMode)
{
    if (surface.width == 0 || surface.height == 0 || surface.data == nullptr || surface.layout == kBlitLayoutNone)
        return;
    const LayoutDesc& d = Layout(surface.layout);
    if (d.kind != kKindInteger)
    {
        LogMessage("Clearing float images not supported in player", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    const uint8_t rgba[4] = {r, g, b, a};
    const uint32_t value = PackFrom8(d, rgba);
    // Collects the bits to overwrite; the rest of each pixel is read back and kept. Clearing only
    // colour in BGRA32 uses mask 0x00FFFFFF, which preserves alpha. In a layout without alpha,
    // kClearAlpha adds no bits.
    uint32_t mask = 0;
    if (clearMode & kClearColor)
        mask |= d.mask[0] | d.mask[1] | d.mask[2];
    if (clearMode & kClearAlpha)
        mask |= d.mask[3];
    for (uint32_t y = 0; y < surface.height; ++y)
    {
        uint8_t* p = surface.data + intptr_t(y) * surface.rowBytes;
        for (uint32_t x = 0; x < surface.width; ++x, p += d.bytes)
            WritePixel(p, d.bytes, (value & mask) | (ReadPixel(p, d.bytes) & ~mask));
    }
}

namespace
{
// What stb_image_resize needs to know about a format. With the flags left at 0 in the call, the
// library weights colours by the alpha channel named here, so colour from transparent pixels
// doesn't bleed in.
struct FilteredFormat
{
    stbir_datatype type;
    int channels;
    int alpha;
};

bool FilteredFormatFor(TextureFormat format, FilteredFormat& out)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        out = {STBIR_TYPE_UINT8, 1, 0};
        return true;
    case kTexFormatRGB24:
    // Both orders share an entry because the three channels are filtered alike.
    case kTexFormatBGR24:
        out = {STBIR_TYPE_UINT8, 3, STBIR_ALPHA_CHANNEL_NONE};
        return true;
    case kTexFormatRGBA32:
    case kTexFormatBGRA32:
        out = {STBIR_TYPE_UINT8, 4, 3};
        return true;
    case kTexFormatARGB32:
        out = {STBIR_TYPE_UINT8, 4, 0};
        return true;
    case kTexFormatRGBAFloat:
        out = {STBIR_TYPE_FLOAT, 4, 3};
        return true;
    case kTexFormatARGBFloat:
        out = {STBIR_TYPE_FLOAT, 4, 0};
        return true;
    case kTexFormatRGBFloat:
        out = {STBIR_TYPE_FLOAT, 3, STBIR_ALPHA_CHANNEL_NONE};
        return true;
    default:
        return false;
    }
}
} // namespace

// Resizes between two images of the same listed format; for anything else it returns and dst keeps
// its pixels. BlitImageFiltered arranges the formats beforehand.
void ResizeImageFiltered(const ImageReference& src, ImageReference& dst, bool sRGB)
{
    FilteredFormat format;
    if (src.IsEmpty() || dst.IsEmpty() || src.GetFormat() != dst.GetFormat() ||
        !FilteredFormatFor(src.GetFormat(), format))
        return;
    // Each axis chooses its own filter: Mitchell when it shrinks, the cubic B-spline when it grows
    // or keeps its size. An image made narrower but taller thus uses both.
    const stbir_filter horizontal = dst.GetWidth() < src.GetWidth() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    const stbir_filter vertical = dst.GetHeight() < src.GetHeight() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    stbir_resize(src.GetImageData(), src.GetWidth(), src.GetHeight(), src.GetRowBytes(), dst.GetImageData(),
                 dst.GetWidth(), dst.GetHeight(), dst.GetRowBytes(), format.type, format.channels, format.alpha, 0,
                 STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, horizontal, vertical,
                 sRGB ? STBIR_COLORSPACE_SRGB : STBIR_COLORSPACE_LINEAR, nullptr);
}

void BlitImageFiltered(ImageReference& dst, const ImageReference& src, bool sRGB)
{
    // The first format here that either image uses becomes the working format. RGBA32 to RGB24
    // works in RGB24, so the source is converted before the resize and its alpha isn't filtered.
    static const TextureFormat kOrder[] = {kTexFormatAlpha8,   kTexFormatRGB24,     kTexFormatBGR24,
                                           kTexFormatRGBA32,   kTexFormatBGRA32,    kTexFormatARGB32,
                                           kTexFormatRGBFloat, kTexFormatARGBFloat, kTexFormatRGBAFloat};
    TextureFormat working = 0;
    for (TextureFormat format : kOrder)
        if (format == src.GetFormat() || format == dst.GetFormat())
        {
            working = format;
            break;
        }
    // 0 means that neither image has a listed format. The 4444 formats are then widened to 8 bits
    // a channel in the same channel order.
    if (working == 0)
    {
        if (src.GetFormat() == kTexFormatARGB4444 || dst.GetFormat() == kTexFormatARGB4444)
            working = kTexFormatARGB32;
        else if (src.GetFormat() == kTexFormatRGBA4444 || dst.GetFormat() == kTexFormatRGBA4444)
            working = kTexFormatRGBA32;
        else
        {
            // No filtered path for these formats (565, halves, RG16): the
            // bilinear blit is the closest the blitter has.
            BlitterSurface d = MakeBlitSurface(dst), s = MakeBlitSurface(src);
            BlitSurface(d, s, kImageBlitBilinear);
            return;
        }
    }
    // Four cases follow, depending on which images already have the working format: resize
    // directly, resize then convert, convert then resize, or convert on both sides.
    const bool srcIn = src.GetFormat() == working, dstIn = dst.GetFormat() == working;
    if (srcIn && dstIn)
    {
        ResizeImageFiltered(src, dst, sRGB);
        return;
    }
    if (srcIn)
    {
        // The temporary has the target's size, so the copy blit after the resize only changes the
        // format. It frees its pixels on return.
        Image scaled(dst.GetWidth(), dst.GetHeight(), working);
        ResizeImageFiltered(src, scaled, sRGB);
        BlitImage(dst, scaled, kImageBlitCopy);
        return;
    }
    Image converted(src.GetWidth(), src.GetHeight(), working);
    BlitImage(converted, src, kImageBlitCopy);
    if (dstIn)
    {
        ResizeImageFiltered(converted, dst, sRGB);
        return;
    }
    // Reached when neither image has the working format, as with ARGB4444 on both sides: widen to
    // ARGB32, resize, then narrow again.
    Image scaled(dst.GetWidth(), dst.GetHeight(), working);
    ResizeImageFiltered(converted, scaled, sRGB);
    BlitImage(dst, scaled, kImageBlitCopy);
}
