/*
 * Keeps systems and probe sets up to date on a worker thread that is fed by a queue of command
 * records. The manager's calls mostly just queue a record; the worker takes records in order and
 * runs them against tables sorted by GUID, so a table changes between batches and not during one.
 * Solving and updating share a batch whose atomic counter hands out one system per step, on the
 * worker thread or across a thread group. The results are hashes of GUIDs, albedo bytes and a
 * solve count, so texels and probe coefficients can be recomputed from the same inputs. Counts of
 * enqueued and executed records tell when the queue has drained.
 */
#include "Kits/GIKit/GIKit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace GIKit
{
namespace
{
// Folds one value into a running hash. The order of the calls matters, and for a given hash two
// different values always give different results, because the add, the xor and the multiplication
// by an odd constant can each be undone. Changing a constant changes each texel and coefficient
// derived from it.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash * 0xFF51AFD7ED558CCDull;
}

// The handle is a heap-allocated std::thread behind a void pointer. Join also deletes it, so each
// handle must be joined exactly once.
class StandardThreadCreation : public IThreadCreation
{
public:
    void* Start(void (*entry)(void*), void* userData) override { return new std::thread(entry, userData); }
    void Join(void* thread) override
    {
        std::thread* t = static_cast<std::thread*>(thread);
        t->join();
        delete t;
    }
};

// One solve batch: the systems in table order, taken one per step; an
// update batch runs each system's update step instead of its solve.
struct SolveBatch
{
    // Borrowed from the worker's table, which must not grow or shrink while the batch runs. That
    // holds because the table is edited by commands on the same thread that runs the batch.
    BaseSystem* const* systems;
    int count;
    std::atomic<int> next{0};
    bool update = false;
};

// Shared by every manager in the process: while it is set, QueryStatus reports 1 whatever the
// worker is doing.
std::atomic<bool> s_ForceBusy{false};

// Systems and probe sets live in the kit's allocator, whoever made them.
template <class Object> void DestroyObject(Object* object)
{
    if (object == nullptr)
        return;
    // The objects are built with placement new in kit memory, so a plain delete would give the
    // block to the wrong heap.
    object->~Object();
    AlignedFree(object);
}

// Keeps keys and objects as parallel arrays in ascending key order, which the binary searches
// depend on. The table owns the object from here on.
template <class Object>
void InsertSorted(std::vector<Guid>& keys, std::vector<Object*>& objects, const Guid& guid, Object* object)
{
    const auto at = std::lower_bound(keys.begin(), keys.end(), guid);
    const std::size_t index = std::size_t(at - keys.begin());
    if (at != keys.end() && *at == guid)
    {
        // A second object for a GUID replaces the first.
        DestroyObject(objects[index]);
        // Pointers to the replaced object, such as one returned by an earlier AddSystem with the
        // same GUID, are dangling from here on.
        objects[index] = object;
        return;
    }
    // The insertion invalidates the iterator, which is why index was worked out beforehand for the
    // second array.
    keys.insert(at, guid);
    objects.insert(objects.begin() + std::ptrdiff_t(index), object);
}

template <class Object>
Object* FindSorted(const std::vector<Guid>& keys, const std::vector<Object*>& objects, const Guid& guid)
{
    const auto at = std::lower_bound(keys.begin(), keys.end(), guid);
    return at != keys.end() && *at == guid ? objects[std::size_t(at - keys.begin())] : nullptr;
}

template <class Object> void EraseSorted(std::vector<Guid>& keys, std::vector<Object*>& objects, const Guid& guid)
{
    const auto at = std::lower_bound(keys.begin(), keys.end(), guid);
    if (at == keys.end() || *at != guid)
        return;
    // Taken before the erase, which invalidates the iterator; both arrays must lose the same slot.
    const std::size_t index = std::size_t(at - keys.begin());
    DestroyObject(objects[index]);
    keys.erase(at);
    objects.erase(objects.begin() + std::ptrdiff_t(index));
}

// The records the manager itself queues.
struct AddSystemCommand : Command
{
    // Execute hands the system to the worker's table, which destroys it on removal, on replacement
    // or at shutdown.
    explicit AddSystemCommand(BaseSystem* s) : system(s) {}
    void Execute(Worker& worker) override { worker.AddSystem(system); }
    BaseSystem* system;
};
struct RemoveSystemCommand : Command
{
    // The GUID is held by value because the caller's reference may be gone by the time the worker
    // runs the record.
    explicit RemoveSystemCommand(const Guid& g) : guid(g) {}
    void Execute(Worker& worker) override { worker.RemoveSystem(guid); }
    Guid guid;
};
struct AddProbeSetCommand : Command
{
    explicit AddProbeSetCommand(BaseProbeSet* p) : probeSet(p) {}
    void Execute(Worker& worker) override { worker.AddProbeSet(probeSet); }
    BaseProbeSet* probeSet;
};
struct RemoveProbeSetCommand : Command
{
    explicit RemoveProbeSetCommand(const Guid& g) : guid(g) {}
    void Execute(Worker& worker) override { worker.RemoveProbeSet(guid); }
    Guid guid;
};
struct SolveCommand : Command
{
    void Execute(Worker& worker) override { worker.SolveAll(); }
};
struct UpdateCommand : Command
{
    void Execute(Worker& worker) override { worker.UpdateAll(); }
};
struct MarkAllChangedCommand : Command
{
    void Execute(Worker& worker) override { worker.MarkAllChanged(); }
};
} // namespace

