/*
 * Serves rewarded content by polling the marketing client and listening to its events during a
 * show. RequestRewardedVideo starts a ContentPoll as a coroutine on the manager, and the poll ends
 * with a ready or an unavailable report. ShowRewardedVideo attaches the handlers, OnRewardReceived
 * notes a reward in rewardEarned, and OnContentDismissed detaches them and reports the outcome. At
 * most one poll is current, held in contentPoll until EndPoll clears it.
 */
#include "Game/Services/Ads/Adapters/MarketingContentAdapter.h"

#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Ads/Clients/MarketingContentClient.h"
#include "Game/Services/Core/DravikLog.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikMarketingSdk.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Coroutine.h"

ZELKOR_REGISTER_CLASS(Dravik::ContentPoll, "Dravik", "ContentPoll", "Game")
{
    ZELKOR_FIELD(scope, Public);
    ZELKOR_FIELD(tries, Public);
    ZELKOR_FIELD(found, Public);
    ZELKOR_FIELD(adapter, Public);
    ZELKOR_FIELD(routine, Private);
}

ZELKOR_REGISTER_CLASS(Dravik::MarketingContentAdapter, "Dravik", "MarketingContentAdapter", "Game")
{
    ZELKOR_FIELD(subscribed, Private);
    ZELKOR_FIELD(rewardEarned, Private);
    ZELKOR_FIELD(contentPoll, Private);
    ZELKOR_FIELD(appearedHandler, Private);
    ZELKOR_FIELD(dismissedHandler, Private);
    ZELKOR_FIELD(rewardHandler, Private);
}

