/*
 * Drives the main thread turn by turn from one shared State: delayed blocks first, then hooks and
 * display links, then the main queue and the due timed blocks. Each stage takes its work out of
 * the state, or copies the list, before calling anything, so callbacks may post, add or remove
 * while it runs. One counter moves with every refresh, a second only with refreshes that deliver a
 * tick; the clock and the timed blocks follow the second.
 */
#include "Platform/OS/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr double kRefreshSeconds = 1.0 / 60.0;

struct Hook
{
    RunLoop::TurnHook hook;
    void* userData;
};

struct Timed
{
    double due;
    uint64_t order;
    RunLoop::Block block;
};

struct State
{
    std::mutex queueMutex; // the dispatch queues only: any thread posts
    std::deque<RunLoop::Block> mainQueue;
    std::vector<Timed> timed;
    uint64_t timedOrder = 0;
    std::deque<RunLoop::Block> delayed;
    std::vector<Hook> hooks;
    std::vector<DisplayLink*> links;
    bool stopped = false;
    bool paced = false;
    uint64_t refreshes = 0;
    uint64_t tickedRefreshes = 0;
    std::chrono::steady_clock::time_point nextRefresh{};
};

State& GetState()
{
    static State state;
    return state;
}

void RunBlocks(std::deque<RunLoop::Block>& queue)
{
    // Blocks posted while these run wait for the next turn.
    std::deque<RunLoop::Block> now;
    now.swap(queue);
    while (!now.empty())
    {
        RunLoop::Block block = std::move(now.front());
        now.pop_front();
        block();
    }
}

void RunMainQueue(State& state)
{
    // The lock is held for the swap only: a block that posts again would otherwise lock the same
    // non-recursive mutex twice.
    std::deque<RunLoop::Block> now;
    {
        std::lock_guard<std::mutex> lock(state.queueMutex);
        now.swap(state.mainQueue);
    }
    while (!now.empty())
    {
        RunLoop::Block block = std::move(now.front());
        now.pop_front();
        block();
    }
}

void RunDueTimedBlocks(State& state, double time)
{
    std::vector<Timed> due;
    {
        std::lock_guard<std::mutex> lock(state.queueMutex);
        // Blocks not yet due stay in front; the rest are moved out. The 1e-9 s of slack lets a
        // block run on its own refresh when the due time rounds just above the clock.
        auto at = std::stable_partition(state.timed.begin(), state.timed.end(),
                                        [time](const Timed& t) { return t.due > time + 1e-9; });
        due.assign(std::make_move_iterator(at), std::make_move_iterator(state.timed.end()));
        state.timed.erase(at, state.timed.end());
    }
    std::sort(due.begin(), due.end(),
              [](const Timed& a, const Timed& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Timed& t : due)
        t.block();
}

void WaitForRefreshSlot(State& state)
{
    const auto now = std::chrono::steady_clock::now();
    const auto period =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kRefreshSeconds));
    // With no slot yet, or one missed by more than a period, the grid restarts from now instead of
    // rushing through the missed refreshes. A smaller delay keeps the grid: 10 ms late,
    // sleep_until returns at once and the next slot is about 6.7 ms away.
    if (state.nextRefresh.time_since_epoch().count() == 0 || state.nextRefresh + period < now)
        state.nextRefresh = now;
    else
        std::this_thread::sleep_until(state.nextRefresh);
    state.nextRefresh += period;
}
} // namespace

namespace RunLoop
{
void DispatchAsyncMain(Block block)
{
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.queueMutex);
    state.mainQueue.push_back(std::move(block));
}

void DispatchAfter(double seconds, Block block)
{
    State& state = GetState();
    // A negative delay counts as zero. A block posted at clock 0 for 0.05 s is due with the third
    // ticking refresh, as 3/60 = 0.05; refreshes without a tick bring it no nearer.
    const double due = GetVirtualTime() + (seconds > 0.0 ? seconds : 0.0);
    std::lock_guard<std::mutex> lock(state.queueMutex);
    state.timed.push_back(Timed{due, state.timedOrder++, std::move(block)});
}

