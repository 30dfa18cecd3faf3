/*
 * Fetches and plays zone-based video ads and reports each step to the manager script object.
 * Fetches asked for before the client is configured wait in a queue, which the configuration
 * callback empties. A tracking record per zone links the calls: fetching stores a weak reference
 * to the ad, playing looks it up, and the ad's handlers update the record and post replies. The
 * lists in those replies use the shared plug-in separator.
 */
#include "Libraries/Plugins/iOS/VideoZones/VideoZones.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/AdClients/AdClients.h"
#include "Platform/OS/ViewControllers.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

const char kManagerObject[] = "DravikVideoZonesManager";
// The client's value for ads in any orientation.
constexpr int kAnyOrientation = 2;

// What is known about one zone, kept from the zone's first use across all its fetches and plays.
struct VideoTrackingInfo
{
    bool ShowPrePopup = false;
    bool ShowPostPopup = false;
    bool FetchInProgress = false;
    bool PlayingVideo = false;
    bool RewardGiven = false;
    std::string ZoneID;
    // The client owns the ad; the record only watches it.
    std::weak_ptr<adclients::videozones::Ad> Ad;
};

struct State
{
    bool logging = false;
    // Records live for the process: handlers keep plain references.
    std::map<std::string, std::unique_ptr<VideoTrackingInfo>> tracking;
    // Decides whether a fetch goes straight to the client or into pendingFetches, which has no
    // value until the first early fetch.
    bool configured = false;
    std::optional<std::vector<std::string>> pendingFetches;
};
State& S()
{
    static State state;
    return state;
}

void Log(const std::string& line)
{
    if (S().logging)
        DravikUtilities_Log(line.c_str());
}

void LogAlways(const std::string& line)
{
    DravikUtilities_Log(line.c_str());
}

std::string Text(const char* text)
{
    return text ? text : "";
}

const char* Flag(bool on)
{
    return on ? "true" : "false";
}

void Post(const char* method, const std::string& payload)
{
    DravikPlugins::PostReply(kManagerObject, method, payload);
}

// Builds a two-item list: zone "z1" with true gives "z1<!--!>true".
std::string Pair(const std::string& zone, bool flag)
{
    return zone + DravikPlugins::kPluginListSeparator + Flag(flag);
}

// Without create, an unknown zone gives null. The returned pointer stays valid as other zones are
// added, because each record has its own allocation and the bridge calls never erase one.
VideoTrackingInfo* GetVideoTrackingInfo(const std::string& zoneId, bool create)
{
    auto found = S().tracking.find(zoneId);
    if (found != S().tracking.end())
        return found->second.get();
    if (!create)
        return nullptr;
    auto record = std::make_unique<VideoTrackingInfo>();
    record->ZoneID = zoneId;
    VideoTrackingInfo* made = record.get();
    S().tracking.emplace(zoneId, std::move(record));
    return made;
}

std::string AdZone(const std::shared_ptr<adclients::videozones::Ad>& ad)
{
    return ad ? ad->zoneId : "nil";
}

void SetAdForZone(const std::string& zoneId, const std::shared_ptr<adclients::videozones::Ad>& ad)
{
    VideoTrackingInfo* record = GetVideoTrackingInfo(zoneId, true);
    // Locking keeps the old ad alive while its zone is written to the log; an ad the client has
    // already released gives null and is not reported as replaced.
    std::shared_ptr<adclients::videozones::Ad> old = record->Ad.lock();
    if (old && old != ad)
        Log("SetAdForZone: " + zoneId + " --- Replacing '" + old->zoneId + "' with '" + AdZone(ad) + "'");
    Log("SetAdForZone: " + zoneId + " --- '" + AdZone(ad) + "'");
    record->Ad = ad;
}

