// The challenge page over the stand-in scene: the reveal winning over the
// running challenge, the end noticed within a second, the coming
// challenge's card and the placeholder, and the introduction on a frame of
// the page.
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Screens/Challenges/ChallengeHostNeeds.h"
#include "Game/Screens/Challenges/ChallengeScreen.h"
#include "Game/Screens/Challenges/ChallengeSummaryCard.h"
#include "Game/Screens/Challenges/ChallengeTierPanel.h"
#include "Game/Screens/Manager/GameUIManager.h"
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
        page->tierPanel->placeholder = placeholder->AddComponent<Quenmoor::UIAtlasSprite>();
        page->tierPanel->rowGrid = fakehierarchy::Make("Grid", root)->AddComponent<Quenmoor::UIGridLayout>();
        OrvexEngine::GameObject* prefab = fakehierarchy::Make("CardPrefab");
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
    ChallengeHostNeeds::pendingReveal = reveal;
    page->Refresh();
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
    placeholder->SetActive(false);
    running->endTime = page->endTime = DateTime::get_Now().AddSeconds(-0.1); // the end has just passed
    page->Tick(0.6f);
    EXPECT_TRUE(page->showingChallenge); // not yet a second
    page->Tick(0.6f);
    EXPECT_FALSE(page->showingChallenge);
    EXPECT_TRUE(placeholder->get_activeSelf());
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
    EXPECT_FALSE(page->card->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(placeholder->get_activeSelf());
}

TEST_F(ChallengeScreenTest, AComingChallengeWaitsForItsAnnounceTimeBehindThePlaceholder)
{
    EventDefinition* coming = Challenge(3, DateTime::get_Now().AddDays(2), DateTime::get_Now().AddDays(3));
    coming->announceTime = DateTime::get_Now().AddDays(1);
    page->Refresh();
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
    for (const Case& c : {Case{0, true, 0}, Case{1, false, 1}})
    {
        Quenmoor::ScreensOneJournal().Clear();
        ChallengeHostNeeds::statThreeTotal = c.statThree;
        page->OnChallengeButton();
        EXPECT_EQ(!Quenmoor::ScreensOneJournal().With("GameUIManager.ShowChoicePopup").empty(), c.choice)
            << c.statThree;
        const auto errors = Quenmoor::ScreensOneJournal().With("GameUIManager.ShowErrorPopup");
        ASSERT_EQ(errors.size(), c.errors) << c.statThree;
        if (c.errors)
        {
            EXPECT_NE(errors[0].find("4002"), std::string::npos) << errors[0];
        }
    }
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
    EXPECT_EQ(introductions(), 0u);
    page->Update();
    EXPECT_EQ(introductions(), 1u);
    page->Refresh();
    page->Update();
    EXPECT_EQ(introductions(), 1u);
    Quenmoor::GameRegistry::uiManager = nullptr;
}

} // namespace
