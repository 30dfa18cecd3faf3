// A run over the flow's stand-in world through the UI manager's screen list,
// as the shipped interface names the screens: the controller pauses into the
// pause screen, the player swipes its panels and resumes through the
// countdown; then the runner dies, the offer shows and the player declines.
// The UI manager's and the HUD's calls are pinned.
#include "Game/Data/GameTuningData.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Pause/PauseModes.h"
#include "Game/Screens/Pause/PausePanel.h"
#include "Game/Screens/Pause/PauseScreen.h"
#include "Game/Screens/Run/ResurrectionOfferScreen.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Settings/Input/TouchInput.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Settings/SettingsWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using OrvexEngine::GameObject;
using Quenmoor::PausePanel;
using Quenmoor::PauseScreen;
using Quenmoor::ResurrectionOfferScreen;
using Quenmoor::RunnerState;
using Lines = std::vector<std::string>;

class PauseWalkTest : public flowworld::FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        Dravik::AdMediationManager::ResetForTests();
        Quenmoor::GameTuningData::ResetForTests();
        Quenmoor::PauseModes::ResetForTests();
        PausePanel::SetCurrent(nullptr);
        fakehierarchy::SetCloneHook(&popuptests::CopyComponentKinds);
        GameObject* prefab = fakehierarchy::Make("PausePrefab");
        prefab->AddComponent<PauseScreen>();
        fakehierarchy::AddResource("UI/Pause/PauseScreen", prefab);
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(1);
        (*definitions)[0] = zelkor::New<Quenmoor::ScreenDefinition>();
        (*definitions)[0]->name = PauseScreen::ScreenName();
        (*definitions)[0]->prefabPath = ZSTR("UI/Pause/PauseScreen");
        ui = Quenmoor::GameUIManager::Current().Get();
        ui->screenDefinitions = definitions;
        ui->openStack = Quenmoor::ScreenManagerBase::ScreenList::New();
        ui->loadedScreens = Quenmoor::ScreenManagerBase::ScreenList::New();
        game->currentState = game->runningState;
        game->runActive = true;
        runner->state = RunnerState::Running;
        Quenmoor::ClearSeamJournals();
    }
    void TearDown() override
    {
        fakehierarchy::SetCloneHook(nullptr);
        PausePanel::SetCurrent(nullptr);
        Dravik::AdMediationManager::ResetForTests();
        Quenmoor::GameTuningData::ResetForTests();
        Quenmoor::PauseModes::ResetForTests();
        FlowTest::TearDown();
    }
    // The row the screen's Start builds from its prefabs, here by hand: the
    // stand-in clone copies no fields.
    std::vector<PausePanel*> AddPanels(PauseScreen* screen)
    {
        std::vector<PausePanel*> made;
        for (const char* name : {"RunStats", "Lifetime", "Goals"})
        {
            GameObject* root = fakehierarchy::Make(name, screen->get_gameObject());
            auto* panel = root->AddComponent<PausePanel>();
            panel->contentRoot = popuptests::MakeLabel("Content", root)->get_gameObject();
            screen->panels->Add(panel);
            made.push_back(panel);
        }
        return made;
    }
    static float Target(GameObject* content)
    {
        auto* tween = content->GetComponent<Quenmoor::TweenAlpha>();
        return tween ? tween->to : -1.0f;
    }

    Quenmoor::GameUIManager* ui = nullptr;
};

TEST_F(PauseWalkTest, APauseSwipesItsPanelsAndResumesThroughTheCountdown)
try
{
    game->Pause();
    ASSERT_TRUE(game->IsPaused());
    auto* screen = zelkor::As<PauseScreen>(ui->current.Get());
    ASSERT_TRUE(screen) << "the pause screen is opened by name from the screen list";
    EXPECT_EQ(game->GetPauseRequests(), 0) << "the controller's own pause carries the suppress key";

    std::vector<PausePanel*> panels = AddPanels(screen);
    screen->OnPanelDragStarted();
    for (PausePanel* panel : panels)
        EXPECT_FLOAT_EQ(Target(panel->contentRoot.Get()), 1.0f) << "every panel shows while dragged";
    screen->OnPanelCentered(panels[1]->get_gameObject());
    EXPECT_EQ(PausePanel::GetCurrent(), panels[1]);
    EXPECT_FLOAT_EQ(Target(panels[0]->contentRoot.Get()), 0.0f);
    EXPECT_FLOAT_EQ(Target(panels[2]->contentRoot.Get()), 0.0f);

    screen->ResumeRun();
    EXPECT_FALSE(ui->current) << "the resume closes the screen";
    for (float t : {0.0f, 0.5f, 1.05f, 2.05f, 3.15f, 3.2f})
        FrameAt(t);
    EXPECT_EQ(game->currentState, game->runningState);
    EXPECT_FALSE(game->IsPaused());

    EXPECT_EQ(Seen("GameUIManager."), (Lines{"GameUIManager.ShowPauseScreen true", "GameUIManager.OpenScreen Pause"}));
    // Hidden by the pause and again by the countdown, shown at its end and by the resume.
    EXPECT_EQ(Seen("RunHud.SetPauseButtonVisible"),
              (Lines{"RunHud.SetPauseButtonVisible false", "RunHud.SetPauseButtonVisible false",
                     "RunHud.SetPauseButtonVisible true", "RunHud.SetPauseButtonVisible true"}));
    // The countdown's 0.1 s lead-in asks for 4 (drawn as 3: the HUD clamps to its names).
    EXPECT_EQ(Seen("RunHud.ShowCountdown"),
              (Lines{"RunHud.ShowCountdown 4", "RunHud.ShowCountdown 3", "RunHud.ShowCountdown 2",
                     "RunHud.ShowCountdown 1", "RunHud.ShowCountdown 0", "RunHud.ShowCountdown -1"}));
}
catch (const zelkor::ScriptException& thrown)
{
    ADD_FAILURE() << thrown.Exception()->ToString()->ToUtf8();
}

