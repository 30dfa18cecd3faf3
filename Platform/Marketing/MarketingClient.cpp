#include "Platform/Marketing/MarketingClient.h"

#include "Platform/OS/PreferencesStore.h"

#include <mutex>

namespace marketing
{
namespace
{

struct State
{
    std::mutex mutex;
    std::vector<std::string> journal;
    bool running = false;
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

namespace control
{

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
    state.journal.clear();
    state.running = false;
    PreferencesStore& defaults = GetStandardUserDefaults();
    defaults.DeleteKey(kEnabledKey);
    defaults.Synchronize();
}

} // namespace control
} // namespace marketing
