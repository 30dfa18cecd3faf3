#pragma once
// The base of every background operation that scripts can wait for. The
// reference count is the only ownership: the creator, the preload queue and
// a waiting coroutine each hold one. One completion callback resumes the
// waiter; the clean-up callback frees what the waiter registered.
#include <atomic>

class Object;

class AsyncOperation
{
public:
    using CompletionCallback = void (*)(Object* object, void* userData);
    using CleanupCallback = void (*)(void* userData, int flag);

    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst); }
    // Deletes the operation when the last reference goes.
    void Release();
    int GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_seq_cst); }

    virtual bool IsDone() const = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() const { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    // The object is kept by instance ID, so a destroyed one is not called.
    void SetCompletionCallback(CompletionCallback callback, Object* object, void* userData, CleanupCallback cleanup);
    bool HasCompletionCallback() const { return m_Completion != nullptr; }
    void InvokeCompletionCallback();
    void CancelCompletionCallback(int flag);

private:
    std::atomic<int> m_ReferenceCount{1};
    CompletionCallback m_Completion = nullptr;
    CleanupCallback m_Cleanup = nullptr;
    void* m_UserData = nullptr;
    int m_BoundObject = 0;
};
