#include "Platform/AdClients/EngineAdClient.h"

#include <map>
#include <mutex>
#include <thread>

namespace adclients::engineads
{

namespace
{

struct State
{
    Listener* listener = nullptr;
    bool supported = true;
    bool debug = false;
    bool testMode = false;
    int initializations = 0;
    std::string gameId;
    std::string defaultPlacement = "defaultZone";
    std::map<std::string, bool> ready;
    std::vector<std::string> shows;
    std::string showing; // the placement on screen, empty when none
    int metadataRecords = 0;
    std::map<std::string, Entries> metadata;
};
State& S()
{
    static State state;
    return state;
}

std::mutex s_JournalMutex;
std::vector<std::string> s_Journal;

void Note(const std::string& line)
{
    std::lock_guard<std::mutex> lock(s_JournalMutex);
    s_Journal.push_back(line);
}

// Notifications come from the layer's own thread, as the client's do; the
// call waits for them so tests read a settled state.
template <class F> void OnWorker(F work)
{
    Listener* listener = S().listener;
    if (!listener)
        return;
    std::thread worker([&] { work(*listener); });
    worker.join();
}

std::string Resolve(const std::string& placement)
{
    return placement.empty() ? S().defaultPlacement : placement;
}

} // namespace

void Initialize(const std::string& gameId, bool testMode, Listener* listener)
{
    S().listener = listener;
    if (S().initializations++ > 0)
        return;
    S().gameId = gameId;
    S().testMode = testMode;
    Note(std::string("engineads initialize gameId=*** test=") + (testMode ? "1" : "0"));
}

bool IsInitialized()
{
    return S().initializations > 0;
}

bool IsSupported()
{
    return S().supported;
}

std::string Version()
{
    return "2.0.8";
}

void SetDebugMode(bool on)
{
    S().debug = on;
    Note(std::string("engineads debug ") + (on ? "on" : "off"));
}

bool DebugMode()
{
    return S().debug;
}

std::string DefaultPlacement()
{
    return S().defaultPlacement;
}

bool IsReady(const std::string& placement)
{
    auto found = S().ready.find(Resolve(placement));
    return IsInitialized() && found != S().ready.end() && found->second;
}

void Show(const std::string& placement, const std::string& presenter)
{
    const std::string shown = Resolve(placement);
    Note("engineads show " + shown + " over " + presenter);
    S().shows.push_back(shown);
    if (!IsInitialized() || !IsReady(shown))
    {
        const int64_t code = IsInitialized() ? kErrorNotReady : kErrorNotInitialized;
        OnWorker(
            [&](Listener& listener)
            {
                listener.Error(code, IsInitialized() ? "placement not ready" : "not initialized");
                listener.Finished(shown, kFinishError);
            });
        return;
    }
    S().showing = shown;
}

void SetMetadata(const std::string& category, const Entries& entries)
{
    ++S().metadataRecords;
    Note("engineads metadata " + category + " entries=" + std::to_string(entries.size()));
    Entries& kept = S().metadata[category];
    for (const auto& [key, value] : entries)
    {
        bool replaced = false;
        for (auto& [oldKey, oldValue] : kept)
            if (oldKey == key)
            {
                oldValue = value;
                replaced = true;
            }
        if (!replaced)
            kept.emplace_back(key, value);
    }
}

std::vector<std::string> Journal()
{
    std::lock_guard<std::mutex> lock(s_JournalMutex);
    return s_Journal;
}

void Reset()
{
    S() = State();
    std::lock_guard<std::mutex> lock(s_JournalMutex);
    s_Journal.clear();
}

namespace control
{

void SetSupported(bool supported)
{
    S().supported = supported;
}

void SetReady(const std::string& placement, bool ready)
{
    S().ready[Resolve(placement)] = ready;
}

void SetDefaultPlacement(const std::string& placement)
{
    S().defaultPlacement = placement;
}

void NotifyReady(const std::string& placement)
{
    OnWorker([&](Listener& listener) { listener.Ready(placement); });
}

void NotifyError(int64_t code, const std::string& message)
{
    OnWorker([&](Listener& listener) { listener.Error(code, message); });
}

void NotifyStarted(const std::string& placement)
{
    OnWorker([&](Listener& listener) { listener.Started(placement); });
}

void NotifyFinished(const std::string& placement, int64_t state)
{
    OnWorker([&](Listener& listener) { listener.Finished(placement, state); });
}

void Play(int64_t state)
{
    if (S().showing.empty())
        return;
    const std::string placement = S().showing;
    S().showing.clear();
    OnWorker(
        [&](Listener& listener)
        {
            listener.Started(placement);
            listener.Finished(placement, state);
        });
}

int Initializations()
{
    return S().initializations;
}

std::string InitializedGameId()
{
    return S().gameId;
}

bool InitializedTestMode()
{
    return S().testMode;
}

std::vector<std::string> Shows()
{
    return S().shows;
}

int MetadataRecords()
{
    return S().metadataRecords;
}

Entries Metadata(const std::string& category)
{
    auto found = S().metadata.find(category);
    return found == S().metadata.end() ? Entries() : found->second;
}

} // namespace control

} // namespace adclients::engineads
