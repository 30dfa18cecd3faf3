/*
 * Models a GPU in ordinary memory: textures and buffers are byte arrays, draws are merely
 * recorded, and pixels change through uploads, clears, resolves and blits. Encoders append steps
 * to a command buffer; Commit passes it to its queue, whose single worker thread runs the steps in
 * order, then the completion handlers, then marks the buffer completed. Pixels written by a step
 * are therefore to be read after WaitUntilCompleted or WaitUntilIdle, while ReplaceRegion acts at
 * once on the calling thread. Objects also log calls as text in journals, which take no lock and
 * belong to the encoding thread.
 */
#include "Platform/Metal/GpuLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gpu
{
namespace
{
// The attribute lets the compiler check the arguments against the format string. It sits on a
// separate declaration because GCC rejects it in this position on a definition.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    // vsnprintf cuts longer text to 511 characters plus the terminator, so a journal line with a
    // very long texture label is shortened, not overrun.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return text;
}

// Re-biases the exponent from 127 to 15 and drops the 13 low mantissa bits, which truncates toward
// zero. 1.0f has exponent 0 + 15 and mantissa 0, giving 0x3C00.
uint16_t FloatToHalfBits(float value)
{
    uint32_t bits;
    // The bits are copied with memcpy since reading a float through an integer pointer would break
    // the aliasing rules.
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int exponent = int((bits >> 23) & 0xFF) - 127 + 15;
    const uint32_t mantissa = bits & 0x7FFFFFu;
    // Infinity keeps a zero mantissa. A NaN gets one fixed mantissa bit, so it stays a NaN
    // although its payload is lost.
    if (((bits >> 23) & 0xFF) == 0xFF)
        return uint16_t(sign | 0x7C00u | (mantissa != 0 ? 0x200u : 0u));
    // Too large for a half: 65536 has exponent 16 + 15 = 31 and becomes infinity, while 65535
    // still fits and truncates to 65504.
    if (exponent >= 31)
        return uint16_t(sign | 0x7C00u);
    // Below the smallest normal half the result is subnormal, or a signed zero once the value is
    // too small for even the lowest bit.
    if (exponent <= 0)
    {
        if (exponent < -10)
            return uint16_t(sign);
        // A subnormal has no implied leading 1, so that bit is made explicit and shifted down.
        // 2^-15 has exponent 0 and gives 0x800000 >> 14 = 0x200; 2^-24 has exponent -9 and gives
        // 0x800000 >> 23 = 1, the smallest half.
        const uint32_t m = mantissa | 0x800000u;
        return uint16_t(sign | (m >> (14 - exponent)));
    }
    return uint16_t(sign | (uint32_t(exponent) << 10) | (mantissa >> 13));
}

// The exact inverse for finite values: a float can hold every half, so nothing is rounded here.
float HalfBitsToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000u) << 16;
    const int exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x3FFu;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // A subnormal half is normal as a float. The mantissa is shifted until its leading 1
            // reaches bit 10, and e counts the shifts less one. For mantissa 1 that takes ten
            // shifts, e ends at 9 and the exponent field is 127 - 15 - 9 = 103, which is 2^-24. A
            // zero mantissa would loop forever, hence the separate case above.
            int e = -1;
            do
            {
                ++e;
                mantissa <<= 1;
            } while ((mantissa & 0x400u) == 0);
            bits = sign | (uint32_t(127 - 15 - e) << 23) | ((mantissa & 0x3FFu) << 13);
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else
        bits = sign | (uint32_t(exponent - 15 + 127) << 23) | (mantissa << 13);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Clamps first, so out-of-range colours saturate instead of wrapping in the byte cast. lround
// takes halves away from zero: 0.5 gives 127.5 and so 128.
uint8_t Unorm8(float v)
{
    v = std::clamp(v, 0.0f, 1.0f);
    return uint8_t(std::lround(v * 255.0f));
}
// The general form for packed fields; bits has to stay below 32 for the shift to be defined. With
// 5 bits 1.0 gives 31, and with 1 bit everything from 0.5 up gives 1.
uint32_t UnormBits(float v, int bits)
{
    const float maximum = float((1u << bits) - 1u);
    return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * maximum));
}

// One pixel of the format from RGBA floats (depth in r, stencil in r).
void EncodePixel(PixelFormat format, const float c[4], uint8_t* out)
{
    // Writes exactly BytesPerPixel(format) bytes, at most 16. The sRGB formats share the cases of
    // their linear twins: no transfer curve is applied, so values are stored as passed in.
    switch (format)
    {
    case PixelFormat::A8Unorm:
        out[0] = Unorm8(c[3]);
        break;
    case PixelFormat::R8Unorm:
    case PixelFormat::R8Unorm_sRGB:
        out[0] = Unorm8(c[0]);
        break;
    case PixelFormat::R16Unorm:
    {
        const uint16_t v = uint16_t(UnormBits(c[0], 16));
        std::memcpy(out, &v, 2);
        break;
    }
    case PixelFormat::R16Float:
    case PixelFormat::RG16Float:
    case PixelFormat::RGBA16Float:
    {
        const int n = format == PixelFormat::R16Float ? 1 : format == PixelFormat::RG16Float ? 2 : 4;
        for (int i = 0; i < n; ++i)
        {
            const uint16_t v = FloatToHalfBits(c[i]);
            std::memcpy(out + 2 * i, &v, 2);
        }
        break;
    }
    case PixelFormat::B5G6R5Unorm:
    {
        // Blue takes the low bits and red the high ones: pure red is 31 << 11 = 0xF800.
        const uint16_t v = uint16_t(UnormBits(c[2], 5) | (UnormBits(c[1], 6) << 5) | (UnormBits(c[0], 5) << 11));
        std::memcpy(out, &v, 2);
        break;
    }
    case PixelFormat::A1BGR5Unorm:
    {
        // Alpha is the lowest bit, so opaque red is (31 << 11) | 1 = 0xF801.
        const uint16_t v = uint16_t(UnormBits(c[3], 1) | (UnormBits(c[2], 5) << 1) | (UnormBits(c[1], 5) << 6) |
                                    (UnormBits(c[0], 5) << 11));
        std::memcpy(out, &v, 2);
        break;
    }
    case PixelFormat::ABGR4Unorm:
    {
        // Alpha is in the low four bits and red in the high four: opaque red is 0xF00F.
        const uint16_t v = uint16_t(UnormBits(c[3], 4) | (UnormBits(c[2], 4) << 4) | (UnormBits(c[1], 4) << 8) |
                                    (UnormBits(c[0], 4) << 12));
        std::memcpy(out, &v, 2);
        break;
    }
    case PixelFormat::R32Float:
    case PixelFormat::RG32Float:
    case PixelFormat::RGBA32Float:
    case PixelFormat::Depth32Float:
    {
        const int n = format == PixelFormat::RGBA32Float ? 4 : format == PixelFormat::RG32Float ? 2 : 1;
        // These formats store the floats as they are, unclamped. Depth takes one float, from c[0].
        std::memcpy(out, c, size_t(n) * 4);
        break;
    }
    case PixelFormat::R32Sint:
    case PixelFormat::RG32Sint:
    case PixelFormat::RGBA32Sint:
    {
        const int n = format == PixelFormat::RGBA32Sint ? 4 : format == PixelFormat::RG32Sint ? 2 : 1;
        for (int i = 0; i < n; ++i)
        {
            // The integer formats are not normalised: the float is cut toward zero, so 2.9 stores
            // 2. Whole numbers beyond 2^24 may already have lost precision as floats.
            const int32_t v = int32_t(c[i]);
            std::memcpy(out + 4 * i, &v, 4);
        }
        break;
    }
    case PixelFormat::RGBA8Unorm:
    case PixelFormat::RGBA8Unorm_sRGB:
        for (int i = 0; i < 4; ++i)
            out[i] = Unorm8(c[i]);
        break;
    case PixelFormat::BGRA8Unorm:
    case PixelFormat::BGRA8Unorm_sRGB:
        out[0] = Unorm8(c[2]);
        out[1] = Unorm8(c[1]);
        out[2] = Unorm8(c[0]);
        out[3] = Unorm8(c[3]);
        break;
    case PixelFormat::RGB10A2Unorm:
    {
        // Red is in the low ten bits and the two alpha bits are on top: opaque red is 0x3FF | (3
        // << 30) = 0xC00003FF.
        const uint32_t v = UnormBits(c[0], 10) | (UnormBits(c[1], 10) << 10) | (UnormBits(c[2], 10) << 20) |
                           (UnormBits(c[3], 2) << 30);
        std::memcpy(out, &v, 4);
        break;
    }
    case PixelFormat::Stencil8:
        // Stencil is a plain number from 0 to 255, not a fraction of 1, and DecodePixel returns it
        // in the same unit.
        out[0] = uint8_t(std::clamp(c[0], 0.0f, 255.0f));
        break;
    default:
        // Formats with a size but no encoder, such as RG11B10Float, are written as zeros whatever
        // the colour. Where the size is 0 nothing is written.
        std::memset(out, 0, size_t(std::max(BytesPerPixel(format), 0)));
        break;
    }
}

