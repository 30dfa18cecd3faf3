// The blitter's conversion and the decoders beside plain loops and the
// libraries used directly.
#include "Runtime/Textures/Image/ImageDecoder.h"

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace
{
// Each timed loop sits beside its plainest equivalent, and all of them draw on one generated 1024
// x 1024 RGB24 image. SourceRGB builds that image on first use; PngFile and JpegFile encode it
// once and keep the bytes. DecodeWith runs either decoder class over such a file, while the direct
// libpng and libjpeg versions fill their buffers from the last row upwards.
constexpr int kSide = 1024;

Image& SourceRGB()
{
    // Built by the first caller and never deleted, so the reference stays valid until the process
    // ends.
    static Image* image = []
    {
        auto* made = new Image(kSide, kSide, kTexFormatRGB24);
        // The low byte of i * 7 repeats every 256 bytes; the shifted term changes it every 2048.
        // Byte 0 is 0, and byte 2048 is 0 ^ 1 = 1.
        for (int i = 0; i < kSide * kSide * 3; ++i)
            made->GetImageData()[i] = uint8_t((i * 7) ^ (i >> 11));
        return made;
    }();
    return *image;
}

void BM_BlitRGB24ToRGBA32(benchmark::State& state)
{
    Image dst(kSide, kSide, kTexFormatRGBA32);
    for (auto _ : state)
    {
        BlitImage(dst, SourceRGB(), kImageBlitCopy);
        benchmark::DoNotOptimize(dst.GetImageData());
    }
}
BENCHMARK(BM_BlitRGB24ToRGBA32);

void BM_PlainLoopRGB24ToRGBA32(benchmark::State& state)
{
    std::vector<uint8_t> dst(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        const uint8_t* s = SourceRGB().GetImageData();
        uint8_t* d = dst.data();
        for (int i = 0; i < kSide * kSide; ++i, s += 3, d += 4)
        {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            // The source has no alpha, so every pixel is made opaque.
            d[3] = 255;
        }
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_PlainLoopRGB24ToRGBA32);

const std::vector<uint8_t>& PngFile()
{
    // Encoded once from SourceRGB and copied into a vector, so later calls only return the same
    // bytes.
    static std::vector<uint8_t> file = []
    {
        dynamic_array<uint8_t> out;
        ConvertImageToPNGBuffer(SourceRGB(), out);
        return std::vector<uint8_t>(out.begin(), out.end());
    }();
    return file;
}

const std::vector<uint8_t>& JpegFile()
{
    static std::vector<uint8_t> file = []
    {
        dynamic_array<uint8_t> out;
        ConvertImageToJPGBuffer(SourceRGB(), out, 85);
        return std::vector<uint8_t>(out.begin(), out.end());
    }();
    return file;
}

template <typename Decoder>
void DecodeWith(benchmark::State& state, const std::vector<uint8_t>& file, TextureFormat format, int bytes)
{
    // Tightly packed rows: 4 bytes a pixel give 4194304 bytes with a stride of 4096, 3 bytes give
    // a stride of 3072. The value of bytes has to agree with format, or the decoder's rows would
    // not fit the buffer.
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * bytes);
    for (auto _ : state)
    {
        // A new decoder for each pass, so its construction and destruction are part of the time.
        Decoder decoder;
        decoder.SetSourceMemory(file.data(), file.size());
        decoder.Decode(pixels.data(), kSide * bytes, true, format);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_PngDecoder(benchmark::State& state)
{
    DecodeWith<PngDecoder>(state, PngFile(), kTexFormatARGB32, 4);
}
BENCHMARK(BM_PngDecoder);

// A read cursor over encoded bytes it does not own: data is the next unread byte and left counts
// what remains, so the two must move together.
struct PngMemory
{
    const uint8_t* data;
    size_t left;
};

void PngReadPlain(png_structp png, png_bytep out, png_size_t count)
{
    auto* memory = static_cast<PngMemory*>(png_get_io_ptr(png));
    // png_error does not return; it jumps back to the setjmp in BM_PlainLibpng, so the copy below
    // never reads past the end.
    if (count > memory->left)
        png_error(png, "short");
    memcpy(out, memory->data, count);
    memory->data += count;
    memory->left -= count;
}

void BM_PlainLibpng(benchmark::State& state)
{
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    std::vector<png_bytep> rows(kSide);
    // File row 0 goes to the last buffer row: i = 0 gives offset 1023 * 4096 = 4190208, and i =
    // 1023 gives 0.
    for (int i = 0; i < kSide; ++i)
        rows[i] = pixels.data() + size_t(kSide - 1 - i) * kSide * 4;
    for (auto _ : state)
    {
        // Reading uses the cursor up, so each pass starts with a new one.
        PngMemory memory{PngFile().data(), PngFile().size()};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // Zero on the direct call; a libpng error comes back here with another value and skips to
        // the destroy call, which both paths share.
        if (setjmp(png_jmpbuf(png)) == 0)
        {
            png_set_read_fn(png, &memory, &PngReadPlain);
            png_read_info(png, info);
            png_set_add_alpha(png, 255, PNG_FILLER_BEFORE);
            png_set_swap_alpha(png);
            // The transformations have to be requested before this call, which settles the row
            // layout that png_read_rows writes.
            png_read_update_info(png, info);
            png_read_rows(png, rows.data(), nullptr, kSide);
            png_read_end(png, nullptr);
        }
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_PlainLibpng);

void BM_JpegDecoder(benchmark::State& state)
{
    DecodeWith<JpegDecoder>(state, JpegFile(), kTexFormatRGB24, 3);
}
BENCHMARK(BM_JpegDecoder);

void BM_PlainLibjpeg(benchmark::State& state)
{
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 3);
    for (auto _ : state)
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr error;
        // Set before jpeg_create_decompress, which already reports its errors through it.
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, JpegFile().data(), JpegFile().size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the
        // row: scanline 0 lands at 1023 * 3072 = 3142656. jpeg_finish_decompress needs all the
        // scanlines read first.
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = pixels.data() + size_t(kSide - 1 - info.output_scanline) * kSide * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_PlainLibjpeg);
} // namespace
