/*
 * Simulates a marketing client inside the process: an enabled flag goes to the user defaults, and
 * content placements become ready by counting queries. Everything else lives in one State behind
 * one mutex. A scope is given a threshold by ReadyAfterQueries, IsContentReady counts towards it,
 * PresentContent shows the content once it is reached, and DismissContent ends the showing. The
 * enabled flag is stored while the running flag lives in memory, so after Restart a client can be
 * enabled yet not running.
 */
#include "Platform/Marketing/MarketingClient.h"

#include "Platform/OS/PreferencesStore.h"

#include <map>
#include <mutex>

namespace marketing
{
namespace
{

// With readyAfter 2, the first query counts 1 and answers false, the second counts 2 and answers
// true, as do later ones.
struct Placement
{
    int readyAfter = 0; // the query from which content is ready; 0: never
    int queries = 0;
    bool shown = false;
};

struct State
{
    std::mutex mutex;
    std::vector<std::string> journal;
    bool running = false;
    std::map<std::string, Placement> placements;
    // Not owned; whoever sets it must clear it before the listener goes away.
    ContentListener* listener = nullptr;
};

State& Get()
{
    static State s_State;
    return s_State;
}

void Store(bool enabled)
{
    PreferencesStore& defaults = GetStandardUserDefaults();
    defaults.SetInt(kEnabledKey, enabled ? 1 : 0);
    defaults.Synchronize();
}

} // namespace

void Start()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.push_back("Start");
    Store(true);
    state.running = true;
}

void Stop()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.push_back("Stop");
    Store(false);
    state.running = false;
}

bool IsEnabled()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.push_back("IsEnabled");
    return GetStandardUserDefaults().GetInt(kEnabledKey, 0) == 1;
}

bool IsRunning()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.running;
}

std::vector<std::string> TakeJournal()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<std::string> entries;
    entries.swap(state.journal);
    return entries;
}

void SetContentListener(ContentListener* listener)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.listener = listener;
}

void RecordMilestone(const std::string& scope)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.push_back("Milestone " + scope);
}

bool IsContentReady(const std::string& scope)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.push_back("IsContentReady " + scope);
    // Queries made while stopped are journalled but not counted.
    if (!state.running)
        return false;
    Placement& placement = state.placements[scope];
    ++placement.queries;
    return placement.readyAfter > 0 && placement.queries >= placement.readyAfter;
}

bool PresentContent(const std::string& scope)
{
    State& state = Get();
    ContentListener* listener = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.journal.push_back("Present " + scope);
        auto found = state.placements.find(scope);
        // Presenting does not count as a query, so IsContentReady must have been asked often
        // enough before; content already showing is refused until it is dismissed.
        if (!state.running || found == state.placements.end() || found->second.readyAfter <= 0 ||
            found->second.queries < found->second.readyAfter || found->second.shown)
            return false;
        found->second.shown = true;
        listener = state.listener;
    }
    // Called after the lock is released: the mutex is not recursive, and a listener that calls
    // back into this client would deadlock.
    if (listener)
        listener->ContentAppeared(scope);
    return true;
}

void DestroyContent(const std::string& scope)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.push_back("Destroy " + scope);
    // The threshold goes too, so the scope is never ready until ReadyAfterQueries sets it again.
    state.placements.erase(scope);
}

namespace control
{

void ReadyAfterQueries(const std::string& scope, int queries)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    Placement& placement = state.placements[scope];
    placement.readyAfter = queries > 0 ? queries : 0;
    placement.queries = 0;
}

bool DismissContent(const std::string& scope, const ContentReward* reward)
{
    State& state = Get();
    ContentListener* listener = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        auto found = state.placements.find(scope);
        if (found == state.placements.end() || !found->second.shown)
            return false;
        // The query count stays, so the same content can be presented again at once.
        found->second.shown = false;
        listener = state.listener;
    }
    if (listener)
    {
        if (reward)
            listener->RewardReceived(*reward);
        listener->ContentDismissed(scope);
    }
    return true;
}

void Restart()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.running = false;
    GetStandardUserDefaults().Reload();
}

void Reset()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The listener is left registered.
    state.journal.clear();
    state.running = false;
    state.placements.clear();
    PreferencesStore& defaults = GetStandardUserDefaults();
    defaults.DeleteKey(kEnabledKey);
    defaults.Synchronize();
}

} // namespace control
} // namespace marketing