// Unpacks one pixel to RGBA floats, with 0 for missing colour channels and 1 for missing alpha.
// False means the format has no decoder here (the packed 16-bit ones, R16Unorm, the integer ones,
// RGB10A2Unorm and RG11B10Float); c then holds just those defaults, and the resolve and mipmap
// code falls back to copying raw bytes.
bool DecodePixel(PixelFormat format, const uint8_t* in, float c[4])
{
    c[0] = c[1] = c[2] = 0.0f;
    c[3] = 1.0f;
    switch (format)
    {
    case PixelFormat::A8Unorm:
        c[3] = in[0] / 255.0f;
        return true;
    case PixelFormat::R8Unorm:
    case PixelFormat::R8Unorm_sRGB:
    case PixelFormat::Stencil8:
        c[0] = format == PixelFormat::Stencil8 ? float(in[0]) : in[0] / 255.0f;
        return true;
    case PixelFormat::RGBA8Unorm:
    case PixelFormat::RGBA8Unorm_sRGB:
        for (int i = 0; i < 4; ++i)
            c[i] = in[i] / 255.0f;
        return true;
    case PixelFormat::BGRA8Unorm:
    case PixelFormat::BGRA8Unorm_sRGB:
        c[0] = in[2] / 255.0f;
        c[1] = in[1] / 255.0f;
        c[2] = in[0] / 255.0f;
        c[3] = in[3] / 255.0f;
        return true;
    case PixelFormat::R16Float:
    case PixelFormat::RG16Float:
    case PixelFormat::RGBA16Float:
    {
        const int n = format == PixelFormat::R16Float ? 1 : format == PixelFormat::RG16Float ? 2 : 4;
        for (int i = 0; i < n; ++i)
        {
            uint16_t v;
            std::memcpy(&v, in + 2 * i, 2);
            c[i] = HalfBitsToFloat(v);
        }
        return true;
    }
    case PixelFormat::R32Float:
    case PixelFormat::RG32Float:
    case PixelFormat::RGBA32Float:
    case PixelFormat::Depth32Float:
    {
        const int n = format == PixelFormat::RGBA32Float ? 4 : format == PixelFormat::RG32Float ? 2 : 1;
        std::memcpy(c, in, size_t(n) * 4);
        return true;
    }
    default:
        return false;
    }
}

// The label if there is one, otherwise the size such as "64x32", and "none" for null, so journal
// lines can be built before the null checks.
std::string TextureName(const Texture* texture)
{
    if (texture == nullptr)
        return "none";
    return texture->Label().empty() ? Printf("%dx%d", texture->Width(), texture->Height()) : texture->Label();
}

const char* LoadName(LoadAction action)
{
    switch (action)
    {
    case LoadAction::Load:
        return "Load";
    case LoadAction::Clear:
        return "Clear";
    default:
        return "DontCare";
    }
}
const char* StoreName(StoreAction action)
{
    switch (action)
    {
    case StoreAction::Store:
        return "Store";
    case StoreAction::MultisampleResolve:
        return "MultisampleResolve";
    default:
        return "DontCare";
    }
}

// Fills a level slice (every sample) with one encoded pixel.
void FillAttachment(Texture& texture, int level, int slice, const float value[4])
{
    // The guards matter because LevelData indexes without a range check. Formats with no per-pixel
    // size, the compressed ones included, are left as they are.
    const int bpp = BytesPerPixel(texture.Format());
    if (bpp <= 0 || level < 0 || level >= texture.MipmapLevelCount() || slice < 0 || slice >= texture.SliceCount())
        return;
    // 16 bytes hold the largest pixel, four 32-bit channels.
    uint8_t pixel[16];
    EncodePixel(texture.Format(), value, pixel);
    uint8_t* data = texture.LevelData(level, slice);
    // LevelBytes counts samples and depth planes, so both are filled too. The division keeps the
    // length a whole number of pixels.
    const size_t bytes = texture.LevelBytes(level) / size_t(bpp) * size_t(bpp);
    if (bytes == 0)
        return;
    // One pixel, then the filled part copied onto the rest, doubling: a
    // few large copies in place of one per pixel.
    std::memcpy(data, pixel, size_t(bpp));
    // With 4-byte pixels and 20 bytes the filled part grows 4, 8, 16, 20; the last chunk is cut to
    // the 4 bytes that remain. Source and target of a copy never overlap, since a chunk is no
    // longer than the part already filled.
    for (size_t filled = size_t(bpp); filled < bytes;)
    {
        const size_t chunk = std::min(filled, bytes - filled);
        std::memcpy(data + filled, data, chunk);
        filled += chunk;
    }
}

// Averages the samples of each pixel into the single-sample texture.
void ResolveInto(const Texture& source, Texture& destination, int level, int slice)
{
    // Both textures need the same format, because the averaged pixel is encoded with the source's
    // format and stored at its size. A mismatch leaves the destination unchanged.
    const int bpp = BytesPerPixel(source.Format());
    if (bpp <= 0 || source.Format() != destination.Format() || level >= destination.MipmapLevelCount())
        return;
    // The source is read at level 0 of slice 0, while level and slice choose the target. The
    // smaller of the two sizes bounds the loops, so neither image is overrun.
    const int w = std::min(source.LevelWidth(0), destination.LevelWidth(level));
    const int h = std::min(source.LevelHeight(0), destination.LevelHeight(level));
    const int samples = std::max(source.SampleCount(), 1);
    const uint8_t* in = source.LevelData(0, 0);
    uint8_t* out = destination.LevelData(level, std::min(slice, destination.SliceCount() - 1));
    // The samples of a pixel lie side by side, so a source row is wider by the sample count: 64
    // pixels of 4 bytes with 4 samples take 1024 bytes, against 256 in the destination.
    const int sourceRow = source.LevelWidth(0) * samples * bpp;
    const int destinationRow = destination.LevelWidth(level) * bpp;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* pixel = in + size_t(y) * sourceRow + size_t(x) * samples * bpp;
            float sum[4] = {0, 0, 0, 0};
            float c[4];
            // This first decode just asks whether the format can be averaged. If not, the raw
            // bytes of the first sample stand for the pixel.
            if (DecodePixel(source.Format(), pixel, c))
            {
                for (int s = 0; s < samples; ++s)
                {
                    DecodePixel(source.Format(), pixel + s * bpp, c);
                    for (int i = 0; i < 4; ++i)
                        sum[i] += c[i];
                }
                // The mean is taken on stored values: samples 1, 1, 0, 0 give 0.5, which an 8-bit
                // format stores as 128.
                for (float& v : sum)
                    v /= float(samples);
                EncodePixel(source.Format(), sum, out + size_t(y) * destinationRow + size_t(x) * bpp);
            }
            else
                std::memcpy(out + size_t(y) * destinationRow + size_t(x) * bpp, pixel, size_t(bpp));
        }
}

// Clear is the one load action that touches memory. Load and DontCare both leave the old contents,
// so a pass without a clear continues on what was there.
void ApplyLoad(const RenderPassAttachmentDescriptor& attachment, const float value[4])
{
    if (attachment.texture != nullptr && attachment.loadAction == LoadAction::Clear)
        FillAttachment(*attachment.texture, attachment.level, attachment.slice, value);
}

// Store needs no work, as the attachment's bytes already are the texture. A resolve without a
// target is skipped.
void ApplyStore(const RenderPassAttachmentDescriptor& attachment)
{
    if (attachment.texture != nullptr && attachment.storeAction == StoreAction::MultisampleResolve &&
        attachment.resolveTexture != nullptr)
        ResolveInto(*attachment.texture, *attachment.resolveTexture, attachment.level, attachment.slice);
}

