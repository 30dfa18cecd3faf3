#pragma once
// Callbacks run on behalf of engine objects after a delay, optionally
// repeating, at chosen points of the frame: the player loop runs the manager
// several times per frame, each time with a mask of the modes that may run
// there. A call is bound to its object by instance ID; when the object is
// gone by the time the call is due, only the call's clean-up runs.
#include "Runtime/ObjectModel/Objects/GameManager.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>

using DelayedCallback = void (*)(Object* object, void* userData);
using DelayedCallCleanup = void (*)(void* userData);
using DelayedCallMatch = bool (*)(void* userData, void* matchData);

enum DelayedCallMode : int
{
    kModeFixedStep = 1,          // passes inside the fixed-step loop; base time the fixed clock
    kModeDynamicFrame = 2,       // after the script update and after the late update; the frame clock
    kModeFrameStart = 4,         // early in the frame
    kModeNotBeforeNextFrame = 8, // scheduling only: not before the next frame count
    kModeSceneLoaded = 16,       // after a scene load is integrated
    kModeEndOfFrame = 32,        // after all cameras have rendered
    kModeRunOnClear = 64,        // still called on ClearAll when its object exists
};

struct DelayedCall
{
    double time;      // due at this TimeManager time
    int frame;        // not before this frame count; -1 none
    float repeatRate; // added to time at each repetition
    bool repeat;      // repeatRate != 0
    void* userData;   // for call and cleanup
    DelayedCallback call;
    DelayedCallCleanup cleanup; // may be null
    int objectID;
    int mode;
    int timeStamp; // the manager's pass counter at scheduling
};

// Queue nodes (and the per-object count nodes) come from pools shared by
// every delayed call, so frequent re-scheduling stays off the general heap.
void* AllocateDelayedCallNode(size_t size);
void FreeDelayedCallNode(void* node, size_t size);

template <class T> struct DelayedCallNodeAllocator
{
    using value_type = T;
    DelayedCallNodeAllocator() noexcept = default;
    template <class U> DelayedCallNodeAllocator(const DelayedCallNodeAllocator<U>&) noexcept {}
    T* allocate(size_t count) { return static_cast<T*>(AllocateDelayedCallNode(count * sizeof(T))); }
    void deallocate(T* node, size_t count) noexcept { FreeDelayedCallNode(node, count * sizeof(T)); }
    template <class U> bool operator==(const DelayedCallNodeAllocator<U>&) const noexcept { return true; }
};

constexpr int kClassIDDelayedCallManager = 98;

class DelayedCallManager : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(DelayedCallManager, GlobalGameManager, kClassIDDelayedCallManager)
public:
    DelayedCallManager(MemoryLabel label, ObjectCreationMode mode);
    // Returns the remaining nodes without calling anything.
    ~DelayedCallManager() override;
    // ClearAll, then the game-manager clean-up.
    void MainThreadCleanup() override;

    // Due at base + delay: the base is the fixed clock with mode 1, the
    // frame clock with mode 2 (the earlier with both), else the current
    // clock. Mode 8 adds "not before the next frame".
    void Schedule(DelayedCallback call, int objectID, float delay, void* userData, float repeatRate,
                  DelayedCallCleanup cleanup, int mode);
    // One pass: runs the due calls whose mode is in the mask, in order of
    // time (equal times in scheduling order). Calls scheduled during the
    // pass wait for a later one.
    virtual void Update(int modeMask);

    // Removes the object's calls of that function that match (every one for
    // a null match), then runs their clean-ups.
    void CancelCallDelayed(int objectID, DelayedCallback call, DelayedCallMatch match, void* matchData);
    void CancelCallDelayed2(int objectID, DelayedCallback call1, DelayedCallback call2);
    bool HasDelayedCall(int objectID, DelayedCallback call, DelayedCallMatch match, void* matchData) const;
    // Engine clean-up: mode-64 calls of live objects are made, every
    // clean-up runs, and the queue is empty.
    void ClearAll();

private:
    struct EarlierTime
    {
        bool operator()(const DelayedCall& a, const DelayedCall& b) const { return a.time < b.time; }
    };
    // Equal times insert after the existing ones.
    using CallQueue = std::multiset<DelayedCall, EarlierTime, DelayedCallNodeAllocator<DelayedCall>>;

    // Keeps m_NextIterator valid.
    void Remove(CallQueue::iterator record);
    void Insert(const DelayedCall& record);
    // The object's calls that match, in queue order: removed, then their
    // clean-ups run.
    template <class Predicate> void CancelMatching(int objectID, Predicate matches);

    CallQueue m_CallQueue;
    // How many queued calls each object has. A cancel walks back from the
    // newest call only until it has seen all of the object's: most cancels
    // are of calls just scheduled (a behaviour's pending start), or of none,
    // and the queue may hold thousands.
    using ObjectCounts = std::unordered_map<int, uint32_t, std::hash<int>, std::equal_to<int>,
                                            DelayedCallNodeAllocator<std::pair<const int, uint32_t>>>;
    ObjectCounts m_QueuedPerObject;
    // What the running pass visits next; the end when no pass runs.
    CallQueue::iterator m_NextIterator;
    int m_TimeStamp;
};

// The manager of slot 8; start-up fills it before anything schedules. Null
// while the slot is empty (or holds another class).
DelayedCallManager* GetDelayedCallManager();

// Destroys the object (not immediately) after the delay, mode 67. Without a
// delayed-call manager nothing is scheduled and an error is logged.
void DestroyObjectDelayed(Object* object, float delay);
