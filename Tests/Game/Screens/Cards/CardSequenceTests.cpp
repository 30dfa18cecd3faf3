// The slide cards and the card sequence between runs: where a card enters
// and leaves, the sequence's order and links for each mix of gifts, event
// and challenge progress, a gift of an unknown kind skipped, dismissing,
// closing, the run's collected parts taken once, and the post-run prompts
// and interstitials.
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Challenges/GlobalChallengeService.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/GiftSchedule.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Screens/Cards/ChallengeTierCard.h"
#include "Game/Screens/Cards/RewardCards.h"
#include "Game/Screens/Cards/RunSummaryCard.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/BankScreen.h"
#include "Game/Screens/Menus/OfferSchedule.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Content/Tables/TableDocuments.h"
#include "Tests/Game/Screens/Cards/CardsFixture.h"

#include <gtest/gtest.h>

namespace cardsequencetests
{
// The manager's openings with their contexts, kept.
class OpeningUi final : public Quenmoor::GameUIManager
{
    ZELKOR_CLASS(OpeningUi, Quenmoor::GameUIManager)

    using GameUIManager::OpenScreen;
    // Keeps the arguments of the latest call for a test to read back and opens nothing. The result
    // is always null, so the code under test must not rely on getting a screen. The
    // using-declaration above keeps the base's other OpenScreen overloads visible, which this
    // override would otherwise hide.
    Quenmoor::ManagedScreen* OpenScreen(System::String* screenName, Dravik::JsonObject* context) override
    {
        openedName = screenName;
        openedContext = context;
        return nullptr;
    }

    // Only the last opening is held: a second call overwrites both fields, so a test reads them
    // right after the one call it checks.
    System::String* openedName;
    Dravik::JsonObject* openedContext;
};
} // namespace cardsequencetests

ZELKOR_REGISTER_CLASS(cardsequencetests::OpeningUi, "CardSequenceTests", "OpeningUi", "Game")
{
    using cardsequencetests::OpeningUi;
    ZELKOR_FIELD(openedName, Public);
    ZELKOR_FIELD(openedContext, Public);
}

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::CardSequenceNeeds;
using Quenmoor::CardSequenceScreen;
using Quenmoor::GiftItem;
using Quenmoor::GiftSchedule;
using Quenmoor::SlideCard;

using CardSequenceTest = cardtests::CardsTest;

// Key of the stat total that the prompt test raises to 5 before it expects any prompt.
constexpr int32_t kMilestoneStat = 11;

