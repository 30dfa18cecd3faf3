// The camera rig over the real engine: a camera object made at run time
// with the rig on it, its reset pose and follow targets, the short way
// round for the yaw, shakes and the pause, settings applied by mode and
// blended until they snap, the fade overlay, the per-layer cull distances,
// the intro flight and fly-in without an animation, and the immediate
// placement behind a runner; the game controller's mapping of a world point
// through the rig's camera into the coin counter's interface space.
#include "Game/Flow/CameraRig.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/GameRegistration.h"
#include "Game/Runner/AxisTouchInput.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/RunnerInputController.h"
#include "Game/Screens/Hud/HudParts.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Textures/ScreenManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TouchFeed.h"

#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using Quenmoor::CameraRig;
using Quenmoor::CameraSettings;

// Checks the axes one by one, so a failure names the axis that is off. The failures are not fatal,
// and the test goes on.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Counts completion callbacks; SetUp sets it to zero, so the numbers in a test are its own.
int32_t g_Done = 0;

void CountDone()
{
    ++g_Done;
}

// Builds a fresh camera object with a rig for each test, so a test may leave the rig's mode, shake
// or settings in whatever state it likes.
class CameraRigEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite() { StartSuite("track_pieces", "test_game_flow_engine"); }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        g_Done = 0;
        auto* holder = zelkor::New<api::GameObject>(ZSTR("GameCamera"));
        // The camera goes on before the rig, so the rig finds one on its own object.
        holder->AddComponent<api::Camera>();
        rig = holder->AddComponent<CameraRig>();
        ASSERT_TRUE(api::Object::op_Implicit(rig));
        // The pivot sits on a separate object that is not parented to the camera, which is why
        // TearDown destroys two objects.
        rig->pivot = zelkor::New<api::GameObject>(ZSTR("Pivot"))->get_transform();
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        api::Object::DestroyNow(rig->get_gameObject());
        api::Object::DestroyNow(rig->pivot->get_gameObject());
        Frame();
    }

    CameraRig* rig = nullptr;
};

TEST_F(CameraRigEngineTest, AfterResetTheCameraStandsAtItsStartWithYaw25AndTheDefaultTargets)
{
    rig->Reset();
    ExpectNear(rig->GetCameraTransform()->get_position(), Vector3(0.0f, 4.79f, -8.48f));
    EXPECT_EQ(rig->yaw, 25.0f);
    EXPECT_EQ(rig->yawSpeed, 8.0f);
    EXPECT_EQ(rig->mode, CameraRig::kModeReset);
    rig->RecomputeTargets();
    // The pitch comes from a rise of 0.96 over a reach of 3.2: the arctangent of 0.3 is 0.2915
    // radians, and 57.29578 turns that into 16.70 degrees.
    EXPECT_NEAR(rig->targetPitch, std::atan(0.96f / 3.2f) * 57.29578f, 1e-4f);
    EXPECT_NEAR(rig->targetPitch, 16.70f, 0.01f);
    // The distance is the long side of the triangle with sides 0.96 and 6: the square root of
    // 36.9216 is 6.076.
    EXPECT_NEAR(rig->targetDistance, 6.076f, 1e-3f);
}

TEST_F(CameraRigEngineTest, AYawDifferenceOf350DegreesIsTakenTheShortWay)
{
    // Wrapping keeps angles from -180 up to but not including 180: 350 becomes -10, -190 becomes
    // 170, and 180 itself becomes -180.
    EXPECT_NEAR(CameraRig::WrapAngle(350.0f), -10.0f, 1e-4f);
    EXPECT_NEAR(CameraRig::WrapAngle(-190.0f), 170.0f, 1e-4f);
    EXPECT_NEAR(CameraRig::WrapAngle(180.0f), -180.0f, 1e-4f);
    const Vector3 ahead(0.0f, 0.0f, 1.0f);
    // A heading of 350 degrees is reached by turning 10 to the left, hence the minus sign; the
    // next line shows that a turn towards positive x counts as positive.
    EXPECT_NEAR(CameraRig::SignedYaw(ahead, api::Quaternion::Euler(0.0f, 350.0f, 0.0f) * ahead), -10.0f, 1e-3f);
    EXPECT_NEAR(CameraRig::SignedYaw(ahead, Vector3(1.0f, 0.0f, 0.0f)), 90.0f, 1e-3f);
}

