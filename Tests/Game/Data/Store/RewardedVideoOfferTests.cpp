// The rewarded-video store entry: its item, the mediation manager's events
// attached once, one reward a view, the closing steps and the reward sound a
// quarter second of unscaled time later.
#include "Game/Data/Store/RewardedVideoOffer.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Seams/AdMediation.h"
#include "Game/Seams/ContentAndSound.h"
#include "Game/Seams/DataManagerAndProfiles.h"
#include "Game/Seams/GameDataAndRules.h"
#include "Game/Store/StoreController.h"
#include "ScriptingAPI/Core/Time.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace
{

using namespace Quenmoor;
using System::String;

int32_t g_Used = 0;

class RewardedVideoOfferTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        routinestepper::Reset();
        g_Used = 0;
        AdMediationManager::ResetForTests();
        GameBalance::ResetForTests();
        StoreController::ResetForTests();
        AdJournal().Clear();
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
        routinestepper::Reset();
        AdMediationManager::ResetForTests();
        GameBalance::ResetForTests();
        StoreController::ResetForTests();
        GameSoundManager::instance = nullptr;
        GameDataManager::localProfile = nullptr;
        GameDataManager::instance = nullptr;
        GameTest::TearDown();
    }
    static void Raise(int32_t index, int32_t kind = 0)
    {
        AdMediationManager::videoEvents[index].Raise(kind, ZSTR("loc"));
    }
    static std::vector<std::string> Steps()
    {
        std::vector<std::string> steps;
        for (const std::string& line : DataManagerJournal().With("GameAnalytics.LogEvent RewardedVideo "))
            steps.push_back(line.substr(line.rfind("step=") + 5));
        return steps;
    }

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
    GameBalance::videoRewardAmount = 5;
    EXPECT_EQ(RewardedVideoOffer::BuildStoreItemInfo(offer)->product->subtitle->ToUtf8(), "Get 5 Coins");
    EXPECT_EQ(RewardedVideoOffer::CurrencyName(1, 1)->ToUtf8(), "Premium");
}

TEST_F(RewardedVideoOfferTest, SubscribingTwiceAttachesOnceAndUnsubscribingFirstDoesNothing)
{
    offer->Unsubscribe();
    EXPECT_FALSE(offer->subscribed);
    offer->Subscribe();
    offer->Subscribe();
    Raise(1);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"started"}));
    offer->Unsubscribe();
    Raise(1);
    EXPECT_EQ(Steps().size(), 1u);
    for (const auto& event : AdMediationManager::videoEvents)
        EXPECT_FALSE(event);
}

TEST_F(RewardedVideoOfferTest, OneViewGrantsOnceAndItsCloseClearsTheReward)
{
    offer->Subscribe();
    offer->Show(RewardedVideoOffer::BuildStoreItemInfo(offer), true);
    EXPECT_EQ(AdJournal().With("AdMediationManager.Show"),
              (std::vector<std::string>{"AdMediationManager.Show true video_default 2"}));
    Raise(0, 1);
    EXPECT_EQ(profile->currency0, 0);
    Raise(0);
    Raise(0);
    EXPECT_EQ(profile->currency0, 100);
    EXPECT_EQ(g_Used, 1);
    EXPECT_TRUE(offer->rewarded);

    Raise(3);
    EXPECT_FALSE(offer->rewarded);
    Raise(3);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"show", "closed_rewarded", "closed_early"}));
    EXPECT_EQ(AdJournal().With("AdMediationManager.Video"),
              (std::vector<std::string>{"AdMediationManager.VideoB loc", "AdMediationManager.VideoA loc 2",
                                        "AdMediationManager.VideoB loc", "AdMediationManager.VideoA loc 2"}));

    // The next view pays again.
    Raise(0);
    EXPECT_EQ(profile->currency0, 200);
}

TEST_F(RewardedVideoOfferTest, TheRewardSoundPlaysOnceAQuarterSecondOfUnscaledTimeLater)
{
    OrvexEngine::Time::set_timeScale(0.0f);
    offer->Subscribe();
    Raise(0);
    EXPECT_EQ(routinestepper::Running(), 1);
    const std::string played = "GameSoundManager.PlaySound 6 1 1";
    for (int32_t frame = 0; frame < 2; ++frame)
        routinestepper::Step(0.1f);
    EXPECT_FALSE(SoundJournal().Contains(played));
    routinestepper::Step(0.1f);
    routinestepper::Step(0.1f);
    for (int32_t frame = 0; frame < 5; ++frame)
        routinestepper::Step(0.1f);
    EXPECT_EQ(SoundJournal().With("GameSoundManager.PlaySound"), (std::vector<std::string>{played}));
    OrvexEngine::Time::set_timeScale(1.0f);
}

} // namespace
