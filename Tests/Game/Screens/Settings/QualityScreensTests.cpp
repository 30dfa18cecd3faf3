// The quality settings screen and the developer screen over the stand-in
// scene: the editor works on a copy (its refresh never writing back), the
// bars' truncation and scale, the leave paths (closing at once, discarding,
// applying and closing only once the region is back) and the developer
// screen's two quality names, its pages and its static close.
#include "Game/Data/ScreensJournal.h"
#include "Game/Flow/ControllerPartsReset.h"
#include "Game/Screens/Manager/BusyIndicator.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Settings/DeveloperScreen.h"
#include "Game/Screens/Settings/QualitySettingsScreen.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Screens/Settings/ReloadWorld.h"

#include <gtest/gtest.h>

namespace qualityscreentests
{
// A manager that counts its closes and notes the screens opened.
class CountingUi : public Quenmoor::GameUIManager
{
    ZELKOR_CLASS(CountingUi, Quenmoor::GameUIManager)

    void Ctor() { GameUIManager::Ctor(); }
    // The base close is not called, so no screen leaves a stack; the tests just read the running
    // count.
    void CloseTopScreen(Dravik::JsonObject*) override { ++closes; }
    // The base open is skipped and null comes back, so a caller gets no screen to work with; the
    // name is what the developer test checks.
    Quenmoor::ManagedScreen* OpenScreen(System::String* screenName, Dravik::JsonObject*) override
    {
        opened = screenName;
        return nullptr;
    }

    int32_t closes;
    System::String* opened;
};
} // namespace qualityscreentests

ZELKOR_REGISTER_CLASS(qualityscreentests::CountingUi, "QualityScreenTests", "CountingUi", "Game")
{
    using qualityscreentests::CountingUi;
    ZELKOR_FIELD(closes, Public);
    ZELKOR_FIELD(opened, Public);
}

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::BusyIndicator;
using Quenmoor::DeviceSettings;
using Quenmoor::QualityLevelJournal;
using Quenmoor::QualityProfile;
using Quenmoor::QualitySettingsScreen;
using Quenmoor::UIFillBar;

// A label whose text is still null reads as an empty string, so a comparison with "" also passes
// for a label nobody wrote to.
std::string Text(Quenmoor::UILabel* label)
{
    return label->get_text() ? label->get_text()->ToUtf8() : std::string();
}

