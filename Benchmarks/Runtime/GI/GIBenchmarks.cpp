// The GI data path beside plain references, each pair timed back to back in
// one run, reported as a ratio (below 1: ours is faster).
//   SystemCoreFile: a 4 MiB "rsc" file read through the data stream (open,
//   header reads from the page cache, the big block straight into its
//   memory, two blocks stepped over) beside open, one read of the whole file
//   into one new buffer, close.
//   KeySetDiff: the difference of two 10,000-key sets that share half their
//   keys, both ways, beside std::set_difference over sorted vectors (both
//   ways). The sets are unchanged between runs, so their hashes are cached.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GI/GuidSet.h"
#include "Tools/GIFileWriter/GIFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct FileFixture
{
    FileFixture()
    {
        CreateFileSystem();
        char pattern[] = "/tmp/orvex-gi-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        folder = pattern;
        for (int i = 0; i < 16; ++i)
            key.hashData.bytes[i] = uint8_t(i * 17);
        std::vector<uint8_t> big(4u << 20), small(300);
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
        path = folder + "/" + MakeGIFileName(key, "rsc.neo");
        size = std::filesystem::file_size(path);
    }
    ~FileFixture()
    {
        DestroyFileSystem();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string folder;
    std::string path;
    Hash128 key;
    size_t size = 0;
};

void SystemCoreFile(benchmark::State& state)
{
    static FileFixture fixture;
    double ours = 0.0, reference = 0.0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        GIKit::SystemCore* core = nullptr;
        if (!ReadSystemCoreFile(core, fixture.folder, fixture.key, -1, false))
            std::abort();
        benchmark::DoNotOptimize(core->blocks[0].data);
        GIKit::ReleaseSystemCore(core);
        ours += Seconds(start);

        start = Clock::now();
        const int descriptor = ::open(fixture.path.c_str(), O_RDONLY);
        void* buffer = std::malloc(fixture.size);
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
    for (uint64_t i = 0; i < kKeys; ++i)
    {
        current.Insert(KeyOf(i));
        wanted.Insert(KeyOf(i + kKeys / 2));
        currentSorted.push_back(KeyOf(i));
        wantedSorted.push_back(KeyOf(i + kKeys / 2));
    }
    const auto less = [](const Hash128& a, const Hash128& b) { return GuidSetKeyLess(a, b); };
    std::sort(currentSorted.begin(), currentSorted.end(), less);
    std::sort(wantedSorted.begin(), wantedSorted.end(), less);
    dynamic_array<Hash128> added, removed;
    std::vector<Hash128> referenceAdded, referenceRemoved;
    added.reserve(kKeys);
    removed.reserve(kKeys);
    referenceAdded.reserve(kKeys);
    referenceRemoved.reserve(kKeys);
    GuidSet<Hash128>::Diff(current, wanted, added, removed);

    double ours = 0.0, reference = 0.0;
    for (auto _ : state)
    {
        added.resize_uninitialized(0);
        removed.resize_uninitialized(0);
        Clock::time_point start = Clock::now();
        const size_t changes = GuidSet<Hash128>::Diff(current, wanted, added, removed);
        benchmark::DoNotOptimize(changes);
        ours += Seconds(start);

        referenceAdded.clear();
        referenceRemoved.clear();
        start = Clock::now();
        std::set_difference(wantedSorted.begin(), wantedSorted.end(), currentSorted.begin(), currentSorted.end(),
                            std::back_inserter(referenceAdded), less);
        std::set_difference(currentSorted.begin(), currentSorted.end(), wantedSorted.begin(), wantedSorted.end(),
                            std::back_inserter(referenceRemoved), less);
        benchmark::DoNotOptimize(referenceAdded.data());
        reference += Seconds(start);
        if (changes != referenceAdded.size() + referenceRemoved.size())
            std::abort();
    }
    state.counters["diff_us"] = ours / double(state.iterations()) * 1e6;
    state.counters["set_difference_us"] = reference / double(state.iterations()) * 1e6;
    state.counters["diff_vs_set_difference"] = ours / reference;
}
BENCHMARK(KeySetDiff)->Unit(benchmark::kMicrosecond);
} // namespace