// Compares exactly, with no tolerance. That suits slide ends, which are expected to be the very
// positions assigned; a position reached by arithmetic could differ in its last bits and fail
// here.
bool Same(Vector3 a, Vector3 b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST_F(CardSequenceTest, SlidesEnterFromTheirSideAndHandOverToTheNextCard)
{
    // The screen itself is not driven here, only made; the entry and exit positions are read
    // through its class, and the cards are slid by hand.
    CardSequenceScreen* screen = MakeScreen();
    (void)screen;
    auto* first = fakehierarchy::Make("First")->AddComponent<SlideCard>();
    auto* second = fakehierarchy::Make("Second")->AddComponent<SlideCard>();
    // Starts inactive so that its being active later can only come from the first card's handover.
    second->get_gameObject()->SetActive(false);
    first->SetNext(second);

    first->SlideIn(SlideCard::kFromEntry);
    EXPECT_TRUE(Same(SlideOf(first)->from, CardSequenceScreen::cardEntryPosition));
    // The resting place is five units down the z axis, not the origin, which is where an in-place
    // exit ends further down.
    EXPECT_TRUE(Same(SlideOf(first)->to, Vector3(0.0f, 0.0f, -5.0f)));

    // Out forwards: to the exit side; the next comes in from the entry side.
    first->SlideOut(SlideCard::kTowardsExit, false);
    EXPECT_TRUE(Same(SlideOf(first)->to, CardSequenceScreen::cardExitPosition));
    // The handover belongs to the end of the slide: finishing it switches this card off, switches
    // the next one on and starts that one's own entry, which is why the second card already has a
    // direction below.
    FinishSlide(first);
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(second->get_gameObject()->get_activeSelf());
    EXPECT_EQ(second->slideDirection, SlideCard::kFromEntry);

    // Out in another direction: to the origin, and the next enters from the exit side.
    second->SetNext(first);
    // Linking the second card back to the first makes a ring of two, so the first card can be seen
    // entering again, this time from the other side.
    second->SlideOut(SlideCard::kInPlace, false);
    EXPECT_TRUE(Same(SlideOf(second)->to, Vector3()));
    FinishSlide(second);
    EXPECT_TRUE(Same(SlideOf(first)->from, CardSequenceScreen::cardExitPosition));

    // Direction 2 starts where the card is.
    first->get_transform()->set_localPosition(Vector3(7.0f, 8.0f, 9.0f));
    // The three coordinates differ from each other and from the entry and exit cases, so a swapped
    // axis or a default start would show up in the comparison.
    first->SlideIn(SlideCard::kInPlace);
    EXPECT_TRUE(Same(SlideOf(first)->from, Vector3(7.0f, 8.0f, 9.0f)));
}

TEST_F(CardSequenceTest, ALastCardJustDeactivatesAndNotifyWithoutCallbackDoesNothing)
{
    MakeScreen();
    auto* card = fakehierarchy::Make("Alone")->AddComponent<SlideCard>();
    // No callback was given to this card. The call has no expectation of its own: it passes by
    // returning without a fault.
    card->NotifyDone();
    card->SlideOut(SlideCard::kTowardsExit, false);
    FinishSlide(card);
    EXPECT_FALSE(card->get_gameObject()->get_activeSelf());
    // The card is switched off but not destroyed, so the same object could be slid in again.
    EXPECT_TRUE(card->get_gameObject() != nullptr);
}

TEST_F(CardSequenceTest, TheEventsEndAndItsAcknowledgementAskTheOfferSchedule)
{
    Quenmoor::CardSequenceScreen* screen = MakeScreen();
    // Clearing comes after MakeScreen, so nothing recorded while the screen was made can enter the
    // comparison below, which takes the whole journal: order counts, and one extra entry fails it.
    Quenmoor::OfferScheduleJournal().Clear();
    screen->OnCountdownFinished();
    screen->AcknowledgeEndedChallenge();
    EXPECT_EQ(Quenmoor::OfferScheduleJournal().Entries(),
              (std::vector<std::string>{"OfferSchedule.RefreshIfDue", "OfferSchedule.RefreshUiState"}));
}

TEST_F(CardSequenceTest, WithNothingToShowTheFinalCardLeadsTheTierCardAndThePanelSlidesIn)
{
    CardSequenceScreen* screen = MakeScreen();
    screen->Enter(nullptr);
    // With no gift, event or progress two cards remain, the final one first and the tier card
    // behind it.
    ASSERT_EQ(screen->cards->get_Count(), 2);
    auto* finalCard = zelkor::As<Quenmoor::RunSummaryCard>((*screen->cards)[0]);
    auto* tier = zelkor::As<Quenmoor::ChallengeTierCard>((*screen->cards)[1]);
    ASSERT_NE(finalCard, nullptr);
    ASSERT_NE(tier, nullptr);
    EXPECT_TRUE(finalCard->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(tier->get_gameObject()->get_activeSelf());
    // The tier card is built even without progress, but then only as a neighbour of the final
    // card. The flag is true in the test with an event and a completed mission, where the card has
    // its own place in the order.
    EXPECT_FALSE(tier->inSequence);
    EXPECT_TRUE(screen->finalPanel->get_gameObject()->get_activeSelf());
    // Both carry the final callback: the final card's arrival starts the screen once.
    FinishSlide(finalCard);
    EXPECT_TRUE(screen->started);
    // The links run both ways, so the two cards form a ring and either can be reached from the
    // other.
    EXPECT_EQ(finalCard->nextCard.Get(), tier);
    EXPECT_EQ(tier->nextCard.Get(), finalCard);
}

TEST_F(CardSequenceTest, ShowingTheScreenAgainReplacesTheCardsOfTheLastShowing)
{
    CardSequenceScreen* screen = MakeScreen();
    screen->Enter(nullptr);
    // The old cards are copied to a list of their own because the next Enter refills the screen's
    // list, and they have to be looked at after that.
    auto* first = CardSequenceScreen::Cards::New();
    for (SlideCard* card : *screen->cards)
        first->Add(card);
    ASSERT_EQ(first->get_Count(), 2);
    // The next run's summary: the last run's cards are gone, not drawn under it.
    screen->Enter(nullptr);
    // The pointers kept in the copy are not null even when their objects are gone. The engine's
    // own conversion to bool is false for a destroyed object, which a comparison with nullptr
    // would not tell.
    for (SlideCard* card : *first)
        EXPECT_FALSE(OrvexEngine::Object::op_Implicit(card));
    ASSERT_EQ(screen->cards->get_Count(), 2);
    EXPECT_TRUE((*screen->cards)[0]->get_gameObject()->get_activeSelf());
}

TEST_F(CardSequenceTest, WithAnEventAndProgressTheCardsRunInOrderAndTheLastLinksBack)
{
    Quenmoor::GlobalChallengeService::running = true;
    // A mission the run completed.
    profile->activeMissions->Add(Mission(1, 0, 5, 5, 0));
    // The session's pending list holds an item: its card comes first.
    auto* session = fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
    // A bare object is enough as the pending item: the test needs the list to be non-empty, not an
    // item of a certain type.
    auto* pending = Quenmoor::SessionController::ObjectList::New();
    pending->Add(zelkor::New<System::Object>());
    session->SetPendingHandover(pending, nullptr);
    Quenmoor::GameRegistry::sessionController = session;
    GiftSchedule::dueGifts = zelkor::New<GiftSchedule::Gifts>();
    // The arguments are the kind, a sub-kind (for kind 0, which currency), the amount and the id.
    // This gift is therefore 10 of currency 0 under id 1, and the next one is of kind 2 under id
    // 2; the card names GiftCard0 and GiftCard2 below follow the kinds, the removal lines the ids.
    GiftSchedule::dueGifts->Add(GiftItem::Make(0, 0, 10, 1));
    GiftSchedule::dueGifts->Add(GiftItem::Make(2, 1, 3, 2));
    CardSequenceScreen* screen = MakeScreen();
    screen->Enter(nullptr);

    const char* names[] = {"SessionCard", "GiftCard0", "GiftCard2", "TierCard", "EventCard", "FinalCard"};
    ASSERT_EQ(screen->cards->get_Count(), 6);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the name begins with the expected text, whatever follows it.
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ((*screen->cards)[i]->get_gameObject()->get_name()->ToUtf8().rfind(names[i], 0), 0u) << i;
    EXPECT_TRUE(zelkor::As<Quenmoor::ChallengeTierCard>((*screen->cards)[3])->inSequence);
    // The final card links to the card just before it, here the event card at index 4, and not to
    // the first card of the sequence.
    EXPECT_EQ((*screen->cards)[5]->nextCard.Get(), (*screen->cards)[4]);
    // The final panel waits while other cards come first. In the test with nothing to show, where
    // the final card leads, the panel is already active after Enter.
    EXPECT_FALSE(screen->finalPanel->get_gameObject()->get_activeSelf());
    // Both gifts leave the schedule while Enter builds their cards, before anything is collected.
    // The kinds take different routes: kind 0 logs RemoveGift, kind 2 logs RemoveGiftEntry.
    EXPECT_EQ(Logged("GiftSchedule.RemoveGift 1"), 1);
    EXPECT_EQ(Logged("GiftSchedule.RemoveGiftEntry 2"), 1);
}

TEST_F(CardSequenceTest, TheResultsTakeTheRunsCollectedPartsOnce)
{
    // The run's end hands its collected parts to the session.
    auto* session = fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
    Quenmoor::GameRegistry::sessionController = session;
    auto* collected = System::Collections::Generic::List<int32_t>::New();
    collected->Add(22);
    game->CollectPackParts(collected);
    // Checks the starting point: if the parts had not reached the session, the later checks for an
    // emptied slot would pass without proving anything.
    ASSERT_TRUE(session->HasPendingItems());
    CardSequenceScreen* screen = MakeScreen();
    screen->Enter(nullptr);
    ASSERT_GT(screen->cards->get_Count(), 0);
    EXPECT_EQ((*screen->cards)[0]->get_gameObject()->get_name()->ToUtf8().rfind("SessionCard", 0), 0u);
    // Read: a pack-part reward after the results finds the slot empty and
    // draws its own part rather than the run's again.
    EXPECT_FALSE(session->HasPendingHandover());
    // The same session is still registered, so only the emptied slot keeps the session card out
    // this time. The loop looks at the whole list because the card must not turn up at any place
    // in it.
    screen->Enter(nullptr);
    for (SlideCard* card : *screen->cards)
        EXPECT_NE(card->get_gameObject()->get_name()->ToUtf8().rfind("SessionCard", 0), 0u);
}

TEST_F(CardSequenceTest, AGiftOfAnUnknownKindIsSkippedAndTheRestIsBuilt)
{
    GiftSchedule::dueGifts = zelkor::New<GiftSchedule::Gifts>();
    // The unknown kind, 7, goes first on purpose: a builder that stopped at it would lose the
    // valid gift behind it as well.
    GiftSchedule::dueGifts->Add(GiftItem::Make(7, 0, 10, 1));
    GiftSchedule::dueGifts->Add(GiftItem::Make(0, 1, 5, 2));
    CardSequenceScreen* screen = MakeScreen();
    screen->Enter(nullptr);
    // The gift card, the final card and the tier card; the first slides in.
    ASSERT_EQ(screen->cards->get_Count(), 3);
    EXPECT_NE(zelkor::As<Quenmoor::GiftRewardCard>((*screen->cards)[0]), nullptr);
    // The valid gift takes index 0 and slides in, so the skipped one leaves neither an empty entry
    // nor a gap in the handover.
    EXPECT_TRUE((*screen->cards)[0]->get_gameObject()->get_activeSelf());
    EXPECT_NE(zelkor::As<Quenmoor::RunSummaryCard>((*screen->cards)[1]), nullptr);
}

TEST_F(CardSequenceTest, AGiftOfARewardBoxOpensTheRewardScreenWithTheTiersSetAndIsTaken)
{
    GiftSchedule::dueGifts = zelkor::New<GiftSchedule::Gifts>();
    GiftSchedule::dueGifts->Add(GiftItem::Make(GiftSchedule::kRewardBoxKind, 0, 0, 4));
    CardSequenceScreen* screen = MakeScreen();
    screen->Enter(nullptr);
    ASSERT_EQ(screen->cards->get_Count(), 3);
    EXPECT_NE(zelkor::As<Quenmoor::RewardScreenCard>((*screen->cards)[0]), nullptr);
    // No tier rules: the default table is the tier's.
    EXPECT_EQ(Logged("GameUIManager.OpenScreenWithContext Your reward rewards.default"), 1);
    // The question is put with a newly made item of the same values, so a claim is matched by what
    // the gift holds and not by which object it is. Enter alone has claimed it; nothing was
    // collected by hand.
    EXPECT_TRUE(GiftSchedule::IsClaimed(GiftItem::Make(GiftSchedule::kRewardBoxKind, 0, 0, 4)));
}

TEST_F(CardSequenceTest, DismissingWithNoActiveCardOnlyDropsTheDeadEntries)
{
    CardSequenceScreen* screen = MakeScreen();
    screen->Enter(nullptr);
    SlideCard* finalCard = (*screen->cards)[0];
    // Switched off by hand so that no card counts as the current one when the dismissal comes.
    finalCard->get_gameObject()->SetActive(false);
    // The immediate form destroys the object before the next line runs, while its entry stays in
    // the list. An ordinary Destroy would wait until the end of the frame, and the dismissal would
    // still find a live card.
    OrvexEngine::Object::DestroyImmediate((*screen->cards)[1]->get_gameObject(), false);
    screen->DismissCurrentCard();
    ASSERT_EQ(screen->cards->get_Count(), 1);
    EXPECT_EQ((*screen->cards)[0], finalCard);
    // The surviving card is kept but not woken: with no current card there is nothing to hand over
    // from.
    EXPECT_FALSE(finalCard->get_gameObject()->get_activeSelf());
}

TEST_F(CardSequenceTest, ClosingTellsTheSessionOnlyWhenAReturnIsPending)
{
    CardSequenceScreen* screen = MakeScreen();
    screen->Open(nullptr);
    EXPECT_TRUE(screen->adHandlersRegistered);
    // No return is pending on this first close, so it takes off the ad handlers that Open put on
    // and leaves the session alone.
    screen->Close();
    EXPECT_EQ(Logged("SessionController.SetMode"), 0);
    EXPECT_FALSE(screen->adHandlersRegistered);
    screen->returnPending = true;
    screen->Close();
    EXPECT_EQ(Logged("SessionController.SetMode true"), 1);
    // The flag is used up by the close that reports it, so a further close would have nothing to
    // tell the session.
    EXPECT_FALSE(screen->returnPending);
}

// ---- Post-run prompts and interstitials ----

TEST_F(CardSequenceTest, InterstitialsFollowTheRunInterval)
{
    struct Case
    {
        int32_t interval;
        std::vector<int32_t> shownAfter;
    };
    // An interval of 3 asks at totals 3, 6 and 9. Zero and negative intervals both mean after
    // every run; zero is also the value that a plain remainder could not take.
    for (const Case& c :
         {Case{3, {3, 6, 9}}, Case{0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, Case{-2, {1, 2, 3, 4, 5, 6, 7, 8, 9}}})
    {
        Quenmoor::GameTuningData::interstitialRunInterval = c.interval;
        Quenmoor::ClearSeamJournals();
        // Adding the negated total brings the run count back to 0. Without it each case would
        // start from the 9 runs of the one before, and the run numbers in the loop would no longer
        // be the totals.
        AddRuns(-profile->GetStatTotals()->GetTotal(CardSequenceScreen::kRunCountStat));
        std::vector<int32_t> asked;
        for (int32_t run = 1; run <= 9; ++run)
        {
            AddRuns(1);
            int64_t before = Logged("GameAnalytics.LogEvent interstitial");
            CardSequenceScreen::ShowInterstitial(CardSequenceScreen::GetInterstitialPlacement(), false);
            // What is counted is being asked, not being shown. No ad is ready here, yet the event
            // is logged with its not-ready result, and a growing count marks the run as due.
            if (Logged("GameAnalytics.LogEvent interstitial") > before)
                asked.push_back(run);
        }
        EXPECT_EQ(asked, c.shownAfter) << "interval " << c.interval;
    }
    // Forced, the interval does not count.
    Quenmoor::GameTuningData::interstitialRunInterval = 3;
    // The last case ended at 9 runs, so the total is now 10. That is no multiple of 3, and an
    // unforced call would log nothing.
    AddRuns(1);
    int64_t before = Logged("GameAnalytics.LogEvent interstitial");
    CardSequenceScreen::ShowInterstitial(CardSequenceScreen::PlacementDefault(), true);
    EXPECT_EQ(Logged("GameAnalytics.LogEvent interstitial"), before + 1);
}

TEST_F(CardSequenceTest, NoReadyAdLogsNotReadyAndKeepsTheOverlayDown)
{
    // With interval 0 every run is due, which leaves the ad's readiness as the only thing that
    // decides the result.
    Quenmoor::GameTuningData::interstitialRunInterval = 0;
    CardSequenceScreen::ShowInterstitial(CardSequenceScreen::PlacementDefault(), false);
    EXPECT_EQ(Logged("GameAnalytics.LogEvent interstitial", "result=not_ready"), 1);
    EXPECT_EQ(Logged("GameUIManager.ShowModalOverlay"), 0);
    EXPECT_EQ(ads->shown, 0);

    ads->ready = true;
    CardSequenceScreen::ShowInterstitial(CardSequenceScreen::PlacementDefault(), false);
    EXPECT_EQ(Logged("GameAnalytics.LogEvent interstitial", "result=shown"), 1);
    EXPECT_EQ(ads->shown, 1);
    // The overlay goes up with the ad and stays up; a closing notice is what takes it down again.
    EXPECT_TRUE(Quenmoor::GameUIManager::Current()->overlayShown);
}

TEST_F(CardSequenceTest, OnlyAnInterstitialNoticeTakesTheOverlayDown)
{
    CardSequenceScreen* screen = MakeScreen();
    // Open is what subscribes the screen to the ad notices. Without it neither notice below would
    // be heard.
    screen->Open(nullptr);
    Quenmoor::GameRegistry::uiManager->ShowModalOverlay();
    // The first argument tells the notices apart: 0 leaves the overlay up, 1 takes it down and
    // logs the close.
    ads->OnAdClosed.Raise(0, ZSTR("video"));
    EXPECT_TRUE(Quenmoor::GameUIManager::Current()->overlayShown);
    ads->OnAdClosed.Raise(1, ZSTR("after_run"));
    EXPECT_FALSE(Quenmoor::GameUIManager::Current()->overlayShown);
    EXPECT_EQ(Logged("GameAnalytics.LogEvent interstitial", "result=closed"), 1);
    // Unsubscribed on close: a later notice is not heard.
    screen->Close();
    Quenmoor::GameRegistry::uiManager->ShowModalOverlay();
    ads->OnAdNotCompleted.Raise(1, ZSTR("after_run"));
    EXPECT_TRUE(Quenmoor::GameUIManager::Current()->overlayShown);
}

// The prompts follow the data manager's checks over the save's flags, so a
// prompt shown once stays shown in the saved game.
TEST_F(CardSequenceTest, TheFirstPromptThatHoldsIsShownOnceBySaveAndAnEventShowsNone)
{
    // Makes an interstitial due after every run, so its absence in the loop below can only mean
    // that a prompt took its place.
    Quenmoor::GameTuningData::interstitialRunInterval = 0;
    Quenmoor::SaveData* save = Quenmoor::GameDataManager::GetInstance()->saveData;
    // The data manager's checks read the save's profile 1.
    profile->profileId = 1;
    save->profiles->Add(profile);
    AddRuns(5);
    profile->GetStatTotals()->AddKeyed(0, 0, kMilestoneStat, 5, false);
    profile->currency0 = 100;
    profile->currency1 = 3;
    // The table's one item costs 100, the same figure as currency0 above. The loaded table
    // outlives this test, hence the reset at its end.
    ASSERT_TRUE(Quenmoor::UpgradeTable::LoadFromText(
        tabledocs::Signed(R"({"items":[{"id":1,"name":"Magnet+","group":1,"price":100}],"groups":{"1":[1]}})")));
    save->promptPending = true;

    CardSequenceScreen* screen = MakeScreen();
    // The order is the priority. The data stays the same through all three passes and only the
    // save's flags change, so each pass falls through to the next title.
    const char* expected[] = {"Special offer", "New in the store", "Use your gems"};
    for (const char* title : expected)
    {
        // Emptied on each pass, so that a count of 1 means this pass alone.
        Quenmoor::ClearSeamJournals();
        screen->RunPostRunPrompts();
        EXPECT_EQ(Logged("GameUIManager.ShowChoicePopup"), 1) << title;
        EXPECT_EQ(Logged(std::string("GameUIManager.ShowChoicePopup ") + title), 1);
        EXPECT_EQ(Logged("GameAnalytics.LogEvent interstitial"), 0) << title;
        // Every decision drops the pending tier prompt.
        EXPECT_FALSE(save->promptPending);
    }
    EXPECT_TRUE(save->promptFlagI);
    EXPECT_TRUE(save->promptFlagD);
    EXPECT_TRUE(save->promptFlagE);
    // All three shown: the interstitial's turn.
    Quenmoor::ClearSeamJournals();
    screen->RunPostRunPrompts();
    EXPECT_EQ(Logged("GameUIManager.ShowChoicePopup"), 0);
    EXPECT_EQ(Logged("GameAnalytics.LogEvent interstitial", "result=not_ready"), 1);

    // A blocked prompt is skipped: the content screen's block stops A.
    save->promptFlagI = save->promptFlagD = false;
    // Two flags are cleared, so the first two prompts could be shown again, but this one blocks
    // the first. The third is still marked as shown, which leaves only the store prompt.
    save->promptFlagH = true;
    Quenmoor::ClearSeamJournals();
    screen->RunPostRunPrompts();
    EXPECT_EQ(Logged("GameUIManager.ShowChoicePopup New in the store"), 1);

    // A running event: no prompt, the interstitial instead.
    save->promptFlagD = save->promptFlagH = false;
    Quenmoor::ClearSeamJournals();
    screen->eventActive = true;
    screen->RunPostRunPrompts();
    EXPECT_EQ(Logged("GameUIManager.ShowChoicePopup"), 0);
    EXPECT_EQ(Logged("GameAnalytics.LogEvent interstitial", "result=not_ready"), 1);
    // The event holds the prompt back without using it up: its flag stays clear, so it can still
    // be shown after a later run.
    EXPECT_FALSE(save->promptFlagD);
    Quenmoor::UpgradeTable::ResetForTests();
}

// The manager keeps the screen loaded: the results of every run decide.
TEST_F(CardSequenceTest, EveryShowingAfterARunDecidesItsOwnPromptOrInterstitial)
{
    Quenmoor::GameTuningData::interstitialRunInterval = 0;
    CardSequenceScreen* screen = MakeScreen();
    for (int64_t showing = 1; showing <= 2; ++showing)
    {
        screen->Open(nullptr);
        screen->Enter(nullptr);
        // A new opening starts undecided. The flag was left true by the showing before, so on the
        // second pass this proves that it is reset.
        EXPECT_FALSE(screen->started);
        ASSERT_GE(screen->cards->get_Count(), 1);
        FinishSlide((*screen->cards)[0]);
        EXPECT_TRUE(screen->started);
        // The journal is not cleared between showings, so the count equals the showing's number: 1
        // after the first, 2 after the second.
        EXPECT_EQ(Logged("GameAnalytics.LogEvent interstitial", "result=not_ready"), showing);
        screen->Leave(true);
        screen->Close();
    }
}

// A screen over the results (the daily objectives, the selected item) that
// closes, or the back key, enters them again without opening them.
TEST_F(CardSequenceTest, EnteringTheSameResultsAgainDecidesNothingMore)
{
    Quenmoor::GameTuningData::interstitialRunInterval = 0;
    CardSequenceScreen* screen = MakeScreen();
    // Opened once, outside the loop, unlike in the test above: the decision belongs to an opening,
    // and entering again within it must not make another.
    screen->Open(nullptr);
    for (int pass = 0; pass < 2; ++pass)
    {
        screen->Enter(nullptr);
        ASSERT_GE(screen->cards->get_Count(), 1);
        FinishSlide((*screen->cards)[0]);
        EXPECT_TRUE(screen->started) << pass;
        // Stays at 1 on the second pass, although the cards are rebuilt and the first one arrives
        // again.
        EXPECT_EQ(Logged("GameAnalytics.LogEvent interstitial", "result=not_ready"), 1) << pass;
        screen->Leave(true);
    }
    screen->Close();
}

// The store prompt's accept opens the store on its offers tab, with play.
TEST_F(CardSequenceTest, TheStorePromptOpensTheStoreOnItsOffersTab)
{
    CardSequenceScreen* screen = MakeScreen();
    auto* ui = fakehierarchy::Make("Opening")->AddComponent<cardsequencetests::OpeningUi>();
    // Registered after MakeScreen, so the store's opening goes to the recorder.
    Quenmoor::GameRegistry::uiManager = ui;
    screen->OpenStoreScreen();
    ASSERT_NE(ui->openedContext, nullptr);
    EXPECT_EQ(ui->openedName->ToUtf8(), "StoreScreen");
    EXPECT_EQ(Dravik::JsonDict::GetInt(ui->openedContext, Quenmoor::BankScreen::TabKey(), 0),
              static_cast<int32_t>(Quenmoor::BankTab::Offers));
    // The fallback is false, so a context without the key fails here instead of passing by
    // default.
    EXPECT_TRUE(Dravik::JsonDict::GetBool(ui->openedContext, Quenmoor::BankScreen::ShowPlayKey(), false));
}

TEST_F(CardSequenceTest, ThePlacementFollowsTheAltFlagAndTheInterval)
{
    Quenmoor::GameTuningData::interstitialRunInterval = 0;
    EXPECT_EQ(CardSequenceScreen::GetInterstitialPlacement()->ToUtf8(),
              CardSequenceScreen::PlacementDefault()->ToUtf8());
    Quenmoor::GameTuningData::interstitialRunInterval = 2;
    EXPECT_EQ(CardSequenceScreen::GetInterstitialPlacement()->ToUtf8(),
              CardSequenceScreen::PlacementWithInterval()->ToUtf8());
    // The interval is still 2, so this also shows that the flag outranks it.
    CardSequenceNeeds::useAltPlacement = true;
    EXPECT_EQ(CardSequenceScreen::GetInterstitialPlacement()->ToUtf8(), CardSequenceScreen::PlacementAlt()->ToUtf8());
}

} // namespace

namespace
{

TEST_F(CardSequenceTest, AWalkThroughTheSequenceCollectsTheGiftsAndEndsOnTheFinalCard)
{
    Quenmoor::GameTuningData::interstitialRunInterval = 0;
    GiftSchedule::dueGifts = zelkor::New<GiftSchedule::Gifts>();
    GiftSchedule::dueGifts->Add(GiftItem::Make(0, 0, 10, 1));
    GiftSchedule::dueGifts->Add(GiftItem::Make(0, 1, 5, 2));
    // The balances are read before the walk, and the gifts are checked as differences, whatever
    // the profile starts with.
    int32_t coins = profile->GetCurrencyKind0();
    int32_t gems = profile->GetCurrencyKind1();
    CardSequenceScreen* screen = MakeScreen();
    screen->Open(nullptr);
    screen->Enter(nullptr);
    ASSERT_EQ(screen->cards->get_Count(), 4);
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* gift = zelkor::As<Quenmoor::GiftRewardCard>((*screen->cards)[i]);
        ASSERT_NE(gift, nullptr);
        ASSERT_TRUE(gift->get_gameObject()->get_activeSelf()) << i;
        // One round per gift: finish its entry, collect, dismiss, finish its exit. The exit's end
        // wakes the next card, so the check for an active card at i = 1 proves the handover from
        // the first gift, and the final card follows the same way.
        FinishSlide(gift);
        gift->Collect();
        screen->DismissCurrentCard();
        FinishSlide(gift);
    }
    SlideCard* finalCard = (*screen->cards)[2];
    EXPECT_TRUE(finalCard->get_gameObject()->get_activeSelf());
    FinishSlide(finalCard);
    EXPECT_TRUE(screen->started);
    EXPECT_EQ(profile->GetCurrencyKind0(), coins + 10);
    EXPECT_EQ(profile->GetCurrencyKind1(), gems + 5);
    // The gifts were removed when the cards were built, so nothing is due a second time.
    EXPECT_EQ(GiftSchedule::CollectDueGifts()->get_Count(), 0);
    screen->Close();

    // Grouped by source, not by time: first the sequence's own journal, then the analytics events,
    // then the currency changes. Within a group the order is that of the calls. Moving a line
    // between groups fails the test even if the game behaves the same.
    const std::vector<std::string> trace = {
        "GiftSchedule.Refresh",
        "GiftSchedule.RemoveGift 1",
        "GiftSchedule.RemoveGift 2",
        "GameTuning.Refresh false",
        "TimedEventSet.TouchCurrentEvents",
        "GameAnalytics.LogEvent currencyAdded 2 type=FirstCurrency amount=10 source=gift",
        "GameAnalytics.LogEvent gift_collected 2 id=1",
        "GameAnalytics.LogEvent currencyAdded 2 type=SecondCurrency amount=5 source=gift",
        "GameAnalytics.LogEvent gift_collected 2 id=2",
        "GameAnalytics.LogEvent interstitial 0 placement=after_run result=not_ready",
        "PlayerProfile.AddCurrency 0 10 gift",
        "PlayerProfile.AddCurrency 1 5 gift",
    };
    // The three parts are joined in the same order as the expected list, and the whole is
    // compared, so a repeated event or payment fails as surely as an absent one.
    std::vector<std::string> seen = Quenmoor::CardSequenceJournal().Entries();
    for (const std::string& line : Seen("GameAnalytics.LogEvent"))
        seen.push_back(line);
    for (const std::string& line : Seen("PlayerProfile.AddCurrency"))
        seen.push_back(line);
    EXPECT_EQ(seen, trace);
}

} // namespace
