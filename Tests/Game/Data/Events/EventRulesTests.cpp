// The event rules: tiers reached and next, the reward chosen from a tier's
// bundle, progress fractions, days left, the store notices, and the claim of
// the event whose popup was shown.
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/OfferPopupItems.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Rewards/RewardListRevealScreen.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/Events/OfferRules.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Tests/Game/Data/Events/EventWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/OwnedItems.h"

namespace
{

using Quenmoor::EventDefinition;
using Quenmoor::EventRewardTier;
using Quenmoor::EventRules;
using Quenmoor::GameRegistry;
using Quenmoor::ItemRecord;
using Quenmoor::RewardBundle;
using Quenmoor::RewardDefinition;
using Quenmoor::RewardKind;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

// The rules are static functions that find the service, the screens and the session through global
// registries, so the fixture fills those for every test and builds events with exactly known
// tiers.
class EventRulesTest : public eventworld::EventTest
{
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        GameRegistry::eventService = service;
        ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
        GameRegistry::uiManager = ui;
        // The claim popup opens on this screen, and the tests read and invoke its onClosed
        // callback to play the player closing it.
        ui->rewardListRevealScreen = fakehierarchy::Make("Rewards")->AddComponent<Quenmoor::RewardListRevealScreen>();
        queue = fakehierarchy::Make("Queue")->AddComponent<Quenmoor::CategorizedItemStore>();
        queue->Init();
        session = fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
        GameRegistry::sessionController = session;
    }
    void TearDown() override
    {
        GameRegistry::storeItemsComponent = nullptr;
        GameRegistry::uiManager = nullptr;
        GameRegistry::eventService = nullptr;
        EventTest::TearDown();
    }

    // An event whose tiers have these thresholds (the first is the
    // participation tier, the rest one time tier from the start, so the
    // service's rebuild keeps them), with one bundle of `coins` coins a tier.
    EventDefinition* WithTiers(int64_t id, std::vector<int32_t> thresholds, double hours = 24.0, int32_t coins = 10)
    {
        EventDefinition* event = Definition(id, 1, hours, {});
        auto* timeTier = zelkor::New<Quenmoor::EventTimeTier>();
        event->timeTiers->Add(timeTier);
        // The list is emptied so that position, tier index and threshold line up: thresholds[i]
        // belongs to active tier i.
        event->activeTiers->Clear();
        for (size_t i = 0; i < thresholds.size(); ++i)
        {
            // The first threshold goes onto the definition's own participation tier and the others
            // get new tiers. {0, 100, 300} thus gives three active tiers, of which two are in the
            // time tier.
            EventRewardTier* tier = i == 0 ? event->participationTier : zelkor::New<EventRewardTier>();
            tier->SetThreshold(thresholds[i]);
            tier->SetIndex(static_cast<int32_t>(i));
            tier->rewardId = String::Concat(ZSTR("Tier "), static_cast<int32_t>(i));
            if (i > 0)
                timeTier->rewardTiers->Add(tier);
            // The same tier object sits in both lists, so a change to a tier shows in either.
            event->activeTiers->Add(tier);
            // Bundles are added in step with the tiers, which lets a tier's index find its reward.
            event->rewardBundles->Add(Bundle({{RewardKind::Coins, coins}}));
        }
        return event;
    }
    static RewardBundle* Bundle(std::initializer_list<std::pair<RewardKind, int32_t>> rewards)
    {
        auto* bundle = zelkor::New<RewardBundle>();
        for (const auto& [kind, amount] : rewards)
            bundle->rewards->Add(zelkor::New<RewardDefinition>(kind, amount));
        return bundle;
    }
    // GetOrAdd hands back an existing record, so calling this again for the same event overwrites
    // value, tier and participation. The default tier index of -1 stands for no tier reached.
    ItemRecord* Record(EventDefinition* event, int32_t value, bool participated, int32_t tierIndex = -1)
    {
        ItemRecord* record = profile->itemRecords->GetOrAdd(event->id, event->endTime, nullptr);
        record->value = value;
        record->tierIndex = tierIndex;
        record->SetParticipated(participated);
        return record;
    }

    Quenmoor::CategorizedItemStore* queue = nullptr;
    Quenmoor::GameUIManager* ui = nullptr;
    Quenmoor::SessionController* session = nullptr;
};