// Copies pixel by pixel and skips those outside either image, so a region hanging over an edge is
// clipped. The levels and slices of both ends must exist, because they are not checked before
// LevelData. Formats must match, since raw bytes are moved.
void CopyRegion(const BlitEncoder::Copy& copy)
{
    Texture& source = *copy.source;
    Texture& destination = *copy.destination;
    const int bpp = BytesPerPixel(source.Format());
    if (bpp <= 0 || source.Format() != destination.Format())
        return;
    const int sw = source.LevelWidth(copy.sourceLevel), sh = source.LevelHeight(copy.sourceLevel);
    const int dw = destination.LevelWidth(copy.destinationLevel), dh = destination.LevelHeight(copy.destinationLevel);
    const int samples = std::max(source.SampleCount(), 1);
    const uint8_t* in = source.LevelData(copy.sourceLevel, copy.sourceSlice);
    uint8_t* out = destination.LevelData(copy.destinationLevel, copy.destinationSlice);
    for (int y = 0; y < copy.size.height; ++y)
    {
        const int sy = copy.sourceOrigin.y + y, dy = copy.destinationOrigin.y + y;
        if (sy < 0 || sy >= sh || dy < 0 || dy >= dh)
            continue;
        for (int x = 0; x < copy.size.width; ++x)
        {
            const int sx = copy.sourceOrigin.x + x, dx = copy.destinationOrigin.x + x;
            if (sx < 0 || sx >= sw || dx < 0 || dx >= dw)
                continue;
            // Offsets count whole samples on the source side, so a multisampled source gives the
            // first sample of each pixel. The destination is addressed as single-sampled.
            std::memcpy(out + (size_t(dy) * dw + dx) * bpp, in + (size_t(sy) * sw + sx) * samples * bpp, size_t(bpp));
        }
    }
}

// A row of 4-byte texels, each written twice (an exact 2x widening).
void DoubleRow(const uint8_t* in, uint8_t* out, int texels)
{
    // x counts source texels in both loops, and the scalar loop goes on where the vector loop
    // stopped: of 7 texels, 4 go through SSE2 and 3 one at a time. Without SSE2 the scalar loop
    // does them all. The output needs 8 bytes per source texel.
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= texels; x += 4)
    {
        // Four texels a b c d become a a b b from the low unpack and c c d d from the high one.
        // The unaligned load and store are needed because rows may start at any texel.
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + size_t(x) * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(x) * 8), _mm_unpacklo_epi32(four, four));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(x) * 8 + 16), _mm_unpackhi_epi32(four, four));
    }
#endif
    for (; x < texels; ++x)
    {
        std::memcpy(out + size_t(x) * 8, in + size_t(x) * 4, 4);
        std::memcpy(out + size_t(x) * 8 + 4, in + size_t(x) * 4, 4);
    }
}

// Nearest texel: destination pixel d of n samples source pixel
// (2d + 1) * m / 2n of m. A destination row that samples the same source
// row as the one above is that row's copy, except in a 2x widening: there
// every row is widened from its source row, which costs less than a copy
// of the wide row above (row-sized memcpy calls are slow on some cores).
void ScaleTexture(const Texture& source, Texture& destination)
{
    // Unequal formats or a multisampled end leave the destination unchanged. The work is on level
    // 0 of slice 0.
    const int bpp = BytesPerPixel(source.Format());
    if (bpp <= 0 || source.Format() != destination.Format() || source.SampleCount() > 1 ||
        destination.SampleCount() > 1)
        return;
    const int sw = source.Width(), sh = source.Height();
    const int dw = destination.Width(), dh = destination.Height();
    const uint8_t* from = source.LevelData(0, 0);
    uint8_t* to = destination.LevelData(0, 0);
    const size_t sourceRow = size_t(sw) * size_t(bpp);
    const size_t destinationRow = size_t(dw) * size_t(bpp);
    // Equal sizes need no sampling: rows have no padding, so the whole image is one block.
    if (sw == dw && sh == dh)
    {
        std::memcpy(to, from, sourceRow * size_t(sh));
        return;
    }
    const bool doubled = bpp == 4 && dw == 2 * sw;
    // Taking the pixel's centre keeps the result below the source height. From 3 rows to 5, the
    // rows chosen are 0, 0, 1, 2, 2. The products are 64-bit so large sizes do not overflow.
    const auto sourceRowOf = [&](int y) { return int((int64_t(2 * y + 1) * sh) / (int64_t(2) * dh)); };
    // Byte offsets of the source columns, worked out once and used for all rows. 3 texels of 4
    // bytes widened to 5 give 0, 0, 4, 8, 8. The doubled case needs no table, as its columns run
    // 0, 0, 1, 1 and so on.
    std::vector<size_t> columns(doubled ? 0 : static_cast<size_t>(dw));
    for (size_t x = 0; x < columns.size(); ++x)
        columns[x] = size_t((int64_t(2 * int64_t(x) + 1) * sw) / (int64_t(2) * dw)) * size_t(bpp);
    // No source row is -1, so the first row is always sampled and the copy from the row above
    // never reaches before the image. Source rows do not decrease with y, so comparing with the
    // last one finds all repeats.
    int previous = -1;
    for (int y = 0; y < dh; ++y)
    {
        const int sy = sourceRowOf(y);
        uint8_t* row = to + size_t(y) * destinationRow;
        const uint8_t* in = from + size_t(sy) * sourceRow;
        // Just the width has to be doubled here; the height may have any ratio, because sy is
        // still chosen per row.
        if (doubled)
        {
            DoubleRow(in, row, sw);
            continue;
        }
        if (sy == previous)
        {
            std::memcpy(row, row - destinationRow, destinationRow);
            continue;
        }
        previous = sy;
        if (bpp == 4)
        {
            // Whole texels as words (memcpy of 4 compiles to a load and a store).
            for (int x = 0; x < dw; ++x)
            {
                uint32_t texel;
                std::memcpy(&texel, in + columns[size_t(x)], 4);
                std::memcpy(row + size_t(x) * 4, &texel, 4);
            }
        }
        else
        {
            for (int x = 0; x < dw; ++x)
                std::memcpy(row + size_t(x) * size_t(bpp), in + columns[size_t(x)], size_t(bpp));
        }
    }
}

// Each level from the one above: 2 x 2 averages where the format decodes,
// else the top-left pixel.
void GenerateMipmapsOf(Texture& texture)
{
    const int bpp = BytesPerPixel(texture.Format());
    if (bpp <= 0 || texture.SampleCount() > 1)
        return;
    // Levels must go upward: each one reads the level before it, which has to be finished by then.
    // Level 0 is the input and is not changed.
    for (int slice = 0; slice < texture.SliceCount(); ++slice)
        for (int level = 1; level < texture.MipmapLevelCount(); ++level)
        {
            const int pw = texture.LevelWidth(level - 1), ph = texture.LevelHeight(level - 1);
            const int w = texture.LevelWidth(level), h = texture.LevelHeight(level);
            const uint8_t* in = texture.LevelData(level - 1, slice);
            uint8_t* out = texture.LevelData(level, slice);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    float sum[4] = {0, 0, 0, 0}, c[4];
                    int n = 0;
                    bool decoded = true;
                    for (int j = 0; j < 2 && decoded; ++j)
                        for (int i = 0; i < 2 && decoded; ++i)
                        {
                            // Clamping matters when a side has shrunk to 1: for a 1-pixel-wide
                            // parent both samples take column 0. With an odd width the last column
                            // adds nothing: a parent 5 wide gives 2 pixels, from columns 0-1 and
                            // 2-3.
                            const int sx = std::min(2 * x + i, pw - 1), sy = std::min(2 * y + j, ph - 1);
                            // Whether a format decodes does not depend on the pixel, so this fails
                            // on the first sample or not at all, and n is 4 whenever the average
                            // is used.
                            decoded = DecodePixel(texture.Format(), in + (size_t(sy) * pw + sx) * bpp, c);
                            for (int k = 0; k < 4; ++k)
                                sum[k] += c[k];
                            ++n;
                        }
                    uint8_t* pixel = out + (size_t(y) * w + x) * bpp;
                    if (decoded)
                    {
                        for (float& v : sum)
                            v /= float(n);
                        EncodePixel(texture.Format(), sum, pixel);
                    }
                    else
                        std::memcpy(pixel, in + (size_t(2 * y) * pw + 2 * x) * bpp, size_t(bpp));
                }
        }
}
} // namespace

// 0 stands for no per-pixel size (compressed, invalid or unknown formats). The pixel routines test
// for it and return before dividing by it or using it as a stride.
int BytesPerPixel(PixelFormat format)
{
    switch (format)
    {
    case PixelFormat::A8Unorm:
    case PixelFormat::R8Unorm:
    case PixelFormat::R8Unorm_sRGB:
    case PixelFormat::Stencil8:
        return 1;
    case PixelFormat::R16Unorm:
    case PixelFormat::R16Float:
    case PixelFormat::B5G6R5Unorm:
    case PixelFormat::A1BGR5Unorm:
    case PixelFormat::ABGR4Unorm:
        return 2;
    case PixelFormat::R32Sint:
    case PixelFormat::R32Float:
    case PixelFormat::RG16Float:
    case PixelFormat::RGBA8Unorm:
    case PixelFormat::RGBA8Unorm_sRGB:
    case PixelFormat::BGRA8Unorm:
    case PixelFormat::BGRA8Unorm_sRGB:
    case PixelFormat::RGB10A2Unorm:
    case PixelFormat::RG11B10Float:
    case PixelFormat::Depth32Float:
        return 4;
    case PixelFormat::RG32Sint:
    case PixelFormat::RG32Float:
    case PixelFormat::RGBA16Float:
        return 8;
    case PixelFormat::RGBA32Sint:
    case PixelFormat::RGBA32Float:
        return 16;
    default:
        return 0;
    }
}

