// The settings controls on real fill bars: the volume sliders' read of the
// saved volumes (clamped) and their write-through, and the score service
// switch's half-way point and its sign-in round trip.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Screens/Menus/SettingsControls.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

namespace settingstests
{
// The service as the switch sees it: sign-in asks counted, the answer
// raised by the test.
class CountingService : public Dravik::SocialScoreService
{
    ZELKOR_CLASS(CountingService, Dravik::SocialScoreService)

    void AuthenticateImpl(bool) override { ++authenticates; }
    // Answers from the flag the test sets. Neither a sign-in ask nor a sign-out changes it, so the
    // service can stay signed in while the switch is turned on again and again.
    bool IsAuthenticatedImpl() override { return signedIn; }
    void SignOutImpl() override { ++signOuts; }

    // No starting value is written here; the test's first count of 1 relies on the runtime making
    // the object zeroed.
    int32_t authenticates;
    int32_t signOuts;
    bool signedIn;
};
} // namespace settingstests

// Stands at file scope, outside both namespaces, hence the full class name here and the using line
// in the body.
ZELKOR_REGISTER_CLASS(settingstests::CountingService, "SettingsTests", "CountingService", "Game")
{
    using settingstests::CountingService;
    ZELKOR_FIELD(authenticates, Public);
    ZELKOR_FIELD(signOuts, Public);
    ZELKOR_FIELD(signedIn, Public);
}

namespace
{

using namespace popuptests;
using Quenmoor::GameDataManager;
using Quenmoor::GameRegistry;
using Quenmoor::UIFillBar;

// Puts a session controller, a data manager with a save and the counting service into the globals
// the controls read. The sliders take their value from the save and write back through the session
// controller; the switch talks to the service and waits for its static events. TearDown clears
// these globals, so the next test starts without them.
class SettingsControlsTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // Reset here as well as in TearDown, so the test does not depend on what ran before it.
        Dravik::SocialScoreService::ResetForTests();
        GameRegistry::sessionController = fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        // A save is made only if the new manager brings none, so Save() is not null in the tests.
        if (!GameDataManager::GetSaveData())
            GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
        service = fakehierarchy::Make("Service")->AddComponent<settingstests::CountingService>();
        // Set by hand so that the service's static calls reach the counting component.
        Dravik::SocialScoreService::instance = service;
    }
    void TearDown() override
    {
        Dravik::SocialScoreService::ResetForTests();
        GameDataManager::instance = nullptr;
        GameRegistry::sessionController = nullptr;
        PopupTest::TearDown();
    }
    Quenmoor::SaveData* Save() { return GameDataManager::GetSaveData(); }
    UIFillBar* MakeBar(OrvexEngine::GameObject* object) { return object->AddComponent<UIFillBar>(); }

    settingstests::CountingService* service = nullptr;
};

