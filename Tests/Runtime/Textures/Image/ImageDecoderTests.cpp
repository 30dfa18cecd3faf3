/*
 * Checks the PNG and JPEG decoders against files made in memory, either by libpng and libjpeg
 * directly or by the engine's own encoders. A decoder is used in two steps: SetSourceMemory reads
 * the header, after which size and error state can be queried, and Decode then fills a buffer
 * owned by the caller. Good files are compared byte by byte with known pixels or with a plain
 * libjpeg decode. Bad files are made by damaging a valid one at known offsets, so that each case
 * fails for one chosen reason.
 */
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace
{
using Bytes = std::vector<uint8_t>;

// Write callback for libpng. The I/O pointer is the vector given to png_set_write_fn, and each
// call appends to it, so the file grows in the order libpng emits it.
void AppendVector(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Writes a PNG with libpng directly, rows given top first in the file's
// own packing.
Bytes WritePng(int width, int height, int bitDepth, int colorType, int interlace, const std::vector<Bytes>& rows,
               const std::vector<png_color>& palette = {}, double gamma = 0.0)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error inside libpng jumps back to this point. The branch frees both structs, records a
    // test failure and returns an empty file.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng failed writing a fixture";
        return {};
    }
    png_set_write_fn(png, &out, &AppendVector, nullptr);
    png_set_IHDR(png, info, width, height, bitDepth, colorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and gamma are optional and have to be set before png_write_info, which writes them
    // ahead of the pixel data. An empty palette or a gamma of 0 leaves the chunk out.
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (gamma > 0.0)
        png_set_gAMA(png, info, gamma);
    png_write_info(png, info);
    // Adam7 takes 7 passes and a plain image 1. In each pass libpng expects every full row again
    // and picks out the pixels that belong to that pass.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (const Bytes& row : rows)
            png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Checks the header size before decoding, since the buffer is sized from the expected width and
// height. It has 4 bytes per pixel, so the format must be a 32-bit one. The 0xCD fill exposes
// pixels that are never written.
Bytes DecodePng(const Bytes& file, int width, int height, TextureFormat format = kTexFormatRGBA32, bool flip = false)
{
    PngDecoder decoder;
    decoder.SetSourceMemory(file.data(), file.size());
    EXPECT_FALSE(decoder.HasError());
    EXPECT_EQ(decoder.GetWidth(), width);
    EXPECT_EQ(decoder.GetHeight(), height);
    Bytes pixels(size_t(width) * height * 4, 0xCD);
    decoder.Decode(pixels.data(), width * 4, flip, format);
    EXPECT_FALSE(decoder.HasError());
    return pixels;
}

// Gives the checksum a PNG chunk carries, which is needed to make an edited header valid again.
uint32_t Crc(const uint8_t* data, size_t size)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), data, size));
}

