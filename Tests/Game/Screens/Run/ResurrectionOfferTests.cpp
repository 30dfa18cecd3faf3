// The resurrection offer over the flow's stand-in world: the video button
// by the run's video allowance, one request per press, the video closed
// with or without reward, and one revive per showing: a second pay press
// and a reward after the decline revive nothing.
#include "Game/Data/GameTuningData.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Run/ResurrectionOfferScreen.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace
{

using Dravik::AdMediationManager;
using Quenmoor::ResurrectionOfferScreen;

class ResurrectionOfferTest : public flowworld::FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        AdMediationManager::ResetForTests();
        Quenmoor::GameTuningData::ResetForTests();
        ads = AdMediationManager::get_Instance();
        ASSERT_NE(ads, nullptr);
        OrvexEngine::GameObject* root = fakehierarchy::Make("Offer");
        offer = root->AddComponent<ResurrectionOfferScreen>();
        offer->videoButton = popuptests::MakeButton("Video", root);
        offer->payButton = popuptests::MakeButton("Pay", root);
        offer->declineButton = popuptests::MakeButton("Decline", root);
        offer->costLabel = popuptests::MakeLabel("Cost", root);
        offer->Awake();
        game->GetRunStats()->resurrectionCost = 5;
        // A started manager's stack, empty: the offer is not one of its screens here.
        Quenmoor::GameRegistry::uiManager->openStack = Quenmoor::ScreenManagerBase::ScreenList::New();
        Quenmoor::GameRegistry::uiManager->loadedScreens = Quenmoor::ScreenManagerBase::ScreenList::New();
        Quenmoor::DataManagerJournal().Clear();
    }
    void TearDown() override
    {
        AdMediationManager::ResetForTests();
        Quenmoor::GameTuningData::ResetForTests();
        FlowTest::TearDown();
    }
    void ShowOffer()
    {
        offer->Open(nullptr);
        offer->Enter(nullptr);
    }
    void Raise(AdMediationManager::AdEvent AdMediationManager::*event, int32_t type = 0)
    {
        try
        {
            (ads->*event).Raise(type, ResurrectionOfferScreen::GetVideoPlacement());
        }
        catch (const zelkor::ScriptException& thrown)
        {
            ADD_FAILURE() << thrown.Exception()->ToString()->ToUtf8();
        }
    }
    int32_t Gems() { return profile->GetCurrencyKind1(); }
    int64_t Resumes()
    {
        auto lines = Seen("GameUIManager.OpenScreen ResumeCountdown");
        return static_cast<int64_t>(lines.size());
    }
    int64_t VideoResults(const std::string& result)
    {
        auto lines = Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent resurrection_video");
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line)
                             { return line.find("result=" + result) != std::string::npos; });
    }
    bool VideoShown() { return offer->videoButton->get_gameObject()->get_activeSelf(); }

    AdMediationManager* ads = nullptr;
    ResurrectionOfferScreen* offer = nullptr;
};

TEST_F(ResurrectionOfferTest, TheVideoButtonFollowsTheRunsVideoAllowance)
{
    Quenmoor::GameTuningData::maxVideoResurrections = 0;
    ShowOffer();
    EXPECT_FALSE(VideoShown());
    EXPECT_FALSE(offer->videoRequested);
    EXPECT_TRUE(offer->payButton->get_gameObject()->get_activeSelf());
    EXPECT_EQ(offer->costLabel->get_text()->ToUtf8(), std::to_string(game->GetResurrectionCost()));

    Quenmoor::GameTuningData::maxVideoResurrections = 1;
    ShowOffer();
    EXPECT_TRUE(VideoShown());
    EXPECT_TRUE(offer->videoRequested);
}

TEST_F(ResurrectionOfferTest, TwoVideoPressesSendOneRequest)
{
    ShowOffer();
    popuptests::Tap(offer->videoButton.Get());
    popuptests::Tap(offer->videoButton.Get());
    EXPECT_EQ(VideoResults("pressed"), 1);
    // No video: the button can be pressed again.
    Raise(&AdMediationManager::OnAdUnavailable);
    EXPECT_FALSE(offer->videoButtonPressed);
}

TEST_F(ResurrectionOfferTest, AVideoClosedWithoutRewardKeepsTheOfferAndOneWithRewardRevivesOnce)
{
    ShowOffer();
    popuptests::Tap(offer->videoButton.Get());
    Raise(&AdMediationManager::OnRewardedVideoReady);
    EXPECT_TRUE(offer->videoPlaying);
    Raise(&AdMediationManager::OnAdClosed);
    EXPECT_EQ(Resumes(), 0);
    EXPECT_EQ(VideoResults("no_reward"), 1);
    EXPECT_FALSE(offer->videoPlaying);

    // Interstitial notifications do not count.
    Raise(&AdMediationManager::OnAdRewarded, 1);
    Raise(&AdMediationManager::OnAdClosed, 1);
    EXPECT_EQ(Resumes(), 0);

    Raise(&AdMediationManager::OnRewardedVideoReady);
    Raise(&AdMediationManager::OnAdRewarded);
    Raise(&AdMediationManager::OnAdClosed);
    Raise(&AdMediationManager::OnAdClosed);
    EXPECT_EQ(Resumes(), 1);
}

