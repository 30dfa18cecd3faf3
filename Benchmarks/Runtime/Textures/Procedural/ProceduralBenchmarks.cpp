// One 512 x 512 output regenerated through the procedural system (queue,
// worker, results, upload on the null device) beside the kit and the upload
// called directly; a cache hit beside reading the same file with one read.
#include "Kits/ProceduralKit/ProceduralKit.h"
#include "Platform/OS/DataRoot.h"
#include "Runtime/FilesThreadsJobs/WebStreams/DownloadCache.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Textures/Procedural/ProceduralCache.h"
#include "Runtime/Textures/Procedural/ProceduralSystem.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Textures/Procedural/ProceduralTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

namespace
{
// Regenerates an output again and again, nudging one float input before each pass, once through
// ProceduralSystem pumped until it is idle and once through the kit's own link, push and start
// calls. Both routes end in Upload with the same texture id, so what differs is the work around
// the computation. CacheFixture saves one output to disk, and the last two benchmarks fetch it
// through the cache loader and through a bare open, read and close.
constexpr int kTextureID = 1;

void Upload(const uint8_t* pixels, size_t size, int width, int height)
{
    UploadTexture2DWithLimit(kTextureID, pixels, size, width, height, 1, kTexFormatRGBA32, 0, 0, 0, 0);
}

class UploadingHost : public ProceduralTestHost
{
public:
    // The system hands a finished output to its host; this override sends it to the same Upload as
    // the direct benchmark's callback. The first argument is not needed, as there is one texture.
    void UploadResult(int, OutputResult& result) override { Upload(result.pixels, result.size, result.width, result.height); }
};

struct Device
{
    Device()
    {
        // Installs a null device only where none is set, so repeated benchmarks share the first
        // one. Nothing here takes it down again.
        if (GetUncheckedGfxDevice() == nullptr)
            SetGfxDevice(new GfxDeviceNull());
    }
};

void UseOutputSize(ProceduralMaterialData& data)
{
    // The size is given as powers of two: 9 stands for 2^9 = 512 on each side. Each value edit in
    // this file sets kInputChanged along with the value.
    data.inputs[0].value.scalar[0] = 9;
    data.inputs[0].value.scalar[1] = 9;
    data.inputs[0].flags |= kInputChanged;
}

void BM_ProceduralRegenerateThroughSystem(benchmark::State& state)
{
    Device device;
    UploadingHost host;
    ProceduralPackageData* package = new ProceduralPackageData(ProceduralKit::WritePackage(TestPackage()));
    // The system works on the host it is given, so it is reset at the end of the function while
    // the host is still alive.
    auto system = std::make_unique<ProceduralSystem>(host);
    SetProceduralSystem(system.get());
    AddTestMaterial(host, package, 1, 102);
    UseOutputSize(host.materials[1].data);
    // One complete regeneration: queue material 1, then call Update on this thread until the
    // system reports nothing in progress. The yield gives the worker a chance to run between
    // polls.
    auto run = [&]
    {
        host.materials[1].inFlight = 1;
        system->QueueComputation(1, false);
        while (system->IsProcessing())
        {
            system->Update(false);
            std::this_thread::yield();
        }
    };
    // An untimed first pass takes the new output size and other first-time work out of the
    // measurement; after it only the grain input changes.
    run();
    float grain = 0;
    for (auto _ : state)
    {
        ProceduralInput& input = host.materials[1].data.inputs[1];
        // Grows by 0.001 per pass, 0.001 then 0.002 and so on, so that each pass asks for a value
        // other than the last one.
        input.value.scalar[0] = (grain += 0.001f);
        input.flags |= kInputChanged;
        run();
    }
    // The material lets go of its linked data and package before the system goes, and this
    // function's own reference to the package is released last.
    host.materials[1].data.SetLinked(nullptr);
    host.materials[1].data.SetPackageData(nullptr);
    system.reset();
    SetProceduralSystem(nullptr);
    package->Release();
}
BENCHMARK(BM_ProceduralRegenerateThroughSystem)->Unit(benchmark::kMicrosecond);

void OnOutput(void*, ProceduralKit::RenderHandle*, uint32_t, const ProceduralKit::OutputTexture& output)
{
    Upload(output.pixels, output.size, output.width, output.height);
}

void BM_ProceduralRegenerateKitDirect(benchmark::State& state)
{
    using namespace ProceduralKit;
    Device device;
    const std::vector<uint8_t> assembly = WritePackage(TestPackage());
    RenderCallbacks callbacks;
    callbacks.outputCompleted = &OnOutput;
    RenderContext* context = nullptr;
    LinkerContext* linkerContext = nullptr;
    LinkerHandle* linker = nullptr;
    RenderContextCreate(callbacks, &context);
    LinkerContextCreate(kLinkerVersion, 27, &linkerContext);
    LinkerHandleCreate(linkerContext, &linker);
    LinkerPushAssembly(linker, assembly.data(), assembly.size());
    // The output is selected before linking, since LinkerLink works on what the linker has been
    // given so far.
    LinkerSelectOutputs(linker, 1, 1);
    const uint8_t* data = nullptr;
    size_t size = 0;
    LinkerLink(linker, &data, &size);
    RenderHandle* handle = nullptr;
    // data and size come out of the linker, so the render handle is set up from them before the
    // linker and its context are released.
    HandleInit(context, data, size, &handle);
    LinkerHandleRelease(linker);
    LinkerContextRelease(linkerContext);
    const int32_t outputSize[4] = {9, 9, 0, 0};
    // Pushed once, outside the loop, as the size stays the same; each timed pass pushes only input
    // 1.
    HandlePushInput(handle, 0, kInputInteger2, outputSize, 0);
    // Names the output by its UID, which is what kOptionOutputUIDs says about the array passed
    // with it.
    const uint32_t output = 1;
    float grain[4] = {0, 0, 0, 0};
    for (auto _ : state)
    {
        grain[0] += 0.001f;
        HandlePushInput(handle, 1, kInputFloat1, grain, 0);
        HandlePushOutputs(handle, &output, 1, kOptionOutputUIDs);
        HandleStart(handle);
    }
    HandleRelease(handle);
    RenderContextRelease(context);
}
BENCHMARK(BM_ProceduralRegenerateKitDirect)->Unit(benchmark::kMicrosecond);

// A cache folder under a temporary data root holding one 512 x 512 output.
struct CacheFixture
{
    CacheFixture()
    {
        char pattern[] = "/tmp/orvex-bench-XXXXXX";
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array.
        folder = mkdtemp(pattern);
        // The data root moves before the cache is reset, so that the cache is set up under the
        // temporary folder.
        PlatformSetDataRoot(folder + "/root");
        GetCachingManager().ResetCurrentCache(INT64_MAX);
        package = new ProceduralPackageData(ProceduralKit::WritePackage(TestPackage()));
        AddTestMaterial(host, package, 1, 102);
        copy = host.materials[1].data;
        UseOutputSize(copy);
        copy.loadingBehavior = 4;
        OutputResult result;
        const std::vector<uint8_t> pixels =
            ProceduralKit::ComputeOutputPixels(1, 1, 0, false, 9, 9, 1u, result.mipCount);
        // result only borrows the vector's memory, so the save has to happen while pixels is in
        // scope. The cast is there because the field is not a const pointer.
        result.pixels = const_cast<uint8_t*>(pixels.data());
        result.size = pixels.size();
        result.width = result.height = 512;
        SaveProceduralOutputsToCache(copy, {{102, result}}, {});
        // The benchmark starts from a copy without the saved-to-cache flag, as a material that has
        // yet to use its cache file.
        copy.flags &= ~uint32_t(kProceduralSavedToCache);
        // Built from the same hash as the save, so the plain read opens the file that the loader
        // finds.
        path = GetCachingManager().GetCurrentCache().GetCachePath(ProceduralCacheFolderName(copy.hash), false) +
               "/1.cache";
    }
    ~CacheFixture()
    {
        // Both the host's material and the copy refer to the package, so each lets go before the
        // fixture's own reference is released.
        host.materials[1].data.SetPackageData(nullptr);
        copy.SetPackageData(nullptr);
        package->Release();
        PlatformSetDataRoot("");
        std::error_code ignored;
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::string path;
    ProceduralTestHost host;
    ProceduralPackageData* package = nullptr;
    ProceduralMaterialData copy;
};

void BM_ProceduralCacheHit(benchmark::State& state)
{
    CacheFixture fixture;
    for (auto _ : state)
    {
        std::map<int, OutputResult> computed;
        std::set<uint32_t> read;
        if (!LoadProceduralOutputsFromCache(fixture.copy, computed, read))
            state.SkipWithError("no cache hit");
        // The loaded outputs belong to the caller, so they are freed within each pass.
        // SkipWithError does not leave the loop body, so this runs after a miss as well.
        for (auto& entry : computed)
            FreeOutputResult(entry.second);
    }
}
BENCHMARK(BM_ProceduralCacheHit)->Unit(benchmark::kMicrosecond);

void BM_ReadCacheFileOnce(benchmark::State& state)
{
    CacheFixture fixture;
    // 512 * 512 * 4 = 1048576 bytes of pixels and 12 more, 1048588 in all. A single read returns
    // at most this much.
    std::vector<uint8_t> buffer(12 + 512 * 512 * 4);
    for (auto _ : state)
    {
        const int file = open(fixture.path.c_str(), O_RDONLY);
        const ssize_t got = read(file, buffer.data(), buffer.size());
        close(file);
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_ReadCacheFileOnce)->Unit(benchmark::kMicrosecond);
} // namespace
