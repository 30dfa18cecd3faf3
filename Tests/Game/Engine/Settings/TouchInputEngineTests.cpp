// The game's touch input over the engine's real touch table: fingers fed
// through the touch pool as the shell feeds them, each frame published and
// then the scripts run.
#include "Game/Runner/AxisTouchInput.h"

#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchPool.h"
#include "Runtime/Textures/ScreenManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TouchFeed.h"

#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using Quenmoor::AxisTouchInput;
using Quenmoor::TouchInput;

// Plays fingers into the touch input and checks the gestures it reports and the state of its touch
// records. The handlers are plain functions, so they leave their words in this global list, and
// the tests compare both the words and their order. Each Step is one frame: the feed changes the
// fingers, the touch table is published, then the scripts read it. SetUp binds the handlers to a
// new input object for each test and empties the list, which outlives the fixture.
std::vector<std::string> g_Heard;

void HeardTap(Vector2)
{
    g_Heard.push_back("tap");
}
void HeardDoubleTap(Vector2)
{
    g_Heard.push_back("double");
}
void HeardSwipe(Vector2, Vector2)
{
    g_Heard.push_back("swipe");
}

class TouchInputEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite() { StartSuite("track_pieces", "test_game_settings_engine"); }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        // Kept for TearDown, because the rendering size belongs to the engine that the suite's
        // tests share.
        width = GetScreenManager().GetWidth();
        height = GetScreenManager().GetHeight();
        // The feed's view is the screen: its points are the screen's pixels.
        SetCurrentRenderingSize(320, 480);
        // Every finger its own id, as the shell's graphics start-up leaves the pool.
        ResetTouchPool();
        input = zelkor::New<api::GameObject>(ZSTR("Touch"))->AddComponent<AxisTouchInput>();
        Frame(); // its start-up
        input->add_onTap(TouchInput::TapHandler::Bind(&HeardTap));
        input->add_onSwipe(TouchInput::SwipeHandler::Bind(&HeardSwipe));
        input->add_onDoubleTap(TouchInput::TapHandler::Bind(&HeardDoubleTap));
        g_Heard.clear();
    }
    void TearDown() override
    {
        api::Object::DestroyNow(input->get_gameObject());
        SetCurrentRenderingSize(width, height);
        Frame();
    }
    // Publishing comes before the engine frame, so the scripts see the change in the same step: a
    // finger begun here is already down in its record when Step returns.
    template <class Feed> void Step(Feed&& feed)
    {
        feed();
        touches.Frame();
        Frame();
    }

    int width = 0;
    int height = 0;
    // Has to keep the same 320 by 480 as the rendering size set in SetUp, or fed points and screen
    // pixels would no longer agree.
    TouchFeed touches{320.0f, 480.0f};
    AxisTouchInput* input = nullptr;
};

TEST_F(TouchInputEngineTest, TwoFingersKeepTheirOwnRecordsAndASixthFingerIsIgnored)
{
    Step(
        [&]
        {
            touches.Begin(0, 40.0f, 40.0f);
            touches.Begin(1, 200.0f, 300.0f);
        });
    EXPECT_TRUE(input->FindTouchRecord(0)->isDown);
    EXPECT_TRUE(input->FindTouchRecord(1)->isDown);
    // Finger 1 travels 100 units while it stays down; the swipe is reported on the move, not on
    // the lift.
    Step([&] { touches.Move(1, 200.0f, 400.0f); });
    Step([&] { touches.End(0, 40.0f, 40.0f); });
    // The swipe is finger 1's and the tap finger 0's, which shows that the movement of one did not
    // spoil the tap of the other.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"swipe", "tap"}));
    EXPECT_TRUE(input->FindTouchRecord(1)->isDown);
    Step([&] { touches.End(1, 200.0f, 400.0f); });
    EXPECT_FALSE(input->FindTouchRecord(1)->isDown);

    // Six fingers at once: the sixth's id is past the five records.
    g_Heard.clear();
    // Fingers 10 to 15 go down side by side at x from 200 to 300. Both earlier fingers have ended,
    // so the first five take records 0 to 4 again.
    Step(
        [&]
        {
            for (int finger = 10; finger < 16; ++finger)
                touches.Begin(finger, 20.0f * static_cast<float>(finger), 100.0f);
        });
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(input->FindTouchRecord(i)->isDown) << i;
    // The sixth finger has no record, so its lift must be heard by nobody.
    Step([&] { touches.End(15, 300.0f, 100.0f); });
    EXPECT_TRUE(g_Heard.empty());
    Step(
        [&]
        {
            for (int finger = 10; finger < 15; ++finger)
                touches.End(finger, 20.0f * static_cast<float>(finger), 100.0f);
        });
    // Record 0 tapped two frames before its new press: that one is its double.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"double", "tap", "tap", "tap", "tap"}));
}

TEST_F(TouchInputEngineTest, AFingerThatEndedWhileTheInputWasOffDoesNotStayDown)
{
    Step([&] { touches.Begin(0, 100.0f, 100.0f); });
    ASSERT_TRUE(input->FindTouchRecord(0)->isDown);
    input->SetEnabled(false);
    // The finger lifts while the script is off, so the script does not see the end of the touch.
    Step([&] { touches.End(0, 100.0f, 100.0f); });
    Step([] {});
    input->SetEnabled(true);
    // The first frame after switching on finds record 0 down with no finger behind it and has to
    // release it.
    Step([] {});
    EXPECT_FALSE(input->FindTouchRecord(0)->isDown);
    EXPECT_TRUE(g_Heard.empty()); // ended as cancelled: no tap
    // Idle frames set the next press well apart from the cancelled one, so that it is judged as a
    // plain tap.
    for (int32_t frame = 0; frame < 20; ++frame)
        Step([] {});
    Step([&] { touches.Begin(0, 60.0f, 60.0f); });
    Step([&] { touches.End(0, 60.0f, 60.0f); });
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"tap"}));
}

TEST_F(TouchInputEngineTest, AFingerWithoutAFinitePlaceIsSkippedWhileTheOthersGoOn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Step(
        [&]
        {
            // One finger has a bad x and the other a bad y, so both coordinates are covered, as
            // are both NaN and infinity.
            touches.Begin(0, nan, 100.0f);
            touches.Begin(1, 120.0f, std::numeric_limits<float>::infinity());
            touches.Begin(2, 150.0f, 150.0f);
        });
    // Counts the records that are down instead of naming one, as the test does not depend on which
    // record the good finger gets.
    int32_t down = 0;
    for (int32_t i = 0; i < 5; ++i)
        down += input->FindTouchRecord(i)->isDown;
    EXPECT_EQ(down, 1);
    Step(
        [&]
        {
            // The skipped fingers lift at the same bad places; only the third finger may produce a
            // tap.
            touches.End(0, nan, 100.0f);
            touches.End(1, 120.0f, std::numeric_limits<float>::infinity());
            touches.End(2, 150.0f, 150.0f);
        });
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"tap"}));
}

} // namespace