// The object is a function static, built on first use and shared by all callers, who must not
// delete it.
IThreadCreation* GetDefaultThreadCreation()
{
    static StandardThreadCreation creation;
    return &creation;
}

// Claims one system and runs it. True means that a system was claimed, not that its output
// changed; false means the batch is used up. With three systems the calls claim 0, 1 and 2, and
// the next one draws 3 and stops.
bool WorkerStep(void* workerObject, int)
{
    SolveBatch* batch = static_cast<SolveBatch*>(workerObject);
    if (batch == nullptr)
        return false;
    // The atomic increment gives each index to a single caller, so no two threads work on the same
    // system within a batch.
    const int index = batch->next.fetch_add(1);
    if (index >= batch->count)
        return false;
    if (batch->update)
        batch->systems[index]->Update();
    else
        batch->systems[index]->Solve();
    return true;
}

void ForceBusyStatus(bool busy)
{
    s_ForceBusy.store(busy);
}

// Depends on its arguments alone, so a reader can work out what Update wrote from m_Output. Row
// and column fill separate halves of the 64-bit key, which keeps (1, 2) apart from (2, 1); the
// 32-bit casts stop a negative x from spilling into the row half.
std::uint32_t ExpectedOutputTexel(std::uint64_t output, int type, int x, int y)
{
    const std::uint64_t h =
        Mix(Mix(output, std::uint64_t(type)), (std::uint64_t(std::uint32_t(y)) << 32) | std::uint32_t(x));
    // Alpha 255 so that a written texel never reads as empty.
    return std::uint32_t(h & 0x00FFFFFFu) | 0xFF000000u;
}

int GetProbeCount(const ProbeSetCore* core)
{
    if (core == nullptr)
        return 0;
    std::int32_t count = 0;
    // Copied with memcpy, so the count need not be aligned in the header. A negative count is
    // reported as 0.
    std::memcpy(&count, core->header + 4, 4);
    return count > 0 ? count : 0;
}

// The top 16 bits of the hash choose the value: 0 gives -1.0, 49152 gives 0.5 and 65535 gives
// 32767/32768.
float ExpectedProbeCoefficient(const Guid& probeSet, const Guid& environment, int probe, int coefficient)
{
    const std::uint64_t h = Mix(Mix(Mix(probeSet.a, probeSet.b), Mix(environment.a, environment.b)),
                                (std::uint64_t(std::uint32_t(probe)) << 32) | std::uint32_t(coefficient));
    // A value in [-1, 1) with 1/65536 steps: exact in a float.
    return float(std::int32_t(h >> 48) - 32768) / 32768.0f;
}

// ---------------------------------------------------------------- systems

