#pragma once
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"

#include <atomic>

// A reference-counted object shared between threads. The count starts at 1;
// the last Release deletes the object under the label it was created with.
class ThreadSharedObject
{
public:
    explicit ThreadSharedObject(MemoryLabel label) : m_RefCount(1), m_Label(label) {}
    virtual ~ThreadSharedObject() = default;
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    MemoryLabel GetLabel() const { return m_Label; }

private:
    std::atomic<int> m_RefCount;
    MemoryLabel m_Label;
};
