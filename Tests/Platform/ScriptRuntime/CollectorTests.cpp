// Collector handles, hidden roots, finalizers and threads.
//
// Objects whose collection a test expects are made on an attached thread
// that has ended before the collection, so no stale copy on the main
// thread's stack can keep them (the collector scans stacks conservatively).
// Even so a stray word in the collector's own state (its static data holds
// addresses of heap blocks, and a block's first object sits at its start)
// can keep one such object alive. So dropped objects are counted after the
// collections have settled and may fall short by kSlack; an object that is
// still reachable must never be finalized, which is checked exactly.
#include "Tests/Platform/ScriptRuntime/TestSupport.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gc/gc.h> // its pthread_create makes threads the collector knows, as engine threads are
#include <gc/gc_allocator.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Tests
{

std::atomic<int> g_NodesFinalized{0};
std::atomic<int> g_FinalizerThreadMismatches{0};
std::thread::id g_MainThread;
// Objects count only in the test that made them: one a stale word kept
// alive a little longer must not change another test's count.
std::atomic<int32_t> g_Generation{0};

class Node : public System::Object
{
    ZELKOR_CLASS(Node, System::Object)

    static Node* Make(int32_t value, Node* next = nullptr)
    {
        Node* node = zelkor::New<Node>();
        node->m_Value = value;
        node->m_Next = next;
        node->m_Generation = g_Generation;
        return node;
    }

    int32_t m_Value;
    int32_t m_Generation;
    Node* m_Next;

protected:
    void Finalize() override
    {
        if (std::this_thread::get_id() != g_MainThread)
            ++g_FinalizerThreadMismatches;
        if (m_Generation == g_Generation)
            ++g_NodesFinalized;
    }
};

std::atomic<int> g_GrumpyFinalized{0};

class Grumpy final : public System::Object
{
    ZELKOR_CLASS(Grumpy, System::Object)

    void Ctor() { m_Generation = g_Generation; }
    int32_t m_Generation;

protected:
    void Finalize() override
    {
        if (m_Generation == g_Generation)
            ++g_GrumpyFinalized;
        zelkor::Raise<System::InvalidOperationException>("a finalizer that raises");
    }
};

// Script references held in the ways script classes hold them.
class Holder final : public System::Object
{
    ZELKOR_CLASS(Holder, System::Object)

    System::Collections::Generic::List<Node*>* m_List;
    System::Func<int32_t>* m_Closure;
    System::Collections::IEnumerator* m_Routine;
    std::vector<Node*, gc_allocator<Node*>> m_Vector; // a collector-allocated std container
};

System::Collections::IEnumerator* SumLater(int32_t count)
{
    Node* first = Node::Make(0); // a local that lives on in the suspended frame
    for (int32_t i = 1; i < count; ++i)
        first = Node::Make(i, first);
    co_yield nullptr;
    int32_t sum = 0;
    for (Node* node = first; node; node = node->m_Next)
        sum += node->m_Value;
    co_yield zelkor::Box(sum);
}

} // namespace Tests

ZELKOR_REGISTER_CLASS(Tests::Node, "Tests", "Node", "Tests")
{
    ZELKOR_FIELD(m_Value, Public);
    ZELKOR_FIELD(m_Generation, Public);
    ZELKOR_FIELD(m_Next, Public);
}

ZELKOR_REGISTER_CLASS(Tests::Grumpy, "Tests", "Grumpy", "Tests")
{
    ZELKOR_FIELD(m_Generation, Private);
}

ZELKOR_REGISTER_CLASS(Tests::Holder, "Tests", "Holder", "Tests")
{
    ZELKOR_FIELD(m_List, Private);
    ZELKOR_FIELD(m_Closure, Private);
    ZELKOR_FIELD(m_Routine, Private);
    b.Hidden(&Holder::m_Vector);
}

namespace
{

using Tests::Node;

constexpr int kSlack = 8;

// Collects until count reaches expected, perturbing the heap between rounds
// (a bounded number of them), then checks that expected objects, save at
// most kSlack, were finalized, and never more.
void ExpectFinalized(const std::atomic<int>& count, int expected)
{
    zelkortest::CollectFully();
    for (int round = 0; round < 4 && count.load() < expected; ++round)
    {
        zelkortest::RunOnAttachedThread(
            []
            {
                for (int32_t i = 0; i < 1000; ++i)
                    zelkor::New<Tests::Holder>();
            });
        zelkortest::CollectFully();
    }
    EXPECT_LE(count.load(), expected);
    EXPECT_GE(count.load(), expected - std::min(kSlack, expected - 1));
}

class Collector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Tests::g_MainThread = std::this_thread::get_id();
        ++Tests::g_Generation;
        Tests::g_NodesFinalized = 0;
        Tests::g_GrumpyFinalized = 0;
        Tests::g_FinalizerThreadMismatches = 0;
    }
};