void BaseSystem::SetAlbedoData(const SystemAlbedoData& data)
{
    m_Albedo = data;
    m_Changed = true;
}

void BaseSystem::SetInputLightingGuid(const Guid& guid)
{
    // Setting the same GUID again leaves the system unchanged, so repeating the call does not
    // force a new solve.
    if (guid == m_InputLightingGuid)
        return;
    m_InputLightingGuid = guid;
    m_Changed = true;
}

// Replaces m_Output with a hash of the inputs and the solve count. Because the count is mixed in
// last, solving again with the same inputs still gives a different output.
void BaseSystem::Solve()
{
    std::uint64_t hash = Mix(Mix(m_Guid.a, m_Guid.b), Mix(m_InputLightingGuid.a, m_InputLightingGuid.b));
    int width = 0, height = 0;
    if (m_Albedo.albedo != nullptr && GetOutputSize(m_Core, width, height))
    {
        // The albedo buffer must hold width * height * 4 bytes. Every eighth byte is sampled, the
        // first byte of every second texel, so 64 x 64 texels take 2048 steps.
        const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
        for (std::size_t i = 0; i < bytes; i += 8)
            hash = Mix(hash, m_Albedo.albedo[i]);
    }
    ++m_SolveCount;
    m_Output = Mix(hash, m_SolveCount);
    m_Changed = false;
}

// Solves and writes the outputs if an input changed or no solve has run yet. True means that it
// solved, even when no output could be written.
bool BaseSystem::Update()
{
    if (!m_Changed && m_SolveCount != 0)
        return false;
    Solve();
    int width = 0, height = 0;
    if (!GetOutputSize(m_Core, width, height))
        return true;
    bool wrote = false;
    for (int type = 0; type < kOutputTypeCount; ++type)
    {
        std::uint8_t* base = static_cast<std::uint8_t*>(GetOutputAddress(type));
        const int pitch = GetOutputPitch(type);
        // A pitch smaller than a row of texels would make rows overlap, so that output is skipped.
        // A larger pitch is fine, and its padding bytes stay untouched.
        if (base == nullptr || pitch < width * 4)
            continue;
        for (int y = 0; y < height; ++y)
        {
            std::uint8_t* row = base + std::size_t(y) * std::size_t(pitch);
            for (int x = 0; x < width; ++x)
            {
                const std::uint32_t texel = ExpectedOutputTexel(m_Output, type, x, y);
                // Bytes are stored lowest first by shifting, so the layout does not depend on the
                // machine's byte order.
                for (int c = 0; c < 4; ++c)
                    row[x * 4 + c] = std::uint8_t(texel >> (8 * c));
            }
        }
        SetOutputUpdated(type, true);
        wrote = true;
    }
    if (wrote)
        MarkUpdatedOutputs();
    return true;
}

bool BaseProbeSet::Update()
{
    if (!m_Changed)
        return false;
    // Cleared before the output is checked; otherwise a set without an output would stay changed
    // and AnyNeedsUpdate would ask for work on every call.
    m_Changed = false;
    if (m_Output == nullptr || m_CoefficientsPerChannel <= 0)
        return false;
    const int probes = std::min(GetProbeCount(m_Core), m_OutputCapacity);
    // Coefficients are packed probe after probe. With 4 per channel a probe takes 12 floats, so
    // coefficient 5 of probe 2 lands at index 2 * 12 + 5 = 29.
    const int perProbe = 3 * m_CoefficientsPerChannel;
    for (int p = 0; p < probes; ++p)
        for (int c = 0; c < perProbe; ++c)
            m_Output[std::size_t(p) * std::size_t(perProbe) + std::size_t(c)] =
                ExpectedProbeCoefficient(m_Guid, m_EnvironmentGuid, p, c);
    return probes > 0;
}

// ---------------------------------------------------------------- worker

Worker::Worker(const UpdateManagerProperties& properties) : m_Properties(properties)
{
    // The group starts before the worker thread, which may send it a batch as soon as it runs.
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Start();
    if (m_Properties.m_ThreadCreation != nullptr)
        m_Thread = m_Properties.m_ThreadCreation->Start(&Worker::ThreadEntry, this);
}