TEST_F(CameraRigEngineTest, AShakeWithoutDurationDoesNothingAndAShakeDecaysUntilItEnds)
{
    // The arguments are amplitude, duration and frequency. This call has no duration and the next
    // has no amplitude, and neither may start a shake.
    rig->Shake(0.5f, 0.0f, 1.0f);
    rig->Shake(0.0f, 1.0f, 1.0f);
    EXPECT_FALSE(rig->shakeActive);
    rig->Shake(0.5f, 1.0f, 1.0f);
    ASSERT_TRUE(rig->shakeActive);
    // The decay rate is amplitude over duration, here 0.5 / 1.0, so the amplitude reaches zero
    // just as the time is up.
    EXPECT_FLOAT_EQ(rig->shake->decayRate, 0.5f);
    int32_t steps = 0;
    // The step limit keeps a shake that fails to end from hanging the test.
    while (rig->shakeActive && steps < 600)
    {
        Frame();
        // The step is called by hand after the frame, which moves the clock on by one frame's
        // time.
        rig->ShakeStep();
        ++steps;
        if (rig->shakeActive)
        {
            // The amplitude falls in a straight line: 0.5 s into the shake it is 0.5 - 0.5 * 0.5 =
            // 0.25.
            EXPECT_NEAR(rig->shake->amplitude, 0.5f - 0.5f * rig->shakeTime, 1e-4f);
        }
    }
    EXPECT_FALSE(rig->shakeActive);
    // The shake may end because its amplitude ran out or because its time did; rounding decides
    // which comes first, so either is accepted.
    EXPECT_TRUE(rig->shake->amplitude <= 0.0f || rig->shakeTime > 1.0f);
    // One second of shake takes far more than 30 frames, so this catches a shake that stops early.
    EXPECT_GT(steps, 30);
}

TEST_F(CameraRigEngineTest, TheShakeStopsWhileTheGamePausesAndGoesOnAfter)
{
    auto* controller = zelkor::New<api::GameObject>(ZSTR("Game"))->AddComponent<Quenmoor::QMGameRunner>();
    // The rig finds the controller through the registry, so it has to be registered before SetUp
    // subscribes to the pause events.
    Quenmoor::GameRegistry::gameController = controller;
    rig->SetUp();
    rig->Shake(0.5f, 1.0f, 2.0f);
    controller->Paused.Raise();
    EXPECT_FALSE(rig->shakeActive);
    controller->Resumed.Raise();
    EXPECT_TRUE(rig->shakeActive);
    // The shake resumes with the frequency it was started with, so the pause must not reset its
    // parameters.
    EXPECT_FLOAT_EQ(rig->shake->frequency, 2.0f);
    // After TearDown the rig must be off the controller's events; the pause raised next would stop
    // the shake if it were still subscribed.
    rig->TearDown();
    controller->Paused.Raise();
    EXPECT_TRUE(rig->shakeActive); // no longer listening
    api::Object::DestroyNow(controller->get_gameObject());
}

TEST_F(CameraRigEngineTest, SettingsApplyByModeAndAnUnknownModeLogsAndChangesNothing)
{
    auto* record = zelkor::New<CameraSettings>();
    record->backDistance = 9.0f;
    record->backDistanceMode = CameraSettings::kModeValue;
    record->height = 5.0f;
    record->heightMode = CameraSettings::kModeKeep;
    // Set apart from the record's 5, so a height of 2 afterwards can only mean that the record's
    // value was passed over.
    rig->height = 2.0f;
    // Mode 1 applies the record in this call; mode 0, used in the blend test, works towards it
    // step by step.
    rig->ApplySettings(record, 1);
    EXPECT_EQ(rig->currentSettings, record);
    EXPECT_EQ(rig->backDistance, 9.0f);
    EXPECT_EQ(rig->height, 2.0f);     // kept
    EXPECT_EQ(rig->pitchReach, 3.2f); // back to the default

    auto* other = zelkor::New<CameraSettings>();
    // Empties the log, so the single entry counted below comes from the refused call.
    DravikPlugins::TakeSystemLogEntries();
    rig->ApplySettings(other, 3);
    // The mode has to be judged before anything is stored, since the earlier record must stay the
    // current one.
    EXPECT_EQ(rig->currentSettings, record);
    EXPECT_EQ(DravikPlugins::TakeSystemLogEntries().size(), 1u);
}