// Posts four items, for example "z1<!--!>true<!--!>coins<!--!>5", also when the zone has no record
// or the reward was not given. The player is resumed before the script hears of the reward.
void OnReward(const std::string& zoneId, bool success, const std::string& currency, int amount)
{
    Log("VideoZones: video completed for " + zoneId);
    VideoTrackingInfo* record = GetVideoTrackingInfo(zoneId, false);
    if (success)
        Log("VideoZones: reward given: " + std::to_string(amount) + " " + currency);
    else
        Log("VideoZones: reward NOT given");
    if (record)
        record->RewardGiven = success;
    DravikPlugins::PauseVideoZonesPlayer(false);
    const char* separator = DravikPlugins::kPluginListSeparator;
    Post("OnZoneReward",
         zoneId + separator + Flag(success) + separator + currency + separator + std::to_string(amount));
}

void StartVideoFetch(const std::string& zoneId);

void OnConfigured(const std::vector<std::shared_ptr<adclients::videozones::Zone>>& zones)
{
    Log("configure complete: found " + std::to_string(zones.size()) + " zones");
    for (const auto& zone : zones)
    {
        if (!zone)
            continue;
        Log("\tSetting up zone '" + zone->identifier + "'");
        // Creates the zone's record, or drops the ad of an existing one, so a play before any
        // fetch finds a record without an ad.
        SetAdForZone(zone->identifier, nullptr);
        // The handler captures a copy of the name, not the zone: a zone whose own handler held a
        // shared pointer to it would never be freed.
        const std::string identifier = zone->identifier;
        zone->onReward = [identifier](bool success, const std::string& currency, int amount)
        { OnReward(identifier, success, currency, amount); };
    }
    Post("OnAdInitializationComplete", Flag(!zones.empty()));
    // Set only after the reply is posted, so a fetch requested while that reply is being delivered
    // still joins the queue and is started below.
    S().configured = true;
    if (S().pendingFetches)
    {
        // The queue is moved out and cleared before the first request, so a call arriving during
        // these fetches cannot change the list being walked, and a later configuration does not
        // repeat them.
        std::vector<std::string> pending = std::move(*S().pendingFetches);
        S().pendingFetches.reset();
        for (const std::string& zoneId : pending)
            StartVideoFetch(zoneId);
    }
}

void StartVideoFetch(const std::string& zoneId)
{
    VideoTrackingInfo* record = GetVideoTrackingInfo(zoneId, true);
    // The flag stays set after an ad arrives and is cleared when the ad opens or the fetch fails.
    // A zone with a fetched but unopened ad therefore turns down another fetch as well.
    if (record->FetchInProgress)
    {
        LogAlways("VideoZones::FetchVideoAdForZone: Fetch already in progress for '" + zoneId + "'");
        return;
    }
    Log("VideoZones::FetchVideoAdForZone: Fetching '" + record->ZoneID + "'");
    // Set before the request, so a client that fails at once inside the call has its clearing of
    // the flag kept.
    record->FetchInProgress = true;
    adclients::videozones::RequestInterstitial(
        zoneId,
        [record](std::shared_ptr<adclients::videozones::Ad> ad)
        {
            Log("Ad fetched: " + record->ZoneID);
            // The handlers capture the record and not the ad. An ad captured by its own handler
            // would keep itself alive, and the weak reference would never expire.
            ad->onOpen = [record]
            {
                Log("Ad Opened: " + record->ZoneID);
                // Clearing the fetch flag on opening lets the next ad be fetched while this one is
                // on screen, and a reward from an earlier view is forgotten.
                record->FetchInProgress = record->PlayingVideo = record->RewardGiven = false;
                Post("OnAdStartedInZone", record->ZoneID);
            };
            ad->onClose = [record]
            {
                Log("Ad Closed: " + record->ZoneID);
                record->PlayingVideo = false;
                // The player is resumed before the reply, so the script learns of the end with the
                // player already running.
                DravikPlugins::PauseVideoZonesPlayer(false);
                Post("OnAdAttemptFinished", Pair(record->ZoneID, true));
            };
            // The handlers are attached and the ad is recorded before availability is posted, so a
            // script that plays the ad on hearing of it finds everything in place.
            record->Ad = ad;
            Post("OnAdAvailabilityChange", Pair(record->ZoneID, true));
        },
        [record](const std::string& description)
        {
            Log("Failed to fetch " + record->ZoneID + " --- " + description);
            record->FetchInProgress = record->PlayingVideo = false;
            Post("OnAdAvailabilityChange", Pair(record->ZoneID, false));
        });
}

