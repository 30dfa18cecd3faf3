// The director's hand-over stacks and the playables' record pool. Items go
// between threads on lock-free stacks of link records (LockFreeRecords.h),
// one shared record pool of links for every stack.
//
// A link record goes through these states:
//
//   state     item         held by
//   spare     stale        the spare stack, or never handed out yet
//   taken     being set    the thread that popped it (from spare or a stack)
//   queued    the item     one item stack
//
// - Push: spare -> taken (pop the spare stack, or allocate) -> queued (store
//   the item, push). Pop: queued -> taken (read the item) -> spare.
// - PopAll takes a whole stack in one swap; the chain is still linked
//   through next, so it goes back to the spare stack in one push.
// - A link is owned by one thread between a pop and the next push, so the
//   item word needs no ordering of its own: the stacks' swaps order it.
//
// Every memory order other than sequentially consistent says why.
#include "Runtime/Director/Director.h"

#include "Runtime/FilesThreadsJobs/Threading/LockFreeRecords.h"
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"

#include <algorithm>
#include <new>

struct DirectorLink
{
    std::atomic<uint32_t> next{0};
    std::atomic<void*> item{nullptr};
};
static_assert(sizeof(DirectorLink) == 16, "a hand-over node is a 16-byte block");

namespace
{
struct DirectorLinks
{
    RecordPool<DirectorLink> pool{kMemDirector};
    LockFreeStack<DirectorLink> spare{pool};
};

DirectorLinks& Links()
{
    static DirectorLinks links;
    return links;
}
} // namespace

DirectorItemStack::DirectorItemStack() : m_Stack(new LockFreeStack<DirectorLink>(Links().pool)) {}

DirectorItemStack::~DirectorItemStack()
{
    std::vector<void*> dropped;
    PopAll(dropped);
    delete m_Stack;
}

void DirectorItemStack::Push(void* item)
{
    DirectorLinks& links = Links();
    uint32_t link = links.spare.Pop();
    if (link == 0)
        link = links.pool.Allocate();
    // relaxed: the push's swap publishes it.
    links.pool[link].item.store(item, std::memory_order_relaxed);
    m_Stack->Push(link);
}

void* DirectorItemStack::Pop()
{
    DirectorLinks& links = Links();
    const uint32_t link = m_Stack->Pop();
    if (link == 0)
        return nullptr;
    // relaxed: ordered by the pop's acquire.
    void* item = links.pool[link].item.load(std::memory_order_relaxed);
    links.spare.Push(link);
    return item;
}

void DirectorItemStack::PopAll(std::vector<void*>& out)
{
    DirectorLinks& links = Links();
    const uint32_t first = m_Stack->PopAll();
    if (first == 0)
        return;
    const size_t start = out.size();
    uint32_t last = first;
    // relaxed: the chain is this thread's; PopAll's acquire brought its links.
    for (uint32_t link = first; link != 0; link = links.pool[link].next.load(std::memory_order_relaxed))
    {
        out.push_back(links.pool[link].item.load(std::memory_order_relaxed));
        last = link;
    }
    links.spare.PushChain(first, last);
    // The stack gives the newest first.
    std::reverse(out.begin() + std::ptrdiff_t(start), out.end());
}

bool DirectorItemStack::IsEmpty() const
{
    return m_Stack->IsEmpty();
}

// Record pool

PlayableRecordPool::~PlayableRecordPool()
{
    for (DirectorItemStack& free : m_Free)
    {
        std::vector<void*> records;
        free.PopAll(records);
        for (void* r : records)
            FreeRecord(static_cast<PlayableRecord*>(r));
    }
}

void PlayableRecordPool::FreeRecord(PlayableRecord* record)
{
    record->~PlayableRecord();
    ::operator delete(static_cast<void*>(record));
}

PlayableRecord* PlayableRecordPool::Allocate(int level)
{
    // The record and both port arrays in one block.
    const size_t capacity = size_t(4) << level;
    const size_t bytes = sizeof(PlayableRecord) + capacity * (sizeof(PlayableInput) + sizeof(PlayableOutput));
    void* block = ::operator new(bytes);
    PlayableRecord* r = new (block) PlayableRecord();
    auto* inputs = reinterpret_cast<PlayableInput*>(r + 1);
    auto* outputs = reinterpret_cast<PlayableOutput*>(inputs + capacity);
    r->inputs.Attach(inputs, capacity);
    r->outputs.Attach(outputs, capacity);
    r->level = level;
    return r;
}

// The counts are statistics and the refill's sizing: relaxed throughout, no
// record is published through them.
PlayableRecord* PlayableRecordPool::Get(int level)
{
    auto* r = static_cast<PlayableRecord*>(m_Free[level].Pop());
    if (r == nullptr)
    {
        r = Allocate(level);
        m_Allocated[level].fetch_add(1, std::memory_order_relaxed);
        m_Refill.store(true, std::memory_order_relaxed);
    }
    m_InUse[level].fetch_add(1, std::memory_order_relaxed);
    r->inputs.clear();
    r->outputs.clear();
    return r;
}

void PlayableRecordPool::Release(PlayableRecord* record)
{
    if (record == nullptr)
        return;
    m_InUse[record->level].fetch_sub(1, std::memory_order_relaxed);
    m_Free[record->level].Push(record);
}

PlayableRecord* PlayableRecordPool::Grow(PlayableRecord* record)
{
    if (record->level >= kLevels - 1)
    {
        record->inputs.reserve(record->inputs.capacity() * 2);
        record->outputs.reserve(record->outputs.capacity() * 2);
        return record;
    }
    PlayableRecord* grown = Get(record->level + 1);
    grown->inputs.CopyFrom(record->inputs);
    grown->outputs.CopyFrom(record->outputs);
    Release(record);
    return grown;
}

void PlayableRecordPool::Refill()
{
    if (!m_Refill.exchange(false, std::memory_order_relaxed))
        return;
    for (int level = 0; level < kLevels; ++level)
    {
        const int allocated = m_Allocated[level].load(std::memory_order_relaxed);
        if (allocated == 0 || !m_Free[level].IsEmpty())
            continue;
        const int count = int(m_RefillFraction * float(allocated));
        for (int i = 0; i < count; ++i)
            m_Free[level].Push(Allocate(level));
        m_Allocated[level].fetch_add(count, std::memory_order_relaxed);
    }
}

PlayableRecordPool& GetPlayableRecordPool()
{
    static PlayableRecordPool pool;
    return pool;
}
