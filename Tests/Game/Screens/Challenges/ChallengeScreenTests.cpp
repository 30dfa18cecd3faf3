// The challenge page over the stand-in scene: the reveal winning over the
// running challenge, the end noticed within a second, the coming
// challenge's card and the placeholder, the introduction on a frame of
// the page, and the notice of an ended challenge's rewards, whose answer
// claims them.
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Screens/Challenges/ChallengeHostNeeds.h"
#include "Game/Screens/Challenges/ChallengeScreen.h"
#include "Game/Screens/Challenges/ChallengeSummaryCard.h"
#include "Game/Screens/Challenges/ChallengeTierPanel.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Rewards/RewardListRevealScreen.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using Quenmoor::ChallengeHostNeeds;
using Quenmoor::EventDefinition;
using System::DateTime;

// Builds the page with its tier panel, placeholder and card prefab over fresh game data. Tests
// choose the page's state through the challenges they define, then call Refresh, Tick or Update
// themselves, so nothing moves on between two checks.
class ChallengeScreenTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        ChallengeHostNeeds::ResetForTests();
        service = zelkor::New<Quenmoor::EventManager>();
        Quenmoor::GameRegistry::eventService = service;
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>(1);
        OrvexEngine::GameObject* root = fakehierarchy::Make("Page");
        page = root->AddComponent<Quenmoor::ChallengeScreen>();
        page->background = fakehierarchy::Make("Background", root);
        placeholder = fakehierarchy::Make("Placeholder", root);
        // The placeholder is a child of the page that the tier panel switches on and off; the
        // tests keep the object to read that state.
        page->tierPanel->placeholder = placeholder->AddComponent<Quenmoor::UIAtlasSprite>();
        page->tierPanel->rowGrid = fakehierarchy::Make("Grid", root)->AddComponent<Quenmoor::UIGridLayout>();
        OrvexEngine::GameObject* prefab = fakehierarchy::Make("CardPrefab");
        // The page reaches the card as a component of the prefab's instance, so the prefab must
        // carry one.
        prefab->AddComponent<ChallengeSummaryCardHolder>();
        page->cardPrefab = prefab;
    }
    void TearDown() override
    {
        Quenmoor::GameRegistry::eventService = nullptr;
        Quenmoor::GameDataManager::localProfile = nullptr;
        Quenmoor::GameDataManager::instance = nullptr;
        ChallengeHostNeeds::ResetForTests();
        PopupTest::TearDown();
    }
    using ChallengeSummaryCardHolder = Quenmoor::ChallengeSummaryCard;
    // Adds a challenge with a single tier of 10 to the service's definitions. The two times decide
    // what the page makes of it: around the present it runs, ahead of it it is coming, and behind
    // it it has ended.
    EventDefinition* Challenge(int64_t id, DateTime start, DateTime end)
    {
        auto* challenge = zelkor::New<EventDefinition>();
        challenge->id = id;
        challenge->startTime = start;
        challenge->endTime = end;
        auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
        tier->threshold = 10;
        challenge->activeTiers->Add(tier);
        service->definitions->Add(challenge);
        return challenge;
    }

    Quenmoor::EventManager* service = nullptr;
    Quenmoor::ChallengeScreen* page = nullptr;
    OrvexEngine::GameObject* placeholder = nullptr;
};

TEST_F(ChallengeScreenTest, AChallengeAwaitingItsRevealWinsOverTheRunningOne)
{
    Challenge(1, DateTime::get_Now().AddDays(-1), DateTime::get_Now().AddDays(1));
    EventDefinition* reveal = zelkor::New<EventDefinition>();
    reveal->id = 2;
    auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
    tier->threshold = 5;
    reveal->activeTiers->Add(tier);
    // The challenge to reveal is held here alone and not in the definitions, so the page can have
    // found it only through this slot.
    ChallengeHostNeeds::pendingReveal = reveal;
    page->Refresh();
    // The flag speaks of the running challenge, so it stays false although the panel is busy with
    // the reveal.
    EXPECT_FALSE(page->showingChallenge);
    EXPECT_EQ(page->tierPanel->revealChallenge, reveal);
    EXPECT_FALSE(page->CanShowEntry());
}

TEST_F(ChallengeScreenTest, TheEndOfTheShownChallengeIsNoticedWithinASecondAndThePlaceholderShows)
{
    EventDefinition* running = Challenge(1, DateTime::get_Now().AddDays(-1), DateTime::get_Now().AddDays(1));
    page->Refresh();
    ASSERT_TRUE(page->showingChallenge);
    EXPECT_TRUE(page->CanShowEntry());
    // Switched off by hand, so finding it active later proves that the page turned it on when the
    // challenge ended.
    placeholder->SetActive(false);
    // Both copies of the end move: the page keeps its own for Tick, and the definition must agree,
    // or the refresh that follows would find the challenge still running.
    running->endTime = page->endTime = DateTime::get_Now().AddSeconds(-0.1); // the end has just passed
    page->Tick(0.6f);
    EXPECT_TRUE(page->showingChallenge); // not yet a second
    // The ticks add up to 1.2 seconds, which passes the one-second interval that the first 0.6 did
    // not fill.
    page->Tick(0.6f);
    EXPECT_FALSE(page->showingChallenge);
    EXPECT_TRUE(placeholder->get_activeSelf());
    // No challenge is coming, so no card was ever made; the test of a coming challenge covers
    // hiding one that exists.
    EXPECT_FALSE(page->card);
}

