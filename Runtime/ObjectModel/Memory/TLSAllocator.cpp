/*
 * Forwards each request to the StackAllocator attached to the calling thread, found through a
 * thread-local pointer, so the request itself takes no lock here. AttachThread must run on a
 * thread before it can allocate, and DetachThread destroys the stack. Attached stacks are also
 * entered in a table guarded by one mutex, which the statistics walk to add up the figures of all
 * threads.
 */
#include "Runtime/ObjectModel/Memory/TLSAllocator.h"

#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Memory/StackAllocator.h"

#include <new>

namespace
{
// Belongs to the thread, not to a TLSAllocator object, so two instances would share the same
// stacks.
thread_local StackAllocator* t_ThreadStack = nullptr;

int s_InstanceCount = 0;
StackAllocator* s_Stacks[TLSAllocator::kMaxThreads];

// Never destroyed: threads may detach while static destructors run.
Mutex& TableMutex()
{
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    static Mutex* mutex = new (storage) Mutex();
    return *mutex;
}

// The lock is held for the whole walk. DetachThread clears its slot under the same lock before
// destroying the stack, so a stack found here stays alive while function runs.
template <class Function> size_t SumOverStacks(Function function)
{
    MutexAutoLock lock(TableMutex());
    size_t sum = 0;
    for (StackAllocator* stack : s_Stacks)
        if (stack != nullptr)
            sum += function(*stack);
    return sum;
}
} // namespace

// A second instance is reported but still constructed and counted.
TLSAllocator::TLSAllocator(const char* name) : BaseAllocator(name)
{
    MutexAutoLock lock(TableMutex());
    if (s_InstanceCount != 0)
        LogError("Only one instance of the TLS allocator is allowed because of TLS implementation");
    ++s_InstanceCount;
}

TLSAllocator::~TLSAllocator()
{
    MutexAutoLock lock(TableMutex());
    --s_InstanceCount;
}

StackAllocator* TLSAllocator::GetThreadStack() const
{
    return t_ThreadStack;
}

// Null when the thread has no stack attached; no other allocator is tried here.
void* TLSAllocator::Allocate(size_t size, size_t alignment)
{
    StackAllocator* stack = t_ThreadStack;
    return stack != nullptr ? stack->Allocate(size, alignment) : nullptr;
}

void* TLSAllocator::Reallocate(void* pointer, size_t size, size_t alignment)
{
    StackAllocator* stack = t_ThreadStack;
    return stack != nullptr ? stack->Reallocate(pointer, size, alignment) : nullptr;
}

void TLSAllocator::Deallocate(void* pointer)
{
    if (StackAllocator* stack = t_ThreadStack)
        stack->Deallocate(pointer);
}

// Blocks the stack spilled to its overflow allocator count as owned as well, so they are released
// through here too.
bool TLSAllocator::ReleaseIfOwned(void* pointer)
{
    StackAllocator* stack = t_ThreadStack;
    // The stack releases whatever it is handed, so ask it first.
    if (stack == nullptr || !stack->OwnsPointer(pointer))
        return false;
    stack->Deallocate(pointer);
    return true;
}

bool TLSAllocator::OwnsPointer(const void* pointer)
{
    StackAllocator* stack = t_ThreadStack;
    return stack != nullptr && stack->OwnsPointer(pointer);
}

size_t TLSAllocator::BlockSize(const void* pointer)
{
    StackAllocator* stack = t_ThreadStack;
    return stack != nullptr ? stack->BlockSize(pointer) : 0;
}

bool TLSAllocator::IsActive()
{
    return t_ThreadStack != nullptr;
}

size_t TLSAllocator::BytesInUse() const
{
    return SumOverStacks([](StackAllocator& stack) { return stack.BytesInUse(); });
}

size_t TLSAllocator::BytesReserved() const
{
    return SumOverStacks([](StackAllocator& stack) { return stack.BytesReserved(); });
}

size_t TLSAllocator::BookkeepingBytes() const
{
    return SumOverStacks([](StackAllocator& stack) { return stack.BookkeepingBytes(); });
}

// Adds 1 for each filled slot.
int TLSAllocator::AttachedThreadCount() const
{
    return int(SumOverStacks([](StackAllocator&) { return size_t(1); }));
}

// Takes ownership. The allocator must really be a StackAllocator, built in memory from
// kMemManager, because DetachThread destroys it in place and frees it under that label. It must
// not be the stack already attached, which is destroyed first.
void TLSAllocator::AttachThread(BaseAllocator* allocator)
{
    if (t_ThreadStack != nullptr)
        DetachThread();
    StackAllocator* stack = static_cast<StackAllocator*>(allocator);
    t_ThreadStack = stack;
    MutexAutoLock lock(TableMutex());
    // A stack that finds no free slot still serves its thread, but the sums leave it out.
    for (StackAllocator*& slot : s_Stacks)
    {
        if (slot == nullptr)
        {
            slot = stack;
            break;
        }
    }
}

void TLSAllocator::DetachThread()
{
    StackAllocator* stack = t_ThreadStack;
    if (stack == nullptr)
        return;
    // Cleared first, so that calls made on this thread during the teardown no longer reach the
    // dying stack. The table slot goes next, and only then is the stack destroyed.
    t_ThreadStack = nullptr;
    {
        MutexAutoLock lock(TableMutex());
        for (StackAllocator*& slot : s_Stacks)
        {
            if (slot == stack)
            {
                slot = nullptr;
                break;
            }
        }
    }
    stack->~StackAllocator();
    FreeMemory(stack, kMemManager);
}

// Reaches the calling thread's stack only, so each thread has to make this call for its own stack
// to grow.
void TLSAllocator::EndOfFrame(bool cleanup)
{
    if (StackAllocator* stack = t_ThreadStack)
        stack->EndOfFrame(cleanup);
}
