// The ordinary test build's entry point of a fuzz harness: the harness's own
// seeds, the recorded findings under Tests/Fuzz/corpus/<name>/, then a fixed
// number of deterministic mutations of the seeds. A crash, a sanitizer report
// or an abort fails the test; the input that caused it is written first so it
// can become a corpus file.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <gc/gc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#ifndef ORVEX_FUZZ_NAME
#define ORVEX_FUZZ_NAME "unnamed"
#endif
#ifndef ORVEX_FUZZ_CORPUS_DIR
#define ORVEX_FUZZ_CORPUS_DIR ""
#endif

namespace
{
// splitmix64: small, and the same sequence on every machine.
struct Random
{
    uint64_t state;
    uint64_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }
};

const uint32_t kInteresting[] = {0u,      1u,          2u,          0x7Fu,       0x80u, 0xFFu, 0x7FFFu, 0x8000u,
                                 0xFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 16u,   20u,   64u,     0x10000u};

void Mutate(std::vector<uint8_t>& bytes, const std::vector<std::vector<uint8_t>>& seeds, Random& random)
{
    const int steps = 1 + static_cast<int>(random.Below(4));
    for (int step = 0; step < steps; ++step)
    {
        switch (random.Below(8))
        {
        case 0: // flip a bit
            if (!bytes.empty())
                bytes[random.Below(bytes.size())] ^= static_cast<uint8_t>(1u << random.Below(8));
            break;
        case 1: // set a byte
            if (!bytes.empty())
                bytes[random.Below(bytes.size())] = static_cast<uint8_t>(random.Next());
            break;
        case 2: // an interesting 32-bit value, either byte order
            if (bytes.size() >= 4)
            {
                uint32_t value = kInteresting[random.Below(std::size(kInteresting))];
                if (random.Below(2))
                    value = __builtin_bswap32(value);
                std::memcpy(&bytes[random.Below(bytes.size() - 3)], &value, 4);
            }
            break;
        case 3: // cut the end
            if (!bytes.empty())
                bytes.resize(random.Below(bytes.size()));
            break;
        case 4: // erase a run
            if (!bytes.empty())
            {
                size_t at = random.Below(bytes.size());
                size_t count = std::min(bytes.size() - at, 1 + random.Below(16));
                bytes.erase(bytes.begin() + at, bytes.begin() + at + count);
            }
            break;
        case 5: // insert random bytes
        {
            size_t at = random.Below(bytes.size() + 1);
            size_t count = 1 + random.Below(16);
            std::vector<uint8_t> run(count);
            for (uint8_t& b : run)
                b = static_cast<uint8_t>(random.Next());
            bytes.insert(bytes.begin() + at, run.begin(), run.end());
            break;
        }
        case 6: // copy a run within the input
            if (bytes.size() >= 2)
            {
                size_t from = random.Below(bytes.size());
                size_t to = random.Below(bytes.size());
                size_t count = std::min({bytes.size() - from, bytes.size() - to, 1 + random.Below(32)});
                std::memmove(&bytes[to], &bytes[from], count);
            }
            break;
        default: // splice with another seed
        {
            const std::vector<uint8_t>& other = seeds[random.Below(seeds.size())];
            if (!other.empty())
            {
                size_t keep = random.Below(bytes.size() + 1);
                size_t from = random.Below(other.size());
                bytes.resize(keep);
                bytes.insert(bytes.end(), other.begin() + from, other.end());
            }
            break;
        }
        }
    }
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each input is written here before it runs, so a crash leaves it behind.
// One descriptor kept open: reopening the file per input cost more than
// most harnesses' own work.
std::string g_LastInputPath;
int g_LastInputFile = -1;

void Run(const std::vector<uint8_t>& bytes)
{
    if (g_LastInputFile >= 0)
    {
        const off_t size = static_cast<off_t>(bytes.size());
        if (::ftruncate(g_LastInputFile, 0) != 0 ||
            (size > 0 && ::pwrite(g_LastInputFile, bytes.data(), bytes.size(), 0) != size))
        {
            std::perror("fuzz driver: writing the last input");
            std::exit(2);
        }
    }
    // A copy of exactly the input's size, so a read past the end is a read
    // past an allocation.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    LLVMFuzzerTestOneInput(copy, bytes.size());
    std::free(copy);
}
} // namespace

