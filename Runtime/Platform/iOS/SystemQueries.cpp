/*
 * Answers the engine's platform questions from the device layer, the environment and the bundle
 * dictionary, and gives constant answers for extra displays and the mouse. What has to be
 * remembered between calls sits in one Queries object behind one mutex. The network mode is turned
 * into reachability flags first, so simulated and real flags would follow the same decision. The
 * storyboard lookup builds on the bundle lookup, which takes the same mutex, so the two must not
 * nest their locks.
 */
#include "Runtime/Platform/iOS/SystemQueries.h"

#include "Platform/OS/BundleInfo.h"
#include "Platform/OS/Device.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <openssl/evp.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace
{
struct Queries
{
    // Guards every other field; it is not recursive, so a function holding it must not call
    // another one here that locks it.
    std::mutex mutex;
    bool networkModeSet = false;
    std::string networkMode;
    // Held by pointer so that retiring a dictionary moves only the pointer and references given
    // out earlier stay valid.
    std::unique_ptr<BundleInfo> bundleInfo;
    // Dictionaries of an earlier bundle folder stay alive: callers may hold them.
    std::vector<std::unique_ptr<BundleInfo>> retired;
    std::string bundleInfoFolder;
    bool storyboardRead = false;
    std::string storyboard;
    bool hasStoryboard = false;
};

Queries& State()
{
    static Queries state;
    return state;
}

std::string NetworkMode()
{
    Queries& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.networkModeSet)
        return state.networkMode;
    // Read at each call while no override is set; an unset or empty variable means "lan".
    const char* setting = std::getenv("ORVEX_NETWORK_MODE");
    return setting != nullptr && setting[0] != '\0' ? std::string(setting) : std::string("lan");
}

} // namespace

int InternetReachabilityFromFlags(bool flagsRead, unsigned flags)
{
    if (!flagsRead || (flags & kReachabilityReachable) == 0)
        return 0;
    const bool carrier = (flags & kReachabilityCarrierNetwork) != 0;
    // A connection that must still be set up counts as unreachable unless it is the carrier's:
    // flags 0x6 give 0, 0x40006 give 1 and 0x2 gives 2.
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
    // Unrecognised text passes flagsRead as false, which ends in 0 just as "none" does, by the
    // other half of the same test.
    return InternetReachabilityFromFlags(false, 0);
}

void PlatformSetNetworkMode(const std::string& mode)
{
    Queries& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.networkModeSet = !mode.empty();
    state.networkMode = mode;
}

std::string GetOperatingSystemString()
{
    return GetSystemName() + " " + GetSystemVersion();
}

const std::string& GetProcessorTypeString()
{
    // Filled on the first call and kept for the process, so the returned reference stays valid.
    static const std::string name = []
    {
        struct utsname names;
        if (::uname(&names) != 0 || names.machine[0] == '\0')
            return std::string("UNKNOWN");
        return std::string(names.machine);
    }();
    return name;
}

int GetPhysicalMemoryMB()
{
    return OSDevicePhysicalMemoryMB();
}

const BundleInfo& GetMainBundleInfo()
{
    Queries& state = State();
    const std::string folder = GetBundlePath();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Reloads when nothing is loaded or the bundle folder has changed; otherwise the cached
    // dictionary is returned.
    if (state.bundleInfo == nullptr || state.bundleInfoFolder != folder)
    {
        if (state.bundleInfo != nullptr)
            state.retired.push_back(std::move(state.bundleInfo));
        state.bundleInfo = std::make_unique<BundleInfo>(BundleInfo::Load(folder));
        state.bundleInfoFolder = folder;
    }
    return *state.bundleInfo;
}

const char* GetLaunchStoryboardName()
{
    Queries& state = State();
    {
        // This scope releases the mutex before GetMainBundleInfo locks it again; holding it across
        // that call would deadlock.
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.storyboardRead)
            return state.hasStoryboard ? state.storyboard.c_str() : nullptr;
    }
    std::string name;
    const bool found = GetMainBundleInfo().GetString("UILaunchStoryboardName", name);
    std::lock_guard<std::mutex> lock(state.mutex);
    // Tested again because another thread may have stored its answer while the mutex was free. The
    // first answer stays, so a pointer already returned keeps its text until
    // ResetSystemQueriesForTests clears it.
    if (!state.storyboardRead)
    {
        state.storyboardRead = true;
        state.hasStoryboard = found;
        state.storyboard = name;
    }
    return state.hasStoryboard ? state.storyboard.c_str() : nullptr;
}

bool GetMousePresent()
{
    return false;
}

void OpenURLWithPlatform(const char* url)
{
    PlatformJournalAppend(std::string("OpenURL ") + (url != nullptr ? url : ""));
}

bool ApplyNoBackupFlag(const char* path, unsigned flags, unsigned wanted)
{
    // Either bit of the mask will do on both sides: flags 8 with wanted 1 sets the mark, flags 8
    // with wanted 0 clears it, and flags 2 leaves the file alone.
    if ((flags & kNoBackupFlagMask) == 0)
        return true;
    return SetExcludedFromBackup(path, (wanted & kNoBackupFlagMask) != 0);
}

int ComputeMD5(const uint8_t* bytes, size_t length, uint8_t out[16])
{
    unsigned size = 0;
    static const uint8_t kNothing = 0;
    // Null bytes are hashed as an empty input whatever length says, with a valid pointer still
    // passed to the digest.
    EVP_Digest(bytes != nullptr ? bytes : &kNothing, bytes != nullptr ? length : 0, out, &size, EVP_md5(), nullptr);
    return 1;
}

int ActivateAdditionalDisplay(int)
{
    return 0;
}

int SetAdditionalDisplayParameters(int, int, int)
{
    return 0;
}

int GetMousePositionRelativeToDisplay(int, float& x, float& y)
{
    // The outputs are zeroed even though the answer is 0, so a caller that ignores the result
    // reads defined values.
    x = 0.0f;
    y = 0.0f;
    return 0;
}

void* GetTargetDisplayRenderSurface(int)
{
    return nullptr;
}

bool IsTargetDisplayActive(int displayIndex)
{
    return displayIndex == 0;
}

void ResetSystemQueriesForTests()
{
    Queries& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Retired rather than destroyed, since references from GetMainBundleInfo may still be in use.
    if (state.bundleInfo != nullptr)
        state.retired.push_back(std::move(state.bundleInfo));
    state.bundleInfoFolder.clear();
    state.storyboardRead = false;
    state.hasStoryboard = false;
    state.storyboard.clear();
}
