// The cards of the sequence: gift and daily rewards credited once per
// showing and claimed with the credit, the daily card's days, icons and
// countdown, the tier card's rows, replacements and rewards, the run
// summary's buttons and leaderboard, and sharing the score.
#include "Game/Data/Challenges/GlobalChallengeService.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Rewards/GiftSchedule.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Cards/ChallengeTierCard.h"
#include "Game/Screens/Cards/RewardCards.h"
#include "Game/Screens/Cards/RunSummaryCard.h"
#include "Game/Screens/Cards/ScoreSharing.h"
#include "Game/Services/Social/SocialSharing.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Utilities/ShareTracker.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Screens/Cards/CardsFixture.h"
#include "Tests/Game/Services/SocialScore/SocialScoreWorld.h"
#include "Game/Services/SocialScore/SocialScoreChallenges.h"
#include "Libraries/Plugins/iOS/DravikSocialScore/Challenges/ScoreChallengeViewController.h"

#include <gtest/gtest.h>

namespace cardtests
{

// A run summary that counts its slides out.
class CountingSummary final : public Quenmoor::RunSummaryCard
{
    ZELKOR_CLASS(CountingSummary, Quenmoor::RunSummaryCard)

    void SlideOut(int32_t direction, bool destroy) override
    {
        // Counts first and then forwards, so the real slide still runs and the tests can also read
        // the direction and destroy flag that the base class recorded.
        ++outs;
        RunSummaryCard::SlideOut(direction, destroy);
    }
    // Has no initial value here; MakeSummary sets it to 0 before the card is used, and another
    // creator of this class must do the same.
    int32_t outs;
};

// Sharing that is available and remembers what it was handed.
class ReadySharing final : public Dravik::SocialSharing
{
    ZELKOR_CLASS(ReadySharing, Dravik::SocialSharing)

    bool OnIsAvailable() override { return true; }
    // Keeps the two strings and raises no outcome. A test that needs a share to succeed raises
    // shareSucceeded itself, which leaves it in control of when the result arrives.
    void OnShareStatusWithImage(System::String* text, System::String* imagePath) override
    {
        sharedText = text;
        sharedPath = imagePath;
    }
    // Null means that nothing has been handed over yet; the sharing test clears it first and then
    // asserts that it is set.
    System::String* sharedText;
    System::String* sharedPath;
};

} // namespace cardtests

ZELKOR_REGISTER_CLASS(cardtests::CountingSummary, "Tests", "CountingSummary", "Game")
{
    using cardtests::CountingSummary;
    ZELKOR_FIELD(outs, Private).NotSerialized();
}
ZELKOR_REGISTER_CLASS(cardtests::ReadySharing, "Tests", "ReadySharing", "Game")
{
    using cardtests::ReadySharing;
    ZELKOR_FIELD(sharedText, Private).NotSerialized();
    ZELKOR_FIELD(sharedPath, Private).NotSerialized();
}