// Nothing reached the screen's resume but its button: the back key does
// while the screen is up, and only then.
TEST_F(PauseWalkTest, TheBackKeyResumesThroughTheCountdownOnlyWhileTheScreenIsUp)
try
{
    // The run's back key pauses; the same press does not resume at once,
    // and the menus, hooked first, let a playable run have it.
    ui->HookBackKey(swipe, true);
    swipe->add_onBack(Quenmoor::TouchInput::BackHandler::Bind<&Quenmoor::QMGameRunner::OnPauseRequested>(game));
    settingsworld::Get().keysDown = {Quenmoor::TouchInput::kEscapeKey};
    swipe->CheckBackKey();
    ASSERT_TRUE(game->IsPaused());
    auto* screen = zelkor::As<PauseScreen>(ui->current.Get());
    ASSERT_TRUE(screen);
    EXPECT_EQ(game->nextState, nullptr);

    swipe->CheckBackKey();
    EXPECT_EQ(game->nextState, game->countdownState);
    EXPECT_FALSE(ui->current) << "the back key closes the screen";

    EXPECT_TRUE(Seen("GameUIManager.BackKey").empty()) << "the run's presses are the run's alone";

    game->nextState = nullptr;
    Quenmoor::ClearSeamJournals();
    swipe->CheckBackKey();
    settingsworld::Get().keysDown = {};
    EXPECT_EQ(game->nextState, nullptr) << "a left screen lets go of the key";
    screen->ResumeIfActive();
    EXPECT_EQ(game->nextState, nullptr) << "a hidden screen resumes nothing";
    EXPECT_TRUE(Seen("GameUIManager.").empty());
}
catch (const zelkor::ScriptException& thrown)
{
    ADD_FAILURE() << thrown.Exception()->ToString()->ToUtf8();
}

TEST_F(PauseWalkTest, ADeathShowsTheOfferAndTheDeclineEndsTheRunForTheResults)
try
{
    runner->state = RunnerState::Dead;
    for (float t : {0.0f, 0.0f, 1.26f, 1.5f})
        FrameAt(t);
    EXPECT_EQ(Seen("GameUIManager.ShowPopup"), (Lines{"GameUIManager.ShowPopup ResurrectionOffer 0"}));
    // A run that is ending leaves the back key to the menus.
    ui->HookBackKey(swipe, true);
    settingsworld::Get().keysDown = {Quenmoor::TouchInput::kEscapeKey};
    swipe->CheckBackKey();
    settingsworld::Get().keysDown = {};
    EXPECT_EQ(Seen("GameUIManager.BackKey"), (Lines{"GameUIManager.BackKey"}));

    GameObject* root = fakehierarchy::Make("Offer");
    auto* offer = root->AddComponent<ResurrectionOfferScreen>();
    offer->videoButton = popuptests::MakeButton("Video", root);
    offer->payButton = popuptests::MakeButton("Pay", root);
    offer->declineButton = popuptests::MakeButton("Decline", root);
    offer->costLabel = popuptests::MakeLabel("Cost", root);
    offer->Awake();
    offer->Open(nullptr);
    offer->Enter(nullptr);
    EXPECT_TRUE(offer->payButton->get_gameObject()->get_activeSelf());
    Quenmoor::ClearSeamJournals();
    popuptests::Tap(offer->declineButton.Get());
    EXPECT_TRUE(offer->declined);
    EXPECT_EQ(Seen("GameUIManager.OpenScreen"), (Lines{"GameUIManager.OpenScreen Results"}));
    EXPECT_TRUE(Seen("GameUIManager.OpenScreen ResumeCountdown").empty()) << "no revive after a decline";
}
catch (const zelkor::ScriptException& thrown)
{
    ADD_FAILURE() << thrown.Exception()->ToString()->ToUtf8();
}

} // namespace