TEST_F(SettingsControlsTest, SlidersShowTheSavedVolumesClampedAndWriteChangesBack)
{
    // Values outside 0 to 1 are pulled to the nearer end, -3 to 0 and 7.5 to 1, while the two ends
    // themselves pass unchanged.
    const struct
    {
        float saved;
        float shown;
    } cases[] = {{0.25f, 0.25f}, {-3.0f, 0.0f}, {7.5f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& each : cases)
    {
        OrvexEngine::GameObject* object = fakehierarchy::Make("Sliders");
        auto* music = object->AddComponent<Quenmoor::MusicVolumeSlider>();
        auto* effects = object->AddComponent<Quenmoor::EffectsVolumeSlider>();
        music->bar = MakeBar(fakehierarchy::Make("MusicBar"));
        effects->bar = MakeBar(fakehierarchy::Make("EffectsBar"));
        // The saved volumes have to be set before Start, which is when the sliders read them.
        Save()->musicVolume = each.saved;
        Save()->effectsVolume = each.saved;
        music->Start();
        effects->Start();
        EXPECT_FLOAT_EQ(music->bar->get_value(), each.shown) << each.saved;
        EXPECT_FLOAT_EQ(effects->bar->get_value(), each.shown) << each.saved;
    }

    // A drag runs the single change entry bound by name; a second Start does
    // not add another.
    OrvexEngine::GameObject* object = fakehierarchy::Make("Slider");
    auto* music = object->AddComponent<Quenmoor::MusicVolumeSlider>();
    music->bar = MakeBar(fakehierarchy::Make("Bar"));
    Save()->musicVolume = 0.5f;
    Save()->effectsVolume = 0.5f;
    music->Start();
    music->Start();
    // With two entries bound, one drag would run the change twice.
    EXPECT_EQ(music->bar->onValueChanged->get_Count(), 1);
    music->bar->set_value(0.75f);
    EXPECT_FLOAT_EQ(Save()->musicVolume, 0.75f);
    // The loop above gives both volumes the same value and could not tell them apart; here only
    // the music volume may move, so a slider writing to the wrong field fails.
    EXPECT_FLOAT_EQ(Save()->effectsVolume, 0.5f);

    // Without a session controller the change is not stored.
    GameRegistry::sessionController = nullptr;
    // The bar itself still moves to 0.1, but the save keeps 0.75, because the write goes through
    // the session controller.
    music->bar->set_value(0.1f);
    EXPECT_FLOAT_EQ(Save()->musicVolume, 0.75f);
}

TEST_F(SettingsControlsTest, ServiceSwitchIsOffAtHalfAndAuthenticatesOnEveryTurnOn)
{
    OrvexEngine::GameObject* object = fakehierarchy::Make("Switch");
    auto* toggle = object->AddComponent<Quenmoor::SocialScoreToggle>();
    toggle->bar = MakeBar(object);
    toggle->stateSprite = fakehierarchy::Make("Sprite")->AddComponent<Quenmoor::UIAtlasSprite>();
    // Set before Start, which takes the switch's first state from the service: signed in gives on
    // and a full bar.
    service->signedIn = true;
    toggle->Start();
    EXPECT_TRUE(toggle->state);
    EXPECT_FLOAT_EQ(toggle->bar->get_value(), 1.0f);
    // Start binds the release handler; the test stops here if it is missing, since the steps below
    // invoke it.
    ASSERT_NE(toggle->bar->onReleased, nullptr);

    // Exactly half way is off: sign-out, shown off at once and again at the answer.
    toggle->bar->set_value(0.5f);
    // The release decides, not the move. At 0.5 the switch goes off and at 0.51 further down it
    // goes on, so on needs more than half.
    toggle->bar->onReleased->Invoke();
    EXPECT_FALSE(toggle->state);
    EXPECT_EQ(service->signOuts, 1);
    EXPECT_STREQ(toggle->stateSprite->get_spriteName()->ToUtf8().c_str(), "switch_off");
    // The bar is pushed back to full first, so the 0 checked after the event can only come from
    // the answer.
    toggle->bar->set_value(1.0f);
    Dravik::SocialScoreService::SignedOutEvent.Raise();
    EXPECT_FALSE(toggle->state);
    EXPECT_FLOAT_EQ(toggle->bar->get_value(), 0.0f);

    // Turning on asks every time, even when signed in already.
    for (int turn = 1; turn <= 2; ++turn)
    {
        // Just over half is enough, and the release then moves the bar on to 1.
        toggle->bar->set_value(0.51f);
        toggle->bar->onReleased->Invoke();
        EXPECT_TRUE(toggle->state);
        EXPECT_FLOAT_EQ(toggle->bar->get_value(), 1.0f);
        // The service reports signed in all along, so a switch that skipped the ask in that case
        // would stop the count at 0.
        EXPECT_EQ(service->authenticates, turn);
    }
    // Puts the switch off by hand, so only the raised answer can turn it on again.
    toggle->ShowOff();
    Dravik::SocialScoreService::RaiseAuthenticated(ZSTR("G:1"));
    EXPECT_TRUE(toggle->state) << "the answer shows on again";
    EXPECT_STREQ(toggle->stateSprite->get_spriteName()->ToUtf8().c_str(), "switch_on");

    // Having heard its answer, the switch no longer listens.
    toggle->ShowOff();
    // The same answer a second time changes nothing: the first one removed the handler. Two
    // turn-ons came before it, so they did not leave two handlers behind.
    Dravik::SocialScoreService::RaiseAuthenticated(ZSTR("G:1"));
    EXPECT_FALSE(toggle->state);

    toggle->DetachCallback();
    // Detaching clears the bar's release callback altogether, so a later release no longer reaches
    // the switch.
    EXPECT_EQ(toggle->bar->onReleased, nullptr);
}

} // namespace