TEST_F(CameraRigEngineTest, ABlendMovesAQuarterEachFrameAndSnapsOnceFiveSecondsHavePassed)
{
    auto* record = zelkor::New<CameraSettings>();
    record->backDistance = 10.0f;
    record->backDistanceMode = CameraSettings::kModeValue;
    rig->ApplySettings(record, 0);
    rig->SettingsBlendStep();
    // From 6 towards 10, a quarter of the gap of 4 is 1, so the first step lands on 7.
    EXPECT_NEAR(rig->backDistance, 6.0f + 4.0f * 0.25f, 1e-4f);
    EXPECT_TRUE(rig->settingsBlending);
    // The blend time is set by hand instead of running five seconds of frames. An ordinary step
    // from 7 would reach 7.75, so the exact 10 shows the snap.
    rig->settingsBlendTime = 5.0f;
    rig->SettingsBlendStep();
    EXPECT_EQ(rig->backDistance, 10.0f);
    EXPECT_FALSE(rig->settingsBlending);
}

TEST_F(CameraRigEngineTest, AFadeOfNoDurationEndsInTheFrameItIsAdvancedUndrawn)
{
    rig->StartFadeFromBlack();
    EXPECT_TRUE(rig->fadeVisible);
    // Set after the fade has started, so that starting it cannot put another duration in its
    // place.
    rig->fadeDuration = 0.0f;
    // A single update has to finish the fade, hide the overlay and leave its alpha at exactly
    // zero.
    rig->UpdateCamera(true);
    EXPECT_FALSE(rig->fadeFading);
    EXPECT_FALSE(rig->fadeVisible);
    EXPECT_EQ(rig->fadeColor.a, 0.0f);
}

TEST_F(CameraRigEngineTest, OnlyTheCullLayersGetACullDistance)
{
    // The bits cover the first layer, one in the middle and the last. Bit 31 is the sign bit of
    // the mask, so the test for a layer must also work on a negative value.
    rig->cullLayers.value = (1 << 0) | (1 << 5) | (1 << 31);
    rig->cullDistance = 30.0f;
    System::Array<float>* distances = rig->BuildCullDistances();
    ASSERT_EQ(distances->Length(), 32);
    // The three chosen layers get 30 and the other 29 stay at zero.
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_EQ((*distances)[i], (i == 0 || i == 5 || i == 31) ? 30.0f : 0.0f) << i;
}

