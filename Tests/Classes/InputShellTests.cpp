#include "Classes/Orvex/GlesHelper.h"
#include "Classes/OrvexMotion.h"
#include "Classes/OrvexView.h"
#include "Classes/ShellInput.h"
#include "Platform/OS/GameControllers.h"
#include "Platform/OS/Keyboard.h"
#include "Platform/OS/Motion.h"
#include "Platform/OS/Touches.h"
#include "Runtime/Platform/iOS/MotionSensors.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchPool.h"
#include "Runtime/Player/InputManager.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// ---- motion ----

TEST(MotionTest, SamplesFollowTheContentOrientationAndLiveForOneFrame)
{
    ResetScreenStateForTests();
    OrvexView view(320, 480, 1.0f);
    ASSERT_EQ(GetMainView(), &view);
    const struct
    {
        int orientation;
        AccelerationReading expected;
    } cases[] = {{4, {0, -1, 0}}, {3, {0, 1, 0}}, {2, {-1, 0, 0}}, {1, {1, 0, 0}}};
    for (const auto& c : cases)
    {
        view.willRotateToOrientation(c.orientation, 0);
        AccelerometerData data{MotionVector{1, 0, 0}, 1.0};
        MotionReadAccelerometer(&data, false);
        const AccelerationReading read = GetLastAcceleration();
        EXPECT_EQ(read.x, c.expected.x) << c.orientation;
        EXPECT_EQ(read.y, c.expected.y) << c.orientation;
    }

    ClearAccelerationEvents();
    SetInputFrameCounter(5);
    AddAccelerationEvent(0, 0, 1, 2.0);
    SetInputFrameCounter(6);
    for (int i = 0; i < 130; ++i)
        AddAccelerationEvent(float(i), 0, 0, 2.5 + i);
    const std::vector<AccelerationEvent> events = GetAccelerationEvents();
    ASSERT_EQ(events.size(), kMaxAccelerationEvents) << "the new frame emptied the list, 120 kept";
    EXPECT_EQ(events[0].x, 0.0f);
    EXPECT_EQ(events[0].deltaTime, 0.5f) << "measured from the last frame's sample";
    EXPECT_EQ(GetLastAcceleration().x, 129.0f) << "samples past 120 still update the last reading";
    ClearAccelerationEvents();
    SetInputFrameCounter(1);
}

TEST(MotionTest, TheAccelerometerDeliversOnItsQueueAndHeadingsTurnWithTheContent)
{
    OSResetMotion();
    ClearAccelerationEvents();
    {
        MotionManager manager;
        manager.StartAccelerometerUpdates(0.1, &MotionReadAccelerometer);
        OSMotionDeliverAcceleration(MotionVector{0.25f, 0.5f, -1.0f}, 3.0);
        EXPECT_EQ(GetLastAcceleration().z, -1.0f) << "the delivery waits for the queue's handler";
        manager.StopAccelerometerUpdates();
        OSMotionDeliverAcceleration(MotionVector{9, 9, 9}, 4.0);
        EXPECT_EQ(GetLastAcceleration().z, -1.0f) << "stopped: nothing arrives";
    }
    ClearAccelerationEvents();

    OrvexView view(320, 480, 1.0f);
    view.willRotateToOrientation(2, 0);
    LocationServiceDelegate& location = LocationServiceDelegate::Instance();
    HeadingFix heading;
    heading.magneticHeading = 10.0f;
    heading.trueHeading = 350.0f;
    location.didUpdateHeading(heading);
    EXPECT_EQ(location.lastHeading.magneticHeading, 190.0f);
    EXPECT_EQ(location.lastHeading.trueHeading, 170.0f);
    EXPECT_EQ(location.headingStatus, 2);
    location.didFailWithError();
    EXPECT_EQ(location.locationStatus, 3);
}

// ---- game controllers ----

class ControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BringUpObjectModel();
        SetGameManager(kInputManager, CreateGameManager(InputManager::kClassID));
        input = GetInputManager();
        ResetGameControllers();
        ResetGameControllerState();
        LoadGameControllerFramework();
    }
    void TearDown() override
    {
        ResetGameControllers();
        ResetGameControllerState();
        TearDownObjectModel();
    }
    InputManager* input = nullptr;
};

