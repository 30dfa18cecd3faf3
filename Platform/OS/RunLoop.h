#pragma once
// The main thread's run loop: the main dispatch queue, "perform after delay
// 0", the display links and the refresh clock. Main thread only, but for
// DispatchAsyncMain, which any thread may call (completions of the
// platform's services come back to the main thread through it).
//
// One turn of the loop, in order:
//   1. the blocks performed "after delay 0" before the turn began;
//   2. one display refresh: the turn hooks (replayed events, window events),
//      then every unpaused display link whose frame interval has passed;
//   3. the main dispatch queue, as it stood when the drain began, then the
//      timed blocks whose time has come.
// Headless the refreshes are virtual: the clock moves 1/60 s for each
// refresh that delivers a tick, so idle refreshes cost no time and an engine
// frame is 1/60 s of virtual time whatever the frame interval. Windowed,
// each refresh also waits for its slot on the monotonic clock.
#include <cstdint>
#include <functional>

class DisplayLink;

namespace RunLoop
{
using Block = std::function<void()>;

// The main dispatch queue: the block runs in the drain of this turn when
// posted before it, else in the next.
void DispatchAsyncMain(Block block);
// Runs the block in the first drain at or after `seconds` of the loop's
// clock from now (virtual headless, the refresh clock windowed).
void DispatchAfter(double seconds, Block block);
// Runs the block on a later turn of the run loop (never this one).
void PerformAfterDelay0(Block block);

// Called at every refresh before the display links, with the refresh's
// number (1 for the first turn).
using TurnHook = void (*)(uint64_t refresh, void* userData);
void AddTurnHook(TurnHook hook, void* userData);

// Turns until Stop (from a block, a tick or a hook); the turn that stops
// still ends its drain.
void Run();
// One turn; false when Stop was asked (this turn or before).
bool RunOneTurn();
void Stop();
bool IsStopped();

// Windowed: refreshes paced on the monotonic clock at 60 Hz.
void SetPacedToRealTime(bool paced);

// The refresh count and the virtual clock in seconds.
uint64_t GetRefreshCount();
double GetVirtualTime();
// A test's stand-in for a frame that takes the time of n refreshes.
void AdvanceVirtualRefreshes(int n);

// Empties the queues, forgets the hooks and the links and restarts the
// clock (tests, and a second application in one process).
void Reset();

// The display links scheduled on the loop (DisplayLink::AddToRunLoop).
void AddDisplayLink(DisplayLink* link);
void RemoveDisplayLink(DisplayLink* link);
} // namespace RunLoop

// Calls its action once every frameInterval refreshes while not paused. A
// paused link counts nothing: after it resumes, the next refresh ticks, so
// a frame that outlasts the interval is followed by one tick, never a burst.
class DisplayLink
{
public:
    using Action = std::function<void()>;
    explicit DisplayLink(Action action);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    void AddToRunLoop();
    void Invalidate();

    int GetFrameInterval() const { return m_FrameInterval; }
    // Below 1 reads as 1.
    void SetFrameInterval(int interval);
    bool IsPaused() const { return m_Paused; }
    void SetPaused(bool paused);
    uint64_t GetTickCount() const { return m_Ticks; }

    // From the run loop: one refresh passed; true when the action ran.
    bool Refresh();
    // Whether the next Refresh ticks.
    bool IsDue() const { return !m_Paused && m_Scheduled && m_SinceTick + 1 >= m_FrameInterval; }

private:
    Action m_Action;
    int m_FrameInterval = 1;
    int m_SinceTick = 0;
    bool m_Paused = false;
    bool m_Scheduled = false;
    uint64_t m_Ticks = 0;
};
