/*
 * Keeps one ThreadCache per thread and owner, and hands its contents back when the thread ends or
 * the owner asks. Each state sits in two lists: its thread's, walked by that thread alone without
 * a lock, and its owner's, changed only under the registry mutex. t_Slots is a shortcut in front
 * of the thread's list.
 */
#include "Runtime/ObjectModel/Memory/ThreadCaches.h"

#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"

#include <cstdlib>
#include <new>

constinit thread_local ThreadCache* ThreadCacheOwner::t_Slots[ThreadCacheOwner::kSlots] = {};

namespace
{
constinit thread_local ThreadCache* t_Head = nullptr;
// Once set, FindOrMake refuses new states, which no exit hook would be left to free.
constinit thread_local bool t_Ended = false;

// Never destroyed: threads end while static destructors run.
Mutex& RegistryMutex()
{
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    static Mutex* mutex = new (storage) Mutex();
    return *mutex;
}

// Constructed on a thread's first state; its destructor is the thread's
// exit hook, run for every thread however it was started.
struct ThreadExitHook
{
    // Empty on purpose: using the thread-local object makes the thread construct it, and that
    // registers the destructor.
    void Touch() {}
    ~ThreadExitHook() { ThreadCacheOwner::ReturnCallingThreadCaches(true); }
};
thread_local ThreadExitHook t_ExitHook;
} // namespace

void ThreadCacheOwner::LockRegistry()
{
    RegistryMutex().Lock();
}

void ThreadCacheOwner::UnlockRegistry()
{
    RegistryMutex().Unlock();
}

// The registry lock must be held. The state stays in its thread's list, and the null owner tells
// that thread that nothing is left to return.
void ThreadCacheOwner::Unlink(ThreadCache& cache)
{
    ThreadCacheOwner* owner = cache.owner;
    if (cache.previousInOwner != nullptr)
        cache.previousInOwner->nextInOwner = cache.nextInOwner;
    else
        owner->m_Caches = cache.nextInOwner;
    if (cache.nextInOwner != nullptr)
        cache.nextInOwner->previousInOwner = cache.previousInOwner;
    cache.owner = nullptr;
    cache.previousInOwner = cache.nextInOwner = nullptr;
}

ThreadCache* ThreadCacheOwner::FindOrMake(int ownerId)
{
    if (t_Ended)
        return nullptr;
    // Owners whose ids agree in the masked bits share a slot and displace each other; the walk
    // below finds the displaced state and puts it back.
    ThreadCache*& slot = t_Slots[ownerId & (kSlots - 1)];
    for (ThreadCache* cache = t_Head; cache != nullptr; cache = cache->nextInThread)
    {
        if (cache->ownerId == ownerId)
        {
            slot = cache;
            return cache;
        }
    }
    ThreadCache* cache = MakeThreadCache();
    if (cache == nullptr)
        return nullptr;
    t_ExitHook.Touch();
    cache->ownerId = ownerId;
    MutexAutoLock lock(RegistryMutex());
    cache->owner = this;
    cache->nextInOwner = m_Caches;
    if (m_Caches != nullptr)
        m_Caches->previousInOwner = cache;
    m_Caches = cache;
    cache->nextInThread = t_Head;
    t_Head = cache;
    slot = cache;
    return cache;
}

// With ended false the thread may build new states afterwards. The states are freed after the lock
// is dropped, when neither list reaches them.
void ThreadCacheOwner::ReturnCallingThreadCaches(bool ended)
{
    ThreadCache* cache = nullptr;
    {
        MutexAutoLock lock(RegistryMutex());
        cache = t_Head;
        t_Head = nullptr;
        for (ThreadCache*& slot : t_Slots)
            slot = nullptr;
        if (ended)
            t_Ended = true;
        for (ThreadCache* c = cache; c != nullptr; c = c->nextInThread)
        {
            if (c->owner != nullptr)
            {
                ThreadCacheOwner* owner = c->owner;
                owner->ReturnThreadCache(*c);
                Unlink(*c);
            }
        }
    }
    // Every state comes from the system heap and holds nothing by now.
    while (cache != nullptr)
    {
        ThreadCache* next = cache->nextInThread;
        std::free(cache);
        cache = next;
    }
}

// The id must be this owner's, since the contents go back to this object.
void ThreadCacheOwner::ReturnCallingThreadCache(int ownerId)
{
    ThreadCache* found = nullptr;
    {
        MutexAutoLock lock(RegistryMutex());
        // Walking the links rather than the states lets the head and later entries be removed the
        // same way.
        for (ThreadCache** link = &t_Head; *link != nullptr; link = &(*link)->nextInThread)
        {
            if ((*link)->ownerId == ownerId)
            {
                found = *link;
                *link = found->nextInThread;
                break;
            }
        }
        if (found == nullptr)
            return;
        ThreadCache*& slot = t_Slots[ownerId & (kSlots - 1)];
        // The slot may hold another owner's state by now, which has to stay.
        if (slot == found)
            slot = nullptr;
        if (found->owner != nullptr)
        {
            ReturnThreadCache(*found);
            Unlink(*found);
        }
    }
    std::free(found);
}

// Empties and unlinks the states but does not free them: their threads' lists still point to them,
// and each thread frees its own.
void ThreadCacheOwner::ReturnAllThreadCaches()
{
    MutexAutoLock lock(RegistryMutex());
    while (m_Caches != nullptr)
    {
        ThreadCache& cache = *m_Caches;
        ReturnThreadCache(cache);
        Unlink(cache);
    }
}