TEST_F(ControllerTest, ElementsBecomeNamedKeysAndTruncatedAxes)
{
    ASSERT_TRUE(ConnectController(0, true));
    GameController* pad = GetControllerInSlot(0);
    pad->SetElement(ControllerElement::kLeftTrigger, 0.5f);
    pad->SetElement(ControllerElement::kRightTrigger, 1.0f);
    pad->SetElement(ControllerElement::kLeftStickY, 0.75f);
    GameControllersUpdate();
    EXPECT_EQ(input->GetJoystickAxisValue(1, 10), 0.0f) << "half pressed reads 0";
    EXPECT_EQ(input->GetJoystickAxisValue(1, 11), 1.0f);
    EXPECT_EQ(input->GetJoystickAxisValue(1, 1), -0.75f);
    EXPECT_TRUE(input->GetKey(StringToKey("joystick 1 button 10"))) << "keys follow the pressed state";
    EXPECT_TRUE(input->GetKey(StringToKey("joystick button 11")));

    // A pause press is button 0 for one frame.
    pad->SetElement(ControllerElement::kPause, 1.0f);
    GameControllersUpdate();
    EXPECT_TRUE(input->GetKey(StringToKey("joystick 1 button 0")));
    input->ClearFrameInput();
    GameControllersUpdate();
    EXPECT_FALSE(input->GetKey(StringToKey("joystick 1 button 0")));

    // A basic pad: the d-pad on axes 0 and 1, no triggers.
    input->ResetInputState();
    ASSERT_TRUE(ConnectController(1, false));
    GameController* basic = GetControllerInSlot(1);
    basic->SetElement(ControllerElement::kDpadX, 1.0f);
    basic->SetElement(ControllerElement::kLeftStickX, 0.5f);
    basic->SetElement(ControllerElement::kRightTrigger, 1.0f);
    GameControllersUpdate();
    EXPECT_EQ(input->GetJoystickAxisValue(2, 0), 1.0f);
    EXPECT_EQ(input->GetJoystickAxisValue(2, 2), 0.0f);
    EXPECT_EQ(input->GetJoystickAxisValue(2, 11), 0.0f);
    EXPECT_FALSE(input->GetKey(StringToKey("joystick 2 button 11")));
}

// Escape is the device's back key: the engine's key 27, down on the frame of
// its press even when the release comes in the same poll; while a text field
// has the keyboard it cancels the field instead.
TEST_F(ControllerTest, EscapeInTheWindowIsTheEnginesBackKey)
{
    constexpr int kBackKey = 27;
    OSResetKeyboard();
    const auto key = [](Uint32 type)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = SDLK_ESCAPE;
        return HandleWindowInputEvent(event);
    };
    EXPECT_TRUE(key(SDL_KEYDOWN));
    EXPECT_TRUE(input->GetKeyDown(kBackKey));
    EXPECT_TRUE(key(SDL_KEYUP));
    EXPECT_TRUE(input->GetKeyDown(kBackKey)) << "pressed and released between two frames";
    input->ClearFrameInput();
    EXPECT_FALSE(input->GetKey(kBackKey)) << "released";

    TextInput field(false, 0, 0, 100, 20);
    field.BecomeFirstResponder();
    ASSERT_EQ(OSKeyboardFirstResponder(), &field);
    EXPECT_TRUE(key(SDL_KEYDOWN));
    EXPECT_FALSE(input->GetKeyDown(kBackKey)) << "the field's cancel, not the back key";
    EXPECT_TRUE(key(SDL_KEYUP));
    field.ResignFirstResponder();
    OSResetKeyboard();
}

// ---- the window's pads ----

void PumpWindowEvents()
{
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        HandleWindowInputEvent(event);
}