// Goes by the enum's numeric value, so a new compressed format must be numbered from 160 to 199
// and an uncompressed one outside that range. ImageBytes splits the same range further.
bool IsCompressed(PixelFormat format)
{
    const uint32_t v = uint32_t(format);
    return v >= 160 && v < 200;
}

// Bytes of one image, without depth, slices or samples. Sizes below 1 count as 1. Values in the
// compressed range that neither branch covers end at the last line with 0 bytes.
size_t ImageBytes(PixelFormat format, int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    const uint32_t v = uint32_t(format);
    if (v >= 160 && v <= 167)
    {
        const bool twoBits = format == PixelFormat::PVRTC_RGB_2BPP || format == PixelFormat::PVRTC_RGB_2BPP_sRGB ||
                             format == PixelFormat::PVRTC_RGBA_2BPP || format == PixelFormat::PVRTC_RGBA_2BPP_sRGB;
        // PVRTC data has a smallest size, 16x8 at two bits and 8x8 at four, which is 32 bytes
        // either way. A 4x4 level in a 4-bit format still takes 8 * 8 * 4 / 8 = 32 bytes.
        const size_t w = size_t(std::max(width, twoBits ? 16 : 8));
        const size_t h = size_t(std::max(height, 8));
        return w * h * (twoBits ? 2 : 4) / 8;
    }
    if (v >= 170 && v < 200)
    {
        // These formats use 4x4 blocks, and a partly covered block counts whole: 100x50 has 25 *
        // 13 = 325 blocks, so 2600 bytes at 8 per block or 5200 at 16.
        const size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
        const bool sixteen = format == PixelFormat::EAC_RG11Unorm || format == PixelFormat::EAC_RG11Snorm ||
                             format == PixelFormat::EAC_RGBA8 || format == PixelFormat::EAC_RGBA8_sRGB;
        return blocks * (sixteen ? 16 : 8);
    }
    return size_t(width) * size_t(height) * size_t(BytesPerPixel(format));
}

// Names for the journal, as static strings that need no freeing. Compressed formats share one
// name.
const char* PixelFormatName(PixelFormat format)
{
    switch (format)
    {
    case PixelFormat::A8Unorm:
        return "A8Unorm";
    case PixelFormat::R8Unorm:
        return "R8Unorm";
    case PixelFormat::R8Unorm_sRGB:
        return "R8Unorm_sRGB";
    case PixelFormat::R16Unorm:
        return "R16Unorm";
    case PixelFormat::R16Float:
        return "R16Float";
    case PixelFormat::B5G6R5Unorm:
        return "B5G6R5Unorm";
    case PixelFormat::A1BGR5Unorm:
        return "A1BGR5Unorm";
    case PixelFormat::ABGR4Unorm:
        return "ABGR4Unorm";
    case PixelFormat::R32Sint:
        return "R32Sint";
    case PixelFormat::R32Float:
        return "R32Float";
    case PixelFormat::RG16Float:
        return "RG16Float";
    case PixelFormat::RGBA8Unorm:
        return "RGBA8Unorm";
    case PixelFormat::RGBA8Unorm_sRGB:
        return "RGBA8Unorm_sRGB";
    case PixelFormat::BGRA8Unorm:
        return "BGRA8Unorm";
    case PixelFormat::BGRA8Unorm_sRGB:
        return "BGRA8Unorm_sRGB";
    case PixelFormat::RGB10A2Unorm:
        return "RGB10A2Unorm";
    case PixelFormat::RG11B10Float:
        return "RG11B10Float";
    case PixelFormat::RG32Sint:
        return "RG32Sint";
    case PixelFormat::RG32Float:
        return "RG32Float";
    case PixelFormat::RGBA16Float:
        return "RGBA16Float";
    case PixelFormat::RGBA32Sint:
        return "RGBA32Sint";
    case PixelFormat::RGBA32Float:
        return "RGBA32Float";
    case PixelFormat::Depth32Float:
        return "Depth32Float";
    case PixelFormat::Stencil8:
        return "Stencil8";
    case PixelFormat::Invalid:
        return "Invalid";
    default:
        return IsCompressed(format) ? "Compressed" : "Unknown";
    }
}

// --- Buffer

Buffer::Buffer(size_t length) : m_Bytes(length, 0) {}

void Buffer::SetLabel(const std::string& label)
{
    m_Label = label;
    m_Journal.push_back("SetLabel " + label);
}

// --- Texture

Texture::Texture(const TextureDescriptor& descriptor) : m_Desc(descriptor)
{
    const int slices = SliceCount();
    // The levels of a slice lie together: with 3 levels, level 1 of slice 2 is entry 2 * 3 + 1 =
    // 7. LevelData uses the same formula, so the two must change together.
    m_Levels.resize(size_t(slices) * size_t(m_Desc.mipmapLevelCount));
    // All levels start as zero bytes, so reading before any upload or clear gives a defined
    // result.
    for (int s = 0; s < slices; ++s)
        for (int l = 0; l < m_Desc.mipmapLevelCount; ++l)
            m_Levels[size_t(s) * m_Desc.mipmapLevelCount + l].assign(LevelBytes(l), 0);
}

// Halves per level, rounding down, and stops at 1: 100 gives 50, 25, 12, 6, 3, 1.
int Texture::LevelWidth(int level) const
{
    return std::max(1, m_Desc.width >> level);
}
int Texture::LevelHeight(int level) const
{
    return std::max(1, m_Desc.height >> level);
}
// The depth shrinks with the level just for 3D textures. Other types count as one plane, whatever
// the descriptor's depth says.
int Texture::LevelDepth(int level) const
{
    return m_Desc.type == TextureType::Type3D ? std::max(1, m_Desc.depth >> level) : 1;
}

// Storage of one level of one slice, with all depth planes and samples: 64x64 RGBA8Unorm with 4
// samples takes 64 * 64 * 4 * 4 = 65536 bytes.
size_t Texture::LevelBytes(int level) const
{
    return ImageBytes(m_Desc.format, LevelWidth(level), LevelHeight(level)) * size_t(LevelDepth(level)) *
           size_t(std::max(m_Desc.sampleCount, 1));
}

// A plain index into the level table without a range check: callers must have tested level and
// slice.
uint8_t* Texture::LevelData(int level, int slice)
{
    return m_Levels[size_t(slice) * m_Desc.mipmapLevelCount + level].data();
}
const uint8_t* Texture::LevelData(int level, int slice) const
{
    return m_Levels[size_t(slice) * m_Desc.mipmapLevelCount + level].data();
}

void Texture::ReplaceRegion(const Region& region, int level, int slice, const void* bytes, size_t bytesPerRow,
                            size_t bytesPerImage)
{
    // Logged before the checks, so rejected uploads show in the journal as well.
    m_Journal.push_back(Printf("ReplaceRegion %d,%d,%d %dx%dx%d level %d slice %d row %zu image %zu", region.origin.x,
                               region.origin.y, region.origin.z, region.size.width, region.size.height,
                               region.size.depth, level, slice, bytesPerRow, bytesPerImage));
    if (bytes == nullptr || level < 0 || level >= m_Desc.mipmapLevelCount || slice < 0 || slice >= SliceCount())
        return;
    uint8_t* data = LevelData(level, slice);
    const size_t levelBytes = LevelBytes(level);
    if (IsCompressed(m_Desc.format))
    {
        // Whole images only: the layer keeps compressed data as given.
        const size_t image = ImageBytes(m_Desc.format, LevelWidth(level), LevelHeight(level));
        // The z origin picks the plane, while the x and y origin, the region's size and both
        // strides are not used. The caller's data must hold one full image of the level, and a
        // plane past the end is dropped.
        const size_t at = size_t(std::max(region.origin.z, 0)) * image;
        if (at + image <= levelBytes)
            std::memcpy(data + at, bytes, image);
        return;
    }
    const int bpp = BytesPerPixel(m_Desc.format);
    const int w = LevelWidth(level), h = LevelHeight(level), d = LevelDepth(level);
    // A stride of 0 means tightly packed. A region 10 wide with 4-byte pixels then has rows of 40
    // bytes, and an image is the row stride times the region's height.
    const size_t row = bytesPerRow != 0 ? bytesPerRow : size_t(region.size.width) * bpp;
    const size_t image = bytesPerImage != 0 ? bytesPerImage : row * size_t(region.size.height);
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    // The input offset comes from the unclipped z and y, so rows and planes outside the texture
    // are passed over without shifting those that follow.
    for (int z = 0; z < region.size.depth; ++z)
    {
        const int tz = region.origin.z + z;
        if (tz < 0 || tz >= d)
            continue;
        for (int y = 0; y < region.size.height; ++y)
        {
            const int ty = region.origin.y + y;
            if (ty < 0 || ty >= h)
                continue;
            // The row is clipped to the texture, and the input skips what was cut on the left:
            // origin -2 and width 4 leave x0 = 0 and x1 = 2, read from the third input pixel.
            const int x0 = std::max(region.origin.x, 0);
            const int x1 = std::min(region.origin.x + region.size.width, w);
            if (x1 <= x0)
                continue;
            std::memcpy(data + ((size_t(tz) * h + ty) * w + x0) * bpp,
                        in + size_t(z) * image + size_t(y) * row + size_t(x0 - region.origin.x) * bpp,
                        size_t(x1 - x0) * bpp);
        }
    }
}

