/*
 * These tests cover the director where threads and shared pools come in. Graphs without script
 * callbacks are prepared by job workers, nodes are queued for creation and destruction from
 * several threads, and the main thread settles those queues when it runs a phase. The last two
 * tests take the lock-step pieces beneath this in isolation: the item stack that hands pointers
 * over and the pool that lends port records by level.
 */
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Tests/Runtime/Director/DirectorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace directortest;
} // namespace

TEST_F(DirectorTest, ThePlayerIsTheAbstractBehaviour320)
{
    const ClassRecord* record = Object::FindClassRecord(kClassIDDirectorPlayer);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->name, "DirectorPlayer");
    EXPECT_TRUE(record->isAbstract);
    // An abstract class has nothing to instantiate, so its record carries no factory.
    EXPECT_EQ(record->factory, nullptr);
    EXPECT_EQ(Object::GetSuperClassID(kClassIDDirectorPlayer), kClassIDBehaviour);

    // Destroying a playing player drops its graph.
    CountingPlayable root;
    TestPlayer& player = NewPlayer();
    player.Play(&root, nullptr);
    EXPECT_EQ(DirectorManager::Get().GetFrameGraphs().size(), 1u);
    DestroyObjectHighLevel(&player);
    // No phase is run in between: destroying the player takes its graph off the list at once.
    EXPECT_TRUE(DirectorManager::Get().GetFrameGraphs().empty());
}

TEST_F(DirectorTest, ClocksAndScriptFreeGraphsRunOnTheJobWorkers)
{
    CreateJobQueue();
    constexpr int kGraphs = 24;
    std::vector<std::unique_ptr<CountingPlayable>> roots, children;
    std::vector<TestPlayer*> players;
    DirectorManager& m = DirectorManager::Get();
    for (int i = 0; i < kGraphs; ++i)
    {
        roots.push_back(std::make_unique<CountingPlayable>());
        children.push_back(std::make_unique<CountingPlayable>());
        ASSERT_TRUE(Playable::Connect(children.back().get(), roots.back().get(), 0, -1));
        TestPlayer& player = NewPlayer();
        // Even graphs follow the scaled delta and odd ones the unscaled delta. After two advances
        // of 0.25 and 0.5 the even graphs must read 0.5 and the odd ones 1.0.
        player.timeKind = i % 2 == 0 ? 1 : 2;
        player.Play(roots.back().get(), nullptr);
        players.push_back(&player);
    }
    EXPECT_EQ(m.GetJobOutputs(2).size(), size_t(kGraphs));
    m.AdvanceFrameGraphsBy(0.25f, 0.5f);
    m.AdvanceFrameGraphsBy(0.25f, 0.5f);
    Playable added;
    // Changes the shape of graph 3 alone, so a change notice showing up on another player would
    // mean results were mixed between jobs.
    ASSERT_TRUE(Playable::Connect(&added, roots[3].get(), 0, -1));
    m.RunPhase(2);
    for (int i = 0; i < kGraphs; ++i)
    {
        EXPECT_DOUBLE_EQ(players[size_t(i)]->GetTime(), i % 2 == 0 ? 0.5 : 1.0) << i;
        EXPECT_EQ(players[size_t(i)]->GetGraph()->frame.frameCounter, 2);
        EXPECT_EQ(roots[size_t(i)]->prepared, 2) << i; // the bind's walk and the phase's
        EXPECT_EQ(children[size_t(i)]->prepared, 2) << i;
        EXPECT_EQ(roots[size_t(i)]->processed, 1) << i;
        EXPECT_EQ(players[size_t(i)]->changes, i == 3 ? 1 : 0) << i;
    }
    // The added node is a local declared after the roots and is therefore destroyed before them,
    // so it is unlinked first. It sits at input 1 because the child took input 0.
    Playable::DisconnectInput(roots[3].get(), 1);
    for (TestPlayer* p : players)
        p->Stop();
    // One more phase after the stops lets the manager drop the stopped graphs while the job queue
    // still exists.
    m.RunPhase(2);
    DestroyJobQueue();
}

