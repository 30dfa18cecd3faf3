// The job queue beside a plain std::thread pool (one mutex-guarded task
// queue, as many threads as the queue has workers) and, for the parallel
// for, a single-threaded loop. Each run times the job queue and the
// references back to back (the scheduling rows' pool only over its first
// 0.2 s of each repetition) and reports the ratios (below 1 means the job
// queue is faster).
//   Scheduling: 10k, 100k and 1M tiny jobs, scheduled as single jobs or in
//   groups of 16 or 256 and waited for group by group; the cost per job
//   beside the pool's and beside calling the jobs directly.
//   ParallelFor: 10 million floats split into the same ranges for the job
//   queue and the pool.
//
// Batches of 256 cost more per job than batches of 16 while every job took
// three swaps of lines all threads share (the job stack's head, the group's
// count, the free list's head) and the job itself a shared counter: a batch
// of 256 spreads over every thread and each job waited for those lines, a
// batch of 16 runs mostly on the waiter and one worker. Threads now take
// runs of one group's jobs in one swap, count a run off in one step and
// give its records back in one push; the job counts into a line of its own
// thread. Per job, ns, mean over an iteration (median of 8192-job blocks),
// 7 workers, on a shared 8-processor machine at load 20-29, before / after
// averaged over 15 / 12 runs (one run: 1M = one iteration):
//   batch 256  536 -> 290 overall; per size after: 207 / 262 / 402
//   batch 16   555 -> 549 overall;      per size after: 394 / 365 / 887
//   batch 1    one run each: before 804 / 2619 / 1163 (medians 707 / 2232 /
//              412), after 603 / 2060 / 1348 (medians 554 / 165 / 159)
// A group's jobs never wait for another round's, so the work per job does
// not depend on the total: what differs between 10k, 100k and 1M is when
// the machine's other load took our threads. The block medians show two
// modes: about 50 ns when the waiter runs a group alone, 200-600 ns when
// sleeping workers join; repeated runs of one size spread 2-5x. In 12
// paired runs after the change a batch of 256 cost no more per job than a
// batch of 16 in 10 (the other two within 30%), before in 9 of 15.
// The object-model scaling rows are in InstanceIDMapBenchmarks.cpp and
// TransformChainBenchmarks.cpp.
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr int kParallelItems = 10000000;
constexpr int kMinimumItemsPerJob = 4096;
// Per repetition, as the scheduling rows' minimum time.
constexpr double kPoolSeconds = 0.2;

struct EngineQueue
{
    EngineQueue() { CreateJobQueue(); }
    ~EngineQueue() { DestroyJobQueue(); }
};

int EngineWorkers()
{
    static EngineQueue queue;
    return GetJobQueue()->GetWorkerCount();
}

class ThreadPool
{
public:
    explicit ThreadPool(int threads)
    {
        for (int i = 0; i < threads; ++i)
            m_Threads.emplace_back([this] { WorkerMain(); });
    }
    ~ThreadPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_Work.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
    }

    // function(data, i) for every i < count; returns when all have run.
    void Run(JobFunc function, void* data, int count)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            for (int i = 0; i < count; ++i)
                m_Tasks.push_back(Task{function, data, unsigned(i)});
            m_Remaining += count;
        }
        // As many wake-ups as there are tasks, at most one per thread.
        for (size_t i = 0; i < m_Threads.size() && i < size_t(count); ++i)
            m_Work.notify_one();
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Done.wait(lock, [this] { return m_Remaining == 0; });
    }

private:
    struct Task
    {
        JobFunc function;
        void* data;
        unsigned index;
    };

    void WorkerMain()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Work.wait(lock, [this] { return m_Quit || !m_Tasks.empty(); });
            if (m_Quit)
                return;
            const Task task = m_Tasks.front();
            m_Tasks.pop_front();
            lock.unlock();
            task.function(task.data, task.index);
            lock.lock();
            if (--m_Remaining == 0)
                m_Done.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Work;
    std::condition_variable m_Done;
    std::deque<Task> m_Tasks;
    int m_Remaining = 0;
    bool m_Quit = false;
    std::vector<std::thread> m_Threads;
};

ThreadPool& Pool()
{
    static ThreadPool pool(EngineWorkers() > 0 ? EngineWorkers() : 1);
    return pool;
}

