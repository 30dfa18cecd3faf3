// Unpacking beside the bare decoder, and archive reads beside memcpy.
//   LzmaArchive: a 50 MB payload in one LZMA archive, fed in 128 KiB pieces
//   and unpacked into "mem:/" by a web stream, beside one LzmaDecode call of
//   the same stream into one buffer (vs_lzmadecode: the ratio).
//   ArchiveRead: bundle files read through their "archive:/" names from
//   "mem:/" in 1 MiB reads, beside memcpy of the same bytes (vs_memcpy).
#include "Runtime/FilesThreadsJobs/FileSystems/AssetBundleFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/WebStreams/FileStream.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Tools/WebStreamWriter/WebStreamWriter.h"

#include <benchmark/benchmark.h>
#include <lzma/LzmaDec.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// Five files of 10 << 20 bytes give 52,428,800 bytes of content for each benchmark to go through.
constexpr size_t kPayloadFiles = 5;
constexpr size_t kFileSize = 10u << 20;
// kFileSize has to stay a whole multiple of this. The read loops step by kReadSize and ask for a
// full piece each time, ten per file, so a remainder would make the last memcpy run past the end
// of its source.
constexpr size_t kReadSize = 1u << 20;

// The first parameter is the allocator object that LZMA hands back to its callbacks. malloc and
// free need no state from it, so it stays unnamed.
void* Alloc(void*, size_t size)
{
    return std::malloc(size);
}
void Free(void*, void* address)
{
    std::free(address);
}
// LzmaDecode takes its working tables from here; the unpacked bytes go straight into the caller's
// buffer.
ISzAlloc g_Allocator = {&Alloc, &Free};

// The bytes depend on the seed alone, because the standard fixes the output sequence of mt19937.
// Every run therefore packs and unpacks the same data.
std::vector<uint8_t> Content(uint32_t seed)
{
    // Text-like: words from a small vocabulary, so LZMA works as on real data.
    static const char* const kWords[] = {"mesh ",   "texture ", "clip ", "shader ",
                                         "prefab ", "level ",   "0.25 ", "1024 "};
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes;
    bytes.reserve(kFileSize);
    while (bytes.size() < kFileSize)
    {
        const char* word = kWords[random() % 8];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
        // About one word in five is followed by a random byte, which breaks up the repeats so that
        // the packer can't match everything.
        if (random() % 5 == 0)
            bytes.push_back(uint8_t(random()));
    }
    // The last word can overshoot: at 10,485,759 bytes, "mesh " would bring the size to
    // 10,485,764. The cut makes the size exact, which the fixed-size reads in ArchiveRead rely on.
    bytes.resize(kFileSize);
    return bytes;
}

// Everything both benchmarks need is built once here, outside the timed parts: the source files,
// the packed archive, and the buffer the bare decoder writes to.
struct Fixture
{
    Fixture()
    {
        CreateFileSystem();
        for (size_t i = 0; i < kPayloadFiles; ++i)
            files.push_back({"CAB-bench/file" + std::to_string(i), Content(uint32_t(i))});
        WebStreamWriterOptions options;
        options.compressed = true;
        options.lzmaLevel = 1;
        archive = WriteWebStreamArchive(files, options);
        WebStreamHeader header;
        // The header is parsed just to learn where the LZMA stream starts. Any result other than a
        // complete header ends the run.
        if (ParseWebStreamHeader(header, archive.data(), archive.data() + archive.size()) != kWebStreamHeaderParsed)
            std::abort();
        lzmaStart = header.headerSize;
        // The payload is built a second time, unpacked, to get its size. Both unpacking paths
        // check their result against this number.
        payloadSize = WriteWebStreamPayload(files).size();
        decoded.resize(payloadSize);
    }
    ~Fixture() { DestroyFileSystem(); }

    std::vector<WebStreamWriterFile> files;
    std::vector<uint8_t> archive;
    size_t lzmaStart = 0;
    size_t payloadSize = 0;
    std::vector<uint8_t> decoded;
};

