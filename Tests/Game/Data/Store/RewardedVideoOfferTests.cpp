// The rewarded-video store entry: its item, the mediation manager's events
// attached once, one reward a view, the closing steps and the reward sound a
// quarter second of unscaled time later.
#include "Game/Data/Store/RewardedVideoOffer.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Ads/Adapters/AdNetworkAdapter.h"
#include "Game/Store/StoreController.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Time.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace videotest
{

// A network that records what the manager asks of it, answering nothing.
class RecordingAdapter final : public Dravik::AdNetworkAdapter
{
    ZELKOR_CLASS(RecordingAdapter, Dravik::AdNetworkAdapter)

    System::String* ToNetworkLocation(System::String* location) override { return location; }
    void CacheRewardedVideo(System::String* id, int32_t option) override { Record("Cache", id, option); }
    // This request has no option; the -1 makes Record leave the number out of the line.
    void NotifyRewardedVideoPlacement(System::String* id) override { Record("Notify", id, -1); }
    void RequestRewardedVideo(System::String* id, int32_t option) override { Record("Request", id, option); }
    void ShowRewardedVideo(System::String* id, int32_t option) override { Record("Show", id, option); }

    // Writes one line for a call, such as "Cache video_default 2", so a test can compare order and
    // arguments together.
    static void Record(const char* what, System::String* id, int32_t option)
    {
        calls.push_back(std::string(what) + " " + (id ? id->ToUtf8() : "<null>") +
                        (option == -1 ? "" : " " + std::to_string(option)));
    }
    // Shared by all adapters of this class, so tests need no pointer to the one given to the
    // manager; SetUp empties it.
    static inline std::vector<std::string> calls;
};

} // namespace videotest

ZELKOR_REGISTER_CLASS(videotest::RecordingAdapter, "Tests", "VideoRecordingAdapter", "Game") {}

namespace
{

using namespace Quenmoor;
using Dravik::AdMediationManager;
using System::String;
using videotest::RecordingAdapter;

// How many times the store reported an item as used.
int32_t g_Used = 0;

// Runs the offer against the real mediation manager with one recording network. Tests raise the
// manager's events by hand in place of an ad network, then look at the adapter's calls, the
// analytics steps and the profile.
class RewardedVideoOfferTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        routinestepper::Reset();
        g_Used = 0;
        // These three keep static state, so they are reset before the test and again in TearDown;
        // a reward amount set by one test would otherwise change the next.
        AdMediationManager::ResetForTests();
        GameBalance::ResetForTests();
        StoreController::ResetForTests();
        RecordingAdapter::calls.clear();
        ads = AdMediationManager::get_Instance();
        // A failed assertion here ends SetUp and the test body is skipped, so nothing goes on with
        // a null manager.
        ASSERT_NE(ads, nullptr);
        // Network 0, set up and open for rewarded videos.
        auto* settings = zelkor::New<Dravik::AdNetworkSettings>(0);
        settings->rewardedWeight = 1;
        settings->rewardedAvailability = 1;
        ads->networkSettings->Add(settings);
        // The key has to match the network number given to the settings above, as that is how the
        // manager finds the adapter for a chosen network.
        ads->adapters->set_Item(0, zelkor::New<RecordingAdapter>());
        SoundJournal().Clear();
        DataManagerJournal().Clear();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("2.0.0"));
        profile = zelkor::New<PlayerProfile>();
        GameDataManager::localProfile = profile;
        GameSoundManager::instance = fakehierarchy::Make("Sound")->AddComponent<GameSoundManager>();
        offer = fakehierarchy::Make("Store")->AddComponent<RewardedVideoOffer>();
        StoreController::ItemUsedCallback = StoreController::ItemCallback::Create([](StoreItemInfo*) { ++g_Used; });
    }
    void TearDown() override
    {
        // Drops a reward-sound routine that a test left waiting, so it cannot run on into the next
        // one.
        routinestepper::Reset();
        AdMediationManager::ResetForTests();
        GameBalance::ResetForTests();
        StoreController::ResetForTests();
        GameSoundManager::instance = nullptr;
        GameDataManager::localProfile = nullptr;
        GameDataManager::instance = nullptr;
        GameTest::TearDown();
    }
    // Takes a pointer to the event member, so one helper serves them all. Kind 0 is a rewarded
    // video. The location "loc" differs from the offer's own "video_default", which lets tests see
    // which of the two a call used.
    void Raise(AdMediationManager::AdEvent AdMediationManager::*event, int32_t kind = 0)
    {
        (ads->*event).Raise(kind, ZSTR("loc"));
    }
    // Keeps only what follows "step=" in each rewarded-video event, giving the course of a view as
    // a short list.
    static std::vector<std::string> Steps()
    {
        std::vector<std::string> steps;
        for (const std::string& line : DataManagerJournal().With("GameAnalytics.LogEvent RewardedVideo "))
            steps.push_back(line.substr(line.rfind("step=") + 5));
        return steps;
    }

    AdMediationManager* ads = nullptr;
    PlayerProfile* profile = nullptr;
    RewardedVideoOffer* offer = nullptr;
};