TEST(WindowPadsTest, APadPluggedInTakesASlotReportsItsStickAndLeavesOnUnplug)
{
    ResetGameControllers();
    ASSERT_TRUE(StartWindowGameControllers());
    ASSERT_TRUE(StartWindowGameControllers()) << "starting twice is harmless";
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    PumpWindowEvents();
    GameController* pad = GetControllerInSlot(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->IsExtended());

    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, 0, 32767), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, 0, SDL_PRESSED), 0);
    SDL_JoystickUpdate();
    PumpWindowEvents();
    EXPECT_EQ(pad->GetValue(ControllerElement::kLeftStickX), 1.0f);
    EXPECT_TRUE(pad->IsPressed(ControllerElement::kButtonA));
    SDL_JoystickClose(joystick);

    SDL_JoystickDetachVirtual(device);
    PumpWindowEvents();
    EXPECT_EQ(GetControllerInSlot(0), nullptr);
    ResetGameControllers();
}

// ---- the engine view ----

struct FakeSurface
{
    OrvexDisplaySurfaceBase surface{};
    int rebuilds = 0;
    int repaints = 0;
    bool paused = false;
    bool msaa = true;
    RenderingSurfaceParams last{};
};
FakeSurface* s_Fake = nullptr;

class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Fake = &fake;
        ResetScreenStateForTests();
        OrvexViewHost host;
        host.surface = [] { return static_cast<const OrvexDisplaySurfaceBase*>(&s_Fake->surface); };
        host.recreateSurface = [](const RenderingSurfaceParams& params)
        {
            ++s_Fake->rebuilds;
            s_Fake->last = params;
            s_Fake->surface.targetW = uint32_t(params.renderW);
            s_Fake->surface.targetH = uint32_t(params.renderH);
            s_Fake->surface.msaaSamples = params.msaaSampleCount;
        };
        host.graphicsReady = [] { return true; };
        host.engineStarted = [] { return true; };
        host.pausedRendering = [] { return s_Fake->paused; };
        host.repaintFrame = [] { ++s_Fake->repaints; };
        host.supportsMSAA = [] { return s_Fake->msaa; };
        SetOrvexViewHost(host);
    }
    void TearDown() override
    {
        SetOrvexViewHost(OrvexViewHost{});
        s_Fake = nullptr;
    }
    FakeSurface fake;
};

TEST_F(ViewTest, TheSurfaceIsRebuiltOnlyWhenSizeOrSettingsChanged)
{
    OrvexView view(320, 480, 2.0f);
    EXPECT_EQ(GetScreenState().systemWidth, 640) << "the view reports its pixel size";
    SetCurrentRenderingSize(640, 960);
    view.recreateGLESSurfaceIfNeeded();
    EXPECT_EQ(fake.rebuilds, 1);
    EXPECT_EQ(fake.last.renderW, 640) << "no request: the current rendering size";
    EXPECT_EQ(fake.repaints, 1) << "a started engine draws one frame into the new surface";
    view.recreateGLESSurfaceIfNeeded();
    EXPECT_EQ(fake.rebuilds, 1) << "nothing changed";

    fake.msaa = false;
    fake.surface.msaaSamples = 3;
    view.recreateGLESSurfaceIfNeeded();
    EXPECT_EQ(fake.rebuilds, 1) << "the sample count counts only where anti-aliasing is supported";

    // A size change while paused without rendering: rebuilt, nothing drawn.
    fake.paused = true;
    view.SetFrame(0, 0, 480, 320);
    view.layoutSubviews();
    EXPECT_TRUE(view.recreateView());
    view.recreateGLESSurfaceIfNeeded();
    EXPECT_EQ(fake.rebuilds, 2);
    EXPECT_EQ(fake.repaints, 1);
    EXPECT_FALSE(view.recreateView());
}

// The render delegate's two callbacks and the rebuild, in call order.
std::vector<std::string> s_Calls;