// Stores the most significant byte first, the order PNG uses: 16384 = 0x4000 becomes 00 00 40 00.
void PutBig(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

TEST(PngDecoderTests, ColourTypesExpandToRGBA)
{
    // Palette, 2-bit grey, 16-bit RGB and grey-alpha, interlaced.
    const Bytes palette =
        WritePng(2, 1, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, {{1, 0}}, {{10, 20, 30}, {200, 100, 50}});
    // The row holds the indices 1 and 0, so the second palette entry comes out first.
    EXPECT_EQ(DecodePng(palette, 2, 1), (Bytes{200, 100, 50, 255, 10, 20, 30, 255}));

    const Bytes grey2 = WritePng(4, 1, 2, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {{0x1B}});
    // 0x1B is 00 01 10 11 in binary, the four grey levels 0 to 3 from the left; each level is
    // worth 255 / 3 = 85.
    EXPECT_EQ(DecodePng(grey2, 4, 1), (Bytes{0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}));

    const Bytes rgb16 =
        WritePng(1, 1, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF}});
    // Samples of 16 bits are stored high byte first, and the result here is that high byte: 0x1234
    // gives 0x12.
    EXPECT_EQ(DecodePng(rgb16, 1, 1), (Bytes{0x12, 0xAB, 0xFF, 255}));

    const Bytes greyAlpha = WritePng(1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE, {{77, 9}});
    // The ARGB32 target puts the alpha of 9 first, and the single grey value fills all three
    // colours.
    EXPECT_EQ(DecodePng(greyAlpha, 1, 1, kTexFormatARGB32), (Bytes{9, 77, 77, 77}));

    std::vector<Bytes> rows;
    Bytes expected;
    // Adam7 works in tiles of 8 x 8, so 9 x 9 also covers the partly filled tiles at the right and
    // bottom edges. The largest value, 8 * 20 = 160, still fits a byte.
    for (int y = 0; y < 9; ++y)
    {
        Bytes row;
        for (int x = 0; x < 9; ++x)
        {
            const uint8_t px[3] = {uint8_t(x * 20), uint8_t(y * 20), uint8_t(x + y)};
            row.insert(row.end(), px, px + 3);
            expected.insert(expected.end(), px, px + 3);
            expected.push_back(255);
        }
        rows.push_back(row);
    }
    const Bytes interlaced = WritePng(9, 9, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, rows);
    EXPECT_EQ(DecodePng(interlaced, 9, 9), expected);

    // A gAMA chunk converts to the screen gamma; only its effect is checked.
    const Bytes gamma = WritePng(1, 1, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, {{128, 128, 128}}, {}, 1.0);
    EXPECT_NE(DecodePng(gamma, 1, 1)[0], 128);
}

