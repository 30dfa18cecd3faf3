// The asynchronous read manager beside pread of the same ranges: a 16 MiB
// file (in the page cache after the first pass) read in 64 KiB blocks.
// Each run times the manager and pread back to back and reports the ratio
// (below 1 means the manager is faster).
//   Queued: every block requested at once, then each waited for, the way
//   the cached file reader reads ahead.
//   OneAtATime: request one block and wait for it before the next, so the
//   hand-over to the read thread is paid per block.
// Where the time went: each block woke the sleeping read thread and the
// waiter then spun or slept until that thread had run, so OneAtATime paid
// a thread wake-up per block on top of the read. A waiter whose command is
// still queued while the thread is idle now reads it itself (commands stay
// in queue order under one handler lock). Measured on the shared 8-core
// machine at a load average of 25 to 28 (medians of 3 to 5 repetitions,
// noisy): before Queued 1.80x, OneAtATime 3.6-3.7x pread; after Queued
// 1.45-1.6x, OneAtATime 1.6-1.7x.
// Next round: counted with perf's system call tracepoints, every block
// still cost about one futex call (a semaphore post per request, and the
// woken thread taking the handler lock a waiter held) and a context switch.
// Requests now signal only a thread that went idle, the thread looks at the
// queue before taking the handler lock, and it watches the queue for 100 us
// before sleeping (leaving to a waiter a command that waiter takes at once):
// futex calls fell from 1.0-1.4 to 0.06-0.14 per block, context switches
// alike. At a load average of 8 to 12, three alternating runs of 3
// repetitions each: before Queued 0.97-1.40x, OneAtATime 1.67-1.92x; after
// Queued 1.15-1.30x, OneAtATime 1.10-1.33x (9-10 us a block against 12-15
// before). What is left is the read thread's share of a loaded machine.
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