TEST_F(ViewTest, TheRenderDelegateHearsEachRebuildBeforeAndAfter)
{
    s_Calls.clear();
    OrvexViewHost host = GetOrvexViewHost();
    const auto rebuild = host.recreateSurface;
    static void (*s_Rebuild)(const RenderingSurfaceParams&) = nullptr;
    s_Rebuild = rebuild;
    host.recreateSurface = [](const RenderingSurfaceParams& params)
    {
        s_Calls.push_back("rebuild");
        s_Rebuild(params);
    };
    host.beforeSurfaceRecreate = [](const RenderingSurfaceParams* params)
    { s_Calls.push_back("before " + std::to_string(params->renderW) + "x" + std::to_string(params->renderH)); };
    host.afterSurfaceRecreate = [] { s_Calls.push_back("after"); };
    SetOrvexViewHost(host);

    OrvexView view(320, 480, 2.0f);
    SetCurrentRenderingSize(640, 960);
    view.recreateGLESSurface();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"before 640x960", "rebuild", "after"}));

    // Before graphics are ready nothing is built and the delegate hears nothing.
    host.graphicsReady = [] { return false; };
    SetOrvexViewHost(host);
    s_Calls.clear();
    view.recreateGLESSurface();
    EXPECT_TRUE(s_Calls.empty());
}

class LayoutProbe final : public View
{
public:
    LayoutProbe() : View(10, 10, false) {}
    void OnOrvexUpdateViewLayout() override { ++layouts; }
    int layouts = 0;
};

TEST_F(ViewTest, TheViewTakesEveryFingerAloneAndPassesItsLayoutOn)
{
    OrvexRenderingView::InitializeForAPI(3);
    OrvexView view(320, 480, 2.0f);
    EXPECT_TRUE(view.IsMultipleTouchEnabled());
    EXPECT_TRUE(view.IsExclusiveTouch());
    EXPECT_TRUE(view.IsAccessibilityElement());
    EXPECT_EQ(view.GetAccessibilityTraits(), kAccessibilityTraitAllowsDirectInteraction);
    EXPECT_TRUE(view.GetLayer().GetFramebufferOnly()) << "only Metal layers are read back";

    LayoutProbe probe;
    View plain(5, 5, false);
    view.AddSubview(&probe);
    view.AddSubview(&plain);
    view.layoutSubviews();
    view.layoutSubviews();
    EXPECT_EQ(probe.layouts, 2) << "every layout reaches the subviews";
    probe.RemoveFromSuperview();
    view.layoutSubviews();
    EXPECT_EQ(probe.layouts, 2);

    // Exclusive: a finger on the engine view keeps another view's touch out,
    // and the engine view takes several fingers of its own.
    TouchScreen fingers;
    View other(100, 100, false);
    other.SetMultipleTouchEnabled(true);
    EXPECT_TRUE(fingers.Begin(0, &view, {1, 1}, 0.0));
    EXPECT_TRUE(fingers.Begin(1, &view, {2, 2}, 0.0));
    EXPECT_FALSE(fingers.Begin(2, &other, {3, 3}, 0.0));
    fingers.CancelAll(0.0);
    // A view without multiple touch keeps its first finger only.
    other.SetMultipleTouchEnabled(false);
    EXPECT_TRUE(fingers.Begin(0, &other, {1, 1}, 0.0));
    EXPECT_FALSE(fingers.Begin(1, &other, {2, 2}, 0.0));
    EXPECT_FALSE(fingers.Begin(2, &view, {2, 2}, 0.0)) << "the exclusive view waits for the other's touch";
    fingers.CancelAll(0.0);
    ResetTouchPool();
    OrvexRenderingView::InitializeForAPI(0);
}

