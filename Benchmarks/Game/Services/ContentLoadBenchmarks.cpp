// The file-load step of a cached 64 MiB bundle (the whole file read, then
// its CRC-32 checked against the table's) beside read(2) of the same file
// into a fresh buffer plus zlib's crc32. Bundle creation is not timed.
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Content/RemoteDataTable.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace benchcontent
{

class BenchTable final : public Dravik::RemoteDataTable
{
    ZELKOR_CLASS(BenchTable, Dravik::RemoteDataTable)

    void Ctor() { RemoteDataTable::Ctor(); }
    System::String* GetTypeFolder() override { return ZSTR("packs"); }
    int32_t GetFormatVersion() override { return 1; }
    Dravik::VersionNumber* GetMinimumVersion() override { return zelkor::New<Dravik::VersionNumber>(); }
};

} // namespace benchcontent

ZELKOR_REGISTER_CLASS(benchcontent::BenchTable, "Bench", "BenchTable", "Bench")
{
}

namespace
{

constexpr size_t kBytes = size_t{64} << 20;

void EnsureRuntime()
{
    static const bool s_Ready = []
    {
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("ContentBenchmarks");
        return true;
    }();
    (void)s_Ready;
}

struct CachedFile
{
    std::string path;
    uint32_t crc = 0;
    ~CachedFile() { ::unlink(path.c_str()); }
};

// One file for both sides, written once; the first runs bring it into the
// page cache, as a bundle read again from the cache would be.
const CachedFile& File()
{
    static CachedFile s_File = []
    {
        CachedFile file;
        char pattern[] = "/tmp/orvex-bundle-XXXXXX";
        const int fd = ::mkstemp(pattern);
        file.path = pattern;
        std::vector<uint8_t> bytes(kBytes);
        std::mt19937 random(64);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        size_t done = 0;
        while (fd >= 0 && done < bytes.size())
        {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        if (fd >= 0)
            ::close(fd);
        file.crc = static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
        return file;
    }();
    return s_File;
}

void ContentLoad_ReadAndVerify64MiB(benchmark::State& state)
{
    EnsureRuntime();
    const CachedFile& file = File();
    auto* table = zelkor::New<benchcontent::BenchTable>();
    table->mainFileCrc = file.crc;
    System::String* path = System::String::New(file.path);
    for (auto _ : state)
    {
        System::Array<uint8_t>* bytes = Dravik::ContentManager::ReadVerified(path, table);
        if (!bytes)
            state.SkipWithError("the cached file did not verify");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(ContentLoad_ReadAndVerify64MiB)->Unit(benchmark::kMillisecond);

void ContentLoad_ReadPlusZlibCrc64MiB(benchmark::State& state)
{
    EnsureRuntime();
    const CachedFile& file = File();
    for (auto _ : state)
    {
        const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info;
        ::fstat(fd, &info);
        const size_t length = static_cast<size_t>(info.st_size);
        // One buffer for every run, touched before the first: a fresh mapping
        // each time would time the machine's page faults, not the read.
        static std::vector<uint8_t> s_Buffer(kBytes, 1);
        if (s_Buffer.size() < length)
            s_Buffer.resize(length);
        uint8_t* const buffer = s_Buffer.data();
        size_t done = 0;
        while (done < length)
        {
            const ssize_t n = ::read(fd, buffer + done, length - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::close(fd);
        const uint32_t crc = static_cast<uint32_t>(crc32(0L, buffer, static_cast<uInt>(done)));
        if (crc != file.crc)
            state.SkipWithError("the file did not verify");
        benchmark::DoNotOptimize(buffer);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(ContentLoad_ReadPlusZlibCrc64MiB)->Unit(benchmark::kMillisecond);

} // namespace
