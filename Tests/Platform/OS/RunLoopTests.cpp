/*
 * Drives the run loop by hand, one turn at a time, and records the order in which display link
 * ticks, queued blocks, delayed blocks and timed blocks run. The loop is reached through static
 * functions and its state is shared, so the fixture resets it around each test. Time is counted in
 * refreshes of 1/60 s, which lets the tests expect exact counts without waiting.
 */
#include "Platform/OS/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// Exact refresh numbers are expected below, such as 9 after nine turns, so a count or a block left
// by an earlier test would break them.
class RunLoopTest : public ::testing::Test
{
protected:
    void SetUp() override { RunLoop::Reset(); }
    void TearDown() override { RunLoop::Reset(); }
};

TEST_F(RunLoopTest, DelayedBlocksWaitATurnAndTheQueueRunsAfterTheTicks)
{
    std::vector<std::string> order;
    DisplayLink link([&] { order.push_back("tick"); });
    link.AddToRunLoop();
    RunLoop::DispatchAsyncMain(
        [&]
        {
            order.push_back("queue");
            // Both blocks are posted while the queue is running, so neither belongs to this turn.
            // In the next one the delayed block comes before the tick and the queued block after
            // it.
            RunLoop::PerformAfterDelay0([&] { order.push_back("delayed"); });
            RunLoop::DispatchAsyncMain([&] { order.push_back("queued from queue"); });
        });
    RunLoop::RunOneTurn();
    EXPECT_EQ(order, (std::vector<std::string>{"tick", "queue"}));
    RunLoop::RunOneTurn();
    EXPECT_EQ(order, (std::vector<std::string>{"tick", "queue", "delayed", "tick", "queued from queue"}));
}

TEST_F(RunLoopTest, TimedBlocksRunOnceTheirTimeHasComeInOrderAndOtherThreadsPost)
{
    std::vector<std::string> order;
    DisplayLink link([] {});
    link.AddToRunLoop();
    RunLoop::DispatchAfter(0.5, [&] { order.push_back("half b"); });
    RunLoop::DispatchAfter(0.1, [&] { order.push_back("tenth"); });
    RunLoop::DispatchAfter(0.5, [&] { order.push_back("half c"); });
    // Joining first makes sure the post has arrived before the turn; the block itself runs on this
    // thread, so `order` needs no lock.
    std::thread([&] { RunLoop::DispatchAsyncMain([&] { order.push_back("from a thread"); }); }).join();
    RunLoop::RunOneTurn();
    EXPECT_EQ(order, (std::vector<std::string>{"from a thread"}));
    // 0.1 s is six refreshes of 1/60 s; half a second thirty.
    for (int turn = 1; turn < 6; ++turn)
        RunLoop::RunOneTurn();
    EXPECT_EQ(order.size(), 2u);
    for (int turn = 6; turn < 30; ++turn)
        RunLoop::RunOneTurn();
    EXPECT_EQ(order, (std::vector<std::string>{"from a thread", "tenth", "half b", "half c"}));
    RunLoop::RunOneTurn();
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(RunLoopTest, FrameIntervalCountsRefreshesAndTheVirtualClockMovesPerTick)
{
    int ticks = 0;
    DisplayLink link([&] { ++ticks; });
    link.SetFrameInterval(3);
    link.AddToRunLoop();
    for (int turn = 0; turn < 9; ++turn)
        RunLoop::RunOneTurn();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(RunLoop::GetRefreshCount(), 9u);
    // Three ticks in nine refreshes move the virtual clock by 3/60 s, not 9/60 s.
    EXPECT_DOUBLE_EQ(RunLoop::GetVirtualTime(), 3.0 / 60.0);
    link.SetFrameInterval(0);
    EXPECT_EQ(link.GetFrameInterval(), 1);
}

// The shell's pattern: the tick pauses the link and a queued block resumes
// it. A frame that takes several refreshes is followed by one tick a turn.
TEST_F(RunLoopTest, APausedLinkMakesUpForNothingAfterALongFrame)
{
    int frames = 0;
    // The tick needs the link it belongs to, which does not exist yet when the lambda is written;
    // the pointer is set before the first turn can call it.
    DisplayLink* self = nullptr;
    DisplayLink link(
        [&]
        {
            self->SetPaused(true);
            RunLoop::DispatchAsyncMain(
                [&]
                {
                    ++frames;
                    if (frames == 2)
                        RunLoop::AdvanceVirtualRefreshes(5);
                    self->SetPaused(false);
                });
        });
    self = &link;
    link.AddToRunLoop();
    for (int turn = 0; turn < 4; ++turn)
        RunLoop::RunOneTurn();
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(link.GetTickCount(), 4u);

    link.SetPaused(true);
    RunLoop::RunOneTurn();
    RunLoop::RunOneTurn();
    EXPECT_EQ(link.GetTickCount(), 4u);
    // Once invalidated, the link stays silent even when it is resumed.
    link.Invalidate();
    link.SetPaused(false);
    RunLoop::RunOneTurn();
    EXPECT_EQ(link.GetTickCount(), 4u);
}

TEST_F(RunLoopTest, StopEndsTheLoopAfterTheTurnsDrainAndHooksSeeEachRefresh)
{
    std::vector<uint64_t> refreshes;
    RunLoop::AddTurnHook([](uint64_t refresh, void* data)
                         { static_cast<std::vector<uint64_t>*>(data)->push_back(refresh); },
                         &refreshes);
    bool after = false;
    RunLoop::PerformAfterDelay0(
        [&]
        {
            RunLoop::Stop();
            // Posted after the stop, this block still runs because the current turn finishes its
            // queue, and the hook sees just one refresh.
            RunLoop::DispatchAsyncMain([&] { after = true; });
        });
    RunLoop::Run();
    EXPECT_TRUE(after);
    EXPECT_EQ(refreshes, (std::vector<uint64_t>{1}));
    EXPECT_FALSE(RunLoop::RunOneTurn());
}
} // namespace