// The order matters: the thread is joined first so that nothing uses the queue or tables while
// they are torn down, and the group stops last because batches run on it.
Worker::~Worker()
{
    if (m_Thread != nullptr)
    {
        {
            // Setting the flag under the lock keeps the worker from missing it between testing its
            // wait condition and going to sleep.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_Event.notify_all();
        m_Properties.m_ThreadCreation->Join(m_Thread);
        m_Thread = nullptr;
    }
    // Records committed after the thread left are dropped.
    for (void* memory : m_Committed)
    {
        static_cast<Command*>(memory)->~Command();
        AlignedFree(memory);
    }
    for (BaseSystem* system : m_Systems)
        DestroyObject(system);
    for (BaseProbeSet* probeSet : m_ProbeSets)
        DestroyObject(probeSet);
    if (IThreadGroup* group = m_Properties.m_ThreadGroup)
    {
        group->Stop();
        group->Release();
    }
}

// Opens a slot that CommitCommand later queues. There is a single m_Reserved and no lock here, so
// reserve and commit must come in pairs from one thread at a time. Running out of memory aborts,
// so callers never see null.
void* Worker::ReserveCommand(std::size_t size)
{
    m_Reserved = AlignedAlloc(size, 16, "Command", __FILE__, __LINE__);
    if (m_Reserved == nullptr)
        std::abort();
    return m_Reserved;
}

// The record must be fully constructed by now, because an awake worker can pick it up as soon as
// the lock is released.
void Worker::CommitCommand()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Committed.push_back(m_Reserved);
    m_Reserved = nullptr;
    ++m_Enqueued;
}

void Worker::SignalCommandEvent()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The flag remembers a signal sent while the worker is busy, when a bare notification
        // would be lost.
        m_Signalled = true;
    }
    m_Event.notify_one();
}

// Blocks until every queued record has run, including those other threads add meanwhile. A command
// must not call it: its own record is not yet counted as executed, so the wait would never end.
void Worker::Flush()
{
    if (m_Thread == nullptr)
        return;
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Drained.wait(lock, [this] { return m_Executed == m_Enqueued; });
}

void Worker::ThreadEntry(void* self)
{
    static_cast<Worker*>(self)->RunPending();
}

void Worker::RunPending()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Event.wait(lock, [this] { return m_Quit || m_Signalled || !m_Committed.empty(); });
        m_Signalled = false;
        while (!m_Committed.empty())
        {
            void* memory = m_Committed.front();
            m_Committed.pop_front();
            // Commands run unlocked, so producers can keep committing during a long solve.
            lock.unlock();
            Command* command = static_cast<Command*>(memory);
            command->Execute(*this);
            command->~Command();
            AlignedFree(memory);
            lock.lock();
            // Counted only after the command has finished, so a caller leaving Flush sees its
            // effects.
            ++m_Executed;
            m_Drained.notify_all();
        }
        // Tested once the queue is empty, so records committed before shutdown still run.
        if (m_Quit)
            return;
    }
}

BaseSystem* Worker::FindSystem(const Guid& guid) const
{
    return FindSorted(m_SystemKeys, m_Systems, guid);
}

BaseProbeSet* Worker::FindProbeSet(const Guid& guid) const
{
    return FindSorted(m_ProbeSetKeys, m_ProbeSets, guid);
}

void Worker::AddSystem(BaseSystem* system)
{
    InsertSorted(m_SystemKeys, m_Systems, system->m_Guid, system);
}

void Worker::RemoveSystem(const Guid& guid)
{
    EraseSorted(m_SystemKeys, m_Systems, guid);
}

void Worker::AddProbeSet(BaseProbeSet* probeSet)
{
    InsertSorted(m_ProbeSetKeys, m_ProbeSets, probeSet->m_Guid, probeSet);
}

void Worker::RemoveProbeSet(const Guid& guid)
{
    EraseSorted(m_ProbeSetKeys, m_ProbeSets, guid);
}

