/*
 * Runs the mediation manager over the real adapters while the test decides when plug-in messages
 * arrive. A reply sink stores each message in a queue, and Deliver hands the stored ones to the
 * component whose object name they carry, by way of tables from method name to handler. Reports to
 * the game come a frame after that, which is why NextFrameEvents runs a frame before it collects
 * them. SetUp has to clear the clients, plug-ins and components, since they keep their state in
 * globals that outlive a single test.
 */
#include "Tests/Game/Services/Ads/Adapters/AdapterFixture.h"

#include "Game/Services/Ads/Bindings/CrossPromoBinding.h"
#include "Game/Services/Ads/Bindings/VideoAdvertBinding.h"
#include "Game/Services/Ads/Bindings/VideoZoneBinding.h"
#include "Game/Services/Ads/Clients/InterstitialAd.h"
#include "Game/Services/Ads/Clients/MarketingContentClient.h"
#include "Game/Services/Analytics/AnalyticsAgent.h"
#include "Libraries/Plugins/iOS/DravikCrossPromo/DravikCrossPromo.h"
#include "Libraries/Plugins/iOS/DravikInterstitials/DravikInterstitials.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikVideoAdverts/DravikVideoAdverts.h"
#include "Libraries/Plugins/iOS/VideoZones/VideoZones.h"
#include "Platform/AdClients/AdClients.h"
#include "Platform/Ads/Ads.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <mutex>

namespace adtest
{

using System::String;

namespace
{

// Guards s_Posted. It is held just to add, copy or swap messages and not while a handler runs: a
// handler may cause a new post, and locking this mutex twice on one thread is not allowed.
std::mutex s_Mutex;
std::vector<Posted> s_Posted; // client notifications may come from a worker

template <class T> using Handler = void (T::*)(String*);

// The table must hold handlers of the component's own class, since T is deduced from both. The
// result tells whether the object name matched, not whether a handler was found.
template <class T, size_t N>
bool Route(const Posted& message, const char* object, T* component,
           const std::pair<const char*, Handler<T>> (&table)[N])
{
    if (message.object != object)
        return false;
    for (const auto& [name, handler] : table)
        if (message.method == name)
            (component->*handler)(String::New(message.text));
    // A message for this object counts as handled even if its method is not in the table; it is
    // then dropped and the other objects are not tried.
    return true;
}

void DeliverOne(const Posted& message)
{
    using Dravik::InterstitialAdsListener;
    using Dravik::MarketingContentClient;
    using Dravik::VideoAdvertBinding;
    using Dravik::VideoZoneBinding;
    // A handler can be reached through Deliver just if it is listed here, so a new message from a
    // plug-in needs an entry in its component's table.
    static const std::pair<const char*, Handler<InterstitialAdsListener>> kInterstitials[] = {
        {"OnInterstitialLoaded", &InterstitialAdsListener::OnInterstitialLoaded},
        {"OnInterstitialFailedToLoad", &InterstitialAdsListener::OnInterstitialFailedToLoad},
        {"OnInterstitialOpening", &InterstitialAdsListener::OnInterstitialOpening},
        {"OnInterstitialClosed", &InterstitialAdsListener::OnInterstitialClosed},
        {"OnInterstitialLeftApplication", &InterstitialAdsListener::OnInterstitialLeftApplication},
    };
    static const std::pair<const char*, Handler<MarketingContentClient>> kMarketing[] = {
        {"OnContentAppeared", &MarketingContentClient::OnContentAppeared},
        {"OnContentDismissed", &MarketingContentClient::OnContentDismissed},
        {"OnContentReward", &MarketingContentClient::OnContentReward},
    };
    static const std::pair<const char*, Handler<VideoAdvertBinding>> kVideoAdverts[] = {
        {"OnVideoAdvertView", &VideoAdvertBinding::OnVideoAdvertView},
    };
    static const std::pair<const char*, Handler<VideoZoneBinding>> kVideoZones[] = {
        {"OnAdInitializationComplete", &VideoZoneBinding::OnAdInitializationComplete},
        {"OnAdAvailabilityChange", &VideoZoneBinding::OnAdAvailabilityChange},
        {"OnZoneReward", &VideoZoneBinding::OnZoneReward},
        {"OnAdStartedInZone", &VideoZoneBinding::OnAdStartedInZone},
        {"OnAdAttemptFinished", &VideoZoneBinding::OnAdAttemptFinished},
    };
    // The chain stops at the first object name that matches. The instance is an argument and so is
    // fetched before the names are compared, also for the objects tried in vain.
    Route(message, DravikPlugins::kInterstitialsManager, InterstitialAdsListener::get_Instance(), kInterstitials) ||
        Route(message, "DravikMarketingContentManager", MarketingContentClient::get_Instance(), kMarketing) ||
        Route(message, "DravikVideoAdvertsManager", VideoAdvertBinding::get_Instance(), kVideoAdverts) ||
        Route(message, "DravikVideoZonesManager", VideoZoneBinding::get_Instance(), kVideoZones);
}

} // namespace

void AdapterFixture::SetUp()
{
    AdFixture::SetUp();
    // Without a test maker the factory makes the real adapters. This follows the base set-up so
    // that a maker left there has no effect.
    Dravik::AdNetworkAdapter::testMaker = nullptr;
    adclients::Reset();
    ads::control::Reset();
    DravikPlugins::ResetCrossPromoForTests();
    DravikPlugins::ResetVideoZonesForTests();
    DravikPlugins::ResetVideoAdvertsForTests();
    Dravik::AnalyticsAgent::ResetForTests();
    Dravik::InterstitialAdsListener::ResetForTests();
    Dravik::MarketingContentClient::ResetForTests();
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Posted.clear();
    }
    // The sink keeps its own copies of the strings and touches nothing but the guarded queue, so
    // it may run on a worker thread.
    DravikPlugins::SetReplySink(
        [](const std::string& object, const std::string& method, const std::string& text)
        {
            std::lock_guard<std::mutex> lock(s_Mutex);
            s_Posted.push_back({object, method, text});
        });
}