TEST_F(CameraRigEngineTest, WithoutAnAnimationTheIntroAndTheFlyInCompleteAtOnce)
{
    rig->titleCameraPosition = Vector3(1.0f, 2.0f, 3.0f);
    rig->titleCameraRotation = Vector3(0.0f, 90.0f, 0.0f);
    // With no animation there is no flight to hand back, so the result is null, and the handler
    // has already run by the time the call returns.
    EXPECT_EQ(rig->StartIntroFlight(CameraRig::DoneHandler::Bind(&CountDone)), nullptr);
    EXPECT_EQ(g_Done, 1);
    EXPECT_EQ(rig->mode, CameraRig::kModeTitle);
    EXPECT_EQ(rig->flyInState, CameraRig::kFlyInPlaced);
    // The far clip distance must be back at its saved value, even though no flight ended to
    // restore it.
    EXPECT_EQ(rig->GetCamera()->get_farClipPlane(), rig->GetSavedFarClip());
    ExpectNear(rig->GetCameraTransform()->get_position(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(rig->GetIntroProgress(), 0.0f);

    // False says that no fly-in is under way, yet the handler still runs, so a caller waiting for
    // it is not left hanging. The rig goes straight on to running mode and starts its blend.
    EXPECT_FALSE(rig->StartFlyIn(CameraRig::DoneHandler::Bind(&CountDone)));
    EXPECT_EQ(g_Done, 2);
    EXPECT_EQ(rig->mode, CameraRig::kModeRunning);
    EXPECT_EQ(rig->flyInState, CameraRig::kFlyInBlending);
}

TEST_F(CameraRigEngineTest, AnImmediatePlacementPutsTheCameraBehindAndAboveTheRunner)
{
    auto* body = zelkor::New<api::GameObject>(ZSTR("Runner"));
    auto* runner = body->AddComponent<Quenmoor::RunnerController>();
    ASSERT_TRUE(api::Object::op_Implicit(runner));
    body->get_transform()->set_position(Vector3(2.0f, 0.0f, 5.0f));
    // Set by hand to the runner's position, because no frame runs before the camera is placed and
    // the runner has no chance to work it out.
    runner->lookPoint = Vector3(2.0f, 0.0f, 5.0f);
    rig->SetRunner(runner);
    // One call with false brings the camera all the way to its place, without easing over several
    // frames.
    rig->UpdateCamera(false);
    const float pitch = std::atan(0.96f / 3.2f);
    const float distance = std::sqrt(0.96f * 0.96f + 36.0f);
    // With a pitch of 16.70 degrees and a distance of 6.076, the camera is 1.746 above the 2.24
    // base height and 5.82 behind the runner, which puts it at about (2, 3.99, -0.82).
    ExpectNear(rig->GetCameraTransform()->get_position(),
               Vector3(2.0f, 2.24f + distance * std::sin(pitch), 5.0f - distance * std::cos(pitch)));
    EXPECT_NEAR(rig->yaw, 0.0f, 1e-3f);
    api::Object::DestroyNow(body);
}

// ---- The touch input over the engine's real touch table ------------------------------------

int32_t g_DoubleTaps = 0;
// The handlers are plain functions, so their counts are globals; the fixture below sets them to
// zero when it is built.
int32_t g_Holds = 0;
int32_t g_AxisReads = 0;

void CountDoubleTap(api::Vector2)
{
    ++g_DoubleTaps;
}
void CountHold(int32_t, api::Vector2, int32_t)
{
    ++g_Holds;
}
void CountAxis(float)
{
    ++g_AxisReads;
}

// An axis touch input on an object of its own, started, and the touches
// fed through the touch pool as the shell feeds them: each frame the pool
// publishes what the fingers did, then the player runs the scripts.
class TouchInputEngineFixture
{
public:
    explicit TouchInputEngineFixture(void (*frame)()) : playerFrame(frame)
    {
        // The feed's view is the screen: its points are the screen's pixels.
        width = GetScreenManager().GetWidth();
        // The old size has to be read before the next line replaces it, because the destructor
        // restores it.
        height = GetScreenManager().GetHeight();
        SetCurrentRenderingSize(320, 480);
        input = zelkor::New<api::GameObject>(ZSTR("Touch"))->AddComponent<Quenmoor::AxisTouchInput>();
        playerFrame(); // its start-up
        // Cleared after the start-up frame, so nothing that frame raised is counted in a test.
        g_DoubleTaps = g_Holds = g_AxisReads = 0;
    }
    // Restores the screen in the destructor, so a test that stops at a failed ASSERT still leaves
    // the right size behind.
    ~TouchInputEngineFixture()
    {
        api::Object::DestroyNow(input->get_gameObject());
        SetCurrentRenderingSize(width, height);
    }
    // The order matters: the feed changes the fingers, the pool publishes the change, and then the
    // scripts run. If the player ran before the pool, the scripts would see the touches of the
    // step before.
    template <class Feed> void Step(Feed&& feed)
    {
        feed();
        touches.Frame();
        playerFrame();
    }

    // The suite's own frame method, passed in as a pointer because this class is not part of the
    // suite.
    void (*playerFrame)();
    int width = 0;
    int height = 0;
    // The same 320 by 480 as the screen size set in the constructor, which keeps feed points and
    // pixels equal.
    TouchFeed touches{320.0f, 480.0f};
    Quenmoor::AxisTouchInput* input = nullptr;
};

TEST_F(CameraRigEngineTest, ASwipeUpThroughTheTouchTableBuffersTheRunnersJump)
{
    TouchInputEngineFixture touch(&Frame);
    auto* steering = touch.input->get_gameObject()->AddComponent<Quenmoor::RunnerInputController>();
    steering->StartInput(touch.input, true);
    touch.Step([&] { touch.touches.Begin(0, 160.0f, 100.0f); });
    touch.Step([&] { touch.touches.Move(0, 160.0f, 120.0f); });
    EXPECT_FALSE(steering->jumpQueued); // 20 pixels: not a swipe yet
    // Now 100 pixels above the start and 1 to the side, which is far enough and clearly upward. Y
    // grows upwards here, so this is a jump and not a slide.
    touch.Step([&] { touch.touches.Move(0, 161.0f, 200.0f); });
    EXPECT_TRUE(steering->jumpQueued);
    touch.Step([&] { touch.touches.End(0, 161.0f, 220.0f); });
    // One swipe a finger, and its record is up again.
    EXPECT_FALSE(touch.input->FindTouchRecord(0)->isDown);
    // The swipe mark stays on the record after the finger lifts, while isDown is cleared.
    EXPECT_TRUE(touch.input->FindTouchRecord(0)->HasSwiped());
    EXPECT_FALSE(steering->slideQueued);
}

TEST_F(CameraRigEngineTest, TwoQuickTapsAreADoubleTapAndAHeldFingerRaisesTheHoldPastItsThreshold)
{
    TouchInputEngineFixture touch(&Frame);
    touch.input->AddDoubleTapHandler(Quenmoor::TouchInput::TapHandler::Create(&CountDoubleTap));
    touch.input->AddHoldHandler(Quenmoor::AxisTouchInput::HoldHandler::Create(&CountHold));
    // Each tap is a step with the finger down and a step with it up, so both taps are over within
    // four frames.
    for (int32_t tap = 0; tap < 2; ++tap)
    {
        touch.Step([&] { touch.touches.Begin(1, 50.0f, 60.0f); });
        touch.Step([&] { touch.touches.End(1, 50.0f, 60.0f); });
    }
    // Two taps make one double tap; the second tap must not open another pair.
    EXPECT_EQ(g_DoubleTaps, 1);
    EXPECT_EQ(g_Holds, 0);

    touch.Step([&] { touch.touches.Begin(2, 200.0f, 300.0f); });
    // Together with the step that put the finger down, this makes 15 frames.
    for (int32_t frame = 0; frame < 14; ++frame)
        touch.Step([] {});
    EXPECT_EQ(g_Holds, 0); // held 0.25 s
    for (int32_t frame = 0; frame < 4; ++frame)
        touch.Step([] {});
    // The exact number is left open, since it depends on the frame in which the threshold is
    // crossed.
    EXPECT_GT(g_Holds, 0);
    touch.Step([&] { touch.touches.End(2, 200.0f, 300.0f); });
    EXPECT_EQ(g_DoubleTaps, 1); // a long touch is no tap
}

TEST_F(CameraRigEngineTest, AxisHandlersHearTheirAxisEveryFrameAndAHandlerOfAnotherTypeIsRefused)
{
    TouchInputEngineFixture touch(&Frame);
    touch.input->AddAxisHandler(ZSTR("Horizontal"), Quenmoor::AxisTouchInput::AxisHandler::Create(&CountAxis));
    for (int32_t frame = 0; frame < 3; ++frame)
        touch.Step([] {});
    // Three frames give three calls although no finger touched the screen, so the handler hears a
    // resting axis as well.
    EXPECT_EQ(g_AxisReads, 3);
    // The method accepts this delegate at compile time and checks its type when called, so a wrong
    // handler shows up as a cast exception.
    EXPECT_THROW(touch.input->AddHoldHandler(Quenmoor::AxisTouchInput::AxisHandler::Create(&CountAxis)),
                 zelkor::Thrown<System::InvalidCastException>);
    // The handler's type is refused here too, even with a null target.
    EXPECT_THROW(
        touch.input->RegisterTouchTarget(nullptr, 0, 0, Quenmoor::AxisTouchInput::AxisHandler::Create(&CountAxis)),
        zelkor::Thrown<System::InvalidCastException>);
}

// A collected coin starts its flight where the interface sees the runner:
// the point the game camera looks at straight ahead maps to the centre of
// the interface camera's view, wherever that camera stands.
TEST_F(CameraRigEngineTest, TheControllerMapsAWorldPointThroughTheGameCameraIntoTheCoinCountersSpace)
{
    // Both cameras need a view to map through.
    const int width = GetScreenManager().GetWidth();
    const int height = GetScreenManager().GetHeight();
    // A wide screen for this test; the old size is put back at the end because the screen manager
    // is shared with the other tests.
    SetCurrentRenderingSize(480, 320);
    auto* controller = zelkor::New<api::GameObject>(ZSTR("Game"))->AddComponent<Quenmoor::QMGameRunner>();
    controller->cameraRig = rig;
    api::Camera* gameCamera = rig->GetCamera();
    ASSERT_TRUE(api::Object::op_Implicit(gameCamera));
    // The game camera leaves the interface's layer to the interface camera.
    gameCamera->set_cullingMask(~(1 << 5));
    auto* ui = zelkor::New<api::GameObject>(ZSTR("Interface"));
    ui->set_layer(5);
    auto* uiCamera = zelkor::New<api::GameObject>(ZSTR("UICamera"));
    // Placed well away from the origin, so a mapping that ignored where the interface camera
    // stands would give a different answer.
    uiCamera->get_transform()->set_position(Vector3(50.0f, 20.0f, -100.0f));
    api::Camera* interfaceCamera = uiCamera->AddComponent<api::Camera>();
    // Without perspective, x and y do not change with depth, so setting z to zero does not move
    // the point on the screen.
    interfaceCamera->set_orthographic(true);
    interfaceCamera->set_orthographicSize(180.0f);
    interfaceCamera->set_cullingMask(1 << 5);
    Quenmoor::GameRegistry::uiManager = ui->AddComponent<Quenmoor::GameUIManager>();
    // Ten units straight ahead of the game camera, which falls on the middle of its view whatever
    // its field of view is.
    const Vector3 ahead =
        gameCamera->get_transform()->get_position() + gameCamera->get_transform()->get_forward() * 10.0f;

    // No counter under the UI manager: the point is only flattened.
    ExpectNear(controller->ToCounterSpace(Vector3(3.0f, 4.0f, 5.0f)), Vector3(3.0f, 4.0f, 0.0f));

    auto* counter = zelkor::New<api::GameObject>(ZSTR("CoinCounter"));
    counter->set_layer(5);
    // Passing false keeps the counter's local pose, so it sits exactly on the interface object at
    // the origin.
    counter->get_transform()->SetParent(ui->get_transform(), false);
    counter->AddComponent<Quenmoor::CoinCounter>();
    // The counter is found through its component under the UI manager, and from here on the
    // mapping takes the route through both cameras.
    ASSERT_EQ(Quenmoor::GameRegistry::uiManager->FindCoinCounter(), counter->get_transform());
    // The middle of the game view becomes the middle of the interface view, which is the interface
    // camera's own x and y of 50 and 20, with z flattened to 0.
    ExpectNear(controller->ToCounterSpace(ahead), Vector3(50.0f, 20.0f, 0.0f), 1e-2f);
    ExpectNear(controller->GetCounterTarget(), Vector3(0.0f, 0.0f, 0.0f));

    // Cleared before the interface object is destroyed, so the static registry does not keep
    // pointing at a dead manager.
    Quenmoor::GameRegistry::uiManager = nullptr;
    api::Object::DestroyNow(ui);
    api::Object::DestroyNow(uiCamera);
    api::Object::DestroyNow(controller->get_gameObject());
    SetCurrentRenderingSize(width, height);
}

} // namespace