TEST_F(Collector, WeakHandleLosesItsObjectStrongHandleKeepsIt)
{
    constexpr int kWeak = 32;
    ZelkorGCHandle weak[kWeak] = {};
    ZelkorGCHandle strong = 0;
    zelkortest::RunOnAttachedThread(
        [&]
        {
            Node* first = Node::Make(1); // reachable from this frame while it is checked
            weak[0] = zelkor_gchandle_new_weakref(first, false);
            for (ZelkorGCHandle& handle : weak)
                if (!handle)
                    handle = zelkor_gchandle_new_weakref(Node::Make(1), false);
            strong = zelkor_gchandle_new(Node::Make(2), true);
            EXPECT_EQ(zelkor_gchandle_get_target(weak[0]), first);
        });
    ExpectFinalized(Tests::g_NodesFinalized, kWeak);
    int cleared = 0;
    for (ZelkorGCHandle handle : weak)
        cleared += zelkor_gchandle_get_target(handle) == nullptr;
    EXPECT_EQ(cleared, Tests::g_NodesFinalized.load()); // a weak handle reads null exactly when its object went
    auto* kept = static_cast<Node*>(zelkor_gchandle_get_target(strong));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_Value, 2);
    for (ZelkorGCHandle handle : weak)
        zelkor_gchandle_free(handle);
    zelkor_gchandle_free(strong);
    zelkor_gchandle_free(0);
    EXPECT_EQ(zelkor_gchandle_get_target(0), nullptr);
    ZelkorGCHandle empty = zelkor_gchandle_new_weakref(nullptr, false);
    EXPECT_EQ(zelkor_gchandle_get_target(empty), nullptr);
    zelkor_gchandle_free(empty);
}

TEST_F(Collector, ReferencesInContainersClosuresAndSuspendedCoroutinesSurvive)
{
    zelkor::Handle<Tests::Holder> holder;
    zelkortest::RunOnAttachedThread(
        [&]
        {
            auto* made = zelkor::New<Tests::Holder>();
            made->m_List = System::Collections::Generic::List<Node*>::New();
            for (int32_t i = 0; i < 100; ++i)
            {
                made->m_List->Add(Node::Make(i));
                made->m_Vector.push_back(Node::Make(1000 + i));
            }
            Node* captured = Node::Make(77);
            made->m_Closure = System::Func<int32_t>::Create([captured] { return captured->m_Value; });
            made->m_Routine = Tests::SumLater(10);
            EXPECT_TRUE(made->m_Routine->MoveNext()); // suspended with its locals
            holder = zelkor::Handle<Tests::Holder>(made);
        });
    for (int round = 0; round < 3; ++round)
    {
        zelkortest::CollectFully();
        // Garbage in between, so freed memory would be reused.
        zelkortest::RunOnAttachedThread(
            []
            {
                for (int32_t i = 0; i < 20000; ++i)
                    Node::Make(-1);
            });
    }
    ExpectFinalized(Tests::g_NodesFinalized, 60000); // the garbage went, and only it
    Tests::Holder* made = holder.Get();
    int32_t listSum = 0;
    for (Node* node : *made->m_List)
        listSum += node->m_Value;
    EXPECT_EQ(listSum, 4950);
    int32_t vectorSum = 0;
    for (Node* node : made->m_Vector)
        vectorSum += node->m_Value;
    EXPECT_EQ(vectorSum, 100 * 1000 + 4950);
    EXPECT_EQ(made->m_Closure->Invoke(), 77);
    ASSERT_TRUE(made->m_Routine->MoveNext());
    EXPECT_EQ(zelkor::Unbox<int32_t>(made->m_Routine->get_Current()), 45);
}

TEST_F(Collector, FinalizersRunOnlyInTheFinalizeStepOnTheCallingThread)
{
    zelkortest::RunOnAttachedThread(
        []
        {
            for (int32_t i = 0; i < 50; ++i)
                Node::Make(i);
        });
    zelkor_gc_collect();
    EXPECT_TRUE(zelkor_gc_finalizers_pending());
    for (int32_t i = 0; i < 50000; ++i) // allocations (and the collections they cause) run none
        zelkor::detail::AllocateMemory(64);
    zelkor_gc_collect();
    EXPECT_EQ(Tests::g_NodesFinalized, 0);
    EXPECT_GE(zelkor_gc_run_finalizers(), 1);
    ExpectFinalized(Tests::g_NodesFinalized, 50);
    EXPECT_EQ(Tests::g_FinalizerThreadMismatches, 0);
    EXPECT_FALSE(zelkor_gc_finalizers_pending());
}

TEST_F(Collector, AFinalizerThatRaisesDoesNotStopTheOthers)
{
    zelkortest::ClearLog();
    zelkortest::RunOnAttachedThread(
        []
        {
            for (int32_t i = 0; i < 5; ++i)
            {
                zelkor::New<Tests::Grumpy>();
                Node::Make(i);
            }
        });
    ExpectFinalized(Tests::g_NodesFinalized, 5);
    ExpectFinalized(Tests::g_GrumpyFinalized, 5);
    EXPECT_TRUE(zelkortest::LogContains("a finalizer that raises")); // reported as unhandled
}

