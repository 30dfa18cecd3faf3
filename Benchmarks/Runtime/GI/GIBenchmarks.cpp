// The GI data path beside plain references, each pair timed back to back in
// one run, reported as a ratio (below 1: ours is faster).
//   SystemCoreFile: a 4 MiB "rsc" file read through the data stream (open,
//   header reads from the page cache, the big block straight into its
//   memory, two blocks stepped over) beside open, one read of the whole file
//   into one new buffer, close.
//   KeySetDiff: the difference of two 10,000-key sets that share half their
//   keys, both ways, beside std::set_difference over sorted vectors (both
//   ways). The sets are unchanged between runs, so their hashes are cached.
//   UnchangedFrame: one frame of the GI module over 64 systems of 64 x 64
//   texels in one 512 x 512 atlas whose output did not change, beside a loop
//   over the same systems' status words.
//   AtlasUpload: the frame that uploads one changed 512 x 512 atlas beside
//   UploadTexture2DWithLimit of the same pixels, on a device that copies
//   what it is given.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/GI/GIAtlas.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/GI/GuidSet.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tools/GIFileWriter/GIFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Wall time since start. Callers read it right after the measured work, so checks placed after the
// call cost neither side anything.
double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Writes one system core file into a fresh temporary folder and keeps both ways to reach it:
// folder and key for ReadSystemCoreFile, the full path for the plain read.
struct FileFixture
{
    FileFixture()
    {
        CreateFileSystem();
        char pattern[] = "/tmp/orvex-gi-bench-XXXXXX";
        // mkdtemp replaces the X characters in place, which is why the pattern is a writable array
        // and is copied to folder after the call.
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        folder = pattern;
        // Gives the bytes 0, 17, 34 and so on up to 15 * 17 = 255, so no two bytes of the key are
        // equal.
        for (int i = 0; i < 16; ++i)
            key.hashData.bytes[i] = uint8_t(i * 17);
        std::vector<uint8_t> big(4u << 20), small(300);
        // The cast keeps the low eight bits: index 37 gives 259, stored as 3. The pattern repeats
        // every 256 bytes.
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = uint8_t(i * 7);
        GIKit::SystemCore core{};
        GIFileWriter::SetBlockCount(core, 3);
        GIFileWriter::SetOutputSize(core, 256, 256);
        GIFileWriter::SetBlock(core, 0, big);
        GIFileWriter::SetBlock(core, 1, small);
        GIFileWriter::SetBlock(core, 2, small);
        if (!GIFileWriter::WriteGIFile(folder, key, "rsc.neo", GIFileWriter::WriteKitObject(core)))
            std::abort();
        // Uses the same key and suffix as the write above, so the plain read opens the very file
        // that ReadSystemCoreFile finds through the key.
        path = folder + "/" + MakeGIFileName(key, "rsc.neo");
        size = std::filesystem::file_size(path);
    }
    ~FileFixture()
    {
        DestroyFileSystem();
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor.
        std::filesystem::remove_all(folder, ignored);
    }

    std::string folder;
    std::string path;
    Hash128 key;
    size_t size = 0;
};

void SystemCoreFile(benchmark::State& state)
{
    // Static, so the file is written once even when the library calls this function again with
    // another iteration count.
    static FileFixture fixture;
    double ours = 0.0, reference = 0.0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        GIKit::SystemCore* core = nullptr;
        if (!ReadSystemCoreFile(core, fixture.folder, fixture.key, -1, false))
            std::abort();
        benchmark::DoNotOptimize(core->blocks[0].data);
        // Releasing the core is part of the measured time, just as free and close are on the other
        // side. The block pointer is used before this, while the core still exists.
        GIKit::ReleaseSystemCore(core);
        ours += Seconds(start);

        start = Clock::now();
        const int descriptor = ::open(fixture.path.c_str(), O_RDONLY);
        void* buffer = std::malloc(fixture.size);
        // The tests run in order, so read isn't reached with a bad descriptor or a null buffer. A
        // short read counts as a failure, as the reference has to cover the whole file.
        if (descriptor < 0 || buffer == nullptr || ::read(descriptor, buffer, fixture.size) != ssize_t(fixture.size))
            std::abort();
        benchmark::DoNotOptimize(buffer);
        std::free(buffer);
        ::close(descriptor);
        reference += Seconds(start);
    }
    state.counters["stream_ms"] = ours / double(state.iterations()) * 1e3;
    state.counters["read_ms"] = reference / double(state.iterations()) * 1e3;
    state.counters["stream_vs_read"] = ours / reference;
}
BENCHMARK(SystemCoreFile)->Unit(benchmark::kMillisecond);

// Spreads small numbers over the first half by a multiplication that wraps at 64 bits. The second
// half holds n itself, so different numbers give different keys.
Hash128 KeyOf(uint64_t n)
{
    Hash128 key;
    key.hashData.u64[0] = n * 0x9E3779B97F4A7C15ull;
    key.hashData.u64[1] = n;
    return key;
}

