#pragma once
// The GI kit's solver batches on a fixed set of engine threads ("GIWorker"),
// one task entry per thread; Run waits for all of them. Each worker meets
// the caller only at its two semaphores.
#include "Kits/GIKit/GIKit.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

class Thread;
class Semaphore;

class GIWorkerThreadGroup : public GIKit::IThreadGroup
{
public:
    struct WorkerRecord;

    explicit GIWorkerThreadGroup(int threadCount);
    // Runs the destructor and frees the group under the GI label.
    void Release() override;
    ~GIWorkerThreadGroup() override;
    // Stops any earlier threads, then makes and starts the thread count's.
    void Start() override;
    // Stops, joins and frees the threads and records; the arrays keep their
    // length with null entries.
    void Stop() override;
    int GetThreadCount() const override { return m_ThreadCount; }
    void Run(GIKit::ThreadGroupTask* entries) override;

    Thread* GetThread(int index) const { return index < int(m_Threads.size()) ? m_Threads[index] : nullptr; }

private:
    static void* WorkerEntry(void* userData);

    int m_ThreadCount;
    dynamic_array<Thread*> m_Threads{kMemGI};
    dynamic_array<WorkerRecord*> m_Records{kMemGI};
};

// Made with its count, threads not yet running; the kit starts them.
GIWorkerThreadGroup* CreateGIWorkerThreadGroup(int threadCount);
