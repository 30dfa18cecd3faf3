#pragma once
#include <cstddef>

// Per-thread state an allocator keeps for each thread that uses it (a chunk
// to bump in, a list of free blocks). A thread finds its state of an
// allocator through a small thread-local table; the state is handed back to
// its allocator when the thread ends (or detaches from the memory manager),
// and an allocator being destroyed takes back the states of every thread.
//
// One process-wide mutex orders these hand-overs: it guards each owner's list
// of states and each state's owner pointer. The owning thread alone touches
// the contents of its state between hand-overs, except for the fields an
// owner reads for its statistics (atomics, relaxed: a sum taken while
// threads work is a snapshot anyway).
class ThreadCacheOwner;

struct ThreadCache
{
    ThreadCacheOwner* owner = nullptr; // null once the owner is gone
    int ownerId = 0;
    ThreadCache* nextInThread = nullptr;
    ThreadCache* previousInOwner = nullptr;
    ThreadCache* nextInOwner = nullptr;
};

class ThreadCacheOwner
{
public:
    ThreadCacheOwner() = default;
    ThreadCacheOwner(const ThreadCacheOwner&) = delete;
    ThreadCacheOwner& operator=(const ThreadCacheOwner&) = delete;

    // Hands back every state of the calling thread; with ended set, the
    // thread gets no new states afterwards (its exit hooks are running).
    static void ReturnCallingThreadCaches(bool ended);

protected:
    virtual ~ThreadCacheOwner() = default;

    // The calling thread's state, made on first use; null once the thread
    // has ended or when no memory is left for it.
    ThreadCache* CallingThreadCache(int ownerId)
    {
        ThreadCache* cache = t_Slots[ownerId & (kSlots - 1)];
        if (cache != nullptr && cache->ownerId == ownerId)
            return cache;
        return FindOrMake(ownerId);
    }

    // The calling thread's state if it is at hand, without making one.
    ThreadCache* CallingThreadCacheIfAny(int ownerId) const
    {
        ThreadCache* cache = t_Slots[ownerId & (kSlots - 1)];
        return cache != nullptr && cache->ownerId == ownerId ? cache : nullptr;
    }

    // A new, zero state of the derived type (from the system heap) and its
    // disposal; the disposal must not need the owner.
    virtual ThreadCache* MakeThreadCache() = 0;
    // Empties a state into the owner (with the process-wide mutex held).
    virtual void ReturnThreadCache(ThreadCache& cache) = 0;

    // Hands back the calling thread's state of this owner, if it has one
    // (the owner's DetachThread, run by every engine thread at its exit).
    void ReturnCallingThreadCache(int ownerId);

    // The owner's destructor calls this first: every state is emptied and
    // disowned (the threads free them when they end).
    void ReturnAllThreadCaches();

    // Calls function(cache) for each state, with the process-wide mutex held.
    template <class Function> void ForEachThreadCache(Function function) const
    {
        LockRegistry();
        for (ThreadCache* cache = m_Caches; cache != nullptr; cache = cache->nextInOwner)
            function(*cache);
        UnlockRegistry();
    }

private:
    static constexpr int kSlots = 16;
    static constinit thread_local ThreadCache* t_Slots[kSlots];

    ThreadCache* FindOrMake(int ownerId);
    static void LockRegistry();
    static void UnlockRegistry();
    static void Unlink(ThreadCache& cache);

    ThreadCache* m_Caches = nullptr;
};