TEST_F(RewardedVideoOfferTest, TheStoreItemNamesOneOfTheCurrencyWithoutItsPluralS)
{
    GameBalance::videoRewardAmount = 1;
    StoreItemInfo* item = RewardedVideoOffer::BuildStoreItemInfo(offer);
    EXPECT_EQ(item->product->subtitle->ToUtf8(), "Get 1 Coin");
    EXPECT_EQ(item->product->paymentKind, PaymentKind::ControllerAction);
    EXPECT_EQ(item->product->prices->get_Item(PaymentKind::CurrencyKind1), 1);
    EXPECT_EQ(item->events->get_Count(), 1);
    // The amount is read when the item is built, so a changed balance shows only in an item built
    // afterwards.
    GameBalance::videoRewardAmount = 5;
    EXPECT_EQ(RewardedVideoOffer::BuildStoreItemInfo(offer)->product->subtitle->ToUtf8(), "Get 5 Coins");
    EXPECT_EQ(RewardedVideoOffer::CurrencyName(1, 1)->ToUtf8(), "Premium");
}

TEST_F(RewardedVideoOfferTest, SubscribingTwiceAttachesOnceAndUnsubscribingFirstDoesNothing)
{
    // Must be harmless, since a screen may detach without having attached.
    offer->Unsubscribe();
    EXPECT_FALSE(offer->subscribed);
    offer->Subscribe();
    offer->Subscribe();
    Raise(&AdMediationManager::OnAdOpened);
    // Two attached handlers would have logged "started" twice.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"started"}));
    offer->Unsubscribe();
    Raise(&AdMediationManager::OnAdOpened);
    EXPECT_EQ(Steps().size(), 1u);
    // After detaching, each of these events must be empty. A handler left on the manager could
    // call an offer that is already gone, so an event newly attached in Subscribe belongs in this
    // list too.
    for (auto event :
         {&AdMediationManager::OnRewardedVideoReady, &AdMediationManager::OnAdUnavailable,
          &AdMediationManager::OnAdClicked, &AdMediationManager::OnAdOpened, &AdMediationManager::OnAdRewarded,
          &AdMediationManager::OnAdNotCompleted, &AdMediationManager::OnAdCaching, &AdMediationManager::OnAdLoadFailed,
          &AdMediationManager::OnAdClosed, &AdMediationManager::OnAdLeftApplication})
        EXPECT_FALSE(ads->*event);
}

TEST_F(RewardedVideoOfferTest, CachingRequestsTheVideoWhichTheOfferThenShowsOnTheChosenNetwork)
{
    offer->Subscribe();
    Raise(&AdMediationManager::OnAdCaching, 1); // an interstitial's report: not ours
    Raise(&AdMediationManager::OnAdCaching);
    Raise(&AdMediationManager::OnRewardedVideoReady);
    offer->Show(RewardedVideoOffer::BuildStoreItemInfo(offer), true);
    // The events named "loc", but both calls go to the offer's own placement.
    EXPECT_EQ(RecordingAdapter::calls, (std::vector<std::string>{"Request video_default 2", "Show video_default 2"}));
    // A single "caching" although two were raised: the report with kind 1 leaves no step.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"caching", "ready", "show"}));
    EXPECT_EQ(ads->GetChosenNetwork(Dravik::kRewardedVideo, ZSTR("video_default")), 0);
}