// Kept outside State, so ResetVideoZonesForTests leaves the registered switch in place; null means
// no switch.
DravikPlugins::PlayerPauseSwitch s_Pause = nullptr;

} // namespace

namespace DravikPlugins
{
void SetVideoZonesPauseSwitch(PlayerPauseSwitch pauseSwitch)
{
    s_Pause = pauseSwitch;
}

void PauseVideoZonesPlayer(bool paused)
{
    if (s_Pause)
        s_Pause(paused);
}

// Destroys the tracking records, so handlers from earlier fetches must not run after this.
void ResetVideoZonesForTests()
{
    S() = State();
}
} // namespace DravikPlugins

extern "C"
{

    void VideoZones_SetLoggingEnabled(int enabled)
    {
        S().logging = enabled != 0;
    }

    void VideoZones_ConfigureWithAppID(const char* appId, const char* zoneIds, int logging)
    {
        Log(std::string("VideoZones_ConfigureWithAppID: ") + DravikPlugins::kMaskedSecret + " --- " + Text(zoneIds) +
            " --- Logging " + Flag(logging != 0));
        adclients::videozones::Options options;
        // The client's option is the inverse of the argument: logging 0 disables its log. This
        // plug-in's own log lines follow VideoZones_SetLoggingEnabled instead.
        options.loggingDisabled = logging == 0;
        options.orientation = kAnyOrientation;
        adclients::videozones::Configure(Text(appId), DravikPlugins::SplitPluginList(zoneIds), options,
                                         [](std::vector<std::shared_ptr<adclients::videozones::Zone>> zones)
                                         { OnConfigured(zones); });
    }

    void VideoZones_ConfigurePreAndPostPopups(const char* zoneId, int pre, int post)
    {
        // May be called before configuration: the record is created here, and OnConfigured reuses
        // it, so the popup choices survive.
        VideoTrackingInfo* record = GetVideoTrackingInfo(Text(zoneId), true);
        record->ShowPrePopup = pre != 0;
        record->ShowPostPopup = post != 0;
    }

    void VideoZones_FetchVideoAdForZone(const char* zoneId)
    {
        const std::string zone = Text(zoneId);
        if (S().configured)
        {
            StartVideoFetch(zone);
            return;
        }
        if (!S().pendingFetches)
            S().pendingFetches.emplace();
        // A zone is queued once, so repeated early fetches lead to a single request after
        // configuration.
        for (const std::string& queued : *S().pendingFetches)
            if (queued == zone)
                return;
        Log("VideoZones::FetchVideoAdForZone: Caching fetch '" + zone + "' for post-initialize");
        S().pendingFetches->push_back(zone);
    }

    void VideoZones_PlayVideoForZone(const char* zoneId)
    {
        const std::string zone = Text(zoneId);
        VideoTrackingInfo* record = GetVideoTrackingInfo(zone, false);
        // A refused show still ends the attempt, or the caller waits for
        // an ad that never opens.
        if (!record)
        {
            Log("VideoZones::PlayVideoForZone: Failed to get video tracking info for '" + zone + "'");
            Post("OnAdAttemptFinished", Pair(zone, false));
            return;
        }
        // The shared pointer is held to the end of the call, so the ad cannot be released between
        // the check and the show.
        std::shared_ptr<adclients::videozones::Ad> ad = record->Ad.lock();
        if (!ad)
        {
            Log("VideoZones::PlayVideoForZone: No ad set in video tracking info for '" + zone + "'");
            Post("OnAdAttemptFinished", Pair(zone, false));
            return;
        }
        // Set before Show, so that a handler running inside that call has the last word; a refusal
        // takes it back.
        record->PlayingVideo = true;
        if (!adclients::videozones::Show(ad,
                                         GetWindowRootViewController() ? "root view controller" : "no view controller"))
        {
            record->PlayingVideo = false;
            Post("OnAdAttemptFinished", Pair(zone, false));
        }
    }
}