// Fills the whole region: pixels outside the level are written as zeros, where ReplaceRegion would
// skip them. A bad level or slice, or a format without a pixel size, leaves the destination
// untouched. bytesPerRow is used as given and has no packed default for 0, so callers must pass
// the real stride.
void Texture::GetBytes(void* destination, size_t bytesPerRow, const Region& region, int level, int slice) const
{
    if (destination == nullptr || level < 0 || level >= m_Desc.mipmapLevelCount || slice < 0 || slice >= SliceCount())
        return;
    const int bpp = BytesPerPixel(m_Desc.format);
    if (bpp <= 0)
        return;
    const int w = LevelWidth(level), h = LevelHeight(level);
    const int samples = std::max(m_Desc.sampleCount, 1);
    const uint8_t* data = LevelData(level, slice);
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int y = 0; y < region.size.height; ++y)
    {
        const int sy = region.origin.y + y;
        for (int x = 0; x < region.size.width; ++x)
        {
            const int sx = region.origin.x + x;
            uint8_t* pixel = out + size_t(y) * bytesPerRow + size_t(x) * bpp;
            // The destination needs room for the unclipped region. Bytes between the end of a row
            // and the next stride are left alone.
            if (sx < 0 || sx >= w || sy < 0 || sy >= h)
                std::memset(pixel, 0, size_t(bpp));
            else
                std::memcpy(pixel, data + (size_t(sy) * w + sx) * samples * bpp, size_t(bpp));
        }
    }
}

void Texture::SetLabel(const std::string& label)
{
    m_Label = label;
    m_Journal.push_back("SetLabel " + label);
}

// --- Library

Library::Library(std::string source) : m_Source(std::move(source)) {}

// Returns the library's own function object, so repeated calls share one instance. The first of
// several equal names wins, and an unknown name gives null after being logged.
Ref<Function> Library::NewFunction(const std::string& name)
{
    m_Journal.push_back("NewFunction " + name);
    for (const Ref<Function>& function : m_Functions)
        if (function->Name() == name)
            return function;
    return nullptr;
}

// In the order the entry points stand in the source, with repeated names kept.
std::vector<std::string> Library::FunctionNames() const
{
    std::vector<std::string> names;
    for (const Ref<Function>& function : m_Functions)
        names.push_back(function->Name());
    return names;
}

// --- Render encoder

void RenderEncoder::SetRenderPipelineState(const PipelineState* state)
{
    // Setters translate a call into the general fields of a recorded command (object, index,
    // offset, mode, values), and what a field means depends on the call. Execute does not read
    // these commands, so recording one changes no pixels.
    Append(RenderCall::SetRenderPipelineState).object = state;
}
void RenderEncoder::SetDepthStencilState(const DepthStencilState* state)
{
    Append(RenderCall::SetDepthStencilState).object = state;
}
void RenderEncoder::SetStencilReferenceValue(uint32_t value)
{
    // The value is kept in a signed field: references above 2147483647 come out negative and must
    // be cast back to unsigned.
    Append(RenderCall::SetStencilReferenceValue).index = int32_t(value);
}
void RenderEncoder::SetViewport(const Viewport& viewport)
{
    // The values are ordered x, y, width, height, near, far; whoever reads the command has to use
    // the same order.
    RenderCommand& c = Append(RenderCall::SetViewport);
    c.values[0] = float(viewport.originX);
    c.values[1] = float(viewport.originY);
    c.values[2] = float(viewport.width);
    c.values[3] = float(viewport.height);
    c.values[4] = float(viewport.znear);
    c.values[5] = float(viewport.zfar);
}
void RenderEncoder::SetScissorRect(const ScissorRect& rect)
{
    RenderCommand& c = Append(RenderCall::SetScissorRect);
    // Whole numbers up to 16777216 survive the change to float exactly.
    c.values[0] = float(rect.x);
    c.values[1] = float(rect.y);
    c.values[2] = float(rect.width);
    c.values[3] = float(rect.height);
}
void RenderEncoder::SetCullMode(CullMode mode)
{
    Append(RenderCall::SetCullMode).mode = uint8_t(mode);
}
void RenderEncoder::SetFrontFacingWinding(Winding winding)
{
    Append(RenderCall::SetFrontFacingWinding).mode = uint8_t(winding);
}
void RenderEncoder::SetDepthBias(float bias, float slopeScale, float clamp)
{
    RenderCommand& c = Append(RenderCall::SetDepthBias);
    c.values[0] = bias;
    c.values[1] = slopeScale;
    c.values[2] = clamp;
}
void RenderEncoder::SetTriangleFillMode(FillMode mode)
{
    Append(RenderCall::SetTriangleFillMode).mode = uint8_t(mode);
}
void RenderEncoder::SetVertexBuffer(const Buffer* buffer, int64_t offset, int index)
{
    RenderCommand& c = Append(RenderCall::SetVertexBuffer);
    c.object = buffer;
    c.offset = offset;
    c.index = index;
}
void RenderEncoder::SetFragmentBuffer(const Buffer* buffer, int64_t offset, int index)
{
    RenderCommand& c = Append(RenderCall::SetFragmentBuffer);
    c.object = buffer;
    c.offset = offset;
    c.index = index;
}
void RenderEncoder::SetVertexTexture(const Texture* texture, int index)
{
    RenderCommand& c = Append(RenderCall::SetVertexTexture);
    c.object = texture;
    c.index = index;
}
void RenderEncoder::SetFragmentTexture(const Texture* texture, int index)
{
    RenderCommand& c = Append(RenderCall::SetFragmentTexture);
    c.object = texture;
    c.index = index;
}
void RenderEncoder::SetVertexSamplerState(const SamplerState* sampler, int index)
{
    RenderCommand& c = Append(RenderCall::SetVertexSamplerState);
    c.object = sampler;
    c.index = index;
}
void RenderEncoder::SetFragmentSamplerState(const SamplerState* sampler, int index)
{
    RenderCommand& c = Append(RenderCall::SetFragmentSamplerState);
    c.object = sampler;
    c.index = index;
}
void RenderEncoder::DrawPrimitives(PrimitiveType type, int vertexStart, int vertexCount)
{
    RenderCommand& c = Append(RenderCall::DrawPrimitives);
    c.mode = uint8_t(type);
    // For this call index holds the first vertex and offset the vertex count, not a byte offset.
    c.index = vertexStart;
    c.offset = vertexCount;
    ++m_Draws;
}
void RenderEncoder::DrawIndexedPrimitives(PrimitiveType type, int indexCount, IndexType indexType,
                                          const Buffer* indexBuffer, int64_t indexBufferOffset)
{
    RenderCommand& c = Append(RenderCall::DrawIndexedPrimitives);
    // Two enums share the byte: the primitive type in the low four bits and the index type in the
    // high four. Types 3 and 1 give 0x13. A primitive type of 16 or more would run into the index
    // type.
    c.mode = uint8_t(uint8_t(type) | (uint8_t(indexType) << 4));
    // Here index is the number of indices and offset the byte position in the index buffer, which
    // differs from DrawPrimitives.
    c.index = indexCount;
    c.offset = indexBufferOffset;
    c.object = indexBuffer;
    ++m_Draws;
}
void RenderEncoder::EndEncoding()
{
    // Just sets a flag: the pass was added to the command buffer when the encoder was made, and
    // Execute runs it without looking here.
    m_Ended = true;
}