int main(int argc, char** argv)
{
    GC_INIT();
    GC_allow_register_threads();
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    size_t mutations = OrvexFuzzMutationCount ? OrvexFuzzMutationCount() : 2000;
    if (const char* env = std::getenv("ORVEX_FUZZ_MUTATIONS"))
        mutations = std::strtoull(env, nullptr, 10);
    std::string writeCorpus;
    std::vector<std::string> replay;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        if (arg == "--mutations" && i + 1 < argc)
            mutations = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--write-corpus" && i + 1 < argc)
            writeCorpus = argv[++i];
        else
            replay.push_back(arg);
    }

    OrvexFuzzCorpus corpus;
    OrvexFuzzSeeds(&corpus);

    if (!writeCorpus.empty())
    {
        std::filesystem::create_directories(writeCorpus);
        for (size_t i = 0; i < corpus.inputs.size(); ++i)
        {
            std::ofstream out(std::filesystem::path(writeCorpus) / ("seed-" + std::to_string(i)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(corpus.inputs[i].data()),
                      static_cast<std::streamsize>(corpus.inputs[i].size()));
        }
        std::printf("%s: wrote %zu seeds to %s\n", ORVEX_FUZZ_NAME, corpus.inputs.size(), writeCorpus.c_str());
        return 0;
    }

    if (!replay.empty())
    {
        for (const std::string& path : replay)
            Run(ReadFile(path));
        std::printf("%s: replayed %zu inputs\n", ORVEX_FUZZ_NAME, replay.size());
        return 0;
    }

    g_LastInputPath = std::string("fuzz-") + ORVEX_FUZZ_NAME + "-last-input";
    g_LastInputFile = ::open(g_LastInputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (g_LastInputFile < 0)
        std::perror("fuzz driver: opening the last-input file");
    // Damaged input is expected to be reported; thousands of reports would
    // bury the one line that matters. ORVEX_FUZZ_VERBOSE=1 shows them.
    const char* verbose = std::getenv("ORVEX_FUZZ_VERBOSE");
    if (verbose == nullptr || std::strcmp(verbose, "1") != 0)
        SetConsoleHandler([](int, const char*, va_list) { return 0; });

    size_t runs = 0;
    for (const std::vector<uint8_t>& seed : corpus.inputs)
        Run(seed), ++runs;

    std::error_code error;
    const std::filesystem::path findings = std::filesystem::path(ORVEX_FUZZ_CORPUS_DIR) / ORVEX_FUZZ_NAME;
    if (std::filesystem::is_directory(findings, error))
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(findings))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            Run(ReadFile(file)), ++runs;
    }

    if (!corpus.inputs.empty())
    {
        // FNV-1a of the name: each harness gets its own, fixed sequence.
        uint64_t seed = 0xCBF29CE484222325ull;
        for (const char* c = ORVEX_FUZZ_NAME; *c; ++c)
            seed = (seed ^ static_cast<uint8_t>(*c)) * 0x100000001B3ull;
        Random random{seed};
        std::vector<uint8_t> input;
        for (size_t i = 0; i < mutations; ++i)
        {
            input = corpus.inputs[random.Below(corpus.inputs.size())];
            Mutate(input, corpus.inputs, random);
            Run(input);
            ++runs;
        }
    }

    if (g_LastInputFile >= 0)
        ::close(g_LastInputFile);
    std::remove(g_LastInputPath.c_str());
    std::printf("%s: %zu inputs, no failure\n", ORVEX_FUZZ_NAME, runs);
    return 0;
}