TEST_F(ChallengeScreenTest, AComingChallengeShowsTheCardAndNothingComingThePlaceholderWithTheCardHidden)
{
    Challenge(3, DateTime::get_Now().AddDays(2), DateTime::get_Now().AddDays(3));
    page->Refresh();
    ASSERT_TRUE(page->card);
    EXPECT_TRUE(page->card->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(placeholder->get_activeSelf());

    service->definitions->Clear();
    page->Refresh();
    // The card is hidden but not destroyed, which is why it can still be read through the page.
    EXPECT_FALSE(page->card->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(placeholder->get_activeSelf());
}

TEST_F(ChallengeScreenTest, AComingChallengeWaitsForItsAnnounceTimeBehindThePlaceholder)
{
    EventDefinition* coming = Challenge(3, DateTime::get_Now().AddDays(2), DateTime::get_Now().AddDays(3));
    // The start is two days off and the announcement one day off, so the challenge is defined but
    // must not be shown yet.
    coming->announceTime = DateTime::get_Now().AddDays(1);
    page->Refresh();
    // The page may not have made a card at all at this point, so the pointer is tested before the
    // object.
    EXPECT_FALSE(page->card && page->card->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(placeholder->get_activeSelf());

    coming->announceTime = DateTime::get_Now().AddDays(-1);
    page->Refresh();
    ASSERT_TRUE(page->card);
    EXPECT_TRUE(page->card->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(placeholder->get_activeSelf());
}

TEST_F(ChallengeScreenTest, ANewPlayerGetsTheChoicePopupAndOthersTheStatusReport)
{
    Challenge(1, DateTime::get_Now().AddDays(-1), DateTime::get_Now().AddDays(1));
    auto* ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
    Quenmoor::GameRegistry::uiManager = ui;
    ChallengeHostNeeds::playStatus = 3;
    struct Case
    {
        int32_t statThree;
        bool choice;
        size_t errors;
    };
    // With play status 3, a total of 0 opens the choice popup and no error. A total of 1 gives one
    // error popup and no choice.
    for (const Case& c : {Case{0, true, 0}, Case{1, false, 1}})
    {
        // Emptied for each case; otherwise the choice popup of the first would be found again in
        // the second.
        Quenmoor::ScreensOneJournal().Clear();
        ChallengeHostNeeds::statThreeTotal = c.statThree;
        page->OnChallengeButton();
        EXPECT_EQ(!Quenmoor::ScreensOneJournal().With("GameUIManager.ShowChoicePopup").empty(), c.choice)
            << c.statThree;
        const auto errors = Quenmoor::ScreensOneJournal().With("GameUIManager.ShowErrorPopup");
        ASSERT_EQ(errors.size(), c.errors) << c.statThree;
        if (c.errors)
        {
            // Looks for the code alone, so the wording around it can change.
            EXPECT_NE(errors[0].find("4002"), std::string::npos) << errors[0];
        }
    }
    // The registry is static and this fixture's own TearDown does not touch uiManager, so the test
    // takes its manager out again.
    Quenmoor::GameRegistry::uiManager = nullptr;
}

// The tab screen enables its first page while it builds and may hide it at
// once: the introduction waits for a frame of the page on screen.
TEST_F(ChallengeScreenTest, TheRunningChallengesIntroductionShowsOnAFrameOfThePageOnceForThePlayer)
{
    Challenge(1, DateTime::get_Now().AddDays(-1), DateTime::get_Now().AddDays(1));
    auto* ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
    Quenmoor::GameRegistry::uiManager = ui;
    Quenmoor::ScreensOneJournal().Clear();
    auto introductions = [] { return Quenmoor::ScreensOneJournal().With("GameUIManager.ShowPrefabPicturePopup").size(); };
    page->Refresh();
    ASSERT_TRUE(page->showingChallenge);
    // Refresh alone must not show the introduction, since the page may be hidden again before a
    // frame of it is drawn.
    EXPECT_EQ(introductions(), 0u);
    page->Update();
    EXPECT_EQ(introductions(), 1u);
    page->Refresh();
    page->Update();
    // A second round of refresh and frame adds nothing, so the introduction is remembered beyond a
    // single refresh.
    EXPECT_EQ(introductions(), 1u);
    Quenmoor::GameRegistry::uiManager = nullptr;
}

TEST_F(ChallengeScreenTest, AnEndedChallengesRewardsAreToldOnAFrameOfThePageAndTheNoticesAnswerClaimsThem)
{
    // The participation tier and one of 30 (in a time tier from the start,
    // which the service's rebuild keeps), with 50 and 250 coins.
    EventDefinition* ended = Challenge(7, DateTime::get_Now().AddDays(-2), DateTime::get_Now().AddHours(-1));
    ended->displayName = ZSTR("Canyon Dash");
    // Removes the tier of 10 that Challenge adds, leaving room for the participation tier at index
    // 0 and Bronze at index 1.
    ended->activeTiers->Clear();
    auto* bronze = zelkor::New<Quenmoor::EventRewardTier>();
    bronze->SetThreshold(30);
    bronze->SetIndex(1);
    bronze->rewardId = ZSTR("Bronze");
    auto* timeTier = zelkor::New<Quenmoor::EventTimeTier>();
    timeTier->rewardTiers->Add(bronze);
    ended->timeTiers->Add(timeTier);
    ended->activeTiers->Add(ended->participationTier);
    ended->activeTiers->Add(bronze);
    // The bundles follow the tier order: 50 coins belong to index 0 and 250 to index 1.
    for (int32_t coins : {50, 250})
    {
        auto* bundle = zelkor::New<Quenmoor::RewardBundle>();
        bundle->rewards->Add(zelkor::New<Quenmoor::RewardDefinition>(Quenmoor::RewardKind::Coins, coins));
        ended->rewardBundles->Add(bundle);
    }
    Quenmoor::PlayerProfile* profile = Quenmoor::GameDataManager::localProfile;
    Quenmoor::ItemRecord* record = profile->itemRecords->GetOrAdd(7, ended->endTime, nullptr);
    // A value of 40 passes Bronze's 30, so index 1 is the tier whose rewards are due.
    record->value = 40;
    record->SetParticipated(true);
    // Another player on the device has yet to claim it: the event stays.
    auto* save = zelkor::New<Quenmoor::SaveData>();
    save->profiles->Add(profile);
    auto* other = zelkor::New<Quenmoor::PlayerProfile>(2);
    other->itemRecords->GetOrAdd(7, ended->endTime, nullptr)->SetParticipated(true);
    save->profiles->Add(other);
    Quenmoor::GameDataManager::instance->saveData = save;
    auto* ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
    Quenmoor::GameRegistry::uiManager = ui;
    ui->rewardListRevealScreen = fakehierarchy::Make("Rewards")->AddComponent<Quenmoor::RewardListRevealScreen>();
    auto* queue = fakehierarchy::Make("Queue")->AddComponent<Quenmoor::CategorizedItemStore>();
    // The queue is made ready before the page's first frame, because the notice is read back from
    // it as its current item.
    queue->Init();
    fakehierarchy::AddResource("UI/UnlockPreview", fakehierarchy::Make("Preview"));
    Quenmoor::ScreensOneJournal().Clear();
    auto notices = [] { return Quenmoor::ScreensOneJournal().With("GameUIManager.ShowPrefabPicturePopup"); };

    // Told on the page's next frame, not while it builds.
    page->Refresh();
    EXPECT_FALSE(page->showingChallenge);
    EXPECT_TRUE(notices().empty());
    // The first frame after the refresh raises the notice.
    page->Update();
    EXPECT_EQ(notices(), std::vector<std::string>{"GameUIManager.ShowPrefabPicturePopup Rewards to claim"});
    Quenmoor::QueuedPopupItem* notice = queue->GetCurrentItem();
    ASSERT_NE(notice, nullptr);
    page->Refresh();
    page->Update();
    EXPECT_EQ(notices().size(), 1u) << "one notice while it is up";

    // Its answer shows the tier's rewards, which are granted; their close
    // claims the event.
    const int32_t coins = profile->currency0;
    notice->OnAccept();
    EXPECT_EQ(ui->rewardListRevealScreen->title->ToUtf8(), "You reached Bronze!");
    // The gain is 250 and not 300: the highest tier reached pays, without the participation tier's
    // 50 on top.
    EXPECT_EQ(profile->currency0, coins + 250);
    // Granting and claiming are separate steps. The coins are in, yet the record stays open until
    // the reward list closes.
    EXPECT_FALSE(record->IsClaimed());
    page->Refresh();
    page->Update();
    EXPECT_EQ(notices().size(), 1u) << "no notice while the claim is up";
    ASSERT_NE(ui->rewardListRevealScreen->onClosed, nullptr);
    // Stands for the player closing the list; the callback marks the record as claimed.
    ui->rewardListRevealScreen->onClosed->Invoke();
    EXPECT_TRUE(record->IsClaimed());
    // Closing must not pay a second time, so the balance is compared with the same sum as before.
    EXPECT_EQ(profile->currency0, coins + 250);
    page->Refresh();
    page->Update();
    EXPECT_EQ(notices().size(), 1u);
    // The answered notice has left the queue, and with the record claimed no new one takes its
    // place.
    EXPECT_EQ(queue->GetItemCount(), 0);

    // Both slots are static and outlive the queue and the manager made here, so they are emptied
    // by hand.
    Quenmoor::GameRegistry::storeItemsComponent = nullptr;
    Quenmoor::GameRegistry::uiManager = nullptr;
}

} // namespace