namespace
{

using Quenmoor::CardSequenceNeeds;
using Quenmoor::ChallengeProgressRow;
using Quenmoor::ChallengeTierCard;
using Quenmoor::DailyRewardCard;
using Quenmoor::GiftItem;
using Quenmoor::GiftRewardCard;
using Quenmoor::GiftSchedule;
using Quenmoor::RunSummaryCard;
using Quenmoor::UIAtlasSprite;

using CardTest = cardtests::CardsTest;

// A null string reads as an empty one, so a label without text fails a comparison instead of
// crashing the test. The price is that an expected "" cannot tell null from empty.
std::string Text(System::String* text)
{
    return text ? text->ToUtf8() : std::string();
}

UIAtlasSprite* MakeSprite(const char* name, OrvexEngine::GameObject* parent)
{
    return fakehierarchy::Make(name, parent)->AddComponent<UIAtlasSprite>();
}

// Gives the card its data before its callback, the order the other gift-driven cards here follow
// too. Labels and sprites are read after both calls, so the helper does not depend on which of the
// two fills them.
GiftRewardCard* MakeGiftCard(GiftItem* gift)
{
    OrvexEngine::GameObject* root = fakehierarchy::Make("Gift");
    auto* card = root->AddComponent<GiftRewardCard>();
    card->nameLabel = popuptests::MakeLabel("Name", root);
    card->amountLabel = popuptests::MakeLabel("Amount", root);
    card->currencySprite = MakeSprite("Currency", root);
    card->SetData(gift);
    card->SetCallback(nullptr);
    return card;
}

TEST_F(CardTest, AGiftShowsTheKind1IconForEveryKindButZero)
{
    // Kind 4 has no icon of its own. It shows that the choice is zero against everything else, not
    // a lookup by kind.
    for (auto [kind, icon] : {std::pair{0, "icon_coins"}, {1, "icon_gems"}, {4, "icon_gems"}})
    {
        // The second argument is the currency kind, the third the amount and the fourth the id.
        // Amount 25 has to read as "x25" whatever the kind.
        GiftRewardCard* card = MakeGiftCard(GiftItem::Make(0, kind, 25, 1));
        EXPECT_EQ(Text(card->currencySprite->get_spriteName()), icon) << kind;
        EXPECT_EQ(Text(card->amountLabel->get_text()), "x25");
    }
}

TEST_F(CardTest, AGiftCreditsOncePerShowingAndIsNeverDueAgain)
{
    GiftItem* gift = GiftItem::Make(0, 0, 40, 5);
    GiftSchedule::dueGifts = zelkor::New<GiftSchedule::Gifts>();
    // The schedule and the card hold the same gift object, so what the card claims can be checked
    // through the schedule.
    GiftSchedule::dueGifts->Add(gift);
    GiftRewardCard* card = MakeGiftCard(gift);
    int32_t before = profile->GetCurrencyKind0();
    // Two calls within one showing model a double tap. The balance has to rise by 40, not 80.
    card->Collect();
    card->Collect();
    EXPECT_EQ(profile->GetCurrencyKind0(), before + 40);
    // Collecting also takes the gift off the due list, so a sequence built after this finds
    // nothing to show for it.
    EXPECT_EQ(GiftSchedule::CollectDueGifts()->get_Count(), 0);
    // Shown again, the claimed gift still pays nothing.
    card->SlideIn(Quenmoor::SlideCard::kFromEntry);
    // SlideIn begins a new showing. If a flag reset by SlideIn were the sole guard, this call
    // would pay a second 40, so the claim on the gift itself has to block it.
    card->Collect();
    EXPECT_EQ(profile->GetCurrencyKind0(), before + 40);
}

TEST_F(CardTest, ANegativeAmountCreditsNothing)
{
    // Passed on as it is, -30 would take 30 from the player's kind 1 balance. The balance must
    // stay equal, not drop.
    GiftRewardCard* card = MakeGiftCard(GiftItem::Make(0, 1, -30, 6));
    int32_t before = profile->GetCurrencyKind1();
    card->Collect();
    EXPECT_EQ(profile->GetCurrencyKind1(), before);
}

DailyRewardCard* MakeDailyCard(int32_t day, GiftItem* gift)
{
    OrvexEngine::GameObject* root = fakehierarchy::Make("Daily");
    auto* card = root->AddComponent<DailyRewardCard>();
    card->todayRoot = fakehierarchy::Make("Today", root);
    card->dayIcon = MakeSprite("DayIcon", root);
    card->dayLabel = popuptests::MakeLabel("Day", root);
    card->todayCurrencySprite = MakeSprite("TodayCurrency", root);
    card->todayAmountLabel = popuptests::MakeLabel("TodayAmount", root);
    card->bigRewardRoot = fakehierarchy::Make("Big", root);
    card->tomorrowIcon = MakeSprite("TomorrowIcon", root);
    card->tomorrowAmountLabel = popuptests::MakeLabel("TomorrowAmount", root);
    card->countdownLabel = popuptests::MakeLabel("Countdown", root);
    card->collectButton = fakehierarchy::Make("Collect", root);
    // The streak is written before SetData and SetCallback so that both already see this day. The
    // local profile is shared, so making a new card also changes the streak that the cards made
    // earlier will read.
    Quenmoor::GameDataManager::GetLocalProfile()->dailyStreak = day;
    card->SetData(gift);
    card->SetCallback(nullptr);
    return card;
}

TEST_F(CardTest, TheDailyCardShowsTodayTomorrowOrTheBigReward)
{
    GiftSchedule::dailyAmounts = zelkor::New<GiftSchedule::Ids>();
    for (int32_t amount : {10, 20, 30, 40, 50})
        GiftSchedule::dailyAmounts->Add(amount);
    // The streak counts from 1 while icons and amounts are indexed from 0. Streak 1 therefore
    // takes icon 0 for today and amount index 1, which is 20, for tomorrow.
    DailyRewardCard* first = MakeDailyCard(1, GiftItem::Make(2, 0, 10, 1));
    EXPECT_EQ(Text(first->dayIcon->get_spriteName()), Text(DailyRewardCard::GetDayIcon(0)));
    EXPECT_EQ(Text(first->tomorrowAmountLabel->get_text()), "20");
    EXPECT_TRUE(popuptests::Shown(first->tomorrowIcon.Get()));
    EXPECT_FALSE(first->bigRewardRoot->get_activeSelf());

    // With streak 4 the next day is day 5, the last of the five amounts. The big reward takes the
    // place of tomorrow's icon.
    DailyRewardCard* fourth = MakeDailyCard(4, GiftItem::Make(2, 0, 40, 4));
    EXPECT_FALSE(popuptests::Shown(fourth->tomorrowIcon.Get()));
    EXPECT_TRUE(fourth->bigRewardRoot->get_activeSelf());

    // Day 6 goes through the reward screen: nothing is credited by the card.
    DailyRewardCard* sixth = MakeDailyCard(6, GiftItem::Make(2, 0, 60, 6));
    // Streak 6 lies past the end of the five amounts, and the card must still show its today part.
    EXPECT_TRUE(sixth->todayRoot->get_activeSelf());
    int32_t before = profile->GetCurrencyKind0();
    EXPECT_TRUE(sixth->collectButton->get_activeSelf());
    sixth->Collect();
    EXPECT_EQ(profile->GetCurrencyKind0(), before);
    // The button goes away although the card paid nothing, so a second press cannot send the
    // player through the reward screen again.
    EXPECT_FALSE(sixth->collectButton->get_activeSelf());

    // Up to day 5 the card credits, once.
    DailyRewardCard* second = MakeDailyCard(2, GiftItem::Make(2, 0, 20, 2));
    // Made after the day 6 card, so the shared streak is now 2 and the card pays by itself.
    second->Collect();
    EXPECT_FALSE(second->collectButton->get_activeSelf());
    second->Collect();
    // The balance is compared with the value read before the day 6 collect. A rise of exactly 20
    // shows both that this card paid once and that the 60 of day 6 was never credited here.
    EXPECT_EQ(profile->GetCurrencyKind0(), before + 20);

    // Collected, the card offers no second collect, also once the reward
    // screen has given the big reward back to it.
    sixth->OnRewardScreenDone();
    EXPECT_TRUE(sixth->bigRewardRoot->get_activeSelf());
    EXPECT_FALSE(sixth->collectButton->get_activeSelf());
}

TEST_F(CardTest, DayAmountsAndIconsFallBackAtTheirEnds)
{
    GiftSchedule::dailyAmounts = zelkor::New<GiftSchedule::Ids>();
    for (int32_t amount : {10, 20, 30})
        GiftSchedule::dailyAmounts->Add(amount);
    // Days are indexed from 0 here: day 1 is the second entry, 20. Day 9 is past the three entries
    // and repeats the last one, 30.
    EXPECT_EQ(GiftSchedule::AmountForDay(1), 20);
    EXPECT_EQ(GiftSchedule::AmountForDay(9), 30);
    // In mode 2 the default icon answers for every day tried, including -1 and a day past the end
    // of the amounts.
    GiftSchedule::dailyMode = 2;
    for (int32_t day : {-1, 0, 3, 4})
        EXPECT_EQ(Text(DailyRewardCard::GetDayIcon(day)), "day_default") << day;
    GiftSchedule::dailyMode = 1;
    // The index counts from 0 and the icon's name from 1, so day 2 gives "day3_gift".
    EXPECT_EQ(Text(DailyRewardCard::GetDayIcon(2)), "day3_gift");
    GiftSchedule::dailyIcons = zelkor::New<GiftSchedule::Names>();
    GiftSchedule::dailyIcons->Add(ZSTR("own0"));
    // With a list of own icons a negative day is raised to the first entry. A day past the end
    // gets the default icon and does not repeat the last entry, unlike the amounts above.
    EXPECT_EQ(Text(DailyRewardCard::GetDayIcon(-3)), "own0");
    EXPECT_EQ(Text(DailyRewardCard::GetDayIcon(5)), "day_default");
}

TEST_F(CardTest, AStreakDateOfYesterdayExpiresAtTheFirstTick)
{
    DailyRewardCard* card = MakeDailyCard(2, GiftItem::Make(2, 0, 20, 2));
    EXPECT_TRUE(card->countdownRunning);
    // The date changes after the card was built, so the countdown is already running when it finds
    // that its day has passed.
    profile->lastStreakDate = System::DateTime::get_Today().AddDays(-1.0);
    // Called directly in place of a frame's update, so the result does not depend on timing.
    card->UpdateCountdown();
    EXPECT_EQ(Logged("GiftSchedule.ExpireDailyEntries"), 1);
    // Expiring also stops the countdown; if it kept running, each later tick would find the same
    // old date.
    EXPECT_FALSE(card->countdownRunning);
}

// ---- Tier card ----

ChallengeProgressRow* MakeRow()
{
    OrvexEngine::GameObject* root = fakehierarchy::Make("Row");
    auto* row = root->AddComponent<ChallengeProgressRow>();
    row->titleLabel = popuptests::MakeLabel("Title", root);
    row->descriptionLabel = popuptests::MakeLabel("Description", root);
    row->progressBar = fakehierarchy::Make("Bar", root)->AddComponent<Quenmoor::UIFillBar>();
    return row;
}

// A tier card as the prefab has it: a bar with its tween and a row prefab.
ChallengeTierCard* MakeTierCard()
{
    OrvexEngine::GameObject* root = fakehierarchy::Make("Tier");
    auto* card = root->AddComponent<ChallengeTierCard>();
    OrvexEngine::GameObject* bar = fakehierarchy::Make("TierBar", root);
    card->tierBar = bar->AddComponent<Quenmoor::UIFillBar>();
    card->tierBarTween = bar->AddComponent<Quenmoor::TweenProgressBar>();
    // The tween starts disabled, so the bar does not move on its own. The tier test fires
    // finishedCallbacks by hand instead of running frames.
    card->tierBarTween->set_enabled(false);
    card->tierLabel = popuptests::MakeLabel("TierLabel", root);
    card->allDoneObject = fakehierarchy::Make("AllDone", root);
    card->allDoneObject->SetActive(false);
    // The row prefab carries just the row component, without labels or bar. The texts and fill of
    // a row are checked on rows from MakeRow instead.
    card->rowPrefab = fakehierarchy::Make("RowPrefab");
    card->rowPrefab->AddComponent<ChallengeProgressRow>();
    card->rowPrefab->SetActive(false);
    return card;
}

TEST_F(CardTest, ARowShowsItsMissionsTextsAndItsBarByTargetAndModeAndAnimatesOnlyNewProgress)
{
    ChallengeProgressRow* single = MakeRow();
    // Mission takes the id, mode, target, progress and the progress already shown; Setup's second
    // argument is the slot. A target of 1 has no partial fill, so the bar stays hidden, yet
    // progress 1 over shown 0 still has to animate.
    single->Setup(Mission(1, 2, 1, 1, 0), 0);
    EXPECT_EQ(Text(single->titleLabel->get_text()), "Mission 1");
    EXPECT_EQ(Text(single->descriptionLabel->get_text()), "Do 1");
    EXPECT_FALSE(popuptests::Shown(single->progressBar.Get()));
    EXPECT_TRUE(single->animatePending);

    // A best of one run shows no bar until it is complete.
    ChallengeProgressRow* oneRun = MakeRow();
    oneRun->Setup(Mission(2, 0, 500, 0, 0), 0);
    EXPECT_FALSE(popuptests::Shown(oneRun->progressBar.Get()));

    ChallengeProgressRow* seen = MakeRow();
    // Progress and shown progress are both 2 of 4. Nothing is new, so the bar stands at 0.5 at
    // once and no animation is pending.
    seen->Setup(Mission(3, 1, 4, 2, 2), 0);
    EXPECT_TRUE(popuptests::Shown(seen->progressBar.Get()));
    EXPECT_FALSE(seen->animatePending);
    EXPECT_FLOAT_EQ(seen->progressBar->get_value(), 0.5f);

    ChallengeProgressRow* fresh = MakeRow();
    // Progress is 3 of 4 but the player last saw 1. The bar starts at 1/4, where it was left, and
    // has 3/4 as the fill to reach.
    fresh->Setup(Mission(4, 1, 4, 3, 1), 0);
    EXPECT_TRUE(fresh->animatePending);
    EXPECT_FLOAT_EQ(fresh->progressBar->get_value(), 0.25f);
    EXPECT_FLOAT_EQ(fresh->targetFill, 0.75f);
    // Once its bar has moved, the progress counts as shown: the next card
    // starts from it and the profile has nothing new to show.
    fresh->challenge->notifies = true;
    // The profile gets the same mission object that the row holds. That is how the row's update of
    // shownProgress ends what the profile has to show.
    profile->activeMissions->Add(fresh->challenge);
    EXPECT_TRUE(profile->HasChallengeProgressToShow());
    // Raises shownProgress from 1 to 3, the current progress, so the difference that asked for an
    // animation is gone.
    fresh->OnProgressAnimated();
    EXPECT_EQ(fresh->challenge->shownProgress, 3);
    EXPECT_FALSE(profile->HasChallengeProgressToShow());
}

TEST_F(CardTest, TheCardShowsTheProfilesMissionsCompletesThemAndRisesATierWithTheNextMissionInTheRow)
{
    // One mission done before; this run finished the second, which takes
    // the player to tier 2.
    auto* definitions = Quenmoor::MissionDefinitions::MissionList::New();
    for (int32_t id = 1; id <= 4; ++id)
        definitions->Add(Mission(id, 1, 10, 0, 0));
    // The definitions run from 1 to 4 and the active slots hold 1 to 3, which leaves 4 as the one
    // mission free to fill the slot that opens.
    Quenmoor::MissionDefinitions::definitions = definitions;
    // Id 9 is not among the definitions; it matters just for the number of missions done. With
    // mission 1 completed the count becomes two, which reaches tier 2.
    profile->completedMissionIds->Add(9);
    // Complete at 10 of 10 but last shown at 4, so its row has progress to animate. Mission 2 has
    // 3 of 10 with 3 shown, so its row has none.
    profile->activeMissions->Add(Mission(1, 1, 10, 10, 4));
    profile->activeMissions->Add(Mission(2, 1, 10, 3, 3));
    profile->activeMissions->Add(Mission(3, 1, 10, 0, 0));
    (*profile->activeMissions)[0]->rewardType = 0;
    (*profile->activeMissions)[0]->rewardAmount = 300;
    // Read before the card is set up, because the setup already pays the mission's 300.
    const int32_t coins = profile->GetCurrencyKind0();
    ASSERT_TRUE(profile->HasChallengeProgressToShow());

    ChallengeTierCard* card = MakeTierCard();
    card->inSequence = true;
    // This call does the whole setup. When it returns, the three rows exist, mission 1 is
    // completed and paid, and its slot already holds mission 4.
    card->SetCallback(nullptr);
    ASSERT_EQ(card->rows->get_Count(), 3);
    ChallengeProgressRow* done = (*card->rows)[0];
    // The row keeps showing mission 1 although the profile's slot has moved on. It has to animate
    // the finished mission before it takes up the next one.
    EXPECT_EQ(done->challenge->missionId, 1);
    EXPECT_TRUE(done->animatePending);
    EXPECT_FALSE((*card->rows)[1]->animatePending);
    // Two missions are done by now, but the label stays at the old tier until the bar has filled.
    EXPECT_EQ(Text(card->tierLabel->get_text()), "Tier 1");
    // The card's update completes the mission, pays it and gives its slot
    // the next definition.
    EXPECT_TRUE(profile->completedMissionIds->Contains(1));
    EXPECT_EQ(profile->GetCurrencyKind0(), coins + 300);
    EXPECT_EQ((*profile->activeMissions)[0]->missionId, 4);

    // The row's badge, then its slide out: the bar fills and the tier rises.
    done->OnProgressAnimated();
    done->SlideOutForReplacement();
    // The slide out fixes the new tier and its reward at once, while the label and the payment
    // wait for the end of the bar's tween.
    EXPECT_EQ(card->shownTier, 2);
    EXPECT_EQ(card->rewardKind, 0);
    EXPECT_EQ(card->rewardAmount, 1000);
    Quenmoor::EventDelegate::Execute(card->tierBarTween->finishedCallbacks);
    EXPECT_EQ(Text(card->tierLabel->get_text()), "Tier 2");
    // The mission's 300 came with the setup and the tier's 1000 comes with the tween's end. The
    // two are separate payments, each made once.
    EXPECT_EQ(profile->GetCurrencyKind0(), coins + 300 + 1000);
    EXPECT_TRUE(Quenmoor::GameDataManager::GetInstance()->saveData->promptPending);
    EXPECT_EQ(Logged("GameUIManager.ShowPrefabPicturePopup Tier up!"), 1);

    // The row comes back with the mission now in its slot.
    done->SlideInReplacement();
    // The row takes its mission from its slot in the profile at this moment, not when it slid out.
    EXPECT_EQ(done->challenge->missionId, 4);
    EXPECT_FALSE(card->allDoneObject->get_activeSelf());
}

TEST_F(CardTest, TwoRowsCompletedInOneRunAreBothReplacedAndTheAllDoneCheckRunsAfterTheLast)
{
    ChallengeTierCard* card = MakeTierCard();
    // The rows are made without the card, so they find it through the static pointer. The counter
    // is static as well and is set to 0 so that a count left by another test does not carry over.
    ChallengeProgressRow::currentTierCard = card;
    ChallengeProgressRow::rowsInTransition = 0;
    ChallengeProgressRow* a = MakeRow();
    ChallengeProgressRow* b = MakeRow();
    a->Setup(Mission(1, 2, 1, 1, 0), 0);
    b->Setup(Mission(2, 2, 1, 1, 0), 1);
    // The profile has no mission left: both slots are empty.
    profile->activeMissions->Clear();
    // The null entries keep slots 0 and 1 in the list. With an empty list the rows would index
    // past its end instead of finding an empty slot.
    profile->activeMissions->Add(nullptr);
    profile->activeMissions->Add(nullptr);
    a->SlideOutForReplacement();
    b->SlideOutForReplacement();
    EXPECT_EQ(ChallengeProgressRow::rowsInTransition, 2);
    // The count goes from 2 to 1, so the all done check has to wait. Run here, it would show the
    // message while the second row is still out.
    a->SlideInReplacement();
    EXPECT_FALSE(card->allDoneObject->get_activeSelf());
    // The count goes from 1 to 0, and this last return runs the check.
    b->SlideInReplacement();
    EXPECT_TRUE(card->allDoneObject->get_activeSelf());
    EXPECT_EQ(ChallengeProgressRow::rowsInTransition, 0);
    EXPECT_EQ(a->challenge, nullptr);
    // A row whose slot is empty drops its mission and hides itself, so the finished mission does
    // not reappear.
    EXPECT_FALSE(b->get_gameObject()->get_activeSelf());
}

TEST_F(CardTest, TierRewardsGrantCurrencyKinds0And1AndOnlyNewItems)
{
    // A bare card without bar or labels is enough, since granting reads just the reward kind and
    // amount set below.
    auto* card = fakehierarchy::Make("Tier")->AddComponent<ChallengeTierCard>();
    // Perk 3 is owned before the count is read, which makes the case with kind 9 and amount 3 a
    // duplicate.
    profile->AddPerk(3);
    int32_t coins = profile->GetCurrencyKind0();
    int32_t gems = profile->GetCurrencyKind1();
    int32_t perks = profile->ownedPerkIds->get_Count();
    struct Case
    {
        int32_t kind;
        int32_t amount;
    };
    // Kinds 0 and 1 pay currency and kind 2 pays nothing. For kind 9 the amount is an item id: 3
    // is owned already, -4 is no valid id and 8 is new, so exactly one perk is added.
    for (Case c : {Case{0, 50}, Case{1, 2}, Case{2, 70}, Case{9, 3}, Case{9, -4}, Case{9, 8}})
    {
        card->rewardKind = c.kind;
        card->rewardAmount = c.amount;
        card->GrantTierReward();
    }
    EXPECT_EQ(profile->GetCurrencyKind0(), coins + 50);
    EXPECT_EQ(profile->GetCurrencyKind1(), gems + 2);
    EXPECT_EQ(profile->ownedPerkIds->get_Count(), perks + 1);
    EXPECT_TRUE(profile->OwnsPerk(8));
}

TEST_F(CardTest, ReplacingCompletedRowsEndsWhenNoReplacementComes)
{
    // A completed mission the profile keeps (no definitions to update
    // from): the card must still slide out.
    profile->activeMissions->Add(Mission(1, 2, 3, 3, 3));
    ChallengeTierCard* card = MakeTierCard();
    card->SetCallback(nullptr);
    ASSERT_EQ(card->rows->get_Count(), 1);
    // The check is first of all that this call returns. A loop that went on until the completed
    // row got another mission would never end here.
    card->ReplaceCompletedRows();
    // The slot still holds the same mission object, so the row must end with that one and not with
    // null.
    EXPECT_EQ((*card->rows)[0]->challenge, (*profile->activeMissions)[0]);
}

// ---- Run summary ----

TEST_F(CardTest, TheChallengeGoesToTheLeaderboardOfTheRunAndTheSystemDialogWithoutAVersion)
{
    // The argument is the number of resurrections used: a run with 0 belongs to the board for runs
    // without any, a run with 2 to the general high score board.
    EXPECT_EQ(Text(RunSummaryCard::ChallengeLeaderboard(0)), Text(Quenmoor::QMGameRunner::NoResurrectionBoard()));
    EXPECT_EQ(Text(RunSummaryCard::ChallengeLeaderboard(2)), Text(Quenmoor::QMGameRunner::HighScoreBoard()));
    bool below = true;
    // The return value tells whether a version could be read from the text, and the second
    // parameter carries the answer. A caller may use the answer just when the call returned true.
    EXPECT_FALSE(RunSummaryCard::IsOsVersionBelowMinimum(ZSTR("Linux"), below));
    EXPECT_TRUE(RunSummaryCard::IsOsVersionBelowMinimum(ZSTR("iPhone OS 5.1"), below));
    EXPECT_TRUE(below);
    // A version of three parts has to parse as well. Together with 5.1 it places the minimum above
    // 5.1 and not above 7.0.2.
    EXPECT_TRUE(RunSummaryCard::IsOsVersionBelowMinimum(ZSTR("iPhone OS 7.0.2"), below));
    EXPECT_FALSE(below);
}

cardtests::CountingSummary* MakeSummary()
{
    OrvexEngine::GameObject* root = fakehierarchy::Make("Summary");
    auto* card = root->AddComponent<cardtests::CountingSummary>();
    card->outs = 0;
    card->challengeButton = popuptests::MakeButton("Challenge", root);
    card->backButton = popuptests::MakeButton("Back", root);
    card->challengeBackButton = popuptests::MakeButton("ChallengeBack", root);
    card->SetCallback(nullptr);
    return card;
}

TEST_F(CardTest, TheSummaryShowsItsChallengeAndBackButtonsByServiceAndEvent)
{
    cardtests::CountingSummary* card = MakeSummary();
    // Which buttons show is decided at each slide in, so the test slides the card in again after
    // every change of state.
    card->SlideIn(Quenmoor::SlideCard::kFromEntry);
    EXPECT_TRUE(popuptests::Shown(card->challengeButton.Get()));
    // The score service off: no challenge button; a press shows 3101.
    Dravik::SocialScoreService::instance = fakehierarchy::Make("Scores")->AddComponent<Dravik::SocialScoreService>();
    card->SlideIn(Quenmoor::SlideCard::kFromEntry);
    EXPECT_FALSE(popuptests::Shown(card->challengeButton.Get()));
    EXPECT_TRUE(popuptests::Shown(card->backButton.Get()));
    EXPECT_FALSE(popuptests::Shown(card->challengeBackButton.Get()));
    // Calls the handler directly although the button is hidden. The handler has to check the
    // service itself and not rely on the button's state.
    card->OnChallengeFriends();
    EXPECT_EQ(Logged("GameUIManager.ShowErrorPopup"), 1);

    Quenmoor::GlobalChallengeService::running = true;
    card->SlideIn(Quenmoor::SlideCard::kFromEntry);
    EXPECT_FALSE(popuptests::Shown(card->challengeButton.Get()));
    EXPECT_FALSE(popuptests::Shown(card->backButton.Get()));
    // During the event this button replaces the usual back button; exactly one of the two shows,
    // so the player can always leave.
    EXPECT_TRUE(popuptests::Shown(card->challengeBackButton.Get()));
    // The instance is static and would otherwise stay in place for the tests that follow.
    Dravik::SocialScoreService::ResetForTests();
}

TEST_F(CardTest, TheFriendsPanelOpensForASignedInPlayerAndStaysHiddenSignedOut)
{
    fakescene::Get().reachability = 1;
    // Version 6.1 is below the 7.0 that the system's own sheet needs, which sends the press to the
    // card's panel.
    fakescene::Get().operatingSystem = "iPhone OS 6.1";
    gamekit::control::Reset();
    cardtests::CountingSummary* card = MakeSummary();
    OrvexEngine::GameObject* panelObject = fakehierarchy::Make("Panel", card->get_gameObject());
    card->challengePanel = panelObject->AddComponent<Quenmoor::ChallengeFriendsPanel>();
    // Hidden first, so that an active panel later can only come from the press.
    card->challengePanel->Hide();

    // Signed out: the service's sign-in error and no panel (the list over it
    // is the flow signed_in_results').
    card->OnChallengeFriends();
    EXPECT_EQ(Logged("GameUIManager.ShowErrorPopup"), 1);
    EXPECT_FALSE(panelObject->get_activeSelf());

    scoreworld::SignIn();
    card->OnChallengeFriends();
    // The count is still 1, from the press made while signed out, so the second press raised no
    // error.
    EXPECT_EQ(Logged("GameUIManager.ShowErrorPopup"), 1);
    EXPECT_TRUE(panelObject->get_activeSelf()) << "below the service's 7.0 sheet the panel opens";
    gamekit::control::Reset();
}

TEST_F(CardTest, TwoBackPressesSlideTheSummaryOutOnce)
{
    cardtests::CountingSummary* card = MakeSummary();
    card->SlideIn(Quenmoor::SlideCard::kFromEntry);
    // Its buttons answer once it has slid in.
    FinishSlide(card);
    popuptests::Tap(card->backButton.Get());
    // The first tap has already started the slide out, so this one must be ignored. A count of 2
    // would mean that the card left twice.
    popuptests::Tap(card->backButton.Get());
    EXPECT_EQ(card->outs, 1);
    EXPECT_EQ(card->slideDirection, Quenmoor::SlideCard::kFromEntry);
    // The summary is hidden at the end of its slide and kept, not destroyed, so it can be shown
    // again.
    EXPECT_FALSE(card->destroyOnHide);
}

TEST_F(CardTest, ThePhotosCardFillsItsTextFromTheChallengeValue)
{
    OrvexEngine::GameObject* root = fakehierarchy::Make("Photos");
    auto* card = root->AddComponent<Quenmoor::ChallengePhotosCard>();
    card->photosLabel = popuptests::MakeLabel("Photos", root);
    // The label's own text is the pattern, so it has to be in place before the card gets its data.
    // The card replaces {0} with the definition's value, 420.
    card->photosLabel->set_text(ZSTR("Beat {0}!"));
    GiftItem* gift = GiftItem::Make(0, 0, 0, 1);
    gift->definition->value = 420;
    card->SetData(gift);
    card->SetCallback(nullptr);
    EXPECT_EQ(Text(card->photosLabel->get_text()), "Beat 420!");
}

TEST_F(CardTest, ThePhotosCardShowsTheSignedInServicesStripForItsChallengeAndNoneSignedOut)
{
    gamekit::control::Reset();
    Dravik::SocialScoreChallenges::ResetForTests();
    const std::string board = Text(Quenmoor::QMGameRunner::NoResurrectionBoard());
    gamekit::StandInService service;
    std::string error;
    // The board's name is spliced into the JSON so that the challenge lies on the same board the
    // card will ask for.
    ASSERT_TRUE(gamekit::ParseStandIn(R"({"player": {"id": "G:1", "alias": "Robin"},
        "friends": [{"id": "G:2", "alias": "Ana", "photo": [200, 100, 50]}],
        "challenges": [{"from": "G:2", "board": ")" + board + R"(", "value": 41250, "date": 1766300000}]})",
                                      service, error))
        << error;
    // The card finds its challenge by this hash, so it is computed from the parsed challenge and
    // not written out as a number.
    const uint32_t hash = DravikPlugins::ChallengeHash(service.challenges.at(0));

    // Builds a new card on each call, so the text of the signed out showing cannot carry over into
    // the signed in one.
    auto showFor = [&](uint32_t challenge)
    {
        OrvexEngine::GameObject* root = fakehierarchy::Make("Photos");
        auto* card = root->AddComponent<Quenmoor::ChallengePhotosCard>();
        card->photosLabel = popuptests::MakeLabel("Photos", root);
        GiftItem* gift = GiftItem::Make(0, 0, 0, 1);
        gift->definition->leaderboardId = System::String::New(board);
        // Here the definition's score field carries the challenge's hash, not a number of points.
        // The points shown come from the service.
        gift->definition->score = int64_t(challenge);
        card->SetData(gift);
        card->SetCallback(nullptr);
        card->SlideIn(Quenmoor::SlideCard::kFromEntry);
        return Text(card->photosLabel->get_text());
    };
    auto& views = DravikPlugins::ScoreChallengeViewController::sharedViewController();

    // Signed out the service has received nothing: no strip, no one named.
    EXPECT_EQ(showFor(hash), " scored more");
    EXPECT_FALSE(views.Strip().shown);

    gamekit::control::UseStandIn(service);
    gamekit::Authenticate([](const std::string&) {});
    ASSERT_TRUE(Dravik::SocialScoreChallenges::AreChallengesAvailable(true));
    const std::string shown = showFor(hash);
    EXPECT_TRUE(views.Strip().shown) << "the strip of the challenge's two players";
    EXPECT_EQ(shown, "41250 scored more") << "the service's answer: the challenge's score as it formats it";
    gamekit::control::Reset();
    Dravik::SocialScoreChallenges::ResetForTests();
}