// --- Blit encoder

void BlitEncoder::CopyFromTexture(const Ref<Texture>& source, int sourceSlice, int sourceLevel, Origin sourceOrigin,
                                  Size sourceSize, const Ref<Texture>& destination, int destinationSlice,
                                  int destinationLevel, Origin destinationOrigin)
{
    // The temporary names live until the end of the whole statement, so their c_str() pointers are
    // valid while the line is formatted. Null textures are logged as "none" and then queue no
    // operation.
    m_Journal.push_back(Printf("CopyFromTexture %s %d,%d %dx%d -> %s %d,%d", TextureName(source.get()).c_str(),
                               sourceOrigin.x, sourceOrigin.y, sourceSize.width, sourceSize.height,
                               TextureName(destination.get()).c_str(), destinationOrigin.x, destinationOrigin.y));
    if (source == nullptr || destination == nullptr)
        return;
    // Nothing is copied yet; the worker does it in Execute. The operation shares ownership of both
    // textures, so the caller may drop its own references at once. The two closing flags choose
    // mipmap generation or scaling, and with both false it is a plain copy.
    m_Operations.push_back(Copy{source, destination, sourceSlice, sourceLevel, destinationSlice, destinationLevel,
                                sourceOrigin, destinationOrigin, sourceSize, false, false});
}

void BlitEncoder::GenerateMipmaps(const Ref<Texture>& texture)
{
    m_Journal.push_back("GenerateMipmaps " + TextureName(texture.get()));
    // The texture fills both places, but Execute reads just the source for this kind.
    if (texture != nullptr)
        m_Operations.push_back(Copy{texture, texture, 0, 0, 0, 0, {}, {}, {}, true, false});
}

void BlitEncoder::ScaleFromTexture(const Ref<Texture>& source, const Ref<Texture>& destination)
{
    // Unlike CopyFromTexture there is no region: the whole top level is stretched to the size of
    // the destination.
    m_Journal.push_back(
        Printf("ScaleFromTexture %s -> %s", TextureName(source.get()).c_str(), TextureName(destination.get()).c_str()));
    if (source != nullptr && destination != nullptr)
        m_Operations.push_back(Copy{source, destination, 0, 0, 0, 0, {}, {}, {}, false, true});
}

// --- Command buffer

Ref<RenderEncoder> CommandBuffer::NewRenderCommandEncoder(const RenderPassDescriptor& pass)
{
    // Lists the attachments that have a texture with their load and store actions, for example
    // "NewRenderCommandEncoder color0=Clear/Store depth=Clear/DontCare".
    std::string line = "NewRenderCommandEncoder";
    for (int i = 0; i < 8; ++i)
    {
        const RenderPassColorAttachmentDescriptor& a = pass.colorAttachments[i];
        if (a.texture != nullptr)
            line += Printf(" color%d=%s/%s", i, LoadName(a.loadAction), StoreName(a.storeAction));
    }
    if (pass.depthAttachment.texture != nullptr)
        line += Printf(" depth=%s/%s", LoadName(pass.depthAttachment.loadAction),
                       StoreName(pass.depthAttachment.storeAction));
    if (pass.stencilAttachment.texture != nullptr)
        line += Printf(" stencil=%s/%s", LoadName(pass.stencilAttachment.loadAction),
                       StoreName(pass.stencilAttachment.storeAction));
    m_Journal.push_back(line);
    Ref<RenderEncoder> encoder = std::make_shared<RenderEncoder>(pass);
    // The step is queued as soon as the encoder exists, so passes run in the order their encoders
    // were created, not the order they were ended. A step has at most one of its three members
    // set, and Execute picks the work by which one it is.
    m_Steps.push_back(Step{encoder, nullptr, nullptr});
    m_RenderEncoders.push_back(encoder);
    return encoder;
}

Ref<BlitEncoder> CommandBuffer::NewBlitCommandEncoder()
{
    m_Journal.push_back("NewBlitCommandEncoder");
    Ref<BlitEncoder> encoder = std::make_shared<BlitEncoder>();
    m_Steps.push_back(Step{nullptr, encoder, nullptr});
    return encoder;
}

void CommandBuffer::PresentDrawable(const Ref<Drawable>& drawable)
{
    // A null drawable is logged as -1 and still adds a step, but with all three members null
    // Execute passes over it.
    m_Journal.push_back(Printf("PresentDrawable %d", drawable != nullptr ? drawable->Serial() : -1));
    // The layer's journal shows it too, on the encoding thread (as its
    // NextDrawable lines are).
    if (drawable != nullptr && drawable->Layer() != nullptr)
        drawable->Layer()->NotePresentEncoded(drawable->Serial());
    m_Steps.push_back(Step{nullptr, nullptr, drawable});
}

void CommandBuffer::AddCompletedHandler(std::function<void()> handler)
{
    m_Journal.push_back("AddCompletedHandler");
    // Handlers run on the queue's worker thread in the order they were added, before the buffer
    // counts as completed. A handler must not wait for this buffer or for the queue to become
    // idle, as both are reached after it returns.
    m_Handlers.push_back(std::move(handler));
}

// Works once: a second call finds another status and returns without queueing again. Steps and
// handlers must be complete by now, because the worker reads both lists without a lock.
void CommandBuffer::Commit()
{
    {
        // The status is tested and changed under one lock, so of two threads committing together
        // just one goes on. The lock ends before Enqueue, so the buffer's mutex is never held
        // while the queue's is taken.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Status != CommandBufferStatus::NotEnqueued)
            return;
        m_Status = CommandBufferStatus::Committed;
    }
    m_Journal.push_back("Commit");
    // shared_from_this gives the queue its own reference, so the buffer lives until it has run
    // even if the caller lets go. It also means a buffer must be owned by a shared pointer.
    m_Queue->Enqueue(shared_from_this());
}

void CommandBuffer::WaitUntilCompleted()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // A buffer that was never committed would never complete, so the call returns at once instead
    // of blocking for good.
    if (m_Status == CommandBufferStatus::NotEnqueued)
        return;
    m_Done.wait(lock, [this] { return m_Status == CommandBufferStatus::Completed; });
}

CommandBufferStatus CommandBuffer::Status() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Status;
}

// Runs on the worker thread with no lock held, going through the steps in encoding order. A later
// step can thus rely on the results of an earlier one, such as a blit reading what a pass has
// cleared.
void CommandBuffer::Execute()
{
    for (Step& step : m_Steps)
    {
        if (step.render != nullptr)
        {
            const RenderPassDescriptor& pass = step.render->Pass();
            // All clears come before the resolves below, so a resolve in the same pass already
            // sees the cleared colour.
            for (const RenderPassColorAttachmentDescriptor& a : pass.colorAttachments)
                ApplyLoad(a, a.clearColor);
            // Depth and stencil clears travel in the first channel, where EncodePixel expects them
            // for those formats.
            const float depth[4] = {float(pass.depthAttachment.clearDepth), 0, 0, 0};
            ApplyLoad(pass.depthAttachment, depth);
            const float stencil[4] = {float(pass.stencilAttachment.clearStencil), 0, 0, 0};
            ApplyLoad(pass.stencilAttachment, stencil);
            // Draws are recorded only: nothing is rasterised.
            for (const RenderPassColorAttachmentDescriptor& a : pass.colorAttachments)
                ApplyStore(a);
            ApplyStore(pass.depthAttachment);
            ApplyStore(pass.stencilAttachment);
        }
        else if (step.blit != nullptr)
        {
            // The flags are tested before the plain copy, because mipmap and scale operations
            // carry an empty region and CopyRegion would do nothing with them.
            for (const BlitEncoder::Copy& copy : step.blit->Operations())
            {
                if (copy.mipmaps)
                    GenerateMipmapsOf(*copy.source);
                else if (copy.scaled)
                    ScaleTexture(*copy.source, *copy.destination);
                else
                    CopyRegion(copy);
            }
        }
        else if (step.present != nullptr && step.present->Layer() != nullptr)
            step.present->Layer()->Presented(step.present);
    }
}

// --- Command queue

CommandQueue::CommandQueue() : m_Worker([this] { Run(); }) {}

