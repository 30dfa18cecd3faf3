// The menu walk through the settings and the prize wheel: the settings
// screen opened through the UI manager, each switch toggled, the quality
// level changed to and from level 0 (the region reloaded behind the busy
// indicator), then the wheel opened, flung and spun to its reveal and the
// prize collected. The whole trace is pinned. Tween ends are the screens'
// finish handlers, called where the tween would end.
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Flow/ControllerPartsReset.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Menus/PrizeWheelScreen.h"
#include "Game/Screens/Menus/QualityLevelSelector.h"
#include "Game/Screens/Menus/SettingsControls.h"
#include "Game/Screens/Menus/WheelTuning.h"
#include "Game/Screens/Settings/SettingsScreen.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Screens/Settings/ReloadWorld.h"
#include "Tests/Game/Screens/Store/StoreCellFixture.h"

namespace settingswalktests
{
// Clones in the stand-in scene start with empty fields: each walk screen
// makes its own parts when the manager loads it, as its prefab would hold them.
class WalkSettingsScreen : public Quenmoor::SettingsScreen
{
    ZELKOR_CLASS(WalkSettingsScreen, Quenmoor::SettingsScreen)

    void Build() override;
    // Both sit on objects of their own under the screen and are kept here so the walk can reach
    // them; the screen's own fields have no place for them in this setup.
    zelkor::EngineRef<Quenmoor::SocialScoreToggle> scoreToggle;
    zelkor::EngineRef<Quenmoor::QualityLevelSelector> quality;
};

class WalkPrizeWheel : public Quenmoor::PrizeWheelScreen
{
    ZELKOR_CLASS(WalkPrizeWheel, Quenmoor::PrizeWheelScreen)

    void OnLoaded() override;
};

// What the score service was asked.
Quenmoor::SeamJournal& ScoreServiceJournal()
{
    // One journal for the whole program, made at the first use, so SetUp has to clear what an
    // earlier test left.
    static Quenmoor::SeamJournal s_Journal;
    return s_Journal;
}

// The score service as the switch sees it: the sign-in asks noted.
class WalkScoreService : public Dravik::SocialScoreService
{
    // The overrides do no signing in or out. The walk plays the service's answer itself by raising
    // the authenticated event.
    ZELKOR_CLASS(WalkScoreService, Dravik::SocialScoreService)

