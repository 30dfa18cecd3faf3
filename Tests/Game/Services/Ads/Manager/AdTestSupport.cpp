/*
 * Surrounds the mediation manager with fakes that record what it does and answer it from a script.
 * A request goes from the manager to a TestAdapter, which journals it, takes an answer from
 * TheScript and reports back to the manager; the manager's events then end up as text in s_Events.
 * Delayed calls are only queued, and a test runs them one at a time through Tick. The journals,
 * the queue and the script are static, so SetUp clears them before it fetches a new manager and
 * hooks its events.
 */
#include "Tests/Game/Services/Ads/Manager/AdTestSupport.h"

#include "Game/Services/Ads/Bindings/CrossPromoBinding.h"
#include "Game/Services/Ads/Bindings/VideoAdvertBinding.h"
#include "Game/Services/Ads/Bindings/VideoZoneBinding.h"
#include "Game/Services/Ads/EngineService/AdService.h"
#include "Game/Services/Core/Json.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/AdClients/EngineAdClient.h"
#include "Platform/Marketing/MarketingClient.h"
#include "Platform/OS/Device.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Random.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Services/Pooling/FakeWorld.h"

ZELKOR_REGISTER_CLASS(adtest::TestAdapter, "Tests", "TestAdapter", "Game")
{
    ZELKOR_FIELD(network, Public);
}