namespace Dravik
{

using System::String;
using System::Collections::IEnumerator;
using Client = MarketingContentClient;

// ---------------------------------------------------------------------- poll

void ContentPoll::Ctor(String* pollScope, MarketingContentAdapter* owner)
{
    Object::Ctor();
    scope = pollScope;
    tries = 0;
    found = false;
    adapter = owner;
    routine = nullptr;
}

// Asks first and waits after, so content that is already there is reported without delay. With
// none, the questions fall at about 0, 0.25, 0.5, 0.75 and 1 second; the fifth miss brings tries
// to 5, and after one more wait, at about 1.25 seconds, the scope is reported unavailable.
IEnumerator* ContentPoll::Run(ContentPoll* poll)
{
    MarketingContentAdapter* adapter = poll->adapter;
    // The poll works with the network's scope, the reports with the game's location, so the name
    // is mapped once for both outcomes.
    String* location = adapter->FromNetworkLocation(poll->scope);
    poll->tries = 0;
    for (;;)
    {
        if (Client::IsContentReady(poll->scope))
        {
            poll->found = true;
            if (adapter->manager)
                adapter->manager->ReportAdReady(kRewardedVideo, location);
            break;
        }
        ++poll->tries;
        co_yield zelkor::New<OrvexEngine::WaitForSeconds>(ContentPoll::kWaitSeconds);
        if (poll->tries >= ContentPoll::kMaxTries)
        {
            if (adapter->manager)
                adapter->manager->ReportAdUnavailable(kRewardedVideo, location);
            break;
        }
    }
    // Both ways out of the loop come through here; without it contentPoll would stay set and later
    // requests would start no poll.
    adapter->EndPoll(poll);
}

// ------------------------------------------------------------------- adapter

void MarketingContentAdapter::Ctor()
{
    AdNetworkAdapter::Ctor();
    subscribed = false;
    rewardEarned = false;
    contentPoll = nullptr;
    using ScopeHandler = System::Delegate<void(String*)>;
    appearedHandler = ScopeHandler::Bind<&MarketingContentAdapter::OnContentAppeared>(this);
    dismissedHandler = ScopeHandler::Bind<&MarketingContentAdapter::OnContentDismissed>(this);
    rewardHandler = System::Delegate<void(MarketingReward*)>::Bind<&MarketingContentAdapter::OnRewardReceived>(this);
}

bool MarketingContentAdapter::Initialize(AdMediationManager* owner, AdNetworkConfig* config)
{
    mapsLocations = true;
    // The base result is not looked at. This adapter reads no settings of its own and counts as
    // set up in any case.
    AdNetworkAdapter::Initialize(owner, config);
    DravikMarketingSdk_Start();
    Client::Start();
    return true;
}

// Records a milestone under the placement's name and reports nothing; the manager gets its answer
// from RequestRewardedVideo.
void MarketingContentAdapter::CacheRewardedVideo(String* placementId, int32_t)
{
    Client::RecordMilestone(placementId);
}

void MarketingContentAdapter::RequestRewardedVideo(String* placementId, int32_t)
{
    if (!manager)
        return;
    if (contentPoll)
    {
        // The running poll answers its own scope; a request for another
        // scope would otherwise never be answered and the manager would wait.
        if (!String::Equals(contentPoll->scope, placementId))
            manager->ReportAdUnavailable(kRewardedVideo, FromNetworkLocation(placementId));
        return;
    }
    // Stored before the coroutine starts: should the poll finish within StartCoroutine, EndPoll
    // must already find it in contentPoll to clear it.
    contentPoll = zelkor::New<ContentPoll>(placementId, this);
    contentPoll->routine = ContentPoll::Run(contentPoll);
    manager->StartCoroutine(contentPoll->routine);
}

// Frees the slot for the next request. It forgets the poll and does not stop the coroutine.
void MarketingContentAdapter::EndPoll(ContentPoll* poll)
{
    // A poll that is no longer the current one must not clear its successor.
    if (contentPoll != poll)
        return;
    contentPoll = nullptr;
    // The routine ends by itself once this returns; stopping it from inside
    // would cut its own frame short.
}

void MarketingContentAdapter::ShowRewardedVideo(String* placementId, int32_t)
{
    if (!manager)
        return;
    // Asked again here, because the content may have gone since the poll found it.
    if (!Client::IsContentReady(placementId))
    {
        manager->ReportAdNotCompleted(kRewardedVideo, FromNetworkLocation(placementId));
        return;
    }
    // Handlers first, then the presentation, so that no event of this show is missed.
    Attach();
    // Cleared for each show, or a reward from an earlier one would pay for this one too.
    rewardEarned = false;
    Client::PresentContent(placementId);
}

void MarketingContentAdapter::CacheInterstitial(String* placementId, int32_t)
{
    if (manager)
        manager->ReportAdUnavailable(kInterstitial, FromNetworkLocation(placementId));
}

bool MarketingContentAdapter::IsInterstitialReady(String*, int32_t)
{
    return false;
}

void MarketingContentAdapter::ShowInterstitial(String* placementId, int32_t)
{
    if (manager)
        manager->ReportAdNotCompleted(kInterstitial, FromNetworkLocation(placementId));
}

// Subscribes for the length of one show. The guard matters because a second subscription would run
// the handlers twice for one event.
void MarketingContentAdapter::Attach()
{
    if (subscribed)
        return;
    subscribed = true;
    Client::ContentAppearedEvent += appearedHandler;
    Client::ContentDismissedEvent += dismissedHandler;
    Client::RewardReceivedEvent += rewardHandler;
}

void MarketingContentAdapter::Detach()
{
    if (!subscribed)
        return;
    subscribed = false;
    // Removal works with the delegates stored in Ctor, the same ones that Attach added.
    Client::ContentAppearedEvent -= appearedHandler;
    Client::ContentDismissedEvent -= dismissedHandler;
    Client::RewardReceivedEvent -= rewardHandler;
}

void MarketingContentAdapter::OnContentAppeared(String*) {}

void MarketingContentAdapter::OnRewardReceived(MarketingReward* reward)
{
    // The event alone earns the reward, even with a null record; name, quantity and data go to the
    // log and not to the manager.
    rewardEarned = true;
    if (reward)
        DravikLog::LogInfo(AdMediationManager::LogTag, ZSTR("Marketing reward {0} x{1} ({2})"), reward->name,
                           reward->quantity, reward->data);
}

void MarketingContentAdapter::OnContentDismissed(String* scope)
{
    // Detaching and destroying come before the manager check, so the show is cleaned up even when
    // there is nobody to report to.
    Detach();
    Client::DestroyContent(scope);
    if (!manager)
        return;
    String* location = FromNetworkLocation(scope);
    // A reward counts when it came before the dismissal, as the handlers are off from then on.
    // With it the manager hears rewarded and then closed; without it, a single not completed.
    if (rewardEarned)
    {
        manager->ReportAdRewarded(kRewardedVideo, location);
        manager->ReportAdClosed(kRewardedVideo, location);
    }
    else
    {
        manager->ReportAdNotCompleted(kRewardedVideo, location);
    }
}

} // namespace Dravik