TEST_F(EventRulesTest, TheTierReachedIsTheHighestThresholdAtMostTheValueOrTierZeroForAPlayer)
{
    EventDefinition* event = WithTiers(1, {0, 100, 300});
    // 150 lies between 100 and 300 and gives tier 1. In the next check 300 equals its threshold
    // and already gives tier 2, so the bound is inclusive.
    EXPECT_EQ(EventRules::GetRewardTierIndex(event, event->ActiveTiers(), 150), 1);
    EXPECT_EQ(EventRules::GetRewardTierIndex(event, event->ActiveTiers(), 300), 2);

    EventDefinition* high = WithTiers(2, {100, 300});
    // 50 is under the lowest threshold of 100, and without a record the answer is -1. Once the
    // player has taken part, the same value counts as tier 0.
    EXPECT_EQ(EventRules::GetRewardTierIndex(high, high->ActiveTiers(), 50), -1);
    Record(high, 50, true);
    // -9 is a start value that no expected result uses, so the checks below prove that the call
    // wrote the index.
    int32_t index = -9;
    EventRewardTier* tier = nullptr;
    EXPECT_TRUE(EventRules::TryGetRewardTier(high, high->ActiveTiers(), 50, index, tier));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(tier, (*high->ActiveTiers())[0]);

    // No event or no tiers reach nothing; a null tier on the way ends the scan.
    EXPECT_FALSE(EventRules::TryGetRewardTier(nullptr, event->ActiveTiers(), 150, index, tier));
    // A failed call resets the index: it held 0 from the call before and is now -1.
    EXPECT_EQ(index, -1);
    // 150 had reached tier 1 before the scan meets the null in slot 2, yet the whole call fails; a
    // list with a gap yields no partial answer.
    event->activeTiers->set_Item(2, nullptr);
    EXPECT_FALSE(EventRules::TryGetRewardTier(event, event->ActiveTiers(), 150, index, tier));
}

TEST_F(EventRulesTest, TheNextThresholdSkipsTierZeroAndStaysAtTheTopTier)
{
    EventDefinition* event = WithTiers(1, {0, 100, 300});
    // There is no record yet, and the answer is still tier 1's threshold, not the 0 of the
    // participation tier.
    EXPECT_EQ(EventRules::GetNextTierThreshold(event), 100);
    Record(event, 0, true, 0);
    EXPECT_EQ(EventRules::GetNextTierThreshold(event), 100);
    Record(event, 150, true, 1);
    EXPECT_EQ(EventRules::GetNextTierThreshold(event), 300);
    // 300 - 150 leaves 150 to go.
    EXPECT_EQ(EventRules::GetRemainingToNextTier(event, 150), 150);
    Record(event, 400, true, 2);
    EXPECT_EQ(EventRules::GetNextTierThreshold(event), 300);
    // At the top tier the threshold stays at 300, and 300 - 400 would be negative, so the
    // remainder is held at 0.
    EXPECT_EQ(EventRules::GetRemainingToNextTier(event, 400), 0);

    // A tier index beyond the list falls back to tier 1, or 0 with fewer
    // than two tiers.
    Record(event, 0, true, 7);
    EXPECT_EQ(EventRules::GetNextTierThreshold(event), 100);
    EventDefinition* single = WithTiers(2, {50});
    Record(single, 0, true, 3);
    EXPECT_EQ(EventRules::GetNextTierThreshold(single), 0);
}

TEST_F(EventRulesTest, TheProgressFractionFillsSegmentsAndIsExactlyOneAtTheLastThreshold)
{
    // Three tiers make two segments, each worth 0.5 of the bar. Value 50 is half of the way to 100
    // and so gives 0.5 * 0.5 = 0.25.
    EventDefinition* event = WithTiers(1, {0, 100, 300});
    Record(event, 0, true);
    List<EventRewardTier*>* tiers = event->ActiveTiers();
    // Compared with EXPECT_EQ and not the float variant: at or past the last threshold the result
    // must be exactly 1, with no rounding left over.
    EXPECT_EQ(EventRules::GetTierProgressFraction(event, tiers, 300, 3), 1.0f);
    EXPECT_EQ(EventRules::GetTierProgressFraction(event, tiers, 5000, 3), 1.0f);
    // Tier 0 to 1 is one segment of two: halfway is a quarter of the bar.
    EXPECT_FLOAT_EQ(EventRules::GetTierProgressFraction(event, tiers, 50, 3), 0.25f);
    // Tier 1 fills one segment; the last tier adds no step of its own.
    EXPECT_FLOAT_EQ(EventRules::GetTierProgressFraction(event, tiers, 200, 3), 0.5f);
    // This event has no record and 50 is below its first threshold, so no tier is reached and the
    // bar stays empty.
    EventDefinition* none = WithTiers(2, {100, 300});
    EXPECT_EQ(EventRules::GetTierProgressFraction(none, none->ActiveTiers(), 50, 3), 0.0f);
    // A single tier has no segment to fill; the answer is 0 and not a division by zero segments.
    EXPECT_EQ(EventRules::GetTierProgressFraction(event, tiers, 50, 1), 0.0f);
}