template <class Body> double Seconds(Body body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each thread counts into its own line: a shared counter would make every
// job of a batch that spreads over all the threads wait for one cache line,
// and the benchmark would time that line instead of the scheduling.
thread_local unsigned t_Sink = 0;

void CountingJob(void*, unsigned index)
{
    t_Sink += index;
    benchmark::DoNotOptimize(t_Sink);
}

// Per-job times of blocks of about kBlockJobs jobs; the median leaves out
// the blocks in which the machine ran something else on our threads.
constexpr int kBlockJobs = 8192;

double Median(std::vector<double>& values)
{
    if (values.empty())
        return 0.0;
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    return values[middle];
}

// Arguments: jobs per group (1: single jobs), total jobs per iteration.
void Scheduling(benchmark::State& state)
{
    const int batch = int(state.range(0));
    const int rounds = int(state.range(1)) / batch;
    const int roundsPerBlock = std::max(1, kBlockJobs / batch);
    Pool();
    double engine = 0;
    double pool = 0;
    double poolJobs = 0;
    double direct = 0;
    std::vector<double> engineBlocks;
    std::vector<double> poolBlocks;
    for (auto _ : state)
    {
        double seconds = 0;
        for (int r = 0; r < rounds; r += roundsPerBlock)
        {
            const int count = std::min(roundsPerBlock, rounds - r);
            const double block = Seconds(
                [&]
                {
                    for (int i = 0; i < count; ++i)
                    {
                        JobFence fence;
                        if (batch == 1)
                            ScheduleJob(fence, &CountingJob, nullptr);
                        else
                            ScheduleJobForEach(fence, &CountingJob, nullptr, batch, nullptr);
                        SyncFence(fence);
                    }
                });
            seconds += block;
            engineBlocks.push_back(block / (double(count) * batch) * 1e9);
        }
        engine += seconds;
        // The iteration count follows the queue's time, and the pool is 8
        // to 150 times slower a job: it runs block by block only until it
        // has its own minimum time, so a faster queue does not stretch the
        // run.
        for (int r = 0; r < rounds && pool < kPoolSeconds; r += roundsPerBlock)
        {
            const int count = std::min(roundsPerBlock, rounds - r);
            const double block = Seconds(
                [&]
                {
                    for (int i = 0; i < count; ++i)
                        Pool().Run(&CountingJob, nullptr, batch);
                });
            pool += block;
            poolJobs += double(count) * batch;
            poolBlocks.push_back(block / (double(count) * batch) * 1e9);
        }
        direct += Seconds(
            [&]
            {
                for (int r = 0; r < rounds; ++r)
                    for (int i = 0; i < batch; ++i)
                        CountingJob(nullptr, unsigned(i));
            });
        state.SetIterationTime(seconds);
    }
    const double jobs = double(state.iterations()) * rounds * batch;
    state.SetItemsProcessed(int64_t(jobs));
    state.counters["ns_per_job"] = engine / jobs * 1e9;
    state.counters["median_ns_per_job"] = Median(engineBlocks);
    state.counters["pool_ns_per_job"] = pool / poolJobs * 1e9;
    state.counters["pool_median_ns_per_job"] = Median(poolBlocks);
    state.counters["direct_ns_per_job"] = direct / jobs * 1e9;
    state.counters["vs_pool"] = (engine / jobs) / (pool / poolJobs);
    state.counters["workers"] = EngineWorkers();
}

struct ParallelData
{
    const float* input;
    float* output;
    BlockRange ranges[kMaxBlockRanges];
};

void Transform(const float* input, float* output, int start, int count)
{
    for (int i = start; i < start + count; ++i)
        output[i] = std::sqrt(input[i]) * 0.5f + input[i] * input[i];
}

void TransformRange(void* data, unsigned index)
{
    ParallelData* parallel = static_cast<ParallelData*>(data);
    const BlockRange& range = parallel->ranges[index];
    Transform(parallel->input, parallel->output, range.startIndex, range.rangeSize);
}

void ParallelFor(benchmark::State& state)
{
    std::vector<float> input(kParallelItems);
    std::vector<float> output(kParallelItems);
    for (int i = 0; i < kParallelItems; ++i)
        input[size_t(i)] = float(i % 1000) * 0.25f;
    Pool();
    ParallelData data{input.data(), output.data(), {}};
    const int ranges = ConfigureBlockRangesWithMinIndices(data.ranges, kParallelItems, kMinimumItemsPerJob);

    double engine = 0;
    double pool = 0;
    double single = 0;
    for (auto _ : state)
    {
        const double seconds = Seconds(
            [&]
            {
                JobFence fence;
                ScheduleJobForEach(fence, &TransformRange, &data, ranges, nullptr);
                SyncFence(fence);
            });
        benchmark::DoNotOptimize(output.data());
        engine += seconds;
        pool += Seconds([&] { Pool().Run(&TransformRange, &data, ranges); });
        benchmark::DoNotOptimize(output.data());
        single += Seconds([&] { Transform(input.data(), output.data(), 0, kParallelItems); });
        benchmark::DoNotOptimize(output.data());
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParallelItems);
    state.counters["ranges"] = ranges;
    state.counters["vs_single"] = engine / single;
    state.counters["vs_pool"] = engine / pool;
    state.counters["workers"] = EngineWorkers();
}
} // namespace

BENCHMARK(Scheduling)
    ->ArgsProduct({{1, 16, 256}, {10000, 100000, 1000000}})
    ->ArgNames({"batch", "jobs"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);
BENCHMARK(ParallelFor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
