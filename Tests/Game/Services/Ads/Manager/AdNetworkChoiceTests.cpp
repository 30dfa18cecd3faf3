/*
 * Checks how the mediation manager picks a network for a placement from weights, caps and
 * statuses. The tests hand settings to the manager, have it build a placement's state, and then
 * call ChooseNetwork, ReportAdReady or ResetCountsIfDue directly instead of going through an ad
 * request. The settings must be in place before the state is built, and the tests edit the state's
 * statuses and chosen network by hand to reach the case they want.
 */
#include "Tests/Game/Services/Ads/Manager/AdTestSupport.h"

#include <cmath>

namespace
{

using namespace adtest;
using Dravik::kInterstitial;
using Dravik::kNetworkAvailable;
using Dravik::kNetworkCapped;
using Dravik::kNetworkUnavailable;
using Dravik::kRewardedVideo;

class AdChoiceTest : public AdFixture
{
protected:
    // Settings with availability for rewarded videos, as the set-up leaves them.
    void Available(int32_t network, int32_t weight, int32_t cap = -1)
    {
        Give(network, weight, cap);
        // Set on the stored record after Give, because ApplySettings keeps a new record as given,
        // with availability -1.
        manager->FindSettings(network)->rewardedAvailability = 1;
    }
    Dravik::AdLocationState* State(const char* placement)
    {
        // The state has to be ensured before it is looked up. Ensuring it again acts as the next
        // request for the placement.
        manager->EnsureLocationState(kRewardedVideo, S(placement));
        return manager->StateOf(kRewardedVideo, S(placement));
    }
};

TEST_F(AdChoiceTest, PicksInProportionToTheWeights)
{
    struct Case
    {
        int32_t first;
        int32_t second;
        double firstShare;
    };
    // Weights 3 and 1 give 3/4 of the picks to the first network. A zero weight beside a positive
    // one is never picked, while two zero weights share evenly.
    for (const Case c : {Case{3, 1, 0.75}, Case{0, 5, 0.0}, Case{0, 0, 0.5}})
    {
        // Run again for each case so that the manager, its settings and the random seed start
        // over.
        SetUp();
        Available(1, c.first);
        Available(4, c.second);
        State("p");
        constexpr int kPicks = 40000;
        int first = 0;
        for (int i = 0; i < kPicks; ++i)
        {
            const int32_t picked = manager->ChooseNetwork(kRewardedVideo, S("p"), 2);
            ASSERT_TRUE(picked == 1 || picked == 4) << picked;
            first += picked == 1 ? 1 : 0;
        }
        // For an even split over 40000 picks the standard deviation is 0.0025, so 0.01 leaves four
        // of them.
        EXPECT_NEAR(static_cast<double>(first) / kPicks, c.firstShare, 0.01) << c.first << " vs " << c.second;
    }
}

TEST_F(AdChoiceTest, CappedNetworkOnlyWhenNoAvailableOneIsLeft)
{
    Available(1, 1, 1); // cap 1
    Available(2, 1000);
    Available(3, 5, -1); // never caps
    Available(5, -1);    // not used for rewarded videos
    Dravik::AdLocationState* state = State("p");
    // Availability is 1 here too, so the negative weight alone rules the network out; a weight of
    // 0 would not.
    EXPECT_EQ((*state->status)[5], kNetworkUnavailable);

    // A grant on network 1 caps it at once.
    state->chosenNetwork = 1;
    // The grant is counted for chosenNetwork, which is why the test sets it first.
    manager->ReportAdReady(kRewardedVideo, S("p"));
    EXPECT_EQ((*state->status)[1], kNetworkCapped);
    for (int i = 0; i < 200; ++i)
        EXPECT_NE(manager->ChooseNetwork(kRewardedVideo, S("p"), 2), 1);

    // Grants on network 3 never cap it.
    for (int i = 0; i < 5; ++i)
    {
        state->chosenNetwork = 3;
        manager->ReportAdReady(kRewardedVideo, S("p"));
    }
    EXPECT_EQ((*state->status)[3], kNetworkAvailable);

    // Once the available ones fail, the capped one is picked.
    (*state->status)[2] = kNetworkUnavailable;
    (*state->status)[3] = kNetworkUnavailable;
    EXPECT_EQ(manager->ChooseNetwork(kRewardedVideo, S("p"), 7), 1);
    EXPECT_EQ(state->option, 7);
    (*state->status)[1] = kNetworkUnavailable;
    EXPECT_EQ(manager->ChooseNetwork(kRewardedVideo, S("p"), 2), -1);
    // The failed choice is also stored, so the state does not keep naming network 1.
    EXPECT_EQ(state->chosenNetwork, -1);
    // The next request finds no candidate and starts afresh, cap kept.
    State("p");
    // Its count of 1 still meets the cap of 1, so starting afresh brings it back as capped, not
    // available.
    EXPECT_EQ((*state->status)[1], kNetworkCapped);
    EXPECT_EQ((*state->status)[2], kNetworkAvailable);
    EXPECT_EQ(state->failures, 0);
}

TEST_F(AdChoiceTest, NoStateForThePlacement)
{
    Available(1, 1);
    EXPECT_EQ(manager->ChooseNetwork(kRewardedVideo, S("never"), 2), -1);
    // Without a state the two methods differ: choosing gives -1, asking for the chosen network
    // gives 0.
    EXPECT_EQ(manager->GetChosenNetwork(kRewardedVideo, S("never")), 0);
    EXPECT_EQ(manager->GetChosenNetwork(kInterstitial, S("never")), 0);
}

TEST_F(AdChoiceTest, ApplySettingsOfOneKindLeavesTheOther)
{
    Give(2, 4, 3, 9, 8);
    Dravik::AdNetworkSettings* entry = manager->FindSettings(2);
    EXPECT_EQ(entry->rewardedAvailability, -1) << "a new record is kept as given";
    entry->rewardedAvailability = 1;
    auto* update = zelkor::New<Dravik::AdNetworkSettings>(2);
    update->rewardedCap = 100;
    update->rewardedWeight = 100;
    update->interstitialCap = 6;
    update->interstitialWeight = 7;
    manager->ApplySettings(kInterstitial, update);
    // The update is merged into the existing record, so pointers to it stay valid. Its rewarded
    // values of 100 are dropped because the kind is interstitial.
    EXPECT_EQ(manager->FindSettings(2), entry);
    EXPECT_EQ(entry->rewardedCap, 3);
    EXPECT_EQ(entry->rewardedWeight, 4);
    EXPECT_EQ(entry->rewardedAvailability, 1);
    EXPECT_EQ(entry->interstitialCap, 6);
    EXPECT_EQ(entry->interstitialWeight, 7);
    EXPECT_EQ(entry->interstitialAvailability, 1);
}

TEST_F(AdChoiceTest, CountsResetOnceTheLimitIsReached)
{
    Available(1, 1, 2);
    manager->rewardedResetLimit = 2;
    Dravik::AdLocationState* state = State("p");
    for (int i = 0; i < 2; ++i)
    {
        state->chosenNetwork = 1;
        manager->ReportAdReady(kRewardedVideo, S("p"));
    }
    // Two grants meet both the cap of 2 and the reset limit of 2. The network stays capped until
    // ResetCountsIfDue is called.
    EXPECT_EQ((*state->status)[1], kNetworkCapped);
    manager->ResetCountsIfDue(kRewardedVideo, S("p"));
    EXPECT_EQ(state->counts->get_Item(1), 0);
    EXPECT_EQ((*state->status)[1], kNetworkAvailable);
    EXPECT_EQ(state->showCount, 0);
}

} // namespace
