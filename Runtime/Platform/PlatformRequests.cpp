#include "Runtime/Platform/Platform.h"

#include <cstdlib>
#include <mutex>

namespace
{
struct Requests
{
    std::mutex mutex;
    std::vector<std::string> journal;
    bool modeSet = false;
    std::string mode;
};

Requests& State()
{
    static Requests state;
    return state;
}

void Journal(std::string entry)
{
    Requests& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.push_back(std::move(entry));
}

std::string NetworkMode()
{
    Requests& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.modeSet)
        return state.mode;
    const char* setting = std::getenv("ORVEX_NETWORK_MODE");
    return setting != nullptr && setting[0] != '\0' ? std::string(setting) : std::string("lan");
}
} // namespace

int InternetReachabilityFromFlags(bool flagsRead, unsigned flags)
{
    if (!flagsRead || (flags & kReachabilityReachable) == 0)
        return 0;
    const bool carrier = (flags & kReachabilityCarrierNetwork) != 0;
    if ((flags & kReachabilityConnectionRequired) != 0 && !carrier)
        return 0;
    return carrier ? 1 : 2;
}

int GetInternetReachability()
{
    const std::string mode = NetworkMode();
    if (mode == "lan")
        return InternetReachabilityFromFlags(true, kReachabilityReachable);
    if (mode == "carrier")
        return InternetReachabilityFromFlags(true, kReachabilityReachable | kReachabilityCarrierNetwork);
    if (mode == "none")
        return InternetReachabilityFromFlags(true, 0);
    return InternetReachabilityFromFlags(false, 0);
}

void PlatformSetNetworkMode(const std::string& mode)
{
    Requests& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.modeSet = !mode.empty();
    state.mode = mode;
}

void PlatformOpenURL(const std::string& url)
{
    Journal("OpenURL " + url);
}

void NotifyFramerateChange()
{
    Journal("FramerateChange");
}

void OnUnhandledManagedException()
{
    Journal("UnhandledManagedException");
}

std::vector<std::string> GetPlatformJournal()
{
    Requests& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.journal;
}

void ClearPlatformJournal()
{
    Requests& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.clear();
}