TEST_F(EventRulesTest, TheRewardChosenIsTheFirstStillReceivableElseTheLastExamined)
{
    RewardBundle* items = Bundle({{RewardKind::CatalogueItem, 11}, {RewardKind::CatalogueItem, 12}});
    gameworld::OwnItem(profile, 11);
    // Item 11 is already owned, so the choice moves on to 12. Once 12 is owned too, the last one
    // examined is still returned, so a bundle of owned items does not come back as null.
    EXPECT_EQ(EventRules::ChooseAvailableReward(items), (*items->rewards)[1]);
    gameworld::OwnItem(profile, 12);
    EXPECT_EQ(EventRules::ChooseAvailableReward(items), (*items->rewards)[1]);

    // Kinds 8 and 9 are passed over, coins are always receivable.
    RewardBundle* mixed = Bundle({{RewardKind::Nothing8, 0}, {RewardKind::Coins, 5}, {RewardKind::Premium, 1}});
    // Coins win as the first receivable reward. The entry after them is not reached, and the one
    // before them is skipped without becoming the fallback.
    EXPECT_EQ(EventRules::ChooseAvailableReward(mixed), (*mixed->rewards)[1]);
    EXPECT_EQ(EventRules::ChooseAvailableReward(zelkor::New<RewardBundle>()), nullptr);
    EXPECT_EQ(EventRules::ChooseAvailableReward(nullptr), nullptr);
}

TEST_F(EventRulesTest, DaysLeftRoundHalvesToEvenWithTheSingularForOne)
{
    const struct
    {
        // 60 hours are 2.5 days and go down to 2, while 84 hours are 3.5 days and go up to 4.
        // Rounding halves up would give 3 for the first.
        double hours;
        const char* text;
    } cases[] = {{60.0, "2 days left"}, {84.0, "4 days left"}, {24.0, "1 day left"}, {0.0, "0 days left"}};
    for (const auto& c : cases)
    {
        // The test clock stands at Start(), so the hours given as the event's length are also the
        // time left.
        EventDefinition* event = Definition(1, 1, c.hours);
        EXPECT_EQ(EventRules::GetDaysLeftText(event)->ToUtf8(), c.text) << c.hours;
    }
    EXPECT_EQ(EventRules::GetTimeLeft(nullptr).get_Ticks(), 0);
}

TEST_F(EventRulesTest, TheOfferIsQueuedOnceAfterItsIntervalAndNeverToAPlayer)
{
    using Quenmoor::PopupItemKind;
    EventDefinition* event = WithTiers(5, {0, 100}, 72.0);
    service->AddOrUpdateDefinition(event);
    // At the very start of the event no offer is due; at hour 25 the waiting time has passed and
    // the same call succeeds.
    EXPECT_FALSE(EventRules::PostEventOffer());
    EXPECT_EQ(queue->GetItemCount(), 0);

    SetNow(At(25.0));
    EXPECT_TRUE(EventRules::PostEventOffer());
    // The first offer is still waiting in the queue, and one waiting offer is enough to refuse
    // another.
    EXPECT_FALSE(EventRules::PostEventOffer());
    ASSERT_EQ(queue->GetItemCount(), 1);
    auto* offer = zelkor::As<Quenmoor::LimitedOfferPopupItem>(queue->FindItemOfKind(PopupItemKind::LimitedOffer));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->subject->event, event);
    // The keys carried by the offer must lead to the profile's record of event 5, so that showing
    // the offer and playing the event update the same record.
    EXPECT_EQ(Quenmoor::OfferRules::RecordFor(profile, offer->subject->keyA, offer->subject->keyB, false),
              profile->itemRecords->Find(5));
    // Shown before the event ends; showing it sets the next offer one interval on.
    EXPECT_TRUE(offer->CanShow());
    // Showing takes the offer out of the queue and makes it the current item, and it is at this
    // point, not when posting, that the next offer time is set.
    ASSERT_TRUE(queue->ShowNext(false));
    EXPECT_EQ(profile->itemRecords->Find(5)->nextOfferTime, At(25.0).AddSeconds(event->offerIntervalSeconds));
    EXPECT_FALSE(EventRules::PostEventOffer()); // still on screen
    queue->ClearCurrentItem();

    // Taking part also ends an offer that was made earlier: the existing object refuses to show,
    // and no new one is posted.
    profile->itemRecords->Find(5)->SetParticipated(true);
    EXPECT_FALSE(offer->CanShow());
    EXPECT_FALSE(EventRules::PostEventOffer());
    EXPECT_EQ(queue->GetItemCount(), 0);
}