// Built on the first call, which both benchmarks make before their timed loop, and destroyed at
// program exit, when the file system goes too.
Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// Runs the body once and returns its wall time. steady_clock doesn't jump when the system time is
// set.
template <class Body> double Seconds(Body body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void UnpackThroughWebStream(Fixture& fixture)
{
    const uint32_t version[4] = {0, 0, 0, 0};
    WebStream* stream = new WebStream(std::string(), version, 0);
    // The reference taken here is given back by Release below, after the last use of the stream
    // and its file stream.
    stream->Retain();
    for (size_t at = 0; at < fixture.archive.size(); at += WebStream::kBlockSize)
    {
        const size_t count = std::min(WebStream::kBlockSize, fixture.archive.size() - at);
        // The last argument is true for the final piece alone. With 128 KiB pieces, a 300 KiB
        // archive goes in as 128, 128 and 44 KiB, and at + count reaches the archive size on the
        // third.
        stream->FeedData(fixture.archive.data() + at, count, at + count == fixture.archive.size());
    }
    stream->WaitAndUpdate();
    // Checked after the wait. A stream that stopped early would otherwise show up as a fast one.
    if (stream->HasError() || stream->GetFileStream()->GetProcessedSize() != fixture.payloadSize)
        std::abort();
    stream->Release();
}

void DecodeInOneCall(Fixture& fixture)
{
    const uint8_t* lzma = fixture.archive.data() + fixture.lzmaStart;
    // Both sizes are in-out values: room and input length going in, bytes written and bytes
    // consumed coming out. That is why destination is compared with the payload size after the
    // call.
    SizeT destination = fixture.decoded.size();
    SizeT source = fixture.archive.size() - fixture.lzmaStart - kLzmaHeaderSize;
    ELzmaStatus status;
    // The LZMA header is split here: its first LZMA_PROPS_SIZE bytes are passed as the properties,
    // and the packed data starts kLzmaHeaderSize bytes in. LZMA_FINISH_END asks for the stream to
    // end where the output buffer ends.
    if (LzmaDecode(fixture.decoded.data(), &destination, lzma + kLzmaHeaderSize, &source, lzma, LZMA_PROPS_SIZE,
                   LZMA_FINISH_END, &status, &g_Allocator) != SZ_OK ||
        destination != fixture.payloadSize)
        std::abort();
}

void LzmaArchive(benchmark::State& state)
{
    Fixture& fixture = Shared();
    // Both sides start warm: the bare decode's buffer was touched when the
    // fixture sized it, the stream's files take memory the allocator then
    // keeps.
    UnpackThroughWebStream(fixture);
    DecodeInOneCall(fixture);
    double streamSeconds = 0;
    double decodeSeconds = 0;
    for (auto _ : state)
    {
        const double seconds = Seconds([&] { UnpackThroughWebStream(fixture); });
        streamSeconds += seconds;
        decodeSeconds += Seconds([&] { DecodeInOneCall(fixture); });
        // With UseManualTime the reported time is this value, so the bare decode in the same
        // iteration affects the counters but not the benchmark's own time.
        state.SetIterationTime(seconds);
    }
    // Counts unpacked bytes, so the throughput reads as output per second and not as archive bytes
    // per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.payloadSize));
    state.counters["lzmadecode_ms"] = decodeSeconds / double(state.iterations()) * 1e3;
    // A ratio of sums, so the iteration count cancels out: 3.6 s against 3.0 s over three
    // iterations gives 1.2.
    state.counters["vs_lzmadecode"] = streamSeconds / decodeSeconds;
}
BENCHMARK(LzmaArchive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void ArchiveRead(benchmark::State& state)
{
    Fixture& fixture = Shared();
    FileSystem& fileSystem = GetFileSystem();
    // Mounted before the loop below writes its "mem:/" targets.
    fileSystem.MountMemoryFileSystem();
    AssetBundleFileSystem& archive = GetAssetBundleFileSystem();
    std::vector<std::string> names;
    for (size_t i = 0; i < fixture.files.size(); ++i)
    {
        const std::string target = "mem:/bench/file" + std::to_string(i);
        FileAccessor file;
        uint64_t written = 0;
        if (!file.Open(target.c_str(), kFileWrite) ||
            !file.Write(fixture.files[i].bytes.size(), fixture.files[i].bytes.data(), &written) || !file.Close())
            std::abort();
        names.push_back("archive:/CAB-bench/file" + std::to_string(i));
        // Ties the archive name to the memory file just written, so opening the "archive:/" name
        // reaches those bytes.
        archive.AddRedirect(names.back(), target);
    }
    // One buffer receives both the file reads and the memcpy, so the two sides write to the same
    // memory.
    std::vector<uint8_t> buffer(kReadSize);
    double archiveSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state)
    {
        // The timed part includes opening each file by its archive name as well as its ten reads.
        const double seconds = Seconds(
            [&]
            {
                for (const std::string& name : names)
                {
                    FileAccessor file;
                    if (!file.Open(name.c_str(), kFileRead))
                        std::abort();
                    uint64_t read = 0;
                    for (uint64_t at = 0; at < kFileSize; at += kReadSize)
                        file.ReadAt(at, kReadSize, buffer.data(), &read);
                    benchmark::DoNotOptimize(buffer.data());
                }
            });
        archiveSeconds += seconds;
        copySeconds += Seconds(
            [&]
            {
                for (const WebStreamWriterFile& source : fixture.files)
                {
                    for (size_t at = 0; at < kFileSize; at += kReadSize)
                        std::memcpy(buffer.data(), source.bytes.data() + at, kReadSize);
                    // Makes the buffer count as used, so the compiler can't drop copies that
                    // nothing else reads.
                    benchmark::DoNotOptimize(buffer.data());
                }
            });
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize * fixture.files.size()));
    state.counters["vs_memcpy"] = archiveSeconds / copySeconds;
    // The library may call this function several times while it settles on an iteration count, and
    // each call adds the redirects again, so they're taken out at the end.
    for (const std::string& name : names)
        archive.RemoveRedirect(name);
}
BENCHMARK(ArchiveRead)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