void KeySetDiff(benchmark::State& state)
{
    constexpr uint64_t kKeys = 10000;
    GuidSet<Hash128> current, wanted;
    std::vector<Hash128> currentSorted, wantedSorted;
    // current gets the keys of 0 to 9,999 and wanted those of 5,000 to 14,999. They share 5,000 to
    // 9,999, leaving 5,000 keys to add and 5,000 to remove.
    for (uint64_t i = 0; i < kKeys; ++i)
    {
        current.Insert(KeyOf(i));
        wanted.Insert(KeyOf(i + kKeys / 2));
        currentSorted.push_back(KeyOf(i));
        wantedSorted.push_back(KeyOf(i + kKeys / 2));
    }
    // std::set_difference needs both ranges sorted by the comparator it is given, so this one
    // serves the sorts and the differences alike.
    const auto less = [](const Hash128& a, const Hash128& b) { return GuidSetKeyLess(a, b); };
    std::sort(currentSorted.begin(), currentSorted.end(), less);
    std::sort(wantedSorted.begin(), wantedSorted.end(), less);
    dynamic_array<Hash128> added, removed;
    std::vector<Hash128> referenceAdded, referenceRemoved;
    // Room for all keys is set aside up front, so growing the result arrays isn't part of either
    // time.
    added.reserve(kKeys);
    removed.reserve(kKeys);
    referenceAdded.reserve(kKeys);
    referenceRemoved.reserve(kKeys);
    // An untimed first run, so that the hashes the sets cache are computed before the clock
    // starts.
    GuidSet<Hash128>::Diff(current, wanted, added, removed);

    double ours = 0.0, reference = 0.0;
    for (auto _ : state)
    {
        // The results of the previous run, or of the warm-up, are cleared outside the timed part.
        // The reference vectors are treated the same way below.
        added.resize_uninitialized(0);
        removed.resize_uninitialized(0);
        Clock::time_point start = Clock::now();
        const size_t changes = GuidSet<Hash128>::Diff(current, wanted, added, removed);
        benchmark::DoNotOptimize(changes);
        ours += Seconds(start);

        referenceAdded.clear();
        referenceRemoved.clear();
        start = Clock::now();
        // wanted minus current gives the added keys; the second call swaps the ranges for the
        // removed ones.
        std::set_difference(wantedSorted.begin(), wantedSorted.end(), currentSorted.begin(), currentSorted.end(),
                            std::back_inserter(referenceAdded), less);
        std::set_difference(currentSorted.begin(), currentSorted.end(), wantedSorted.begin(), wantedSorted.end(),
                            std::back_inserter(referenceRemoved), less);
        benchmark::DoNotOptimize(referenceAdded.data());
        reference += Seconds(start);
        // Compares the number of changes, 5,000 + 5,000 = 10,000 here, and not the keys
        // themselves. It runs after both clocks have been read.
        if (changes != referenceAdded.size() + referenceRemoved.size())
            std::abort();
    }
    state.counters["diff_us"] = ours / double(state.iterations()) * 1e6;
    state.counters["set_difference_us"] = reference / double(state.iterations()) * 1e6;
    state.counters["diff_vs_set_difference"] = ours / reference;
}
BENCHMARK(KeySetDiff)->Unit(benchmark::kMicrosecond);

// A null device that still copies uploaded pixels into memory. Both sides of AtlasUpload end in
// this copy, so the ratio compares what each does around it.
class CopyingDevice : public GfxDeviceNull
{
public:
    int UploadTexture2D(int, int, const uint8_t* data, int dataSize, int, int, int, int, uint32_t, int, int) override
    {
        if (data != nullptr && dataSize > 0)
        {
            // Once the vector has grown to the atlas size, later uploads of that size reuse its
            // storage and cost a plain copy.
            pixels.resize(size_t(dataSize));
            std::memcpy(pixels.data(), data, size_t(dataSize));
        }
        return 0;
    }
    std::vector<uint8_t> pixels;
};