// Finishes the work already committed: Run leaves its loop only when stopping and nothing is
// pending, and join waits for that. The queue must not be destroyed on its own worker, for
// instance by a handler dropping the last reference, as a thread cannot join itself.
CommandQueue::~CommandQueue()
{
    {
        // Set under the mutex so the worker cannot test the flag, miss the change and then sleep
        // through the notification.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_all();
    m_Worker.join();
}

Ref<CommandBuffer> CommandQueue::NewCommandBuffer()
{
    m_Journal.push_back("NewCommandBuffer");
    // The buffer gets a bare pointer back to this queue, so the queue has to be alive when the
    // buffer is committed.
    return std::make_shared<CommandBuffer>(this);
}

void CommandQueue::Enqueue(Ref<CommandBuffer> buffer)
{
    {
        // The count changes under the same lock as the list, so CommittedCount never disagrees
        // with what was queued.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Pending.push_back(std::move(buffer));
        ++m_Committed;
    }
    // One wake-up is enough since a single worker waits on this condition.
    m_Wake.notify_one();
}

// The worker's loop: take the oldest buffer, execute it, run its handlers, mark it completed,
// release it, report idle. The constructor starts this thread from its initialiser list, so the
// members used here must be declared before m_Worker.
void CommandQueue::Run()
{
    for (;;)
    {
        Ref<CommandBuffer> buffer;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // Pending work is tested together with the stop flag, so a stopping queue keeps coming
            // back here until its list is empty.
            m_Wake.wait(lock, [this] { return m_Stop || !m_Pending.empty(); });
            if (m_Pending.empty())
                return; // stopping with nothing left
            buffer = std::move(m_Pending.front());
            m_Pending.pop_front();
            // Set in the same locked section that empties the list. Otherwise WaitUntilIdle could
            // see no pending work while this buffer is still to run.
            m_Busy = true;
        }
        // The queue's mutex is free during execution, so other threads can go on committing, and a
        // handler may commit further buffers to this queue.
        buffer->Execute();
        for (std::function<void()>& handler : buffer->m_Handlers)
            handler();
        {
            // Completed comes after the steps and handlers, so whoever returns from
            // WaitUntilCompleted sees the results of both. It is set under the buffer's mutex for
            // the sake of that wait.
            std::lock_guard<std::mutex> lock(buffer->m_Mutex);
            buffer->m_Status = CommandBufferStatus::Completed;
        }
        buffer->m_Done.notify_all();
        // The queue lets go of the buffer (and what it holds) before it
        // reports idle, so a waiter sees every finished resource released.
        buffer.reset();
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Busy = false;
            // Counted after the buffer is already marked completed: a thread fresh from
            // WaitUntilCompleted may still read the old count, while after WaitUntilIdle it is up
            // to date.
            ++m_Completed;
        }
        m_Idle.notify_all();
    }
}

// Waits until the list is empty and no buffer is running. Buffers not yet committed do not count,
// and an unused queue returns at once.
void CommandQueue::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Pending.empty() && !m_Busy; });
}

int CommandQueue::CommittedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Committed;
}

int CommandQueue::CompletedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Completed;
}

// --- Drawable layer

DrawableLayer::DrawableLayer(Device& device, int width, int height, PixelFormat format)
    : m_Device(device), m_Width(std::max(width, 1)), m_Height(std::max(height, 1)), m_Format(format)
{
}

// Hands out textures from three slots in turn, making each on first use. The drawable three calls
// later gets the same texture again unless the slots were dropped, so it still holds the earlier
// contents until something clears it.
Ref<Drawable> DrawableLayer::NextDrawable()
{
    // Requested failures are used up one per call. They take neither a slot nor a serial number,
    // so the next success carries on the sequence.
    if (m_FailDrawables > 0)
    {
        --m_FailDrawables;
        m_Journal.push_back("NextDrawable none");
        return nullptr;
    }
    Ref<Texture>& slot = m_Textures[m_Next];
    m_Next = (m_Next + 1) % 3;
    if (slot == nullptr)
    {
        TextureDescriptor descriptor;
        descriptor.format = m_Format;
        descriptor.width = m_Width;
        descriptor.height = m_Height;
        // Made by the device set through SetDevice, or by the layer's own, and logged in that
        // device's journal. If creation fails, for example above 16384 pixels, the slot stays null
        // and is tried again at its next turn.
        slot = (m_OtherDevice != nullptr ? *m_OtherDevice : m_Device).NewTexture(descriptor);
    }
    ++m_Serial;
    m_Journal.push_back(Printf("NextDrawable %d", m_Serial));
    // The drawable is given a bare pointer to the layer, which the worker follows when it
    // presents, so the layer must outlive the command buffers that present its drawables.
    return std::make_shared<Drawable>(this, m_Textureless ? nullptr : slot, m_Serial);
}

// Gives up the layer's references, so the next drawables get new textures. One already presented
// lives on through m_LastPresented until another replaces it.
void DrawableLayer::DropTextures()
{
    for (Ref<Texture>& texture : m_Textures)
        texture.reset();
}

void DrawableLayer::SetPixelFormat(PixelFormat format)
{
    // Setting the same format again keeps the textures; a change drops them, because they were
    // made with the old one.
    if (format != m_Format)
        DropTextures();
    m_Format = format;
}

void DrawableLayer::SetDrawableSize(int width, int height)
{
    // Clamped before the comparison, so asking for 0x0 on a 1x1 layer counts as no change and
    // keeps the textures.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width != m_Width || height != m_Height)
        DropTextures();
    m_Width = width;
    m_Height = height;
}

void DrawableLayer::SetDevice(Device* device)
{
    // The layer's own device is stored as null, so null always means the default. Textures already
    // in the slots are kept; the new device makes those for empty slots.
    m_OtherDevice = device == &m_Device ? nullptr : device;
}

void DrawableLayer::NotePresentEncoded(int serial)
{
    m_Journal.push_back(Printf("PresentDrawable %d", serial));
}

// Called on the worker thread from Execute, hence the mutex around what PresentedCount and
// LastPresented read. The journal is not touched here, as it is written without a lock by the
// encoding thread.
void DrawableLayer::Presented(const Ref<Drawable>& drawable)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Presented;
    m_LastPresented = drawable->GetTexture();
}

int DrawableLayer::PresentedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Presented;
}

Ref<Texture> DrawableLayer::LastPresented() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Copied while the lock is held, so the caller has its own reference even if the worker
    // presents another drawable straight after.
    return m_LastPresented;
}

// --- Device

Device::Device(std::string name) : m_Name(std::move(name)) {}

Ref<CommandQueue> Device::NewCommandQueue()
{
    m_Journal.push_back("NewCommandQueue");
    return std::make_shared<CommandQueue>();
}

Ref<Buffer> Device::NewBuffer(size_t length)
{
    m_Journal.push_back(Printf("NewBuffer %zu", length));
    ++m_Buffers;
    return std::make_shared<Buffer>(length);
}

// With null bytes or length 0 the contents stay zero, as Buffer starts out.
Ref<Buffer> Device::NewBuffer(const void* bytes, size_t length)
{
    m_Journal.push_back(Printf("NewBufferWithBytes %zu", length));
    ++m_Buffers;
    Ref<Buffer> buffer = std::make_shared<Buffer>(length);
    if (bytes != nullptr && length != 0)
        std::memcpy(buffer->Contents(), bytes, length);
    return buffer;
}

// Logs the request, then checks it as a whole; any broken rule gives null, so callers must test
// the result. The checks also protect Texture, whose constructor sizes its storage from the
// descriptor without testing it.
Ref<Texture> Device::NewTexture(const TextureDescriptor& d)
{
    m_Journal.push_back(Printf("NewTexture %s %dx%dx%d levels %d samples %d type %d", PixelFormatName(d.format),
                               d.width, d.height, d.depth, d.mipmapLevelCount, d.sampleCount, int(d.type)));
    const bool sizeOk = d.width >= 1 && d.height >= 1 && d.depth >= 1 && d.width <= 16384 && d.height <= 16384 &&
                        d.depth <= 2048 && d.arrayLength >= 1 && d.arrayLength <= 2048;
    // Counts the levels down to a longest side of 1: for 256x128, 256 >> 8 is still 1 and 256 >> 9
    // is 0, so 9 levels are allowed.
    int maximumLevels = 1;
    while ((std::max(d.width, d.height) >> maximumLevels) > 0)
        ++maximumLevels;
    const bool levelsOk = d.mipmapLevelCount >= 1 && d.mipmapLevelCount <= maximumLevels;
    // Multisampled textures need 2 to 8 samples and a single level; all other types need exactly
    // one sample.
    const bool samplesOk = d.type == TextureType::Type2DMultisample
                               ? (d.sampleCount >= 2 && d.sampleCount <= 8 && d.mipmapLevelCount == 1)
                               : d.sampleCount == 1;
    const bool shapeOk = d.type != TextureType::TypeCube || d.width == d.height;
    const bool formatOk = d.format != PixelFormat::Invalid && (BytesPerPixel(d.format) > 0 || IsCompressed(d.format));
    if (!sizeOk || !levelsOk || !samplesOk || !shapeOk || !formatOk)
        return nullptr;
    return std::make_shared<Texture>(d);
}