TEST_F(ResurrectionOfferTest, TwoPayPressesSpendTheGemsOnce)
{
    profile->AddCurrency(1, 100, ZSTR("test"), false);
    ShowOffer();
    const int32_t before = Gems();
    const int32_t cost = offer->cost;
    popuptests::Tap(offer->payButton.Get());
    popuptests::Tap(offer->payButton.Get());
    EXPECT_EQ(Gems(), before - cost);
    EXPECT_EQ(Resumes(), 1);
    // A paid resurrection doubles the next one's price.
    EXPECT_TRUE(game->doubleResurrectionCost);
    EXPECT_FALSE(offer->payButton->get_interactive());
    EXPECT_FALSE(offer->videoButton->get_interactive());
    // A video reward in the same showing revives nothing more.
    Raise(&AdMediationManager::OnRewardedVideoReady);
    Raise(&AdMediationManager::OnAdRewarded);
    Raise(&AdMediationManager::OnAdClosed);
    EXPECT_EQ(Resumes(), 1);
    // A fresh showing takes payment again.
    ShowOffer();
    popuptests::Tap(offer->payButton.Get());
    EXPECT_EQ(Gems(), before - cost - offer->cost);
}

TEST_F(ResurrectionOfferTest, ARewardAfterTheDeclineIsLoggedAndIgnored)
{
    ShowOffer();
    popuptests::Tap(offer->videoButton.Get());
    Raise(&AdMediationManager::OnRewardedVideoReady);
    popuptests::Tap(offer->declineButton.Get());
    EXPECT_FALSE(Seen("GameUIManager.OpenScreen Results").empty());
    Raise(&AdMediationManager::OnAdRewarded);
    Raise(&AdMediationManager::OnAdClosed);
    EXPECT_EQ(Resumes(), 0);
    EXPECT_FALSE(offer->videoRewarded);
}

TEST_F(ResurrectionOfferTest, ADeclineAfterTheDyingWaitRecordsTheRun)
{
    // The controller leaves the dying wait with its save-allowed flag set
    // before the offer shows; the decline ends the run by that flag.
    game->runEnding = true;
    game->GetRunStats()->score = 1234;
    game->GetRunStats()->coins = 17;
    ShowOffer();
    popuptests::Tap(offer->declineButton.Get());
    EXPECT_EQ(game->GetLastRunStats()->score, 1234);
    EXPECT_EQ(game->GetLastRunStats()->coins, 17);
    EXPECT_FALSE(Seen("GameUIManager.OpenScreen Results").empty());
}

// The offer as the manager's screen over the main menu, with the results
// listed as a screen of their own.
class OfferOnStackTest : public ResurrectionOfferTest
{
protected:
    void SetUp() override
    {
        ResurrectionOfferTest::SetUp();
        fakehierarchy::SetCloneHook(&popuptests::CopyComponentKinds);
        ui = Quenmoor::GameUIManager::Current().Get();
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(2);
        const char* names[] = {"MainMenu", "Results"};
        for (int32_t i = 0; i < 2; ++i)
        {
            OrvexEngine::GameObject* prefab = fakehierarchy::Make(names[i]);
            prefab->AddComponent<Quenmoor::ManagedScreen>();
            fakehierarchy::AddResource((std::string("OfferScreens/") + names[i]).c_str(), prefab);
            (*definitions)[i] = zelkor::New<Quenmoor::ScreenDefinition>();
            (*definitions)[i]->name = System::String::New(names[i]);
            (*definitions)[i]->prefabPath = System::String::New(std::string("OfferScreens/") + names[i]);
        }
        ui->screenDefinitions = definitions;
        ui->uiRoot = fakehierarchy::Make("Root");
        menu = ui->OpenScreen(ZSTR("MainMenu"));
        ASSERT_NE(menu, nullptr);
        offer->name = ZSTR("ResurrectionOffer");
        ui->openStack->Add(zelkor::EngineRef<Quenmoor::ManagedScreen>(offer));
        // As the manager's switch to it does: the menu leaves, the offer enters.
        menu->Leave(true);
        ShowOffer();
        ui->current = offer;
    }
    void TearDown() override
    {
        fakehierarchy::SetCloneHook(nullptr);
        ResurrectionOfferTest::TearDown();
    }
    std::string Stack() { return ui->DescribeScreenStack()->ToUtf8(); }

    Quenmoor::GameUIManager* ui = nullptr;
    Quenmoor::ManagedScreen* menu = nullptr;
};

// The results take the declined offer's place: one screen, not the offer
// live under them answering the ad manager (a second "No video") and the
// back key.
TEST_F(OfferOnStackTest, TheDeclineClosesTheOfferAndTheResultsTakeItsPlace)
{
    ASSERT_TRUE(offer->adHandlersRegistered);
    popuptests::Tap(offer->declineButton.Get());
    EXPECT_EQ(Stack(), "MainMenu > Results");
    EXPECT_TRUE(ui->IsCurrentScreen(ZSTR("Results")));
    EXPECT_FALSE(offer->adHandlersRegistered);
    EXPECT_FALSE(offer->entered);
    EXPECT_FALSE(menu->entered);
    Raise(&AdMediationManager::OnAdUnavailable);
    EXPECT_TRUE(Seen("GameUIManager.ShowMessagePopup").empty());
    // Leaving the results comes back to what was under the offer.
    ui->CloseScreen(false);
    EXPECT_EQ(Stack(), "MainMenu");
    EXPECT_TRUE(menu->entered);
}

// Leaving the offer closes it and puts the controller back in the state it
// stored when it offered the resurrection.
TEST_F(OfferOnStackTest, LeavingTheOfferClosesItAndRestoresTheControllersStoredState)
{
    game->storedState = game->dyingState;
    game->currentState = game->countdownState;
    offer->Leave();
    EXPECT_EQ(Stack(), "MainMenu");
    EXPECT_FALSE(offer->adHandlersRegistered);
    EXPECT_EQ(game->nextState, game->dyingState);
}

} // namespace
