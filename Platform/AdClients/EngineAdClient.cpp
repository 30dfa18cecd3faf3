#include "Platform/AdClients/EngineAdClient.h"

#include "Platform/OS/PreferencesStore.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/OS/StandInSetting.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace adclients::engineads
{

namespace
{

struct State
{
    // Not owned; it must outlive its use here, until another Initialize or Reset replaces it.
    Listener* listener = nullptr;
    bool supported = true;
    bool debug = false;
    bool testMode = false;
    int initializations = 0;
    std::string gameId;
    std::string defaultPlacement = "defaultZone";
    // Keyed by resolved placement names, so the empty name never needs an entry of its own unless
    // the default is itself empty.
    std::map<std::string, bool> ready;
    std::vector<std::string> shows;
    std::string showing; // the placement on screen, empty when none
    int metadataRecords = 0;
    std::map<std::string, Entries> metadata;
    // The stand-in network of the player setting: frames to a fill and
    // from a show to its completion; -1 while off.
    int standInFill = -1;
    int standInComplete = -1;
    bool standInFilled = false;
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
    // The stand-in network talks on the console as a client in debug mode
    // would, so a run shows what it was served; one write a line.
    if (S().standInFill >= 0)
    {
        const std::string entry = line + "\n";
        std::fwrite(entry.data(), 1, entry.size(), stderr);
    }
}

// Notifications come from the layer's own thread, as the client's do; the
// call waits for them so tests read a settled state.
template <class F> void OnWorker(F work)
{
    // Without a listener the work is skipped entirely, so state changes must not be placed inside
    // it.
    Listener* listener = S().listener;
    if (!listener)
        return;
    std::thread worker([&] { work(*listener); });
    worker.join();
}

std::string Resolve(const std::string& placement)
{
    // The empty name stands for the current default placement.
    return placement.empty() ? S().defaultPlacement : placement;
}

// Timed blocks outlive a Reset: each carries the generation it was
// scheduled in and does nothing in a later one.
unsigned s_Generation = 0;

// Converts the setting's frame counts to seconds: 90 frames become 1.5 seconds.
constexpr double kFrameSeconds = 1.0 / 60.0;

bool ParseStandIn(const std::string& text, int& fill, int& complete)
{
    return OSParseStandInFrames(text, kMaximumStandInFrames, fill, complete);
}

void ScheduleFill()
{
    const unsigned generation = s_Generation;
    RunLoop::DispatchAfter(S().standInFill * kFrameSeconds,
                           [generation]
                           {
                               // A block scheduled in generation 3 does nothing once Reset has
                               // made it 4, so an old timer cannot fill the new state.
                               if (generation != s_Generation || S().standInFill < 0)
                                   return;
                               // Set before the notification, so IsReady is already true inside
                               // Ready.
                               S().standInFilled = true;
                               Note("engineads stand-in filled");
                               const std::string placement = S().defaultPlacement;
                               OnWorker([&](Listener& listener) { listener.Ready(placement); });
                           });
}

void StartStandIn()
{
    const std::string setting = GetStandardUserDefaults().GetString(kStandInSetting);
    if (setting.empty())
        return;
    int fill = 0;
    int complete = 0;
    if (!ParseStandIn(setting, fill, complete))
    {
        Note("engineads stand-in setting refused");
        return;
    }
    // Assigned before Note, which echoes to stderr once the fill count is zero or more. The
    // accepted line therefore reaches the console, while the refusal above stays in the journal.
    S().standInFill = fill;
    S().standInComplete = complete;
    Note("engineads stand-in fill " + std::to_string(fill) + " complete " + std::to_string(complete));
    ScheduleFill();
}

// The stand-in plays what it filled to its end, then fills again.
void PlayStandIn(const std::string& placement)
{
    // One fill serves one show; the flag drops before Started so the listener does not see this
    // fill as still available.
    S().standInFilled = false;
    OnWorker([&](Listener& listener) { listener.Started(placement); });
    const unsigned generation = s_Generation;
    RunLoop::DispatchAfter(S().standInComplete * kFrameSeconds,
                           [generation, placement]
                           {
                               // The show may have ended by other means, or another placement may
                               // have taken the screen, before the timer fires; then there is
                               // nothing to complete.
                               if (generation != s_Generation || S().showing != placement)
                                   return;
                               // Cleared before Finished, so a show begun in that callback is not
                               // wiped afterwards.
                               S().showing.clear();
                               Note("engineads stand-in completed " + placement);
                               OnWorker([&](Listener& listener) { listener.Finished(placement, kFinishCompleted); });
                               ScheduleFill();
                           });
}

} // namespace

void Initialize(const std::string& gameId, bool testMode, Listener* listener)
{
    // Replaced on every call, unlike the game id and test mode, which keep the values of the
    // first.
    S().listener = listener;
    // The old count is tested: the first call sees 0 and goes on, the second sees 1 and returns.
    // The count still grows, so repeated calls can be observed.
    if (S().initializations++ > 0)
        return;
    S().gameId = gameId;
    S().testMode = testMode;
    Note(std::string("engineads initialize gameId=*** test=") + (testMode ? "1" : "0"));
    StartStandIn();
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
    if (IsInitialized() && S().standInFilled)
        return true;
    auto found = S().ready.find(Resolve(placement));
    return IsInitialized() && found != S().ready.end() && found->second;
}

void Show(const std::string& placement, const std::string& presenter)
{
    const std::string shown = Resolve(placement);
    Note("engineads show " + shown + " over " + presenter);
    // Recorded before the readiness check, so the list includes shows that fail.
    S().shows.push_back(shown);
    if (!IsInitialized() || !IsReady(shown))
    {
        const int64_t code = IsInitialized() ? kErrorNotReady : kErrorNotInitialized;
        // A failed show reports the error and then a finish with the error state, so a listener
        // waiting for the end of the show is released.
        OnWorker(
            [&](Listener& listener)
            {
                listener.Error(code, IsInitialized() ? "placement not ready" : "not initialized");
                listener.Finished(shown, kFinishError);
            });
        return;
    }
    S().showing = shown;
    if (S().standInFill >= 0)
        PlayStandIn(shown);
}

void SetMetadata(const std::string& category, const Entries& entries)
{
    ++S().metadataRecords;
    Note("engineads metadata " + category + " entries=" + std::to_string(entries.size()));
    // Entries merge into what the category already holds. With a=1 kept, the entries a=2 and b=3
    // leave a=2, b=3; existing keys keep their position and new ones go to the end.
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
    // Kept outside State so that the assignment below cannot set it back and revive old timers.
    ++s_Generation;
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
    // The name is resolved now. If the default changes later, a flag set through the empty name
    // stays with the earlier default.
    S().ready[Resolve(placement)] = ready;
}

void SetDefaultPlacement(const std::string& placement)
{
    S().defaultPlacement = placement;
}

void NotifyReady(const std::string& placement)
{
    // Passes the name on unresolved and changes no readiness flag; pair it with SetReady when the
    // listener will go on to show the ad.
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
    // Copied and cleared first, so the listener can begin another show from Finished without this
    // call erasing it.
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
    // Looks up without inserting, so asking for an unknown category gives an empty list and leaves
    // the map as it was.
    return found == S().metadata.end() ? Entries() : found->second;
}

} // namespace control

} // namespace adclients::engineads