void Worker::CopyInputLightingBuffer(CopyInputLightingBufferInfo* info)
{
    // The input lighting of a system is its last solve's result.
    if (info == nullptr || info->destination == nullptr)
        return;
    const BaseSystem* system = FindSystem(info->system);
    // An unknown system yields zero. Eight bytes are written either way, so the destination must
    // have room for them.
    const std::uint64_t value = system != nullptr ? system->m_Output : 0;
    std::memcpy(info->destination, &value, sizeof(value));
}

void Worker::SolveAll()
{
    ++m_SolveBatches;
    SolveBatch batch;
    batch.systems = m_Systems.data();
    batch.count = int(m_Systems.size());
    IThreadGroup* group = m_Properties.m_ThreadGroup;
    const int threads = group != nullptr ? group->GetThreadCount() : 0;
    if (threads < 1)
    {
        // The limiter is asked after a step, so one system is solved even if the limiter already
        // wants to stop.
        while (WorkerStep(&batch, 0) && (m_Properties.m_Limiter == nullptr || !m_Properties.m_Limiter->ShouldStop()))
        {
        }
        return;
    }
    // One task per thread, all pointing at the same batch. The batch and the tasks live on this
    // stack frame, so Run must not return before the threads are done with them.
    std::vector<ThreadGroupTask> tasks(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        tasks[std::size_t(i)] = ThreadGroupTask{&batch, m_Properties.m_Limiter, i};
    group->Run(tasks.data());
}

void Worker::UpdateAll()
{
    SolveBatch batch;
    batch.systems = m_Systems.data();
    batch.count = int(m_Systems.size());
    batch.update = true;
    IThreadGroup* group = m_Properties.m_ThreadGroup;
    const int threads = group != nullptr ? group->GetThreadCount() : 0;
    if (threads < 1 || batch.count == 0)
    {
        // No limiter here or in the tasks below: an update batch goes through all systems.
        while (WorkerStep(&batch, 0))
        {
        }
    }
    else
    {
        std::vector<ThreadGroupTask> tasks(static_cast<std::size_t>(threads));
        for (int i = 0; i < threads; ++i)
            tasks[std::size_t(i)] = ThreadGroupTask{&batch, nullptr, i};
        group->Run(tasks.data());
    }
    for (BaseProbeSet* probeSet : m_ProbeSets)
        probeSet->Update();
    ++m_UpdateSteps;
    // Lowered only after the systems and probe sets are done, so the pending state covers the
    // whole step. The test keeps the count from dropping below zero.
    if (m_PendingUpdates.load() > 0)
        --m_PendingUpdates;
}

bool Worker::IsIdle()
{
    if (m_Thread == nullptr)
        return true;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Comparing counts also covers the record being executed, which has left m_Committed but is
    // not counted yet; an empty queue alone would look idle too early.
    return m_Executed == m_Enqueued;
}

// Takes no lock, so call it only while the worker is idle. The tests must match those in the two
// Update methods, or needed work would be skipped.
bool Worker::AnyNeedsUpdate() const
{
    for (const BaseSystem* system : m_Systems)
        if (system->m_Changed || system->m_SolveCount == 0)
            return true;
    for (const BaseProbeSet* probeSet : m_ProbeSets)
        if (probeSet->m_Changed)
            return true;
    return false;
}

void Worker::MarkAllChanged()
{
    for (BaseSystem* system : m_Systems)
        system->m_Changed = true;
    for (BaseProbeSet* probeSet : m_ProbeSets)
        probeSet->m_Changed = true;
}

// ---------------------------------------------------------------- manager

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, void*)
    : m_Worker(properties)
{
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager() = default;

// Pairs an explicit destructor call with the kit's free, so the manager must itself sit in kit
// memory. The destructor joins the worker thread, so this call can block; the pointer is dead
// afterwards.
void MultithreadCpuUpdateManager::Release()
{
    this->~MultithreadCpuUpdateManager();
    AlignedFree(this);
}

CpuSystem* MultithreadCpuUpdateManager::CreateCpuSystem()
{
    void* memory = GIKIT_ALLOC(sizeof(CpuSystem), alignof(CpuSystem), "CpuSystem");
    return memory != nullptr ? new (memory) CpuSystem() : nullptr;
}

// The worker owns the returned system. The pointer is good until the GUID is removed or added
// again, or the manager is released. The core is kept by pointer and must outlive the system.
BaseSystem* MultithreadCpuUpdateManager::AddSystem(const Guid& guid, const SystemCore* core)
{
    CpuSystem* system = CreateCpuSystem();
    if (system == nullptr)
        return nullptr;
    system->m_Guid = guid;
    system->m_Core = core;
    // Outputs are asked for here, on the adding thread, before the worker
    // can write to them.
    system->AcquireOutput(kOutputIrradiance);
    system->AcquireOutput(kOutputDirectional);
    Enqueue(AddSystemCommand(system));
    return system;
}

void MultithreadCpuUpdateManager::RemoveSystem(const Guid& guid)
{
    Enqueue(RemoveSystemCommand(guid));
}

BaseProbeSet* MultithreadCpuUpdateManager::AddProbeSet(const Guid& guid, const ProbeSetCore* core)
{
    void* memory = GIKIT_ALLOC(sizeof(BaseProbeSet), alignof(BaseProbeSet), "ProbeSet");
    if (memory == nullptr)
        return nullptr;
    BaseProbeSet* probeSet = new (memory) BaseProbeSet();
    probeSet->m_Guid = guid;
    probeSet->m_Core = core;
    Enqueue(AddProbeSetCommand(probeSet));
    return probeSet;
}

void MultithreadCpuUpdateManager::RemoveProbeSet(const Guid& guid)
{
    Enqueue(RemoveProbeSetCommand(guid));
}

void MultithreadCpuUpdateManager::Solve()
{
    Enqueue(SolveCommand());
}

// The output belongs to the caller, is written on the worker's side and must outlive the set. It
// needs capacity * 3 * coefficientsPerChannel floats: 10 probes with 4 per channel take 120.
BaseProbeSet* MultithreadCpuUpdateManager::AddProbeSet(const Guid& guid, const ProbeSetCore* core, float* output,
                                                       int coefficientsPerChannel, int capacity)
{
    void* memory = GIKIT_ALLOC(sizeof(BaseProbeSet), alignof(BaseProbeSet), "ProbeSet");
    if (memory == nullptr)
        return nullptr;
    BaseProbeSet* probeSet = new (memory) BaseProbeSet();
    probeSet->m_Guid = guid;
    probeSet->m_Core = core;
    probeSet->m_Output = output;
    // Limited to 0 through 4, so 9 becomes 4 and -1 becomes 0; with 0 the set's Update writes
    // nothing.
    probeSet->m_CoefficientsPerChannel = std::clamp(coefficientsPerChannel, 0, 4);
    probeSet->m_OutputCapacity = std::max(capacity, 0);
    Enqueue(AddProbeSetCommand(probeSet));
    return probeSet;
}

bool MultithreadCpuUpdateManager::Update()
{
    // The worker has run every command, so its tables are ours to read.
    if (m_Worker.IsIdle() && !m_Worker.AnyNeedsUpdate())
    {
        m_Worker.CountUpdateStep();
        return false;
    }
    // Noted before the record is queued: a fast worker could otherwise finish the step first, find
    // nothing to lower, and leave the update pending for good.
    m_Worker.NoteUpdateEnqueued();
    Enqueue(UpdateCommand());
    return true;
}

int MultithreadCpuUpdateManager::QueryStatus() const
{
    return s_ForceBusy.load() || m_Worker.IsUpdatePending() ? 1 : 0;
}

void MultithreadCpuUpdateManager::SetProperties(const RuntimeProperties& properties)
{
    m_Properties = properties;
    ++m_PropertiesPushes;
}

// The count is ignored. Marking goes through the queue so that the flags are set in order with the
// other commands, and the next update redoes every system and probe set.
void MultithreadCpuUpdateManager::SetUpdateCount(int)
{
    Enqueue(MarkAllChangedCommand());
}
} // namespace GIKit