// The window's input reaches the engine's touch table as fingers: the left
// mouse button is finger 0, an arrow key a swipe of it drawn over frames.
TEST_F(ViewTest, AnArrowKeyIsOneSwipeFromTheCentreDrawnOverThreeFramesUnlessTheMouseHoldsTheFinger)
{
    InitTouches();
    OSResetKeyboard();
    ASSERT_EQ(OSKeyboardFirstResponder(), nullptr);
    OrvexView view(320, 180, 1.0f);
    ASSERT_EQ(GetMainView(), &view);
    const auto key = [](Uint32 type, SDL_Keycode sym, Uint8 repeat)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = sym;
        event.key.repeat = repeat;
        return HandleWindowInputEvent(event);
    };
    const auto frame = []
    {
        DeliverReplayInputBeforeFrame();
        ProcessTouchFrame();
        TouchRecord record;
        record.phase = -1;
        GetTouch(0, record);
        return record;
    };

    EXPECT_FALSE(key(SDL_KEYDOWN, SDLK_a, 0)) << "other keys are not input without a text field";
    EXPECT_TRUE(key(SDL_KEYDOWN, SDLK_LEFT, 0));
    EXPECT_TRUE(key(SDL_KEYDOWN, SDLK_LEFT, 1)) << "a held key's repeats are taken, and make no swipe";
    EXPECT_TRUE(key(SDL_KEYUP, SDLK_LEFT, 0));
    const struct
    {
        int phase;
        float x, y;
    } steps[] = {{kTouchBegan, 160, 90}, {kTouchMoved, 160 - 72, 90}, {kTouchEnded, 160 - 72, 90}};
    for (const auto& step : steps)
    {
        const TouchRecord record = frame();
        EXPECT_EQ(record.phase, step.phase);
        EXPECT_EQ(record.rawPosition[0], step.x) << step.phase;
        EXPECT_EQ(record.rawPosition[1], step.y) << step.phase;
    }
    EXPECT_EQ(frame().phase, -1) << "one press, one swipe";

    // Down goes the other way; the mouse's press holds finger 0, so a key
    // meanwhile is dropped, not drawn after the release.
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = 10;
    mouse.button.y = 20;
    ASSERT_TRUE(HandleWindowInputEvent(mouse));
    EXPECT_TRUE(key(SDL_KEYDOWN, SDLK_DOWN, 0));
    EXPECT_EQ(frame().phase, kTouchBegan);
    EXPECT_EQ(frame().rawPosition[1], 20.0f) << "the mouse's finger stayed where it went down";
    mouse.type = SDL_MOUSEBUTTONUP;
    ASSERT_TRUE(HandleWindowInputEvent(mouse));
    EXPECT_EQ(frame().phase, kTouchEnded);
    EXPECT_EQ(frame().phase, -1);

    EXPECT_TRUE(key(SDL_KEYDOWN, SDLK_DOWN, 0));
    frame();
    EXPECT_EQ(frame().rawPosition[1], 90.0f + 72.0f);
    frame();
    ResetTouchPool();
}

TEST_F(ViewTest, AMetalLayerIsReadableAndSizedInUnroundedPixels)
{
    OrvexRenderingView::InitializeForAPI(4);
    OrvexView view(320.5f, 480, 1.5f);
    EXPECT_FALSE(view.GetLayer().GetFramebufferOnly());
    EXPECT_FLOAT_EQ(view.GetLayer().GetDrawableSize().width, 480.75f);
    EXPECT_EQ(GetScreenState().systemWidth, 480) << "the screen manager gets truncated pixels";
    view.SetFrame(0, 0, 100, 200);
    view.layoutSubviews();
    EXPECT_FLOAT_EQ(view.GetLayer().GetDrawableSize().height, 300.0f);
    OrvexRenderingView::InitializeForAPI(0);
}

TEST_F(ViewTest, OrientationFollowsTheRotationAndTheLayerFollowsTheAPI)
{
    OrvexView view(320, 480, 1.0f);
    view.willRotateToOrientation(3, 0);
    EXPECT_EQ(view.contentOrientation(), 3) << "the first update takes the new orientation";
    view.willRotateToOrientation(1, 3);
    EXPECT_EQ(view.contentOrientation(), 1);
    view.willRotateToOrientation(7, 1);
    EXPECT_EQ(view.contentOrientation(), 1) << "codes 5 and above read as portrait";

    OrvexRenderingView::InitializeForAPI(3);
    EXPECT_STREQ(OrvexRenderingView::layerClass(), "CAEAGLLayer");
    OrvexRenderingView::InitializeForAPI(4);
    EXPECT_STREQ(OrvexRenderingView::layerClass(), "CAMetalLayer");
    OrvexRenderingView::InitializeForAPI(0);
    EXPECT_EQ(OrvexRenderingView::layerClass(), nullptr);
}
} // namespace