class QualityScreensTest : public PopupTest
{
protected:
    // The settings are reset before GetCurrent is asked for, so the known values below land on
    // fresh settings. The journals are cleared near the end, which keeps anything recorded while
    // the scene is built out of the tests' counts.
    void SetUp() override
    {
        PopupTest::SetUp();
        DeviceSettings::ResetForTests();
        world.Make();
        ui = fakehierarchy::Make("Ui")->AddComponent<qualityscreentests::CountingUi>();
        Quenmoor::GameRegistry::uiManager = ui;
        QualityProfile* current = DeviceSettings::GetCurrent();
        current->runnerDetailMode = Quenmoor::RunnerDetailMode::Simple;
        current->effectDetail = Quenmoor::DetailSwitch::On;
        // Two lights is a value the on/off bar cannot store itself, since its releases give 0 or
        // 1. A refresh that wrote back would therefore be visible.
        current->pixelLightCount = 2;
        QualityLevelJournal().Clear();
        BusyIndicator::ResetForTests();
        Quenmoor::ScreensOneJournal().Clear();
    }
    // Clears the game controller that world.Make registered and the manager from SetUp, so the
    // next test does not start with objects of this one. The base fixture goes last, the reverse
    // of SetUp.
    void TearDown() override
    {
        Quenmoor::GameRegistry::gameController = nullptr;
        DeviceSettings::ResetForTests();
        Quenmoor::GameRegistry::uiManager = nullptr;
        PopupTest::TearDown();
    }
    // Wires the controls first and calls Enter and Open afterwards, because those fill the
    // controls from the edited copy. A test may call it several times: each call gives a new
    // screen, while the manager's close count and the journals carry on.
    QualitySettingsScreen* MakeScreen()
    {
        GameObject* root = fakehierarchy::Make("Quality");
        auto* screen = root->AddComponent<QualitySettingsScreen>();
        screen->anisotropicButton = MakeButton("Anisotropic", root);
        screen->runnerDetailButton = MakeButton("RunnerDetail", root);
        // This one has both label names: the first one is its value's.
        screen->effectDetailButton = MakeButton("EffectDetail", root);
        // A second label under the same button, next to the one MakeButton gives it. The opening
        // test expects "On" here and an empty text on the button's own label.
        effectValue = MakeLabel("Value", screen->effectDetailButton->get_gameObject());
        screen->pixelLightBar = fakehierarchy::Make("Lights", root)->AddComponent<UIFillBar>();
        GameObject* scale = fakehierarchy::Make("Scale", root);
        screen->lodBiasBar = scale->AddComponent<UIFillBar>();
        // The screen's lodBiasLabel is not assigned here although the scale test reads it: the
        // screen has to find this component on the bar's object itself.
        auto* scaleLabel = scale->AddComponent<Quenmoor::FillBarValueLabel>();
        scaleLabel->bar = screen->lodBiasBar;
        scaleLabel->label = MakeLabel("ScaleValue", scale);
        screen->effectAmountBar = fakehierarchy::Make("Amount", root)->AddComponent<UIFillBar>();
        screen->Enter(nullptr);
        screen->Open(nullptr);
        return screen;
    }
    // Acts as a finger letting go of the bar. The value is set before the release is raised
    // because the screen's handler takes what the bar holds at that moment.
    static void Release(UIFillBar* bar, float value)
    {
        bar->set_value(value);
        bar->onReleased->Invoke();
    }
    // Counts the choice popups since the journal was last cleared, which is in SetUp, so the
    // number adds up over all screens made in one test.
    size_t Asks() { return Quenmoor::ScreensOneJournal().With("GameUIManager.ShowChoicePopup").size(); }

    qualityscreentests::CountingUi* ui = nullptr;
    Quenmoor::UILabel* effectValue = nullptr;
    reloadworld::World world;
};

TEST_F(QualityScreensTest, OpeningShowsACopyWhoseRefreshWritesNothingBack)
{
    QualitySettingsScreen* screen = MakeScreen();
    // An assertion that stops the test: if the screen edited the current settings directly, the
    // later comparisons between copy and current would prove nothing.
    ASSERT_NE(screen->editedSettings, DeviceSettings::GetCurrent());
    EXPECT_EQ(LabelOf(screen->anisotropicButton.Get()), "Disable");
    EXPECT_EQ(LabelOf(screen->runnerDetailButton.Get()), "Simple");
    EXPECT_EQ(Text(effectValue), "On");
    EXPECT_EQ(LabelOf(screen->effectDetailButton.Get()), "");
    // The bar covers 0.1 to 2.0, a width of 1.9. SetUp leaves the scale at its reset value of 0.3,
    // so the bar stands at 0.2 / 1.9, about 0.105.
    EXPECT_FLOAT_EQ(screen->lodBiasBar->get_value(), (0.3f - 0.1f) / 1.9f);
    EXPECT_FLOAT_EQ(screen->effectAmountBar->get_value(), 0.5f);

    // A bar that reports every change (not only a release) during the
    // refresh: two lights shown as a full bar stay two.
    Quenmoor::EventDelegate::Add(screen->pixelLightBar->onValueChanged,
                                 zelkor::New<Quenmoor::EventDelegate>(screen, ZSTR("OnToggleBarChanged")));
    // Moves the bar away from full so that the refresh really changes it and raises the change
    // event. This move may itself reach the copy through the new delegate, so the next line puts
    // the two lights back.
    screen->pixelLightBar->set_value(0.0f);
    screen->editedSettings->pixelLightCount = 2;
    screen->Refresh(screen->editedSettings);
    // Had the refresh written back, the full bar would have stored 1 here.
    EXPECT_EQ(screen->editedSettings->pixelLightCount, 2);

    // Cycling by the button's name changes only the copy.
    Tap(screen->runnerDetailButton.Get());
    EXPECT_EQ(screen->editedSettings->runnerDetailMode, Quenmoor::RunnerDetailMode::Full);
    EXPECT_EQ(LabelOf(screen->runnerDetailButton.Get()), "Full");
    EXPECT_EQ(DeviceSettings::GetCurrent()->runnerDetailMode, Quenmoor::RunnerDetailMode::Simple);
}

