/*
 * Tests a queue that takes over references to shared objects and drops them later, when the main
 * thread runs a release step. Numbered objects log themselves in g_Destroyed as they are
 * destroyed, so a test reads the release order from that shared record. ReleaseQueued handles what
 * was queued before the call, while ReleaseAll also follows objects that destructors queue along
 * the way. The fixture clears the record before a test and drains the queue after it.
 */
#include "Runtime/FilesThreadsJobs/Threading/MainThreadReleaseQueue.h"

#include "Runtime/FilesThreadsJobs/FileSystems/ThreadSharedObject.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{
// The numbers of the destroyed objects, in destruction order, and whether
// every destruction ran on the main thread.
struct Destructions
{
    std::vector<int> order;
    bool allOnMainThread = true;
};
// Has no lock: destructors append to it directly, which relies on them all running on one thread.
Destructions g_Destroyed;

class Numbered : public ThreadSharedObject
{
public:
    // `next`, when given, is queued by this object's destructor.
    explicit Numbered(int number, Numbered* next = nullptr)
        : ThreadSharedObject(kMemThread), m_Number(number), m_Next(next)
    {
    }
    ~Numbered() override
    {
        g_Destroyed.order.push_back(m_Number);
        g_Destroyed.allOnMainThread = g_Destroyed.allOnMainThread && CurrentThreadIsMainThread();
        // Hands on the reference held since construction. At the end of a chain m_Next is null, so
        // this relies on Queue accepting null.
        MainThreadReleaseQueue::Queue(m_Next);
    }

private:
    int m_Number;
    Numbered* m_Next;
};

// The new object starts with one reference, which the caller must pass to Queue or Release.
Numbered* New(int number, Numbered* next = nullptr)
{
    return ORVEX_NEW(kMemThread, Numbered, number, next);
}

class MainThreadReleaseQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Destroyed = Destructions(); }
    void TearDown() override { MainThreadReleaseQueue::ReleaseAll(); }
};

constexpr int kThreads = 4;
constexpr int kPerThread = 500;

struct Producer
{
    int first = 0;
    std::atomic<int>* finished = nullptr;
};

void* QueueNumbers(void* data)
{
    Producer* producer = static_cast<Producer*>(data);
    for (int i = 0; i < kPerThread; ++i)
        MainThreadReleaseQueue::Queue(New(producer->first + i));
    // Counted only after the last Queue call, so once the total reaches kThreads every object is
    // in the queue.
    producer->finished->fetch_add(1);
    return nullptr;
}
} // namespace

TEST_F(MainThreadReleaseQueueTest, ReleasesOneReferenceEachInQueueOrderAndIgnoresNull)
{
    MainThreadReleaseQueue::ReleaseQueued(); // nothing queued
    Numbered* shared = New(3);
    // Now two references exist: one for the queue to drop, one for the test to release itself.
    shared->Retain();
    MainThreadReleaseQueue::Queue(New(1));
    MainThreadReleaseQueue::Queue(nullptr);
    MainThreadReleaseQueue::Queue(shared);
    MainThreadReleaseQueue::Queue(New(2));
    EXPECT_TRUE(g_Destroyed.order.empty()) << "nothing goes before the release step";

    MainThreadReleaseQueue::ReleaseQueued();
    EXPECT_EQ(g_Destroyed.order, (std::vector<int>{1, 2}));
    EXPECT_EQ(shared->GetRefCount(), 1) << "the other reference keeps it";
    MainThreadReleaseQueue::ReleaseQueued();
    EXPECT_EQ(g_Destroyed.order.size(), 2u) << "each object is released once";
    shared->Release();
    EXPECT_EQ(g_Destroyed.order, (std::vector<int>{1, 2, 3}));
}

TEST_F(MainThreadReleaseQueueTest, ObjectsQueuedFromSeveralThreadsAreReleasedOnTheMainThreadInTheirOrder)
{
    std::atomic<int> finished{0};
    // The threads use these and the counter by pointer, so the test must not return before they
    // have been joined.
    Producer producers[kThreads];
    Thread threads[kThreads];
    for (int t = 0; t < kThreads; ++t)
    {
        producers[t].first = t * kPerThread;
        producers[t].finished = &finished;
        threads[t].Run(&QueueNumbers, &producers[t]);
    }
    // Release while the threads still queue, as frames would.
    while (finished.load() < kThreads)
        MainThreadReleaseQueue::ReleaseQueued();
    for (Thread& thread : threads)
        thread.WaitForExit();
    // Picks up objects queued after the loop's last pass began but before the final thread was
    // counted.
    MainThreadReleaseQueue::ReleaseQueued();

    ASSERT_EQ(g_Destroyed.order.size(), size_t(kThreads * kPerThread));
    EXPECT_TRUE(g_Destroyed.allOnMainThread);
    // Each thread's objects go in the order it queued them.
    int next[kThreads] = {};
    for (int number : g_Destroyed.order)
    {
        // With 500 per thread, number 1203 is thread 2's object 203, so next[2] must be 203 by
        // then. Interleaving between threads is left open.
        const int t = number / kPerThread;
        ASSERT_EQ(number % kPerThread, next[t]) << "thread " << t;
        ++next[t];
    }
}

TEST_F(MainThreadReleaseQueueTest, WhatAReleaseQueuesWaitsForTheNextCallAndCleanUpDrainsChains)
{
    // 1 queues 2 while it is released: no deadlock, and 2 is next frame's.
    MainThreadReleaseQueue::Queue(New(1, New(2)));
    // Goes ahead of 2, which enters the queue only when 1 is destroyed.
    MainThreadReleaseQueue::Queue(New(3));
    MainThreadReleaseQueue::ReleaseQueued();
    EXPECT_EQ(g_Destroyed.order, (std::vector<int>{1, 3}));
    MainThreadReleaseQueue::ReleaseQueued();
    EXPECT_EQ(g_Destroyed.order, (std::vector<int>{1, 3, 2}));

    // Clean-up leaves nothing behind, however long the chain.
    MainThreadReleaseQueue::Queue(New(4, New(5, New(6))));
    // 5 is queued only by 4's destructor and 6 by 5's, so a single pass would stop after 4.
    MainThreadReleaseQueue::ReleaseAll();
    EXPECT_EQ(g_Destroyed.order, (std::vector<int>{1, 3, 2, 4, 5, 6}));
    MainThreadReleaseQueue::ReleaseQueued();
    EXPECT_EQ(g_Destroyed.order.size(), 6u);
}
