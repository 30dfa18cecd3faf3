#pragma once
// The block an object shares with the weak pointers to it. The owner clears
// the target when it goes away, so every weak pointer then reads null. The
// count starts at 1 (the owner's reference); the block deletes itself when
// the last reference is released. Kinds of target derive their own block.
#include <atomic>

class WeakPtrSharedData
{
public:
    explicit WeakPtrSharedData(void* target) : m_RefCount(1), m_Target(target) {}
    WeakPtrSharedData(const WeakPtrSharedData&) = delete;
    WeakPtrSharedData& operator=(const WeakPtrSharedData&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    void* GetTarget() const { return m_Target.load(std::memory_order_acquire); }
    void SetTarget(void* target) { m_Target.store(target, std::memory_order_release); }

protected:
    virtual ~WeakPtrSharedData() = default;

private:
    std::atomic<int> m_RefCount;
    std::atomic<void*> m_Target;
};