TEST_F(RewardedVideoOfferTest, AFailedVideoSaysSoAndCachesTheNextForThePlacement)
{
    offer->Subscribe();
    offer->Show(RewardedVideoOffer::BuildStoreItemInfo(offer), true);
    // Removes the calls made by the show itself, so only what the failure causes is left.
    RecordingAdapter::calls.clear();
    Raise(&AdMediationManager::OnAdUnavailable, 1);
    EXPECT_TRUE(RecordingAdapter::calls.empty());
    Raise(&AdMediationManager::OnAdUnavailable);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"show", "failed"}));
    // The next video is cached for the placement that was shown, not for the "loc" the event
    // carried.
    EXPECT_EQ(RecordingAdapter::calls, (std::vector<std::string>{"Cache video_default 2"}));
    // The show has ended: a later failure is a cache's, told to no one.
    Raise(&AdMediationManager::OnAdUnavailable);
    EXPECT_EQ(RecordingAdapter::calls.size(), 1u);
}

// With no network left, a cache fails again at once: caching after every
// failure asked each frame and put up a popup each time.
TEST_F(RewardedVideoOfferTest, ACachesFailureWithNoShowAskedNeitherSaysSoNorCachesAgain)
{
    offer->Subscribe();
    Raise(&AdMediationManager::OnAdUnavailable);
    // The step is logged even so; what depends on a running show is the message to the player and
    // the new cache.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"failed"}));
    EXPECT_TRUE(RecordingAdapter::calls.empty());
}

TEST_F(RewardedVideoOfferTest, OneViewGrantsOnceAndItsCloseClearsTheReward)
{
    offer->Subscribe();
    offer->Show(RewardedVideoOffer::BuildStoreItemInfo(offer), true);
    // A reward event of another kind of ad must not pay.
    Raise(&AdMediationManager::OnAdRewarded, 1);
    EXPECT_EQ(profile->currency0, 0);
    Raise(&AdMediationManager::OnAdRewarded);
    // The first event sets the rewarded flag and the second finds it set, so a network that
    // reports twice still pays 100 once.
    Raise(&AdMediationManager::OnAdRewarded);
    EXPECT_EQ(profile->currency0, 100);
    EXPECT_EQ(g_Used, 1);
    EXPECT_TRUE(offer->rewarded);

    RecordingAdapter::calls.clear();
    Raise(&AdMediationManager::OnAdClosed);
    EXPECT_FALSE(offer->rewarded);
    Raise(&AdMediationManager::OnAdClosed);
    // A close is judged by the rewarded flag. The first close clears it, so the second, with no
    // reward in between, counts as closed early.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"show", "closed_rewarded", "closed_early"}));
    // Unlike a failure, a close works with the location from the event: each one notifies that
    // placement and then caches its next video.
    EXPECT_EQ(RecordingAdapter::calls,
              (std::vector<std::string>{"Notify loc", "Cache loc 2", "Notify loc", "Cache loc 2"}));

    // The next view pays again.
    Raise(&AdMediationManager::OnAdRewarded);
    // Had the close not cleared the flag, this reward would be taken for a repeat and the sum
    // would stay at 100.
    EXPECT_EQ(profile->currency0, 200);
}

TEST_F(RewardedVideoOfferTest, TheRewardSoundPlaysOnceAQuarterSecondOfUnscaledTimeLater)
{
    // Game time stands still, as under a paused screen. A delay that counted scaled time would
    // never end and the sound would not come.
    OrvexEngine::Time::set_timeScale(0.0f);
    offer->Subscribe();
    Raise(&AdMediationManager::OnAdRewarded);
    EXPECT_EQ(routinestepper::Running(), 1);
    const std::string played = "GameSoundManager.PlaySound 6 1 1";
    // Two steps of 0.1 make 0.2 seconds, just short of the quarter second.
    for (int32_t frame = 0; frame < 2; ++frame)
        routinestepper::Step(0.1f);
    EXPECT_FALSE(SoundJournal().Contains(played));
    // These two bring the time to 0.4 seconds, past the delay; the five further steps show that
    // the sound does not repeat.
    routinestepper::Step(0.1f);
    routinestepper::Step(0.1f);
    for (int32_t frame = 0; frame < 5; ++frame)
        routinestepper::Step(0.1f);
    EXPECT_EQ(SoundJournal().With("GameSoundManager.PlaySound"), (std::vector<std::string>{played}));
    // The time scale is global and TearDown does not restore it. The checks above are EXPECTs,
    // which do not end the test, so this line is reached even when one fails.
    OrvexEngine::Time::set_timeScale(1.0f);
}

} // namespace
