/*
 * Holds three rewarded-video adapters that translate different plug-ins into the same reports: a
 * finished video is rewarded and then closed, a broken-off one is not completed. Initialize comes
 * first, since it stores the manager that the reports need and subscribes to the plug-in, once per
 * adapter thanks to the subscribed flag. The zone and space events name their placement, while the
 * video advert event does not, so that adapter remembers the placement shown last. The analytics
 * adapter also holds each close back briefly, so that a reward arriving just after it can still be
 * reported first.
 */
#include "Game/Services/Ads/Adapters/RewardedVideoAdapters.h"

#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Ads/Adapters/AdapterSettings.h"
#include "Game/Services/Ads/Bindings/VideoAdvertBinding.h"
#include "Game/Services/Ads/Bindings/VideoZoneBinding.h"
#include "Game/Services/Analytics/AnalyticsAgent.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Platform/PluginText.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"

ZELKOR_REGISTER_CLASS(Dravik::VideoZoneAdapter, "Dravik", "VideoZoneAdapter", "Game")
{
    ZELKOR_FIELD(subscribed, Private);
}

ZELKOR_REGISTER_CLASS(Dravik::VideoAdvertAdapter, "Dravik", "VideoAdvertAdapter", "Game")
{
    ZELKOR_FIELD(currentPlacement, Private);
    ZELKOR_FIELD(subscribed, Private);
}

ZELKOR_REGISTER_CLASS(Dravik::AnalyticsSpacesAdapter, "Dravik", "AnalyticsSpacesAdapter", "Game")
{
    ZELKOR_FIELD(subscribed, Private);
    ZELKOR_FIELD(heldClose, Private);
}