namespace adtest
{

using Dravik::AdMediationManager;
using Dravik::kInterstitial;
using Dravik::kRewardedVideo;
using System::String;

namespace
{

// A delayed call that is waiting. The delay is not kept, since the test decides when the call is
// due.
struct Scheduled
{
    OrvexEngine::ZelkorBehaviour* self;
    std::string method;
};
std::vector<Scheduled> s_Invokes;
std::vector<std::string> s_Events;

// Queues without looking for an equal entry, so two Invokes of one method need two Ticks.
void FakeInvoke(OrvexEngine::ZelkorBehaviour* self, String* method, float)
{
    s_Invokes.push_back({self, method->ToUtf8()});
}

bool FakeIsInvoking(OrvexEngine::ZelkorBehaviour* self, String* method)
{
    for (const Scheduled& entry : s_Invokes)
        if (entry.self == self && entry.method == method->ToUtf8())
            return true;
    return false;
}

std::string Text(String* text)
{
    // A null text stays distinguishable from an empty one in the journals.
    return text ? text->ToUtf8() : std::string("<null>");
}

void Note(const char* name, int32_t kind, String* placement)
{
    s_Events.push_back(std::string(name) + " " + std::to_string(kind) + " " + Text(placement));
}

// The callback's arguments do not say which event was raised, so each event needs a function of
// its own, with the name pasted in as text.
#define ADTEST_HANDLER(NAME)                                                                                           \
    void On##NAME(int32_t kind, String* placement)                                                                     \
    {                                                                                                                  \
        Note(#NAME, kind, placement);                                                                                  \
    }
ADTEST_HANDLER(RewardedVideoReady)
ADTEST_HANDLER(AdUnavailable)
ADTEST_HANDLER(AdClicked)
ADTEST_HANDLER(AdOpened)
ADTEST_HANDLER(AdRewarded)
ADTEST_HANDLER(AdNotCompleted)
ADTEST_HANDLER(AdCaching)
ADTEST_HANDLER(AdLoadFailed)
ADTEST_HANDLER(AdClosed)
ADTEST_HANDLER(AdLeftApplication)
#undef ADTEST_HANDLER

Dravik::AdNetworkAdapter* MakeTestAdapter(int32_t network)
{
    auto* adapter = zelkor::New<TestAdapter>();
    adapter->network = network;
    // Copied when the adapter is made, so a test has to set mapLocations before the manager
    // creates its adapters.
    adapter->mapsLocations = TheScript().mapLocations;
    TheScript().made[network] = adapter;
    return adapter;
}

} // namespace

Script& TheScript()
{
    static Script s_Script;
    return s_Script;
}

std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

String* S(const char* text)
{
    return String::New(text);
}

void TestAdapter::Ctor()
{
    AdNetworkAdapter::Ctor();
    // The number indexes the arrays of TheScript, so the maker must replace -1 before the adapter
    // is used.
    network = -1;
}

bool TestAdapter::Initialize(AdMediationManager* owner, Dravik::AdNetworkConfig* config)
{
    // Journalled before the refusal, so a refused adapter still shows that it was asked.
    Calls().push_back(std::to_string(network) + ":Initialize");
    if (TheScript().refuseInitialize[network])
        return false;
    // Reached only when the script does not refuse; a refused adapter never passes the owner and
    // config to its base class.
    return AdNetworkAdapter::Initialize(owner, config);
}

void TestAdapter::OnPause(bool paused)
{
    Calls().push_back(std::to_string(network) + ":OnPause " + (paused ? "true" : "false"));
}

void TestAdapter::CacheRewardedVideo(String* placementId, int32_t)
{
    Calls().push_back(std::to_string(network) + ":CacheRewardedVideo " + Text(placementId));
}

// Reports Ready and Unavailable from inside the request, so the manager is re-entered before this
// call returns. With no scripted answer left the request counts as unavailable, which lets a test
// script only the requests it cares about.
void TestAdapter::RequestRewardedVideo(String* placementId, int32_t)
{
    Calls().push_back(std::to_string(network) + ":RequestRewardedVideo " + Text(placementId));
    std::deque<Answer>& answers = TheScript().rewarded[network];
    Answer answer = Answer::Unavailable;
    if (!answers.empty())
    {
        answer = answers.front();
        // Removed before the report below, because that report may lead to another request on this
        // network, which must read the next answer. With Unavailable, Ready queued, the first
        // request fails and the second succeeds.
        answers.pop_front();
    }
    switch (answer)
    {
    case Answer::Ready:
        // The request carries the network's own location, while the manager's reports take its
        // placement, so the name is mapped back first.
        manager->ReportAdReady(kRewardedVideo, FromNetworkLocation(placementId));
        break;
    case Answer::Unavailable:
        manager->ReportAdUnavailable(kRewardedVideo, FromNetworkLocation(placementId));
        break;
    case Answer::Late:
        // Kept as the network's location; AnswerLate does the mapping back when it reports.
        TheScript().late[network].push_back(Text(placementId));
        break;
    case Answer::Never:
        break;
    }
}

void TestAdapter::AnswerLate(bool ready)
{
    std::vector<std::string>& pending = TheScript().late[network];
    // Needs a request that was answered Late. Otherwise the assertion fails and returns from this
    // method only, not from the calling test.
    ASSERT_FALSE(pending.empty());
    String* location = FromNetworkLocation(String::New(pending.front()));
    // Taken off the list before reporting, since the report may cause a new late request that
    // appends to the same list.
    pending.erase(pending.begin());
    if (ready)
        manager->ReportAdReady(kRewardedVideo, location);
    else
        manager->ReportAdUnavailable(kRewardedVideo, location);
}

void TestAdapter::ShowRewardedVideo(String* placementId, int32_t)
{
    // Only journalled: opening, reward and closing do not follow unless the test reports them.
    Calls().push_back(std::to_string(network) + ":ShowRewardedVideo " + Text(placementId));
}

void TestAdapter::CacheInterstitial(String* placementId, int32_t)
{
    Calls().push_back(std::to_string(network) + ":CacheInterstitial " + Text(placementId));
}

bool TestAdapter::IsInterstitialReady(String* placementId, int32_t)
{
    Calls().push_back(std::to_string(network) + ":IsInterstitialReady " + Text(placementId));
    // Unlike the rewarded answers this one is not used up; it holds until the test changes it.
    return TheScript().interstitialReady[network];
}

void TestAdapter::ShowInterstitial(String* placementId, int32_t)
{
    Calls().push_back(std::to_string(network) + ":ShowInterstitial " + Text(placementId));
}

// Also called by tests in a loop to start over within one test, so it resets everything it relies
// on instead of trusting a TearDown in between.
void AdFixture::SetUp()
{
    fakeworld::Reset();
    // The cast drops the function type, so the compiler cannot check that a fake's parameters
    // match the engine call. That is why FakeInvoke keeps the delay it ignores.
    zelkor_add_internal_call("OrvexEngine.ZelkorBehaviour::Invoke", reinterpret_cast<const void*>(&FakeInvoke));
    zelkor_add_internal_call("OrvexEngine.ZelkorBehaviour::IsInvoking", reinterpret_cast<const void*>(&FakeIsInvoking));
    s_Invokes.clear();
    s_Events.clear();
    Calls().clear();
    TheScript() = Script();
    fakescene::Get().reachability = 2;
    OSDeviceSetPhysicalMemoryMB(1024);
    // A fixed seed makes the weighted picks the same in every run.
    OrvexEngine::Random::set_seed(12345);
    OrvexEngine::Advertisements::AdService::ResetForTests();
    adclients::engineads::Reset();
    Dravik::CrossPromoBinding::ResetForTests();
    Dravik::VideoZoneBinding::ResetForTests();
    Dravik::VideoAdvertBinding::ResetForTests();
    dataRoot = std::make_unique<TemporaryDataRoot>();
    marketing::control::Reset();
    Dravik::AdNetworkAdapter::testMaker = &MakeTestAdapter;
    AdMediationManager::ResetForTests();
    DravikPlugins::SetSystemLogEcho(false);
    DravikPlugins::SetSystemLogCapture(true);
    // Fetched after the reset and once the fakes and the adapter maker are installed, so that this
    // test gets an instance of its own.
    manager = AdMediationManager::get_Instance();
    using Callback = Dravik::AdMediationCallback;
    manager->OnRewardedVideoReady += Callback::Bind(&OnRewardedVideoReady);
    manager->OnAdUnavailable += Callback::Bind(&OnAdUnavailable);
    manager->OnAdClicked += Callback::Bind(&OnAdClicked);
    manager->OnAdOpened += Callback::Bind(&OnAdOpened);
    manager->OnAdRewarded += Callback::Bind(&OnAdRewarded);
    manager->OnAdNotCompleted += Callback::Bind(&OnAdNotCompleted);
    manager->OnAdCaching += Callback::Bind(&OnAdCaching);
    manager->OnAdLoadFailed += Callback::Bind(&OnAdLoadFailed);
    manager->OnAdClosed += Callback::Bind(&OnAdClosed);
    manager->OnAdLeftApplication += Callback::Bind(&OnAdLeftApplication);
    // Drops what was logged during the set-up, so TakeLog starts with the test's own lines.
    DravikPlugins::TakeSystemLogEntries();
}

void AdFixture::TearDown()
{
    marketing::control::Reset();
    dataRoot.reset();
    Dravik::AdNetworkAdapter::testMaker = nullptr;
    AdMediationManager::ResetForTests();
    OSDeviceSetPhysicalMemoryMB(0);
    DravikPlugins::SetSystemLogCapture(false);
    DravikPlugins::SetSystemLogEcho(true);
}

// Runs at most one waiting set-up tick, the oldest. Entries of other behaviours or methods stay in
// the queue.
bool AdFixture::Tick()
{
    for (size_t i = 0; i < s_Invokes.size(); ++i)
        if (s_Invokes[i].self == manager && s_Invokes[i].method == AdMediationManager::SetUpTickName()->ToUtf8())
        {
            // Erased before the tick runs, so that IsInvoking answers false inside it and a tick
            // it schedules is a new entry. The loop index is stale afterwards, hence the immediate
            // return.
            s_Invokes.erase(s_Invokes.begin() + static_cast<std::ptrdiff_t>(i));
            manager->SetUpTick();
            return true;
        }
    return false;
}

void AdFixture::Frames(int count, float seconds)
{
    // Stays at this value after the frames have run.
    fakescene::Get().unscaledDeltaTime = seconds;
    for (int i = 0; i < count; ++i)
        fakeworld::Frame(seconds);
}

void AdFixture::Give(int32_t network, int32_t weight, int32_t cap, int32_t interstitialWeight, int32_t interstitialCap)
{
    auto* settings = zelkor::New<Dravik::AdNetworkSettings>(network);
    settings->rewardedWeight = weight;
    settings->rewardedCap = cap;
    settings->interstitialWeight = interstitialWeight;
    settings->interstitialCap = interstitialCap;
    // Applied as the rewarded-video kind. For a network that already has a record this is an
    // update of that kind, so do not count on a second call to change the interstitial pair.
    manager->ApplySettings(kRewardedVideo, settings);
}

void AdFixture::Configure(const std::string& json)
{
    manager->configStore = zelkor::New<Dravik::AdConfigStore>(Dravik::Json::DeserializeDictionary(String::New(json)));
}

void AdFixture::InitializeAndSetUp(int ticks)
{
    auto* placements = zelkor::New<System::Collections::Generic::List<String*>>();
    placements->Add(S("start"));
    placements->Add(S("revive"));
    manager->Initialize(0, placements);
    // The number of ticks is an upper bound; the loop ends early once no tick is scheduled. With 0
    // the manager is only initialised.
    for (int i = 0; i < ticks && Tick(); ++i)
    {
    }
}

std::vector<std::string>& AdFixture::Events()
{
    return s_Events;
}

int AdFixture::MarketingStops()
{
    // Added to a count in the fixture because each journal is taken once, so a later call still
    // gives the total.
    for (const std::string& call : marketing::TakeJournal())
        stops += call == "Stop" ? 1 : 0;
    return stops;
}

std::vector<std::string> AdFixture::TakeLog()
{
    return DravikPlugins::TakeSystemLogEntries();
}

} // namespace adtest