TEST_F(DirectorTest, PlayablesAreHandedOverFromAnyThread)
{
    DirectorManager& m = DirectorManager::Get();
    // Empties the queues first, so the count taken next is a fixed base for the comparisons below.
    m.ProcessPlayableQueues();
    const size_t listed = m.GetPlayables().size();
    constexpr int kThreads = 4;
    constexpr int kEach = 300;
    std::vector<std::vector<Playable*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&m, &made, t]
            {
                for (int i = 0; i < kEach; ++i)
                {
                    // Appending past a level-0 record moves it through the pool too.
                    auto* p = new Playable();
                    for (int k = 0; k < 5; ++k)
                        p->SetInputConnection(nullptr, -1);
                    // Each thread appends to its own inner vector, and the outer one was sized
                    // beforehand, so no lock is needed.
                    made[size_t(t)].push_back(p);
                    m.QueueCreated(p);
                }
            });
    for (std::thread& t : threads)
        t.join();
    m.RunPhase(4);
    // Four threads making 300 nodes each must add exactly 1200, so a push lost in a race shows up
    // as a lower count.
    ASSERT_EQ(m.GetPlayables().size(), listed + kThreads * kEach);
    // Created oldest first, thread by thread.
    std::vector<Playable*> all(m.GetPlayables().end() - kThreads * kEach, m.GetPlayables().end());
    for (const std::vector<Playable*>& list : made)
    {
        auto at = std::find(all.begin(), all.end(), list.front());
        ASSERT_NE(at, all.end());
        for (Playable* p : list)
        {
            // Searching onward from the previous hit fails if a thread's nodes come out reversed,
            // yet allows nodes of other threads in between.
            at = std::find(at, all.end(), p);
            ASSERT_NE(at, all.end());
        }
    }

    threads.clear();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&made, t]
            {
                for (Playable* p : made[size_t(t)])
                    Playable::QueueDestroy(p);
            });
    for (std::thread& t : threads)
        t.join();
    m.RunPhase(4);
    EXPECT_EQ(m.GetPlayables().size(), listed);
}

TEST_F(DirectorTest, ItemStacksPopNewestFirstAndDrainOldestFirst)
{
    DirectorItemStack stack;
    int items[4] = {};
    EXPECT_TRUE(stack.IsEmpty());
    // Popping an empty stack gives null instead of failing.
    EXPECT_EQ(stack.Pop(), nullptr);
    for (int& i : items)
        stack.Push(&i);
    EXPECT_EQ(stack.Pop(), &items[3]);
    std::vector<void*> drained;
    stack.PopAll(drained);
    // Draining reverses the order of single pops: after items[3] is gone the rest come out as 0,
    // 1, 2. Creation order in the manager's list needs this direction.
    EXPECT_EQ(drained, (std::vector<void*>{&items[0], &items[1], &items[2]}));
    EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(DirectorTest, ARecordLevelThatRanDryIsRefilledByItsAllocatedCount)
{
    PlayableRecordPool pool;
    std::vector<PlayableRecord*> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(pool.Get(2));
    EXPECT_EQ(pool.GetAllocated(2), 3);
    EXPECT_EQ(pool.GetFreeCount(2), 0);
    pool.Refill();
    // Level 2 had handed out its 3 records and had none free, so the refill adds as many again: 3
    // free, 6 allocated. Level 1 was never used and stays at 0.
    EXPECT_EQ(pool.GetFreeCount(2), 3);
    EXPECT_EQ(pool.GetAllocated(2), 6);
    EXPECT_EQ(pool.GetAllocated(1), 0);
    // Nothing allocated since: the next refill adds nothing.
    held.push_back(pool.Get(2));
    pool.Refill();
    EXPECT_EQ(pool.GetAllocated(2), 6);
    EXPECT_EQ(pool.GetInUse(2), 4);
    for (PlayableRecord* r : held)
        pool.Release(r);
    // Two records were still free and four come back, giving 6. Releasing returns records to the
    // pool and does not lower the allocated count.
    EXPECT_EQ(pool.GetFreeCount(2), 6);
    // The top level doubles in place.
    PlayableRecord* top = pool.Get(4);
    // There is no higher level to move to, so the same record comes back with larger storage, and
    // pointers to it stay valid.
    EXPECT_EQ(pool.Grow(top), top);
    EXPECT_EQ(top->inputs.capacity(), 128u);
    pool.Release(top);
}
