#pragma once
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"

class StackAllocator;

// Routes every request to the calling thread's own StackAllocator, kept in
// thread-specific storage. Only one instance may exist. A table lists the
// stacks of all attached threads for the statistics.
class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool ReleaseIfOwned(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    size_t BlockSize(const void* pointer) override;
    bool IsActive() override;

    size_t BytesInUse() const override;
    size_t BytesReserved() const override;
    size_t BookkeepingBytes() const override;

    // Makes stack the calling thread's stack (a previous one is released).
    void AttachThread(BaseAllocator* stack) override;
    // Releases the calling thread's stack: destroyed and freed under label 6.
    void DetachThread() override;
    void EndOfFrame(bool cleanup) override;

    StackAllocator* GetThreadStack() const;
    int AttachedThreadCount() const;
};