void AdapterFixture::TearDown()
{
    // Taken away first, so that whatever the resets below set off is no longer queued.
    DravikPlugins::SetReplySink(nullptr);
    Dravik::InterstitialAdsListener::ResetForTests();
    Dravik::MarketingContentClient::ResetForTests();
    Dravik::AnalyticsAgent::ResetForTests();
    ads::control::Reset();
    adclients::Reset();
    AdFixture::TearDown();
}

void AdapterFixture::SetUpNetworks(const std::string& json, const std::vector<std::vector<int32_t>>& weights)
{
    Configure(json);
    // An entry is {network, rewarded weight, interstitial weight} and must have all three values,
    // as they are read without a check. {5, -1, 1} sets up network 5 for interstitials alone.
    for (const std::vector<int32_t>& entry : weights)
        Give(entry[0], entry[1], -1, entry[2]);
    InitializeAndSetUp();
    // One frame lets the reports of the set-up come out, and they are then thrown away. Messages
    // the plug-ins posted stay queued until the test calls Deliver.
    Frames(1);
    Events().clear();
}

int AdapterFixture::Deliver()
{
    std::vector<Posted> messages;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        // Swapping empties the queue before the first handler runs, so replies posted meanwhile
        // form the next batch and the loop below can't grow.
        messages.swap(s_Posted);
    }
    for (const Posted& message : messages)
        DeliverOne(message);
    return static_cast<int>(messages.size());
}

// Copies the queue without emptying it, so a later Deliver still hands over the same messages.
std::vector<std::string> AdapterFixture::PendingMessages()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    std::vector<std::string> lines;
    for (const Posted& message : s_Posted)
        lines.push_back(message.object + " " + message.method + " " + message.text);
    return lines;
}

void AdapterFixture::PumpInterstitials()
{
    // The update has to come first, because it runs the delegates that post the messages.
    DravikInterstitials_Update();
    Deliver();
}

std::vector<std::string> AdapterFixture::NextFrameEvents()
{
    Frames(1);
    std::vector<std::string> events;
    events.swap(Events());
    return events;
}

} // namespace adtest