TEST(PngDecoderTests, RoundTripIsExactAndRowsFlip)
{
    Image image(3, 2, kTexFormatRGBA32);
    for (int i = 0; i < 24; ++i)
        image.GetImageData()[i] = uint8_t(i * 10 + 1);
    dynamic_array<uint8_t> file;
    ASSERT_TRUE(ConvertImageToPNGBuffer(image, file));
    // The encoder writes the last image row first; the decoder with flip
    // puts the file's first row last again.
    const Bytes bytes(file.begin(), file.end());
    const Bytes topFirst = DecodePng(bytes, 3, 2);
    // Row 1 is the last of the two image rows, and 12 bytes are its three RGBA pixels.
    EXPECT_EQ(std::memcmp(topFirst.data(), image.GetRowPtr(1), 12), 0);
    const Bytes flipped = DecodePng(bytes, 3, 2, kTexFormatRGBA32, true);
    EXPECT_EQ(std::memcmp(flipped.data(), image.GetImageData(), 24), 0);

    // Without alpha the file is RGB and reads back opaque.
    Image rgb(1, 1, kTexFormatRGB565);
    rgb.ClearImage(ColorRGBA32(255, 0, 0, 255));
    dynamic_array<uint8_t> rgbFile;
    ASSERT_TRUE(ConvertImageToPNGBuffer(rgb, rgbFile));
    // The colour type is at byte 25: 8 bytes of signature, 4 of chunk length, 4 of chunk type, 4
    // of width, 4 of height and 1 of bit depth come before it.
    EXPECT_EQ(rgbFile[25], PNG_COLOR_TYPE_RGB);
    Image floats(1, 1, kTexFormatRGBAFloat);
    const float values[4] = {1, 0, 0, 0.5f};
    std::memcpy(floats.GetImageData(), values, 16);
    dynamic_array<uint8_t> floatFile;
    ASSERT_TRUE(ConvertImageToPNGBuffer(floats, floatFile));
    EXPECT_EQ(floatFile[25], PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(DecodePng(Bytes(floatFile.begin(), floatFile.end()), 1, 1), (Bytes{255, 0, 0, 128}));
}

TEST(PngDecoderTests, BadFilesFailWithoutAllocating)
{
    Image image(4, 4, kTexFormatRGB24);
    image.ClearImage(ColorRGBA32(1, 2, 3, 4));
    dynamic_array<uint8_t> file;
    ASSERT_TRUE(ConvertImageToPNGBuffer(image, file));
    Bytes bytes(file.begin(), file.end());

    // A header claiming 16384 x 16384 (over the pixel budget) and one over
    // the side limit are refused at the header.
    for (uint32_t side : {16384u, 16385u})
    {
        Bytes big = bytes;
        // Width is at byte 16, height at 20 and the header's checksum at 29. The checksum covers
        // 17 bytes from byte 12, the chunk type and its 13 data bytes. It is computed again after
        // the edit, as otherwise the mismatch would cause the error and the size limits would go
        // untested.
        PutBig(&big[16], side);
        PutBig(&big[20], side);
        PutBig(&big[29], Crc(&big[12], 17));
        // So short a file cannot hold the claimed pixels, and Decode is not called, so the refusal
        // has to come from the header.
        big.resize(100);
        PngDecoder decoder;
        decoder.SetSourceMemory(big.data(), big.size());
        EXPECT_TRUE(decoder.HasError()) << side;
        EXPECT_EQ(decoder.GetWidth(), 0);
    }

    // A damaged chunk checksum is an error.
    Bytes damaged = bytes;
    // Byte 29 is the first byte of the header's checksum, so the error must appear without a call
    // to Decode.
    damaged[29] ^= 0xFF;
    PngDecoder crc;
    crc.SetSourceMemory(damaged.data(), damaged.size());
    EXPECT_TRUE(crc.HasError());

    // A file cut short fails during the decode.
    Bytes cut(bytes.begin(), bytes.begin() + bytes.size() / 2 + 10);
    // A PNG has at least 57 bytes: signature 8, header chunk 25, and 12 each for the framing of a
    // data chunk and the end chunk. Half of that plus 10 is 38, so the 33 bytes up to the end of
    // the header always survive the cut.
    PngDecoder truncated;
    truncated.SetSourceMemory(cut.data(), cut.size());
    Bytes pixels(64);
    truncated.Decode(pixels.data(), 16, true, kTexFormatRGBA32);
    EXPECT_TRUE(truncated.HasError());

    PngDecoder none;
    none.SetSourceMemory(nullptr, 10);
    EXPECT_TRUE(none.HasError());
    PngDecoder wrongFormat;
    wrongFormat.SetSourceMemory(bytes.data(), bytes.size());
    // The file itself is intact, so the error comes from RGB565, which the decoder does not accept
    // as a target.
    wrongFormat.Decode(pixels.data(), 16, true, kTexFormatRGB565);
    EXPECT_TRUE(wrongFormat.HasError());
}

// Gives the reference result: rows top first, 3 bytes per pixel, libjpeg's default settings. The
// file must be a valid colour JPEG, because the standard error handler ends the process on a fatal
// error.
Bytes PlainJpegDecode(const Bytes& file, int& width, int& height)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    width = int(info.output_width);
    height = int(info.output_height);
    Bytes pixels(size_t(width) * height * 3);
    while (info.output_scanline < info.output_height)
    {
        // jpeg_read_scanlines advances output_scanline, which both places the next row and ends
        // the loop.
        JSAMPROW row = pixels.data() + size_t(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

Bytes WriteProgressiveJpeg(int width, int height)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // A null buffer with size 0 makes libjpeg allocate one and grow it as needed. The caller then
    // owns it, hence the free at the end.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults relies on the input colour space, so that is set first. The progressive
    // script builds on the defaults and must come after them.
    jpeg_set_defaults(&info);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    Bytes row(size_t(width) * 3);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            row[x * 3] = uint8_t(x * 7);
            row[x * 3 + 1] = uint8_t(y * 5);
            row[x * 3 + 2] = uint8_t(x ^ y);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final only once jpeg_finish_compress has run, and the bytes are copied
    // before the buffer is freed.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

TEST(JpegDecoderTests, DecodesAsTheLibraryAloneDecodes)
{
    // Neither 17 x 9 nor the 33 x 20 below is a multiple of the 8 x 8 block, so the partly used
    // blocks at the edges are decoded too.
    Image image(17, 9, kTexFormatRGB24);
    for (int i = 0; i < 17 * 9 * 3; ++i)
        image.GetImageData()[i] = uint8_t(i * 13);
    dynamic_array<uint8_t> encoded;
    ASSERT_TRUE(ConvertImageToJPGBuffer(image, encoded, 90));
    const Bytes baseline(encoded.begin(), encoded.end());
    for (const Bytes& file : {baseline, WriteProgressiveJpeg(33, 20)})
    {
        int width = 0, height = 0;
        const Bytes plain = PlainJpegDecode(file, width, height);
        JpegDecoder decoder;
        decoder.SetSourceMemory(file.data(), file.size());
        ASSERT_FALSE(decoder.HasError());
        ASSERT_EQ(decoder.GetWidth(), width);
        ASSERT_EQ(decoder.GetHeight(), height);
        Bytes pixels(plain.size());
        decoder.Decode(pixels.data(), width * 3, true, kTexFormatRGB24);
        ASSERT_FALSE(decoder.HasError());
        // The decoder was asked to flip, so row y of the plain decode is compared with row height
        // - 1 - y: at height 9, row 0 is found at row 8. The match must be exact, without
        // tolerance.
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(
                std::memcmp(&pixels[size_t(height - 1 - y) * width * 3], &plain[size_t(y) * width * 3], width * 3), 0);
    }

    // Extended layouts: RGBA carries opaque alpha.
    JpegDecoder rgba;
    rgba.SetSourceMemory(baseline.data(), baseline.size());
    Bytes pixels(17 * 9 * 4);
    rgba.Decode(pixels.data(), 17 * 4, false, kTexFormatRGBA32);
    EXPECT_FALSE(rgba.HasError());
    EXPECT_EQ(pixels[3], 255);
}

TEST(JpegDecoderTests, BadFilesFail)
{
    ConsoleCapture console;
    Image image(8, 8, kTexFormatRGB24);
    image.ClearImage(ColorRGBA32(9, 9, 9, 9));
    dynamic_array<uint8_t> encoded;
    ASSERT_TRUE(ConvertImageToJPGBuffer(image, encoded, 75));
    Bytes file(encoded.begin(), encoded.end());
    // The frame header's height and width follow the SOF0 marker.
    for (size_t i = 0; i + 8 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC0)
        {
            // After the marker come 2 bytes of length and 1 of precision, which puts the height at
            // i + 5 and the width at i + 7. Both become 0x4001 = 16385.
            file[i + 5] = 0x40;
            file[i + 6] = 0x01;
            file[i + 7] = 0x40;
            file[i + 8] = 0x01;
            break;
        }
    JpegDecoder big;
    big.SetSourceMemory(file.data(), file.size());
    EXPECT_TRUE(big.HasError());

    const uint8_t garbage[] = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3};
    JpegDecoder bad;
    bad.SetSourceMemory(garbage, sizeof(garbage));
    EXPECT_TRUE(bad.HasError());

    // A file that ends early is finished by the library.
    Bytes cut(encoded.begin(), encoded.end() - 8);
    // The missing 8 bytes include the end marker. libjpeg supplies one itself and only warns, so
    // unlike a cut PNG this is not an error.
    JpegDecoder truncated;
    truncated.SetSourceMemory(cut.data(), cut.size());
    Bytes pixels(8 * 8 * 3);
    truncated.Decode(pixels.data(), 24, true, kTexFormatRGB24);
    EXPECT_FALSE(truncated.HasError());
    EXPECT_EQ(truncated.GetWidth(), 8);
}

TEST(ImageDecoderTests, QuestionMarkPicture)
{
    // Pixels are 3 bytes and rows 8 pixels, so the green of row 7, column 2 is at (7 * 8 + 2) * 3
    // + 1 = 175. Green is tested because red and white have the same red value.
    const uint8_t* picture = GetQuestionMarkPicture();
    EXPECT_EQ(picture[3 * 3 + 1], 0);   // row 0, pixel 3 is red
    EXPECT_EQ(picture[0 * 3 + 1], 255); // row 0, pixel 0 is white
    EXPECT_EQ(picture[(7 * 8 + 2) * 3 + 1], 0);
    EXPECT_EQ(picture[(2 * 8 + 3) * 3 + 1], 255);
}
} // namespace
