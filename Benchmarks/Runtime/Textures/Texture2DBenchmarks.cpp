// A 1024 x 1024 RGBA32 texture with mips through Texture2D onto the OpenGL
// ES device beside a plain glTexImage2D loop over its levels; PNG and JPEG
// files loaded into a texture beside the decoders alone.
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/ImageLoading.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <vector>

// Measures what Texture2D adds on top of raw GL uploads and of the bare decoders. The upload pair
// sends a whole mip chain and waits for GL on each pass, one from the texture's own store and one
// from a plain buffer filled with the same pattern. The decoding benchmarks share the files that
// EncodedFile makes once per format. GfxDevice is only declared here and is reached through the
// four free functions below.
class GfxDevice;

GfxDevice* MakeBenchmarkGLESDevice();
void DestroyBenchmarkGLESDevice(GfxDevice* device);
void PlainGLUploadLevels(GfxDevice* device, const uint8_t* data, int side, int mips, unsigned& name);
void FinishBenchmarkGLESDevice(GfxDevice* device);

namespace
{
constexpr int kSide = 1024;

// Keeps the object model up for one scope. Textures made inside that scope must not be used after
// it, and in the upload benchmark the scope closes before the device is destroyed.
struct ObjectModelUp
{
    ObjectModelUp()
    {
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>()});
    }
    ~ObjectModelUp() { TearDownObjectModel(); }
};

// Repeatable bytes without a constant run: byte 0 is 0, and byte 512 is the low byte of 6656,
// which is 0, xor 1, so 1.
void FillPattern(uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        data[i] = uint8_t((i * 13) ^ (i >> 9));
}

void BM_Texture2DUploadRGBA32Mips(benchmark::State& state)
{
    GfxDevice* device = MakeBenchmarkGLESDevice();
    {
        ObjectModelUp objects;
        Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
        texture->InitTexture(kSide, kSide, kTexFormatRGBA32, kTextureCreateMipMaps);
        SharedTextureData* store = texture->GetSharedTextureData();
        // Fills the complete store, smaller levels included. They are not scaled-down copies of
        // the first level, which makes no difference to an upload.
        FillPattern(store->GetData(), store->GetDataSize());
        for (auto _ : state)
        {
            texture->UploadTexture(false);
            // PlainGLUploadLevels ends with glFinish too, so both sides pay for the finished
            // upload and not just for queueing it.
            FinishBenchmarkGLESDevice(device);
        }
    }
    DestroyBenchmarkGLESDevice(device);
}
BENCHMARK(BM_Texture2DUploadRGBA32Mips)->Unit(benchmark::kMillisecond);

void BM_PlainGLTexImageLoop(benchmark::State& state)
{
    GfxDevice* device = MakeBenchmarkGLESDevice();
    // PlainGLUploadLevels walks through the levels back to back, so the buffer has to hold the
    // full chain: 1024 x 1024 down to 1 x 1 is 11 levels and 5592404 bytes at 4 bytes a pixel.
    std::vector<uint8_t> data(CalculateImageSizeWithMipMaps(kSide, kSide, kTexFormatRGBA32));
    FillPattern(data.data(), data.size());
    // Zero makes the first upload generate the texture; later passes specify the levels of that
    // same texture again.
    unsigned name = 0;
    const int mips = CalculateMipMapCount3D(kSide, kSide, 1);
    for (auto _ : state)
        PlainGLUploadLevels(device, data.data(), kSide, mips, name);
    DestroyBenchmarkGLESDevice(device);
}
BENCHMARK(BM_PlainGLTexImageLoop)->Unit(benchmark::kMillisecond);

const dynamic_array<uint8_t>& EncodedFile(bool png)
{
    static dynamic_array<uint8_t>* files[2] = {nullptr, nullptr};
    // A reference to the slot, 1 for PNG and 0 for JPEG, so the assignment below is remembered for
    // later calls. The files are never freed.
    dynamic_array<uint8_t>*& file = files[png ? 1 : 0];
    if (file == nullptr)
    {
        Image image(kSide, kSide, kTexFormatRGB24);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide * 3; ++x)
                image.GetImageData()[size_t(y) * kSide * 3 + x] = uint8_t((x ^ y) + (x >> 4));
        file = new dynamic_array<uint8_t>();
        if (png)
            ConvertImageToPNGBuffer(image, *file);
        else
            ConvertImageToJPGBuffer(image, *file, 90);
    }
    return *file;
}

// The png flag picks the file and Decoder reads it, so the caller has to pass a matching pair.
template <class Decoder> void DecodeAlone(benchmark::State& state, bool png, TextureFormat format, int bytes)
{
    // Fetched before the loop, which keeps the encoding out of the time.
    const dynamic_array<uint8_t>& file = EncodedFile(png);
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * bytes);
    for (auto _ : state)
    {
        Decoder decoder;
        decoder.SetSourceMemory(file.data(), file.size());
        decoder.Decode(pixels.data(), kSide * bytes, true, format);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// One texture takes every load, so each pass replaces what the pass before left in it. Unlike the
// upload benchmarks, this makes no GL ES device.
void LoadIntoTexture(benchmark::State& state, bool png)
{
    ObjectModelUp objects;
    const dynamic_array<uint8_t>& file = EncodedFile(png);
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadMemoryBufferIntoTexture(*texture, file.data(), file.size(), 0, false));
}

void BM_LoadPngIntoTexture(benchmark::State& state)
{
    LoadIntoTexture(state, true);
}
BENCHMARK(BM_LoadPngIntoTexture)->Unit(benchmark::kMillisecond);

void BM_PngDecoderAlone(benchmark::State& state)
{
    DecodeAlone<PngDecoder>(state, true, kTexFormatARGB32, 4);
}
BENCHMARK(BM_PngDecoderAlone)->Unit(benchmark::kMillisecond);

void BM_LoadJpegIntoTexture(benchmark::State& state)
{
    LoadIntoTexture(state, false);
}
BENCHMARK(BM_LoadJpegIntoTexture)->Unit(benchmark::kMillisecond);

void BM_JpegDecoderAlone(benchmark::State& state)
{
    DecodeAlone<JpegDecoder>(state, false, kTexFormatRGB24, 3);
}
BENCHMARK(BM_JpegDecoderAlone)->Unit(benchmark::kMillisecond);
} // namespace