TEST_F(EventRulesTest, TheClaimNoticeIsQueuedWhileNoneIsHeldAndShown)
{
    EventDefinition* event = WithTiers(5, {0, 100}, 24.0);
    service->AddOrUpdateDefinition(event);
    Record(event, 10, true);
    // The player has taken part, but the event runs until hour 24, so there is nothing to claim
    // yet.
    EXPECT_FALSE(EventRules::PostClaimNotice());
    SetNow(At(30.0));
    // Posts the notice and brings it up in one step, so it is found as the current item and not in
    // the queue.
    EXPECT_TRUE(EventRules::ShowClaimNotice());
    Quenmoor::QueuedPopupItem* current = queue->GetCurrentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->kind, Quenmoor::PopupItemKind::Unlock);
    // True here means that a notice is held, not that one was added: the shown one counts, and the
    // queue stays empty.
    EXPECT_TRUE(EventRules::PostClaimNotice());
    EXPECT_EQ(queue->GetItemCount(), 0); // the shown one is held
}

TEST_F(EventRulesTest, ClosingAPopupClaimsTheEventItShowedOnceWithItsRewardsAndTheSave)
{
    // The two events pay different amounts, 10 and 40 coins, so the balance tells which one was
    // granted.
    EventDefinition* first = WithTiers(1, {0, 100}, 24.0, 10);
    EventDefinition* second = WithTiers(2, {0, 100}, 12.0, 40);
    service->AddOrUpdateDefinition(first);
    service->AddOrUpdateDefinition(second);
    Record(first, 150, true);
    Record(second, 150, true);
    auto* other = zelkor::New<Quenmoor::PlayerProfile>();
    // Another profile with an open claim on event 2 keeps its definition from being pruned when
    // this profile claims.
    other->itemRecords->GetOrAdd(2, second->endTime, nullptr)->SetParticipated(true);
    save->profiles->Add(other);
    SetNow(At(30.0));
    // The first claimable event is not the one whose popup is opened below. A close that claimed
    // simply the first claimable one would mark the wrong event.
    ASSERT_EQ(EventRules::GetFirstClaimableEvent(), first);

    // The popup grants what it reveals; shown twice, it grants and counts
    // once: the counters rise with the claim when it closes.
    const int32_t coins = profile->currency0;
    EventRules::ShowClaimPopup(second);
    EventRules::ShowClaimPopup(second);
    // Two showings add 40 and not 80. The coins come with the popup, while the counters and the
    // claimed mark wait for the close.
    EXPECT_EQ(profile->currency0, coins + 40);
    EXPECT_EQ(profile->counterA, 0);
    EXPECT_FALSE(profile->itemRecords->Find(2)->IsClaimed());
    // Cleared so that a pending save seen later can only come from closing the screen.
    session->savePending = false;

    // The screen's close runs its callback.
    ASSERT_NE(ui->rewardListRevealScreen->onClosed, nullptr);
    ui->rewardListRevealScreen->onClosed->Invoke();
    EXPECT_TRUE(profile->itemRecords->Find(2)->IsClaimed());
    EXPECT_FALSE(profile->itemRecords->Find(1)->IsClaimed());
    // The close marks the claim and raises the counters but adds no coins, since the popup has
    // already paid them.
    EXPECT_EQ(profile->currency0, coins + 40);
    EXPECT_EQ(profile->counterA, 1);
    EXPECT_EQ(profile->counterB, 1);
    EXPECT_TRUE(session->savePending);
    EXPECT_EQ(service->FindDefinition(2), second) << "another profile has yet to claim it";

    // A second claim of the same event grants nothing and counts nothing.
    EXPECT_FALSE(EventRules::ClaimEvent(2));
    EXPECT_EQ(profile->counterA, 1);
    EXPECT_EQ(profile->currency0, coins + 40);
    // Event 1 was left alone throughout and is still the next to claim.
    EXPECT_EQ(EventRules::GetFirstClaimableEvent(), first);
}

TEST_F(EventRulesTest, AnEventWithNoTierReachedShowsAMessageAndClaimsNothing)
{
    EventDefinition* event = WithTiers(3, {100, 300}, 24.0);
    service->AddOrUpdateDefinition(event);
    // Value 10 is below the lowest threshold of 100 and the player is not marked as having taken
    // part, so even the fallback to tier 0 does not apply.
    Record(event, 10, false);
    SetNow(At(30.0));
    EventRules::ShowClaimPopup(event);
    EXPECT_TRUE(Quenmoor::ScreensOneJournal().Contains(
        "GameUIManager.ShowMessagePopup Event over: There is nothing to claim for this event."));
    // The message replaces the reward screen, so no close callback is set that could claim the
    // event later.
    EXPECT_EQ(ui->rewardListRevealScreen->onClosed, nullptr) << "no reward popup";
    EXPECT_FALSE(profile->itemRecords->Find(3)->IsClaimed());
}

} // namespace