    void AuthenticateImpl(bool) override { ScoreServiceJournal().Record("ScoreService.Authenticate"); }
    // Stays false even after the event is raised, so the switch's "on" in the trace cannot come
    // from asking here.
    bool IsAuthenticatedImpl() override { return false; }
    void SignOutImpl() override { ScoreServiceJournal().Record("ScoreService.SignOut"); }
};

using OrvexEngine::GameObject;
using popuptests::MakeButton;
using popuptests::MakeLabel;

Quenmoor::UIFillBar* SwitchBar(GameObject* object)
{
    return object->AddComponent<Quenmoor::UIFillBar>();
}

// Fills the fields first and calls the base Build last, so the base finds its parts in place. The
// wheel below does it the other way round.
void WalkSettingsScreen::Build()
{
    GameObject* root = get_gameObject();
    GameObject* music = fakehierarchy::Make("Music", root);
    music->AddComponent<Quenmoor::MusicVolumeSlider>()->bar = music->AddComponent<Quenmoor::UIFillBar>();
    musicSliderObject = music;
    GameObject* effects = fakehierarchy::Make("Effects", root);
    effects->AddComponent<Quenmoor::EffectsVolumeSlider>()->bar = effects->AddComponent<Quenmoor::UIFillBar>();
    effectsSliderObject = effects;
    GameObject* tutorial = fakehierarchy::Make("Tutorial", root);
    tutorialToggle = tutorial->AddComponent<Quenmoor::TutorialToggle>();
    tutorialToggle->bar = SwitchBar(tutorial);
    tutorialToggle->stateSprite = fakehierarchy::Make("State", tutorial)->AddComponent<Quenmoor::UIAtlasSprite>();
    GameObject* score = fakehierarchy::Make("ScoreService", root);
    scoreToggle = score->AddComponent<Quenmoor::SocialScoreToggle>();
    scoreToggle->bar = SwitchBar(score);
    scoreToggle->stateSprite = fakehierarchy::Make("State", score)->AddComponent<Quenmoor::UIAtlasSprite>();
    hiddenObject = fakehierarchy::Make("Hidden", root);
    quality = fakehierarchy::Make("Quality", root)->AddComponent<Quenmoor::QualityLevelSelector>();
    // The selector already has its array of items, and its length decides how many are made; the
    // number of levels is not repeated here.
    for (int32_t i = 0; i < quality->items->get_Length(); ++i)
    {
        GameObject* object = fakehierarchy::Make("Level", quality->get_gameObject());
        auto* item = object->AddComponent<Quenmoor::QualityLevelItem>();
        item->button = object->AddComponent<Quenmoor::UIPressButton>();
        item->label = MakeLabel("Label", object);
        item->onObject = fakehierarchy::Make("On", object);
        // Called once the button, label and "on" object are set, so Setup can use them, and before
        // the item goes into the selector's array.
        item->Setup(quality.Get());
        (*quality->items)[i] = item;
    }
    SettingsScreen::Build();
}

// The base loads first and the parts are made afterwards, so the final Awake is called by hand to
// let the wheel start from filled fields.
void WalkPrizeWheel::OnLoaded()
{
    PrizeWheelScreen::OnLoaded();
    GameObject* root = get_gameObject();
    gemBalanceLabel = MakeLabel("Gems", root);
    mainPanel = MakeLabel("Main", root);
    firstIndicator = MakeLabel("First", root);
    firstIndicatorArmedAnchor = MakeLabel("FirstArmed", root);
    firstIndicatorRestAnchor = MakeLabel("FirstRest", root);
    secondIndicator = MakeLabel("Second", root);
    secondIndicatorArmedAnchor = MakeLabel("SecondArmed", root);
    secondIndicatorRestAnchor = MakeLabel("SecondRest", root);
    firstLight = MakeLabel("LightA", root);
    secondLight = MakeLabel("LightB", root);
    reelPanel = fakehierarchy::Make("Reel", root)->AddComponent<Quenmoor::UIPanel>();
    reelTexture = fakehierarchy::Make("ReelTexture", root)->AddComponent<Quenmoor::UITextureWidget>();
    reelTexture->set_uvRect(OrvexEngine::Rect(0.0f, 0.0f, 1.0f, 0.4375f));
    revealPanel = MakeLabel("Reveal", root);
    collectButton = MakeButton("Collect", root);
    spinAgainButton = MakeButton("SpinAgain", root);
    spinAgainCostLabel = MakeLabel("Cost", root);
    prizeLabel = MakeLabel("PrizeText", root);
    buttonsGroup = MakeLabel("Buttons", root);
    dragHint = MakeLabel("Hint", root);
    Awake();
}
} // namespace settingswalktests

ZELKOR_REGISTER_CLASS(settingswalktests::WalkSettingsScreen, "SettingsWalkTests", "WalkSettingsScreen", "Game")
{
    using settingswalktests::WalkSettingsScreen;
    ZELKOR_FIELD(scoreToggle, Public);
    ZELKOR_FIELD(quality, Public);
}
// No fields are listed because the class adds none to its base.
ZELKOR_REGISTER_CLASS(settingswalktests::WalkPrizeWheel, "SettingsWalkTests", "WalkPrizeWheel", "Game") {}
ZELKOR_REGISTER_CLASS(settingswalktests::WalkScoreService, "SettingsWalkTests", "WalkScoreService", "Game") {}