// 64 systems of 64 x 64 texels, an 8 x 8 grid in one 512 x 512 atlas, loaded
// and brought to rest.
struct SceneFixture
{
    // Builds the scene from the bottom up: file system, device, object model, settings with their
    // mapping, and last the manager that loads it. The pointers kept at the end let the benchmarks
    // skip the lookups.
    SceneFixture()
    {
        CreateFileSystem();
        char pattern[] = "/tmp/orvex-gi-scene-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        folder = pattern;
        SetGfxDevice(&device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                            ClassOf<Cubemap>()});
        settings = static_cast<LightmapSettings*>(CreateGameManager(kClassIDLightmapSettings));
        SetGameManager(kLightmapSettings, settings);
        EnlightenSceneMapping& mapping = settings->GetSceneMapping();
        for (int i = 0; i < 64; ++i)
        {
            EnlightenSystemInformation system;
            // Column from the remainder, row from the quotient: system 10 sits at x = 128, y = 64,
            // and system 63 at 448, 448, so its tile ends exactly at 512.
            system.atlasOffsetX = (i % 8) * 64;
            system.atlasOffsetY = (i / 8) * 64;
            // Input hashes use 1 to 64, radiosity hashes 1,000 to 1,063 and the atlas 5,000, so no
            // two of them share a key. The files are named by the radiosity hash; the worker is
            // asked by the input hash.
            system.inputSystemHash = KeyOf(uint64_t(i) + 1);
            system.radiositySystemHash = KeyOf(uint64_t(i) + 1000);
            mapping.m_Systems.push_back(system);
            if (!GIFileWriter::WriteSystemFiles(folder, system.radiositySystemHash, 64, 64))
                std::abort();
        }
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 512;
        atlas.atlasHash = KeyOf(5000);
        mapping.m_SystemAtlases.push_back(atlas);
        manager = ORVEX_NEW(kMemGI, GIRuntimeManager, 4);
        SetGIRuntimeManagerForTests(manager);
        // The mapping and every system's files are in place by now, ready for the load.
        manager->LoadGI(folder.c_str());
        // Several frames run here so that the load and first output are over before anything is
        // timed. UnchangedFrame depends on a scene at rest.
        for (int i = 0; i < 3; ++i)
            UpdateGIModule();
        GIKit::Worker& worker = manager->GetUpdateManager()->GetWorker();
        for (const EnlightenSystemInformation& system : mapping.m_Systems)
            systems.push_back(worker.FindSystem(GIHashToGuid(system.inputSystemHash)));
        record = manager->FindAtlasRecord(atlas.atlasHash);
        // KeyOf(1000) is the radiosity hash of system 0, which lies in the one atlas, so this is
        // the texture all 64 systems share.
        texture = GetSystemAtlasTexture(*manager, KeyOf(1000), 0);
        if (record == nullptr || texture == nullptr || systems.size() != 64 || manager->GetOutputGeneration() == 0)
            std::abort();
    }
    // Takes things down against the build order: the manager goes first, then the settings, the
    // object model, the device and the file system. The folder is deleted last.
    ~SceneFixture()
    {
        SetGIRuntimeManagerForTests(nullptr);
        SetGameManager(kLightmapSettings, nullptr);
        TearDownObjectModel();
        // The device is a member of this fixture, so the global pointer to it is cleared before
        // the member is destroyed.
        SetGfxDevice(nullptr);
        DestroyFileSystem();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string folder;
    CopyingDevice device;
    LightmapSettings* settings = nullptr;
    GIRuntimeManager* manager = nullptr;
    std::vector<GIKit::BaseSystem*> systems;
    GIAtlasRecord* record = nullptr;
    Texture2D* texture = nullptr;
};

// UnchangedFrame and AtlasUpload share this one scene, so whichever runs first pays for building
// it, before its timed loop.
SceneFixture& Scene()
{
    static SceneFixture fixture;
    return fixture;
}

void UnchangedFrame(benchmark::State& state)
{
    SceneFixture& scene = Scene();
    // Compared again after the loop. If any frame produced new output, the times wouldn't describe
    // an unchanged frame, and the run aborts.
    const uint32_t generation = scene.manager->GetOutputGeneration();
    double ours = 0.0, reference = 0.0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        UpdateGIModule();
        ours += Seconds(start);

        start = Clock::now();
        int changed = 0;
        // The least a frame could do to learn that nothing changed: read two fields of each
        // system. Each term adds 0 or 1, and the sum is kept alive so the loop isn't removed.
        for (const GIKit::BaseSystem* system : scene.systems)
            changed += system->m_Changed || system->m_SolveCount == 0;
        benchmark::DoNotOptimize(changed);
        reference += Seconds(start);
    }
    if (scene.manager->GetOutputGeneration() != generation)
        std::abort();
    state.counters["frame_ns"] = ours / double(state.iterations()) * 1e9;
    state.counters["status_loop_ns"] = reference / double(state.iterations()) * 1e9;
    state.counters["frame_vs_status_loop"] = ours / reference;
}
BENCHMARK(UnchangedFrame)->Unit(benchmark::kMicrosecond);

void AtlasUpload(benchmark::State& state)
{
    SceneFixture& scene = Scene();
    const SharedTextureData* data = scene.texture->GetSharedTextureData();
    const int textureID = scene.texture->GetTextureID();
    double ours = 0.0, reference = 0.0;
    for (auto _ : state)
    {
        // Marks the atlas as changed before the clock starts. It is set again in each iteration,
        // so every timed frame has an upload to do.
        scene.record->dirty[0].store(1);
        Clock::time_point start = Clock::now();
        UpdateGIModule();
        ours += Seconds(start);

        start = Clock::now();
        // The same pixels under the same texture ID, handed over without the frame around them.
        // 512 x 512 texels of four bytes come to 1,048,576 bytes.
        UploadTexture2DWithLimit(textureID, data->GetData(), data->GetDataSize(), 512, 512, 1, kTexFormatRGBA32, 1, 2,
                                 0, 0);
        reference += Seconds(start);
        benchmark::DoNotOptimize(scene.device.pixels.data());
    }
    state.counters["atlas_upload_us"] = ours / double(state.iterations()) * 1e6;
    state.counters["upload_with_limit_us"] = reference / double(state.iterations()) * 1e6;
    state.counters["atlas_vs_upload_with_limit"] = ours / reference;
}
BENCHMARK(AtlasUpload)->Unit(benchmark::kMicrosecond);
} // namespace