TEST_F(QualityScreensTest, TheOnOffBarTruncatesAndTheScaleBarSpansATenthToTwo)
{
    QualitySettingsScreen* screen = MakeScreen();
    // Truncation, not rounding: 0.999 becomes 0, and the bar has to be completely full to give 1.
    Release(screen->pixelLightBar.Get(), 0.999f);
    EXPECT_EQ(screen->editedSettings->pixelLightCount, 0);
    Release(screen->pixelLightBar.Get(), 1.0f);
    EXPECT_EQ(screen->editedSettings->pixelLightCount, 1);

    Release(screen->lodBiasBar.Get(), 1.0f);
    // The full bar maps to 0.1 + 1.0 * 1.9 = 2.0, and the label beside it shows that with two
    // decimals.
    EXPECT_FLOAT_EQ(screen->editedSettings->lodBias, 2.0f);
    EXPECT_EQ(Text(screen->lodBiasLabel->label.Get()), "2.00");
    Release(screen->effectAmountBar.Get(), 0.25f);
    EXPECT_FLOAT_EQ(screen->editedSettings->effectAmount, 0.25f);
    // None of the releases reached the current settings, which keep the scale of 0.3 they had
    // after the reset.
    EXPECT_FLOAT_EQ(DeviceSettings::GetCurrent()->lodBias, 0.3f);
}

TEST_F(QualityScreensTest, LeavingClosesAtOnceUnchangedAndAsksWhenChanged)
{
    // Unchanged: no popup.
    QualitySettingsScreen* screen = MakeScreen();
    screen->Leave();
    EXPECT_EQ(ui->closes, 1);
    EXPECT_EQ(Asks(), 0u);

    // Changed, then discarded: closed, nothing applied or reloaded.
    screen = MakeScreen();
    Tap(screen->anisotropicButton.Get());
    screen->Leave();
    // With a change pending, Leave asks and does not close: the count stays at 1 from the first
    // screen. The popup's answer is not tapped; the test calls the discard path directly.
    EXPECT_EQ(Asks(), 1u);
    EXPECT_EQ(ui->closes, 1);
    screen->DiscardAndClose();
    EXPECT_EQ(ui->closes, 2);
    EXPECT_EQ(DeviceSettings::GetCurrent()->anisotropicFiltering, OrvexEngine::AnisotropicFiltering::Disable);
    // An empty journal shows that discarding neither raised the busy indicator nor reset the world
    // parts.
    EXPECT_TRUE(QualityLevelJournal().Entries().empty());

    // Changed, then applied: current at once, closed only once the region is back.
    screen = MakeScreen();
    Tap(screen->anisotropicButton.Get());
    screen->ApplyAndClose();
    EXPECT_EQ(DeviceSettings::GetCurrent()->anisotropicFiltering, OrvexEngine::AnisotropicFiltering::Enable);
    // The order matters too: the indicator is up before the world parts are reset.
    EXPECT_EQ(QualityLevelJournal().Entries(),
              (std::vector<std::string>{"BusyIndicator.Show", "GameController.ResetWorldParts"}));
    // The one busy indicator the bank screen also raises is up until the region is back.
    EXPECT_TRUE(BusyIndicator::shown);
    EXPECT_EQ(BusyIndicator::shows, 1);
    EXPECT_TRUE(world.Reloaded());
    // Still 2, from the first two screens: applying has started the reload, but the close waits
    // for the region event.
    EXPECT_EQ(ui->closes, 2);
    world.Loaded();
    EXPECT_EQ(ui->closes, 3);
    EXPECT_FALSE(BusyIndicator::shown);
    EXPECT_EQ(QualityLevelJournal().With("BusyIndicator.Hide").size(), 1u);
    // The screen heard the region once.
    world.Loaded();
    // A handler still attached after the first event would have made this 4 and hidden the
    // indicator twice.
    EXPECT_EQ(ui->closes, 3);
    EXPECT_EQ(QualityLevelJournal().With("BusyIndicator.Hide").size(), 1u);
}