// ---- Sharing ----

TEST_F(CardTest, TheShareTextCarriesTheScoreOnlyInMode1)
{
    game->lastRunStats->score = 1234;
    CardSequenceNeeds::shareText = ZSTR("Beat me!");
    // In mode 1 the score takes {0} and the share text {1}. In mode 0 the share text moves up to
    // {0}, so a pattern has to be written for its mode.
    EXPECT_EQ(Text(Quenmoor::ScoreSharing::BuildShareText(ZSTR("I ran {0}. {1}"), 1)), "I ran 1234. Beat me!");
    EXPECT_EQ(Text(Quenmoor::ScoreSharing::BuildShareText(ZSTR("Come run: {0}"), 0)), "Come run: Beat me!");
    Quenmoor::DeviceSettings::persistentDataPath = ZSTR("/data/root");
    EXPECT_EQ(Text(Quenmoor::ScoreSharing::GetScreenshotPath(ZSTR("shot.png"))), "/data/root/shot.png");
    // The path is static; setting it back to null keeps it out of later tests.
    Quenmoor::DeviceSettings::persistentDataPath = nullptr;
}

TEST_F(CardTest, SharingUnavailableShows5001AndStartsNothing)
{
    Quenmoor::ScoreSharing::ShareScore(ZSTR("{0}"), 1);
    EXPECT_EQ(Logged("GameUIManager.ShowErrorPopup"), 1);
    // The check for availability comes before the log and the overlay, so a refused share leaves
    // neither a started event nor a blocked screen.
    EXPECT_EQ(Logged("GameAnalytics.LogEvent share"), 0);
    EXPECT_EQ(Logged("GameUIManager.ShowModalOverlay"), 0);
}