namespace
{

using namespace storecelltests;
using settingswalktests::WalkPrizeWheel;
using settingswalktests::WalkSettingsScreen;

// One thirty-second of a second. Adding it up frame after frame gives no rounding error, which
// keeps the pinned frame count the same from run to run: 365 frames are exactly 11.40625 seconds.
constexpr float kFrame = 0.03125f; // exact in binary

class SettingsWalkTest : public StoreCellTest
{
protected:
    // The base fixture supplies the UI manager, its message popup and the data manager used below.
    // Definitions and prefabs must be ready before the manager's Awake, and the journals are
    // cleared after all of it so that the trace begins with the first step of the walk.
    void SetUp() override
    {
        StoreCellTest::SetUp();
        Dravik::SocialScoreService::ResetForTests();
        Dravik::SocialScoreService::instance =
            fakehierarchy::Make("ScoreService")->AddComponent<settingswalktests::WalkScoreService>();
        world.Make();
        Quenmoor::WheelTuning::ResetForTests();
        // A new save for each run, since the trace pins flags and the quality level that an
        // earlier test could have changed.
        Quenmoor::GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
        ui->uiRoot = fakehierarchy::Make("Root");
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(3);
        const char* names[] = {"MainMenu", "Settings", "PrizeWheel"};
        for (int32_t i = 0; i < 3; ++i)
        {
            // The index picks the component: the main menu is a bare screen that just fills the
            // bottom of the stack, the other two are the walk's own classes. Keep this order in
            // step with the names above.
            GameObject* prefab = fakehierarchy::Make(names[i]);
            if (i == 0)
                prefab->AddComponent<Quenmoor::ManagedScreen>();
            else if (i == 1)
                prefab->AddComponent<WalkSettingsScreen>();
            else
                prefab->AddComponent<WalkPrizeWheel>();
            // Registered under the same path that the definition's prefabPath gets below; the
            // manager finds the prefab through that match.
            fakehierarchy::AddResource((std::string("Screens/") + names[i]).c_str(), prefab);
            (*definitions)[i] = zelkor::New<Quenmoor::ScreenDefinition>();
            (*definitions)[i]->name = System::String::New(names[i]);
            (*definitions)[i]->prefabPath = System::String::New(std::string("Screens/") + names[i]);
        }
        ui->screenDefinitions = definitions;
        // The popup is put aside and set again after Awake, so the fixture's popup is the one in
        // use whatever Awake does to the field. TapChoice depends on it.
        Quenmoor::MessagePopup* popup = ui->messagePopup.Get();
        ui->Awake();
        ui->messagePopup = popup;
        fakescene::Get().unscaledDeltaTime = kFrame;
        Quenmoor::ScreensOneJournal().Clear();
        Quenmoor::QualityLevelJournal().Clear();
        settingswalktests::ScoreServiceJournal().Clear();
    }
    // Takes down the statics this fixture set, including the data manager instance, before the
    // base does its own part.
    void TearDown() override
    {
        Dravik::SocialScoreService::ResetForTests();
        Quenmoor::GameRegistry::gameController = nullptr;
        Quenmoor::WheelTuning::ResetForTests();
        Quenmoor::GameDataManager::instance = nullptr;
        StoreCellTest::TearDown();
    }
    // The value goes in before the release is raised, because the switch reads the bar when it is
    // let go.
    static void Toggle(Quenmoor::UIFillBar* bar, float value)
    {
        bar->set_value(value);
        bar->onReleased->Invoke();
    }
    // Every journal's lines since the last look (a line repeated frame after
    // frame counted once), then the screen stack, under the step's name.
    void Note(const char* step)
    {
        calls.push_back(std::string("-- ") + step);
        // The journals are read one after another in this order, so a step's lines are grouped by
        // journal and not by time. In "quality 0" the UI reset lines stand above
        // BusyIndicator.Show for that reason, which says nothing about which came first.
        for (Quenmoor::SeamJournal* journal :
             {&Quenmoor::ScreensOneJournal(), &Quenmoor::QualityLevelJournal(), &settingswalktests::ScoreServiceJournal(),
              &Quenmoor::DataManagerJournal()})
        {
            // Started afresh for each journal, so equal lines at the end of one and the start of
            // the next are not merged.
            std::string last;
            int32_t repeats = 0;
            // Adds the count to the last line pushed, which is the line that began the run. Three
            // equal lines in a row become one ending in " x3"; a single line stays as it is.
            auto flush = [&]
            {
                if (repeats > 1)
                    calls.back() += " x" + std::to_string(repeats);
            };
            for (const std::string& line : journal->Entries())
            {
                if (line == last)
                {
                    ++repeats;
                    continue;
                }
                // The finished run must be closed before the new line is pushed, or its count
                // would land on the wrong line.
                flush();
                calls.push_back(line);
                last = line;
                repeats = 1;
            }
            // Closes the last run, which no different line follows. For an empty journal the count
            // is 0 and nothing is changed.
            flush();
            // Emptied so that the next step shows just its own lines.
            journal->Clear();
        }
        calls.push_back("stack [" + ui->DescribeScreenStack()->ToUtf8() + "]");
    }
    reloadworld::World world;
};

TEST_F(SettingsWalkTest, SettingsSwitchesAndQualityThenTheWheelSpunToItsRevealAndCollected)
{
    Quenmoor::SaveData* save = Quenmoor::GameDataManager::GetSaveData();
    // Starts at 2 so that the walk can take both kinds of change: 2 to 1 without a reload and 1 to
    // 0 with one.
    save->qualityLevel = 2;
    // Opened first so that the main menu lies under the settings and is what remains when they are
    // left.
    ui->OpenMainScreen(true);
    auto* settings = zelkor::As<WalkSettingsScreen>(ui->OpenScreen(ZSTR("Settings"), nullptr));
    // The cast gives null if the manager loaded some other kind of screen, and everything below
    // depends on it.
    ASSERT_NE(settings, nullptr);
    // The score switch and the quality selector belong to the walk's class, so they are started by
    // hand. The tutorial switch needs no such call.
    settings->scoreToggle->Start();
    settings->quality->Refresh();
    Note("settings open");
    // Adds the controls' state and the saved values as one line. It is called after Note, so the
    // line follows the stack line of the same step.
    auto look = [&]
    {
        calls.push_back(std::string("tutorial ") + (settings->tutorialToggle->state ? "on" : "off") + ", score " +
                        (settings->scoreToggle->state ? "on" : "off") + ", quality " +
                        std::to_string(save->qualityLevel) + ", hints " + (save->pieceHintsEnabled ? "on" : "off"));
    };
    look();

    Toggle(settings->tutorialToggle->bar.Get(), 0.0f);
    Toggle(settings->scoreToggle->bar.Get(), 1.0f);
    Dravik::SocialScoreService::AuthenticatedEvent.Raise(ZSTR("player"));
    Note("switches toggled");
    look();

    // Level 2 to 1: applied without a reload; then 1 to 0: the region reloads.
    settings->quality->ShowLevel(1);
    // ShowLevel puts up the question, and this accepts it. Without the tap the level would stay as
    // it was.
    TapChoice(true);
    Note("quality 1");
    settings->quality->ShowLevel(0);
    TapChoice(true);
    // Must be checked before the region event: the controller has left its region and selected
    // "home" again, and is still waiting.
    EXPECT_TRUE(world.Reloaded());
    // Plays the region coming back, which takes the busy indicator down. The change to level 1
    // needed no such event.
    world.Loaded();
    Note("quality 0");
    look();
    EXPECT_EQ(save->qualityLevel, 0);
    // The tutorial hints switched off earlier stay off through the quality change and the reload.
    EXPECT_FALSE(save->pieceHintsEnabled);

    settings->OnBackButton();
    Note("settings left");

    // The wheel: two prizes, the second never drawn.
    auto* prizes = Quenmoor::WheelTuning::GetPrizes();
    // Kind 0 and amount 250 come back at the end of the walk, as "250 x Coins" on the label and
    // "runner action 0 250" in the trace.
    prizes->Add(Quenmoor::WheelPrize::Make(0, ZSTR("Coins"), 250.0f, 1));
    prizes->Add(Quenmoor::WheelPrize::Make(3, ZSTR("Boosts"), 2.0f, 0));
    auto* wheel = zelkor::As<WalkPrizeWheel>(ui->OpenScreen(ZSTR("PrizeWheel"), nullptr));
    ASSERT_NE(wheel, nullptr);
    // Update and the finish handlers take turns: a handler stands for a tween that has ended, and
    // the Update after it lets the wheel move on. Leaving one out would keep it from state 2,
    // where the drag begins.
    wheel->Update();
    wheel->OnFadeInFinished();
    wheel->Update();
    wheel->OnArmFinished();
    wheel->Update();
    EXPECT_EQ(wheel->currentState, 2);
    wheel->OnReelDragStart(nullptr);
    // Four drags of -4000 * 0.03125 = -125 each, one per frame, make a steady downward fling of
    // 500 in all.
    for (int32_t i = 0; i < 4; ++i)
        wheel->OnReelDrag(nullptr, OrvexEngine::Vector2(0.0f, -4000.0f * kFrame));
    wheel->OnReelDragEnd(nullptr);
    int32_t frames = 0;
    // The limit of 2000 frames, 62.5 seconds of wheel time, ends the loop if the reveal never
    // comes; the assertion after it then fails instead of the test hanging.
    while (wheel->currentState != 8 && frames < 2000)
    {
        wheel->Update();
        ++frames;
    }
    ASSERT_EQ(wheel->currentState, 8);
    // Called where the reveal's tween would end; the Update after it brings the wheel to the state
    // 9 seen in the trace.
    wheel->OnRevealShown();
    wheel->Update();
    // The wheel's opening shows under this step because nothing was noted between leaving the
    // settings and here.
    Note("wheel spun");
    // The frame count is part of the pinned trace, so a change in the spin's timing or in kFrame
    // shows up as a different number.
    calls.push_back("revealed after " + std::to_string(frames) + " frames: " + Text(wheel->prizeLabel.Get()) +
                    ", state " + std::to_string(wheel->currentState));
    Tap(wheel->collectButton.Get());
    // Read from the first slot of the controller's pending actions. If collecting left nothing
    // there, no line is added and the comparison fails. The line is pushed before Note, so it
    // stands above the "-- collected" heading.
    if (auto* reward = (*Quenmoor::QMGameRunner::Current()->pendingRunnerActions)[0])
        calls.push_back("runner action " + std::to_string(reward->kind) + " " + std::to_string(reward->amount));
    Note("collected");

    // Compared as a whole, so an added, missing or reordered line fails the test. A wanted change
    // in the screens' calls has to be carried into this list at the step where it happens.
    EXPECT_EQ(calls, (Calls{
                         "-- settings open",
                         "GameUIManager.OpenScreen MainMenu",
                         "GameUIManager.OpenScreen Settings",
                         "stack [MainMenu > Settings]",
                         "tutorial on, score off, quality 2, hints on",
                         "-- switches toggled",
                         "ScoreService.Authenticate",
                         "stack [MainMenu > Settings]",
                         "tutorial off, score on, quality 2, hints off",
                         "-- quality 1",
                         "GameUIManager.ShowChoicePopup Graphics quality: Change the graphics quality?",
                         "BusyIndicator.Show",
                         "BusyIndicator.Hide",
                         "stack [MainMenu > Settings]",
                         "-- quality 0",
                         "GameUIManager.ShowChoicePopup Graphics quality: Change the graphics quality?",
                         // The controller leaves its region: the level's tear-down resets the UI.
                         "GameUIManager.ResetForLevel",
                         "GameUIManager.Refresh",
                         "GameUIManager.RefreshCurrencyDisplays",
                         "BusyIndicator.Show",
                         "BusyIndicator.Hide",
                         "stack [MainMenu > Settings]",
                         "tutorial off, score on, quality 0, hints off",
                         "-- settings left",
                         "stack [MainMenu]",
                         "-- wheel spun",
                         "GameUIManager.OpenScreen PrizeWheel",
                         "stack [MainMenu > PrizeWheel]",
                         "revealed after 365 frames: 250 x Coins, state 9",
                         "runner action 0 250",
                         "-- collected",
                         "GameAnalytics.LogEvent wheel_collect 2 spins=1 source=unknown kind=Coins amount=250",
                         "stack [MainMenu]",
                     }));
}

} // namespace
