// The asynchronous read manager beside pread of the same ranges: a 16 MiB
// file (in the page cache after the first pass) read in 64 KiB blocks.
// Each run times the manager and pread back to back and reports the ratio
// (below 1 means the manager is faster).
//   Queued: every block requested at once, then each waited for, the way
//   the cached file reader reads ahead.
//   OneAtATime: request one block and wait for it before the next, so the
//   hand-over to the read thread is paid per block.
// Both sides read the same ranges into the same buffers, one block at a
// time (the manager's reads run on the waiter or on the read thread, never
// both at once).
// Where the time went (quiet machine, main before this round: Queued 1.35x,
// 11.3 against 8.3 us a block; OneAtATime 1.18x): counted with perf's
// scheduler and system call tracepoints, the request that woke the read
// thread put it on the requester's processor, where it preempted the
// requester and then spun watching a queue that could not grow, so the
// requester stood still for up to 100 us, about 12 times a run of 256
// blocks; and the thread slept on the handler lock while a waiter read, so
// the waiter's unlock paid a futex wake. Now every spinning wait gives the
// processor away each 10 us, the thread leaves the queue to a waiter that
// keeps taking from it (all 256 reads then run on the waiting thread, like
// the reference) and watches a held handler lock before sleeping on it, and
// waiters take commands off the queue's front by moving a head instead of
// erasing. Futex calls per run fell from about 35 to 3, context switches
// from 32 to 4. At a load average of 18 to 22, three alternating runs of 5
// repetitions (medians): before Queued 1.35-1.91x, OneAtATime 2.03-2.58x
// pread; after Queued 1.05-1.23x, OneAtATime 1.13-1.24x.
#include "Runtime/FilesThreadsJobs/FileSystems/AsyncReadManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr size_t kBlockSize = 64 * 1024;
constexpr size_t kBlockCount = 256;

// The file system, the manager and the file, made once for every run.
struct Fixture
{
    Fixture()
    {
        CreateFileSystem();
        AsyncReadManager::Create();
        char pattern[] = "/tmp/orvex-bench-XXXXXX";
        const int descriptor = ::mkstemp(pattern);
        path = pattern;
        std::vector<char> block(kBlockSize);
        for (size_t b = 0; b < kBlockCount; ++b)
        {
            for (size_t i = 0; i < kBlockSize; ++i)
                block[i] = char((b * 31 + i) % 251);
            if (::write(descriptor, block.data(), kBlockSize) != ssize_t(kBlockSize))
                std::abort();
        }
        ::close(descriptor);
        readDescriptor = ::open(path.c_str(), O_RDONLY);
        buffers.assign(kBlockCount, std::vector<char>(kBlockSize));
    }
    ~Fixture()
    {
        ::close(readDescriptor);
        AsyncReadManager::Destroy();
        DestroyFileSystem();
        ::unlink(path.c_str());
    }

    std::string path;
    int readDescriptor = -1;
    std::vector<std::vector<char>> buffers;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void PreadBlock(Fixture& fixture, size_t block)
{
    size_t done = 0;
    while (done < kBlockSize)
    {
        const ssize_t got = ::pread(fixture.readDescriptor, fixture.buffers[block].data() + done, kBlockSize - done,
                                    off_t(block * kBlockSize + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            std::abort();
        done += size_t(got);
    }
}

void PreadAll(Fixture& fixture)
{
    for (size_t b = 0; b < kBlockCount; ++b)
        PreadBlock(fixture, b);
}

void Prepare(Fixture& fixture, AsyncReadCommand& command, size_t block)
{
    command.fileName = fixture.path.c_str();
    command.buffer = fixture.buffers[block].data();
    command.size = kBlockSize;
    command.offset = uint64_t(block) * kBlockSize;
}

template <class Body> double Seconds(Body body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, double manager, double pread)
{
    const double blocks = double(state.iterations()) * kBlockCount;
    state.SetBytesProcessed(int64_t(blocks * kBlockSize));
    state.counters["us_per_block"] = manager / blocks * 1e6;
    state.counters["pread_us_per_block"] = pread / blocks * 1e6;
    state.counters["vs_pread"] = manager / pread;
}

void Queued(benchmark::State& state)
{
    Fixture& fixture = Shared();
    AsyncReadManager& manager = *AsyncReadManager::GetInstance();
    std::vector<AsyncReadCommand> commands(kBlockCount);
    PreadAll(fixture);
    double managerSeconds = 0;
    double preadSeconds = 0;
    for (auto _ : state)
    {
        const double seconds = Seconds(
            [&]
            {
                for (size_t b = 0; b < kBlockCount; ++b)
                {
                    Prepare(fixture, commands[b], b);
                    manager.Request(commands[b]);
                }
                for (AsyncReadCommand& command : commands)
                {
                    manager.WaitForCompletion(command);
                    if (command.status != AsyncReadCommand::kReadDone)
                        std::abort();
                }
            });
        managerSeconds += seconds;
        preadSeconds += Seconds([&] { PreadAll(fixture); });
        state.SetIterationTime(seconds);
    }
    Report(state, managerSeconds, preadSeconds);
}

void OneAtATime(benchmark::State& state)
{
    Fixture& fixture = Shared();
    AsyncReadManager& manager = *AsyncReadManager::GetInstance();
    AsyncReadCommand command;
    PreadAll(fixture);
    double managerSeconds = 0;
    double preadSeconds = 0;
    for (auto _ : state)
    {
        const double seconds = Seconds(
            [&]
            {
                for (size_t b = 0; b < kBlockCount; ++b)
                {
                    Prepare(fixture, command, b);
                    manager.Request(command);
                    manager.WaitForCompletion(command);
                    if (command.status != AsyncReadCommand::kReadDone)
                        std::abort();
                }
            });
        managerSeconds += seconds;
        preadSeconds += Seconds([&] { PreadAll(fixture); });
        state.SetIterationTime(seconds);
    }
    Report(state, managerSeconds, preadSeconds);
}
} // namespace

BENCHMARK(Queued)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OneAtATime)->UseManualTime()->Unit(benchmark::kMillisecond);