namespace Dravik
{

using System::String;
using System::Collections::IEnumerator;

// ------------------------------------------------------------------ video zones

void VideoZoneAdapter::Ctor()
{
    AdNetworkAdapter::Ctor();
    subscribed = false;
}

bool VideoZoneAdapter::Initialize(AdMediationManager* owner, AdNetworkConfig* config)
{
    mapsLocations = true;
    AdNetworkAdapter::Initialize(owner, config);
    // Without an identifier or zones the network stays unconfigured; its
    // requests are then answered from an empty availability table.
    String* appId = AdapterSettings::Read(config, AdapterSettings::kAppId);
    if (!appId || !manager || !manager->configStore || !manager->configStore->placements)
        return true;
    auto* zones = zelkor::New<System::Collections::Generic::List<String*>>();
    // The settings hold a zone under each location's name. A location without one is skipped: of
    // "home" and "shop" with an entry for "shop" alone, one zone is configured.
    for (String* location : *manager->configStore->placements)
    {
        String* zone = nullptr;
        if (location && config->sdkSettings->TryGetValue(location, zone))
            zones->Add(zone);
    }
    if (zones->Count() == 0)
        return true;
    // A second set-up must not subscribe again, or every finished ad would be reported, and
    // rewarded, twice.
    if (!subscribed)
    {
        subscribed = true;
        VideoZoneBinding::AdStartedInZoneEvent +=
            decltype(VideoZoneBinding::AdStartedInZoneEvent)::DelegateType::Bind<&VideoZoneAdapter::OnAdStartedInZone>(
                this);
        VideoZoneBinding::AdAttemptFinishedEvent +=
            decltype(VideoZoneBinding::AdAttemptFinishedEvent)::DelegateType::Bind<
                &VideoZoneAdapter::OnAdAttemptFinished>(this);
        VideoZoneBinding::ZoneRewardEvent +=
            decltype(VideoZoneBinding::ZoneRewardEvent)::DelegateType::Bind<&VideoZoneAdapter::OnZoneReward>(this);
        VideoZoneBinding::AdAvailabilityChangeEvent +=
            decltype(VideoZoneBinding::AdAvailabilityChangeEvent)::DelegateType::Bind<
                &VideoZoneAdapter::OnAdAvailabilityChange>(this);
    }
    // Comes after the subscriptions, so that events raised during configuration find their
    // handlers.
    VideoZoneBinding::Configure(appId, zones->ToArray(), false);
    return true;
}

// Reports nothing to the manager; whether the fetch brought a video shows when
// RequestRewardedVideo asks.
void VideoZoneAdapter::CacheRewardedVideo(String* placementId, int32_t)
{
    VideoZoneBinding::FetchVideoAdForZone(placementId);
}

void VideoZoneAdapter::RequestRewardedVideo(String* placementId, int32_t)
{
    if (!manager)
        return;
    if (VideoZoneBinding::IsVideoAvailableForZone(placementId))
        manager->ReportAdReady(kRewardedVideo, FromNetworkLocation(placementId));
    else
        manager->ReportAdUnavailable(kRewardedVideo, FromNetworkLocation(placementId));
}

// The outcome reaches the manager through OnAdAttemptFinished, which gets the zone from the event,
// so nothing has to be remembered here.
void VideoZoneAdapter::ShowRewardedVideo(String* placementId, int32_t)
{
    VideoZoneBinding::PlayVideoForZone(placementId);
}

void VideoZoneAdapter::OnAdStartedInZone(String*) {}

// The reward is granted when the ad closes, not by the reward event.
void VideoZoneAdapter::OnAdAttemptFinished(String* zone, bool shown)
{
    if (!manager)
        return;
    String* location = FromNetworkLocation(zone);
    // The shown flag alone decides: true gives rewarded and then closed, false gives not
    // completed.
    if (shown)
    {
        manager->ReportAdRewarded(kRewardedVideo, location);
        manager->ReportAdClosed(kRewardedVideo, location);
    }
    else
    {
        manager->ReportAdNotCompleted(kRewardedVideo, location);
    }
}

// Left empty because OnAdAttemptFinished already rewards; a report here as well would pay twice
// for one ad.
void VideoZoneAdapter::OnZoneReward(String*, bool, String*, int32_t) {}

// Availability is asked for at each request, so a change needs no report of its own.
void VideoZoneAdapter::OnAdAvailabilityChange(String*, bool) {}

// ---------------------------------------------------------------- video adverts

void VideoAdvertAdapter::Ctor()
{
    AdNetworkAdapter::Ctor();
    currentPlacement = String::Empty();
    subscribed = false;
}

// Does not run the base set-up and leaves mapsLocations alone; it keeps the manager and reads the
// identifier. The manager is stored before the identifier check, so it is there even when the
// result is false.
bool VideoAdvertAdapter::Initialize(AdMediationManager* owner, AdNetworkConfig* config)
{
    manager = owner;
    String* appId = AdapterSettings::Read(config, AdapterSettings::kAppId);
    if (!appId)
        return false;
    VideoAdvertBinding::Init(appId, 0);
    if (!subscribed)
    {
        subscribed = true;
        VideoAdvertBinding::VideoAdvertViewEvent +=
            decltype(VideoAdvertBinding::VideoAdvertViewEvent)::DelegateType::Bind<&VideoAdvertAdapter::OnView>(this);
    }
    return true;
}

void VideoAdvertAdapter::OnPause(bool paused)
{
    VideoAdvertBinding::OnPaused(paused);
}

// No fetch is started for a placement here; the manager is told that it is caching.
void VideoAdvertAdapter::CacheRewardedVideo(String* placementId, int32_t)
{
    if (manager)
        manager->ReportAdCaching(kRewardedVideo, FromNetworkLocation(placementId));
}

void VideoAdvertAdapter::RequestRewardedVideo(String* placementId, int32_t)
{
    if (!manager)
        return;
    // The question names no placement, so at a given moment two placements get the same answer.
    if (VideoAdvertBinding::IsAdAvailable())
        manager->ReportAdReady(kRewardedVideo, FromNetworkLocation(placementId));
    else
        manager->ReportAdUnavailable(kRewardedVideo, FromNetworkLocation(placementId));
}

void VideoAdvertAdapter::ShowRewardedVideo(String* placementId, int32_t)
{
    // The view event carries two lengths of time and no placement, so OnView depends on this field
    // for its location.
    currentPlacement = placementId;
    VideoAdvertBinding::DisplayAdvertWithClose(true);
}

void VideoAdvertAdapter::OnView(float watched, float length)
{
    if (!manager)
        return;
    String* location = FromNetworkLocation(currentPlacement);
    // A view is complete when the time watched reaches the length, with no tolerance: 30 of 30 is
    // rewarded and closed, 29.5 of 30 is not completed.
    if (!(length > watched))
    {
        manager->ReportAdRewarded(kRewardedVideo, location);
        manager->ReportAdClosed(kRewardedVideo, location);
    }
    else
    {
        manager->ReportAdNotCompleted(kRewardedVideo, location);
    }
}

// --------------------------------------------------------- analytics ad spaces

void AnalyticsSpacesAdapter::Ctor()
{
    AdNetworkAdapter::Ctor();
    subscribed = false;
    heldClose = nullptr;
}

bool AnalyticsSpacesAdapter::Initialize(AdMediationManager* owner, AdNetworkConfig* config)
{
    mapsLocations = true;
    AdNetworkAdapter::Initialize(owner, config);
    if (!subscribed)
    {
        subscribed = true;
        using Callback = AnalyticsAgent::TextCallback;
        // By the plug-in's messages (the agent's event numbers): a finished
        // video rewards, a failed render is not completed, a failed receipt
        // is a failed load, a received ad is caching; 10 and 11 answer no
        // message, 3 is left alone.
        AnalyticsAgent::AddAdEvent(7, Callback::Bind<&AnalyticsSpacesAdapter::OnSpaceRewarded>(this));
        // The numbers must match the events the agent raises; binding a handler to another number
        // would send the manager a wrong report without any error.
        AnalyticsAgent::AddAdEvent(5, Callback::Bind<&AnalyticsSpacesAdapter::OnSpaceNotCompleted>(this));
        AnalyticsAgent::AddAdEvent(2, Callback::Bind<&AnalyticsSpacesAdapter::OnSpaceLoadFailed>(this));
        AnalyticsAgent::AddAdEvent(6, Callback::Bind<&AnalyticsSpacesAdapter::OnSpaceClosed>(this));
        AnalyticsAgent::AddAdEvent(8, Callback::Bind<&AnalyticsSpacesAdapter::OnSpaceLeftApplication>(this));
        AnalyticsAgent::AddAdEvent(1, Callback::Bind<&AnalyticsSpacesAdapter::OnSpaceCaching>(this));
        AnalyticsAgent::AddAdEvent(10, Callback::Bind<&AnalyticsSpacesAdapter::OnSpaceQuiet>(this));
        AnalyticsAgent::AddAdEvent(11, Callback::Bind<&AnalyticsSpacesAdapter::OnSpaceUnavailable>(this));
        AnalyticsAgent::AddAdEvent(9, Callback::Bind<&AnalyticsSpacesAdapter::OnSpaceClicked>(this));
        AnalyticsAgent::AddAdEvent(4, Callback::Bind<&AnalyticsSpacesAdapter::OnSpaceOpened>(this));
    }
    const bool testAds = AdapterSettings::ReadFlag(config, AdapterSettings::kTestAds);
    // The setting can switch logging on but not off when the agent's default already has it on.
    const bool logging = AnalyticsAgent::LoggingDefault || AdapterSettings::ReadFlag(config, AdapterSettings::kLogging);
    // The ads start after the handlers are in place, so that early events are not lost.
    AnalyticsAgent::InitAds(testAds, logging);
    return true;
}

// Keeps the value that is cast to AdSpaceKind between 0 and 2. 0, 1 and 2 pass unchanged; anything
// else, such as -1 or 7, becomes 2.
int32_t AnalyticsSpacesAdapter::SizeCode(int32_t option)
{
    return option >= 0 && option <= 2 ? option : 2;
}

// The option picks the kind of space here, whereas the other two adapters ignore it. The caching
// report comes from the agent's event and not from this call.
void AnalyticsSpacesAdapter::CacheRewardedVideo(String* placementId, int32_t option)
{
    AnalyticsAgent::FetchAd(placementId, static_cast<AdSpaceKind>(SizeCode(option)));
}

// Removes the placement's ad from the agent and sends the manager no report.
void AnalyticsSpacesAdapter::NotifyRewardedVideoPlacement(String* placementId)
{
    AnalyticsAgent::RemoveAd(placementId);
}

void AnalyticsSpacesAdapter::RequestRewardedVideo(String* placementId, int32_t)
{
    if (!manager)
        return;
    // Asks the agent for its present state; this starts no fetch, which is left to
    // CacheRewardedVideo.
    if (AnalyticsAgent::IsAdReady(placementId))
        manager->ReportAdReady(kRewardedVideo, FromNetworkLocation(placementId));
    else
        manager->ReportAdUnavailable(kRewardedVideo, FromNetworkLocation(placementId));
}

// Everything the manager learns about the show comes through the agent's events, bound in
// Initialize.
void AnalyticsSpacesAdapter::ShowRewardedVideo(String* placementId, int32_t)
{
    AnalyticsAgent::DisplayAd(placementId);
}

// Finds the location in an event's text. The first item of the split message is the space; when
// the split gives nothing, the whole text is taken as the space.
String* AnalyticsSpacesAdapter::SpaceLocation(String* text)
{
    System::Array<String*>* items = PluginText::SplitMessageList(text);
    String* space = items && items->Length() > 0 ? (*items)[0] : text;
    return FromNetworkLocation(space);
}

// Builds the handlers that differ in nothing but the report they send. OnSpaceClosed and
// OnSpaceRewarded are written out below because they share heldClose.
#define SPACE_REPORT(HANDLER, REPORT)                                                                                  \
    void AnalyticsSpacesAdapter::HANDLER(String* text)                                                                 \
    {                                                                                                                  \
        if (manager)                                                                                                   \
            manager->REPORT(kRewardedVideo, SpaceLocation(text));                                                      \
    }
SPACE_REPORT(OnSpaceNotCompleted, ReportAdNotCompleted)
SPACE_REPORT(OnSpaceLoadFailed, ReportAdLoadFailed)
SPACE_REPORT(OnSpaceLeftApplication, ReportAdLeftApplication)
SPACE_REPORT(OnSpaceCaching, ReportAdCaching)
SPACE_REPORT(OnSpaceUnavailable, ReportAdUnavailable)
SPACE_REPORT(OnSpaceClicked, ReportAdClicked)
SPACE_REPORT(OnSpaceOpened, ReportAdOpened)
#undef SPACE_REPORT

void AnalyticsSpacesAdapter::OnSpaceQuiet(String*) {}

// Sends the held close on, if there is one. The field is emptied before the report, so a call that
// comes back in here during it finds nothing to send twice.
void AnalyticsSpacesAdapter::ReportHeldClose()
{
    String* location = heldClose;
    heldClose = nullptr;
    if (location && manager)
        manager->ReportAdClosed(kRewardedVideo, location);
}

// Waits out one step of the coroutine and then sends the close, unless it has been sent already.
// This is what guarantees a close for a video that earned no reward.
IEnumerator* AnalyticsSpacesAdapter::ReleaseCloseLater(AnalyticsSpacesAdapter* self, String* location)
{
    co_yield nullptr;
    // A reward in the meantime has already sent this close on.
    if (self->heldClose == location)
        self->ReportHeldClose();
}

// Holds the close instead of reporting it, as the reward may follow it. Close A, then reward A
// before the coroutine resumes: the manager hears rewarded A, closed A, and the coroutine finds
// nothing held. With no reward, closed A goes out when the coroutine resumes.
void AnalyticsSpacesAdapter::OnSpaceClosed(String* text)
{
    if (!manager)
        return;
    // There is room for one held close, so an earlier one is sent now; overwriting it would lose
    // its report.
    ReportHeldClose();
    heldClose = SpaceLocation(text);
    manager->StartCoroutine(ReleaseCloseLater(this, heldClose));
}

void AnalyticsSpacesAdapter::OnSpaceRewarded(String* text)
{
    if (!manager)
        return;
    String* location = SpaceLocation(text);
    // The reward goes out at once, whether or not a close is held; one that comes before its close
    // needs no holding back.
    manager->ReportAdRewarded(kRewardedVideo, location);
    // A close held for another location is not released by this reward; it stays for its own
    // coroutine or for the next close.
    if (heldClose && String::Equals(heldClose, location))
        ReportHeldClose();
}

} // namespace Dravik