TEST_F(Collector, FourAttachedThreadsBuildAndDropWhileTheMainThreadCollects)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 150;
    constexpr int kLength = 40;
    constexpr int kKeepEvery = 10;
    // Kept lists, one slot per round: a global array the collector scans.
    static Node* s_Kept[kThreads][kRounds / kKeepEvery];
    std::atomic<int> running{kThreads};
    std::atomic<int> dropped{0};
    std::atomic<int> rounds{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back(
            [&, t]
            {
                ZelkorThread* thread = zelkor_thread_attach(zelkor_domain_get());
                for (int round = 0; round < kRounds; ++round)
                {
                    Node* head = nullptr;
                    for (int i = 0; i < kLength; ++i)
                        head = Node::Make(t * 100000 + round * 100 + i, head);
                    if (round % kKeepEvery == 0)
                        s_Kept[t][round / kKeepEvery] = head;
                    else
                        dropped += kLength;
                    ++rounds;
                }
                zelkor_thread_detach(thread);
                --running;
            });
    // One collection per round some worker finished: back-to-back ones
    // hold the allocation lock nearly all the time, and on an idle machine
    // the workers then wait minutes for it.
    int collections = 0;
    int seen = -1;
    while (running > 0 || collections < 3)
    {
        const int now = rounds.load();
        if (now == seen && running > 0)
        {
            std::this_thread::yield();
            continue;
        }
        seen = now;
        zelkor_gc_collect();
        ++collections;
    }
    for (std::thread& worker : workers)
        worker.join();
    ExpectFinalized(Tests::g_NodesFinalized, dropped.load()); // frees what is dropped

    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kRounds / kKeepEvery; ++k)
        {
            int count = 0;
            int round = k * kKeepEvery;
            for (Node* node = s_Kept[t][k]; node; node = node->m_Next, ++count)
                ASSERT_EQ(node->m_Value, t * 100000 + round * 100 + (kLength - 1 - count));
            EXPECT_EQ(count, kLength); // loses nothing
        }
    for (auto& row : s_Kept)
        for (Node*& head : row)
            head = nullptr;
}

TEST_F(Collector, AThreadTheCollectorAlreadyKnowsAttachesAndStaysKnown)
{
    pthread_t thread;
    bool checks[4] = {};
    ASSERT_EQ(pthread_create(
                  &thread, nullptr,
                  [](void* out) -> void*
                  {
                      auto* results = static_cast<bool*>(out);
                      results[0] = GC_thread_is_registered() != 0;
                      ZelkorThread* attached = zelkor_thread_attach(zelkor_domain_get());
                      results[1] = zelkor_thread_is_attached();
                      Node::Make(3);
                      zelkor_thread_detach(attached);
                      results[2] = !zelkor_thread_is_attached();
                      results[3] = GC_thread_is_registered() != 0; // detach undid only what attach did
                      return nullptr;
                  },
                  checks),
              0);
    pthread_join(thread, nullptr);
    for (bool check : checks)
        EXPECT_TRUE(check);
}

TEST_F(Collector, AttachingTwiceAndDetachingAreBalanced)
{
    EXPECT_TRUE(zelkor_thread_is_attached()); // the main thread, since start-up
    std::thread(
        []
        {
            EXPECT_FALSE(zelkor_thread_is_attached());
            ZelkorThread* first = zelkor_thread_attach(zelkor_domain_get());
            ZelkorThread* second = zelkor_thread_attach(zelkor_domain_get());
            EXPECT_EQ(first, second);
            zelkor_thread_detach(second);
            EXPECT_TRUE(zelkor_thread_is_attached());
            Node::Make(1);
            zelkor_thread_detach(first);
            EXPECT_FALSE(zelkor_thread_is_attached());
            EXPECT_EQ(zelkor_thread_attach(nullptr), nullptr);
        })
        .join();
}

// Stress mode collects inside script allocations: a dropped object goes at
// the next allocation, with no collection asked for.
TEST_F(Collector, StressModeCollectsInsideAnAllocation)
{
    uint32_t before = zelkor::detail::CollectorStress();
    constexpr int kDropped = 32;
    ZelkorGCHandle weak[kDropped] = {};
    zelkortest::RunOnAttachedThread(
        [&]
        {
            for (ZelkorGCHandle& handle : weak)
                handle = zelkor_gchandle_new_weakref(zelkor::New<Tests::Holder>(), false);
        });
    zelkor::detail::SetCollectorStress(1);
    zelkor::New<Tests::Holder>();
    zelkor::detail::SetCollectorStress(before);
    int cleared = 0;
    for (ZelkorGCHandle handle : weak)
    {
        cleared += zelkor_gchandle_get_target(handle) == nullptr;
        zelkor_gchandle_free(handle);
    }
    EXPECT_GE(cleared, kDropped - kSlack);
}

} // namespace