namespace
{
// The parameter list of an entry point: from its parenthesis to the one
// that closes it, or to a brace or semicolon, which no list holds; end is
// where the scan stopped.
std::string ParameterList(const std::string& source, size_t open, size_t& end)
{
    // The scan must start at the opening parenthesis, which makes the depth 1. Inner pairs such as
    // the one in "[[buffer(0)]]" raise and lower it again, so they do not end the list.
    int depth = 0;
    for (size_t i = open; i < source.size(); ++i)
    {
        const char c = source[i];
        if (c == '{' || c == '}' || c == ';')
        {
            end = i;
            return source.substr(open, i - open);
        }
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
        {
            end = i + 1;
            return source.substr(open, i - open + 1);
        }
    }
    end = source.size();
    return source.substr(open);
}

// Plain ASCII ranges, so the result does not depend on the locale or on whether char is signed.
bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The argument indices "[[kind(N)]]" of a parameter list, spaces allowed
// between the parts; scanned by hand so any text costs linear time.
void CollectIndices(const std::string& parameters, const char* kind, std::vector<int>& out)
{
    const size_t kindLength = std::strlen(kind);
    size_t at = 0;
    while ((at = parameters.find("[[", at)) != std::string::npos)
    {
        size_t i = at + 2;
        // The search position moves past the brackets at once, so each continue below goes on to
        // the next pair and the loop always ends.
        at = i;
        auto skip = [&]
        {
            while (i < parameters.size() && IsSpace(parameters[i]))
                ++i;
        };
        skip();
        // The whole word must match: for kind "buffer", "[[buffer(2)]]" is taken and
        // "[[buffer_x(2)]]" is not. The position is at most the string's length, which compare
        // accepts.
        if (parameters.compare(i, kindLength, kind) != 0 ||
            (i + kindLength < parameters.size() && IsWordChar(parameters[i + kindLength])))
            continue;
        i += kindLength;
        skip();
        if (i >= parameters.size() || parameters[i] != '(')
            continue;
        ++i;
        skip();
        long value = 0;
        size_t digits = 0;
        // At most nine digits, so the value fits an int. A longer number leaves a digit where the
        // closing parenthesis should be and is ignored.
        while (i < parameters.size() && parameters[i] >= '0' && parameters[i] <= '9' && digits < 9)
        {
            value = value * 10 + (parameters[i] - '0');
            ++i;
            ++digits;
        }
        skip();
        if (digits == 0 || i >= parameters.size() || parameters[i] != ')')
            continue;
        // Indices are kept in order of appearance, repeats included: "[[ buffer ( 12 ) ]]" adds
        // 12.
        out.push_back(int(value));
    }
}
} // namespace

// Stands in for a compiler: it checks that the source is not blank and its braces balance, then
// lists the entry points by reading the text. The source is scanned as plain text, comments
// included. On failure the result is null and error, if given, is filled; on success error is left
// alone.
Ref<Library> Device::NewLibraryWithSource(const std::string& source, Error* error)
{
    m_Journal.push_back(Printf("NewLibraryWithSource %zu", source.size()));
    int depth = 0;
    bool balanced = true;
    for (char c : source)
    {
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        // The depth may never drop below zero, so "} {" is refused although its braces cancel out.
        balanced = balanced && depth >= 0;
    }
    if (source.find_first_not_of(" \t\r\n") == std::string::npos || !balanced || depth != 0)
    {
        if (error != nullptr)
        {
            error->description = "Compilation failed";
            error->reason = source.empty() ? "empty source" : "unbalanced braces";
        }
        return nullptr;
    }
    Ref<Library> library = std::make_shared<Library>(source);
    // An entry point: a stage word, then words up to the name and its
    // parameter list.
    size_t i = 0;
    const size_t n = source.size();
    while (i < n)
    {
        if (!IsWordChar(source[i]))
        {
            ++i;
            continue;
        }
        const size_t wordStart = i;
        // Whole words are read, so an identifier like "vertex_main" is not taken for the stage
        // word "vertex".
        while (i < n && IsWordChar(source[i]))
            ++i;
        const std::string word = source.substr(wordStart, i - wordStart);
        if (word != "vertex" && word != "fragment" && word != "kernel")
            continue;
        // After a dot or a colon the word is a member or a qualified name, not a stage.
        if (wordStart > 0 && (source[wordStart - 1] == '.' || source[wordStart - 1] == ':'))
            continue;
        // The last word before the parenthesis is the name: in "vertex VSOut main_vs(" the return
        // type is found first and then replaced by main_vs. A semicolon, brace or closing
        // parenthesis first means this is no function.
        size_t j = i;
        size_t nameStart = std::string::npos, nameEnd = 0;
        while (j < n && source[j] != '(' && source[j] != ';' && source[j] != '{' && source[j] != '}' &&
               source[j] != ')')
        {
            if (IsWordChar(source[j]))
            {
                nameStart = j;
                while (j < n && IsWordChar(source[j]))
                    ++j;
                nameEnd = j;
                continue;
            }
            ++j;
        }
        // i still points just behind the stage word, so after a failed match the scan goes on from
        // there and later entry points are not lost.
        if (j >= n || source[j] != '(' || nameStart == std::string::npos)
            continue;
        Ref<Function> function = std::make_shared<Function>(source.substr(nameStart, nameEnd - nameStart), word);
        size_t end = j;
        const std::string parameters = ParameterList(source, j, end);
        // For "fragment float4 fs(texture2d<float> t [[texture(0)]])" this makes a fragment
        // function fs with texture index 0 and no buffers or samplers.
        CollectIndices(parameters, "buffer", function->bufferIndices);
        CollectIndices(parameters, "texture", function->textureIndices);
        CollectIndices(parameters, "sampler", function->samplerIndices);
        library->m_Functions.push_back(std::move(function));
        // Goes on behind the parameter list, so words inside it cannot start another entry point.
        // The minimum of j + 1 guarantees progress.
        i = std::max(end, j + 1);
    }
    return library;
}

// The first rule broken gives the reason, with a requested refusal ahead of the real checks and
// used up one per call. A fragment function is optional, but when present it must have the
// fragment stage.
Ref<PipelineState> Device::NewRenderPipelineState(const PipelineDescriptor& descriptor, Error* error)
{
    m_Journal.push_back("NewRenderPipelineState " + descriptor.label);
    const char* reason = nullptr;
    if (m_FailPipelines > 0)
    {
        --m_FailPipelines;
        reason = "creation refused";
    }
    else if (descriptor.vertexFunction == nullptr)
        reason = "no vertex function";
    else if (descriptor.vertexFunction->Stage() != "vertex")
        reason = "the vertex function is not a vertex entry point";
    else if (descriptor.fragmentFunction != nullptr && descriptor.fragmentFunction->Stage() != "fragment")
        reason = "the fragment function is not a fragment entry point";
    if (reason != nullptr)
    {
        if (error != nullptr)
        {
            error->description = "Pipeline creation failed";
            error->reason = reason;
        }
        return nullptr;
    }
    return std::make_shared<PipelineState>(descriptor);
}

Ref<DepthStencilState> Device::NewDepthStencilState(const DepthStencilDescriptor& descriptor)
{
    m_Journal.push_back("NewDepthStencilState " + descriptor.label);
    return std::make_shared<DepthStencilState>(descriptor);
}

Ref<SamplerState> Device::NewSamplerState(const SamplerDescriptor& descriptor)
{
    m_Journal.push_back("NewSamplerState " + descriptor.label);
    return std::make_shared<SamplerState>(descriptor);
}

// Built on first use, which C++ guarantees to happen once even with several threads, and shared by
// all callers until the program ends.
Device& GetDefaultDevice()
{
    static Device device;
    return device;
}

// Reads level 0 and, in a multisampled texture, the first sample. Outside the image it returns
// false and leaves rgba untouched; for a format DecodePixel cannot read it also returns false, but
// rgba has been set to 0, 0, 0, 1. Pending command buffers must have finished first, as no lock
// protects the pixels.
bool ReadPixel(const Texture& texture, int x, int y, float rgba[4], int slice)
{
    const int bpp = BytesPerPixel(texture.Format());
    if (bpp <= 0 || x < 0 || y < 0 || x >= texture.Width() || y >= texture.Height() || slice < 0 ||
        slice >= texture.SliceCount())
        return false;
    const uint8_t* data = texture.LevelData(0, slice);
    return DecodePixel(texture.Format(), data + (size_t(y) * texture.Width() + x) * size_t(texture.SampleCount()) * bpp,
                       rgba);
}
} // namespace gpu