TEST_F(QualityScreensTest, ApplyingInPlaceReloadsOnlyWhenChangedAndStaysOpen)
{
    QualitySettingsScreen* screen = MakeScreen();
    // No control was touched, so copy and current agree and the call leaves the journal empty.
    screen->ApplyIfChanged();
    EXPECT_TRUE(QualityLevelJournal().Entries().empty());

    Release(screen->effectAmountBar.Get(), 0.75f);
    screen->ApplyIfChanged();
    EXPECT_FLOAT_EQ(DeviceSettings::GetCurrent()->effectAmount, 0.75f);
    EXPECT_TRUE(world.Reloaded());
    world.Loaded();
    EXPECT_EQ(QualityLevelJournal().With("BusyIndicator.Hide").size(), 1u);
    // The same wait for the region as in the closing path, but here the indicator is hidden and
    // the screen stays.
    EXPECT_EQ(ui->closes, 0);

    // Later edits stay on the copy; Revert takes the current values again.
    Tap(screen->runnerDetailButton.Get());
    // The apply did not tie the copy to the current settings: this tap changes the copy to Full
    // and leaves the current value at Simple.
    EXPECT_EQ(DeviceSettings::GetCurrent()->runnerDetailMode, Quenmoor::RunnerDetailMode::Simple);
    screen->Revert();
    EXPECT_EQ(screen->editedSettings->runnerDetailMode, Quenmoor::RunnerDetailMode::Simple);
    EXPECT_EQ(LabelOf(screen->runnerDetailButton.Get()), "Simple");
}

TEST_F(QualityScreensTest, TheDeveloperScreenNamesOptionsFiveAndSixOpensPagesAndClosesStatically)
{
    GameObject* root = fakehierarchy::Make("Developer");
    auto* screen = root->AddComponent<Quenmoor::DeveloperScreen>();
    screen->runnerDetailLabel = MakeLabel("Runner", root);
    screen->effectDetailLabel = MakeLabel("Effects", root);
    screen->qualityButton = MakeButton("Show", root);
    screen->pageButtons = System::Array<Quenmoor::UIPressButton*>::New(Quenmoor::DeveloperScreen::kPageCount);
    // The loops index this array and the one of screen names by kPageCount, so both need an entry
    // for each page, in the same order.
    const char* pages[] = {"Currency", "Actions", "Challenges", "LogLevels"};
    for (int32_t i = 0; i < Quenmoor::DeveloperScreen::kPageCount; ++i)
        (*screen->pageButtons)[i] = MakeButton(pages[i], root);
    screen->Enter(nullptr);
    Tap(screen->qualityButton.Get());
    // The texts come from the current settings as SetUp left them, and are read after the button
    // was tapped.
    EXPECT_EQ(Text(screen->runnerDetailLabel.Get()), "Simple");
    EXPECT_EQ(Text(screen->effectDetailLabel.Get()), "On");

    const char* opened[] = {"DebugCurrency", "DebugActions", "DebugChallenge", "DebugLogLevels"};
    for (int32_t i = 0; i < Quenmoor::DeveloperScreen::kPageCount; ++i)
    {
        // Cleared before each tap, so a button that opens nothing cannot pass on the name left by
        // the previous page.
        ui->opened = nullptr;
        Tap((*screen->pageButtons)[i]);
        ASSERT_NE(ui->opened, nullptr) << i;
        EXPECT_EQ(ui->opened->ToUtf8(), opened[i]);
    }
    Quenmoor::DeveloperScreen::CloseScreen();
    // No screen instance is involved in the call, yet the registered manager counted it. The total
    // of 1 also shows that opening the pages closed nothing.
    EXPECT_EQ(ui->closes, 1);
}

} // namespace
