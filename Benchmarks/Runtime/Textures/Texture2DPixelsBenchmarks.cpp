// A 1024 x 1024 RGBA32 texture's pixels: GetPixels32 of the whole level
// beside a memcpy of its store; SetPixels32 and Apply onto the OpenGL ES
// device beside glTexSubImage2D of the same bytes issued directly, and
// beside that call after a copy into a store of its own.
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// Compares the pixel calls of Texture2D with the bare copies and GL calls beneath them. The
// reading pair copies a full level out of a texture, by GetPixels32 or by memcpy from the store,
// and needs no GL ES device. The writing benchmarks make a device, send one upload before timing
// starts so that the GL texture exists, and then replace the same level on each pass, waiting for
// GL every time.
class GfxDevice;

GfxDevice* MakeBenchmarkGLESDevice();
void DestroyBenchmarkGLESDevice(GfxDevice* device);
void FinishBenchmarkGLESDevice(GfxDevice* device);
void PlainGLTexSubImage(GfxDevice* device, const uint8_t* data, int side, unsigned& name);

namespace
{
constexpr int kSide = 1024;

// Brings the object model up for the enclosing scope, which has to contain every use of a texture
// made by MakeTexture.
struct ObjectModelUp
{
    ObjectModelUp()
    {
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>()});
    }
    ~ObjectModelUp() { TearDownObjectModel(); }
};

std::vector<ColorRGBA32> Pattern()
{
    std::vector<ColorRGBA32> colors(size_t(kSide) * kSide);
    // The product is cut to 32 bits: i = 1 gives 2654435761, and i = 2 gives 5308871522 -
    // 4294967296 = 1013904226. As the multiplier is odd, no two of the 1048576 colours are equal.
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = ColorRGBA32::FromUInt32(uint32_t(i * 2654435761u));
    return colors;
}

// Call this only while an ObjectModelUp is alive. No mip maps are requested, unlike the upload
// benchmark in Texture2DBenchmarks.cpp.
Texture2D* MakeTexture()
{
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
    texture->InitTexture(kSide, kSide, kTexFormatRGBA32);
    return texture;
}

void BM_Texture2DGetPixels32(benchmark::State& state)
{
    ObjectModelUp objects;
    Texture2D* texture = MakeTexture();
    const std::vector<ColorRGBA32> pattern = Pattern();
    texture->SetPixels32(0, pattern.data(), int(pattern.size()));
    // Sized once before the loop, so no allocation is timed.
    std::vector<ColorRGBA32> out(pattern.size());
    for (auto _ : state)
    {
        texture->GetPixels32(0, 0, kSide, kSide, 0, out.data());
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler assume that the copied pixels are read, so it cannot drop the writes
        // as unused.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Texture2DGetPixels32)->Unit(benchmark::kMicrosecond);

void BM_MemcpyTextureStore(benchmark::State& state)
{
    ObjectModelUp objects;
    Texture2D* texture = MakeTexture();
    const SharedTextureData* store = texture->GetSharedTextureData();
    // 1024 * 1024 * 4 = 4194304 bytes, the first level as tightly packed RGBA32, which is the
    // amount GetPixels32 delivers in the benchmark above.
    const size_t bytes = size_t(kSide) * kSide * 4;
    std::vector<ColorRGBA32> out(size_t(kSide) * kSide);
    for (auto _ : state)
    {
        std::memcpy(static_cast<void*>(out.data()), store->GetData(), bytes);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyTextureStore)->Unit(benchmark::kMicrosecond);

void BM_Texture2DSetPixels32Apply(benchmark::State& state)
{
    GfxDevice* device = MakeBenchmarkGLESDevice();
    {
        ObjectModelUp objects;
        Texture2D* texture = MakeTexture();
        const std::vector<ColorRGBA32> pattern = Pattern();
        // One untimed round of set, apply and finish, so that first-time work on the texture is
        // over before the loop starts.
        texture->SetPixels32(0, pattern.data(), int(pattern.size()));
        texture->Apply(false, false);
        FinishBenchmarkGLESDevice(device);
        for (auto _ : state)
        {
            // The same colours go in on each pass, so the passes do equal work.
            texture->SetPixels32(0, pattern.data(), int(pattern.size()));
            texture->Apply(false, false);
            FinishBenchmarkGLESDevice(device);
        }
    }
    DestroyBenchmarkGLESDevice(device);
}
BENCHMARK(BM_Texture2DSetPixels32Apply)->Unit(benchmark::kMicrosecond);

void BM_PlainGLTexSubImage(benchmark::State& state)
{
    GfxDevice* device = MakeBenchmarkGLESDevice();
    const std::vector<ColorRGBA32> pattern = Pattern();
    const uint8_t* data = reinterpret_cast<const uint8_t*>(pattern.data());
    unsigned name = 0;
    // With name at 0, this call generates the texture and allocates its storage; the timed calls
    // then only bind it and replace the pixels.
    PlainGLTexSubImage(device, data, kSide, name);
    for (auto _ : state)
        PlainGLTexSubImage(device, data, kSide, name);
    DestroyBenchmarkGLESDevice(device);
}
BENCHMARK(BM_PlainGLTexSubImage)->Unit(benchmark::kMicrosecond);
} // namespace

namespace
{
// What SetPixels32 and Apply do at the least: the colours copied into a
// processor store, then the same glTexSubImage2D.
void BM_PlainMemcpyAndGLTexSubImage(benchmark::State& state)
{
    GfxDevice* device = MakeBenchmarkGLESDevice();
    const std::vector<ColorRGBA32> pattern = Pattern();
    std::vector<ColorRGBA32> store(pattern.size());
    // Points into store, so store must keep its size from here on; a reallocation would leave the
    // uploads reading freed memory.
    const uint8_t* data = reinterpret_cast<const uint8_t*>(store.data());
    unsigned name = 0;
    // Uploads the zeroed store just to create the texture. The pattern first arrives with the copy
    // in the loop.
    PlainGLTexSubImage(device, data, kSide, name);
    for (auto _ : state)
    {
        // 1048576 colours of 4 bytes, 4194304 bytes, copied before the upload that reads them.
        std::memcpy(static_cast<void*>(store.data()), pattern.data(), pattern.size() * 4);
        PlainGLTexSubImage(device, data, kSide, name);
    }
    DestroyBenchmarkGLESDevice(device);
}
BENCHMARK(BM_PlainMemcpyAndGLTexSubImage)->Unit(benchmark::kMicrosecond);
} // namespace