TEST_F(CardTest, ASharedScoreWaitsForThePictureThenHandsTextAndPathToTheSheet)
{
    auto* sharing = fakehierarchy::Make("Sharing")->AddComponent<cardtests::ReadySharing>();
    sharing->sharedText = nullptr;
    Dravik::SocialSharing::instance = sharing;
    Quenmoor::DeviceSettings::persistentDataPath = ZSTR("/data/root");
    game->lastRunStats->score = 77;
    // Returns before the picture exists; at this point the share is logged as started and the rest
    // runs in a routine over the next frames.
    Quenmoor::ScoreSharing::ShareScore(ZSTR("{0}"), 1);
    EXPECT_EQ(Logged("GameAnalytics.LogEvent share", "result=started"), 1);
    popuptests::NextFrame();
    // Forty steps of 0.1 give the routine 4 seconds to wait for the picture and hand it over.
    for (int32_t frame = 0; frame < 40; ++frame)
        routinestepper::Step(0.1f);
    EXPECT_EQ(Logged("GameUIManager.ShowModalOverlay"), 1);
    // Each overlay shown needs its hide, or the screen would stay covered after the sheet has
    // opened.
    EXPECT_EQ(Logged("GameUIManager.HideModalOverlay"), 1);
    ASSERT_NE(sharing->sharedText, nullptr);
    EXPECT_EQ(Text(sharing->sharedText), "77");
    EXPECT_EQ(Text(sharing->sharedPath), "/data/root/score_share.png");
    // One outcome is logged once, and the handlers go with it.
    Dravik::SocialSharing::shareSucceeded.Raise(ZSTR(""));
    Dravik::SocialSharing::shareSucceeded.Raise(ZSTR(""));
    EXPECT_EQ(Logged("GameAnalytics.LogEvent share", "result=succeeded"), 1);
    Quenmoor::DeviceSettings::persistentDataPath = nullptr;
}

} // namespace

TEST_F(CardTest, TheSummarysStatsReadAsWholeNumbers)
{
    // The run's distance is a float; score and coins are whole already.
    EXPECT_EQ(System::String::Format(RunSummaryCard::StatPattern(), 15.33334f)->ToUtf8(), "15");
    // Rounds to the nearest whole number and does not cut off: 117.7 gives 118, while 15.33334
    // above gives 15.
    EXPECT_EQ(System::String::Format(RunSummaryCard::StatPattern(), 117.7f)->ToUtf8(), "118");
    // The same pattern must take an integer too, and it adds no thousands separator.
    EXPECT_EQ(System::String::Format(RunSummaryCard::StatPattern(), int32_t(1250))->ToUtf8(), "1250");
}