void PerformAfterDelay0(Block block)
{
    GetState().delayed.push_back(std::move(block));
}

void AddTurnHook(TurnHook hook, void* userData)
{
    GetState().hooks.push_back(Hook{hook, userData});
}

bool RunOneTurn()
{
    State& state = GetState();
    if (state.stopped)
        return false;
    RunBlocks(state.delayed);
    if (state.paced)
        WaitForRefreshSlot(state);
    const uint64_t refresh = ++state.refreshes;
    for (const Hook& hook : std::vector<Hook>(state.hooks))
        hook.hook(refresh, hook.userData);
    bool ticked = false;
    for (DisplayLink* link : std::vector<DisplayLink*>(state.links))
    {
        // An earlier action may have removed or destroyed this link, so the copied pointer is
        // looked up before it is touched.
        if (std::find(state.links.begin(), state.links.end(), link) == state.links.end())
            continue;
        if (link->IsDue())
        {
            // Several links due in one refresh move the clock once, and before the action runs, so
            // the action already reads the new time.
            if (!ticked)
                ++state.tickedRefreshes;
            ticked = true;
        }
        link->Refresh();
    }
    RunMainQueue(state);
    RunDueTimedBlocks(state, GetVirtualTime());
    return !state.stopped;
}

void Run()
{
    while (RunOneTurn())
    {
    }
}

void Stop()
{
    GetState().stopped = true;
}

bool IsStopped()
{
    return GetState().stopped;
}

void SetPacedToRealTime(bool paced)
{
    GetState().paced = paced;
}

uint64_t GetRefreshCount()
{
    return GetState().refreshes;
}

double GetVirtualTime()
{
    return double(GetState().tickedRefreshes) * kRefreshSeconds;
}

void AdvanceVirtualRefreshes(int n)
{
    if (n > 0)
    {
        // Both counts jump, so refresh numbers skip: from refresh 5 with n = 3 the next turn is
        // number 9, and no hook is called for 6 to 8.
        GetState().refreshes += uint64_t(n);
        GetState().tickedRefreshes += uint64_t(n);
    }
}

void Reset()
{
    State& state = GetState();
    {
        std::lock_guard<std::mutex> lock(state.queueMutex);
        state.mainQueue.clear();
        state.timed.clear();
    }
    state.delayed.clear();
    state.hooks.clear();
    state.links.clear();
    state.stopped = false;
    state.refreshes = 0;
    state.tickedRefreshes = 0;
    // A zero slot makes the next paced refresh start a new grid; pacing itself stays as set.
    state.nextRefresh = {};
}

void AddDisplayLink(DisplayLink* link)
{
    State& state = GetState();
    if (std::find(state.links.begin(), state.links.end(), link) == state.links.end())
        state.links.push_back(link);
}

void RemoveDisplayLink(DisplayLink* link)
{
    State& state = GetState();
    state.links.erase(std::remove(state.links.begin(), state.links.end(), link), state.links.end());
}
} // namespace RunLoop

DisplayLink::DisplayLink(Action action) : m_Action(std::move(action)) {}

DisplayLink::~DisplayLink()
{
    Invalidate();
}

void DisplayLink::AddToRunLoop()
{
    m_Scheduled = true;
    RunLoop::AddDisplayLink(this);
}

void DisplayLink::Invalidate()
{
    if (m_Scheduled)
        RunLoop::RemoveDisplayLink(this);
    m_Scheduled = false;
}

void DisplayLink::SetFrameInterval(int interval)
{
    m_FrameInterval = interval < 1 ? 1 : interval;
}

void DisplayLink::SetPaused(bool paused)
{
    m_Paused = paused;
    // The refreshes of a pause are not made up for.
    m_SinceTick = 0;
}

bool DisplayLink::Refresh()
{
    if (m_Paused || !m_Scheduled)
        return false;
    // With interval 3 two refreshes pass and the third ticks. IsDue makes the same comparison
    // beforehand for the clock, so the two have to change together.
    if (++m_SinceTick < m_FrameInterval)
        return false;
    m_SinceTick = 0;
    ++m_Ticks;
    if (m_Action)
        m_Action();
    return true;
}
