#include "Runtime/Platform/iOS/MouseEmulation.h"

#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/Platform/iOS/MotionSensors.h"
#include "Runtime/Platform/iOS/TouchPool.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/GUIEventManager.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/TouchFeed.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// A screen of 640 x 960 pixels under views of 320 x 480 points; the mouse
// emulation writes the input manager and the GUI queue.
class MouseEmulationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenViewSize(640, 960);
        BringUpObjectModel();
        // Once: the GUI queue lives for the program.
        static const bool s_Started = (RunStartupInitPass(), true);
        (void)s_Started;
        ASSERT_NE(GetGUIEventManager(), nullptr);
        SetGameManager(kInputManager, CreateGameManager(InputManager::kClassID));
        input = GetInputManager();
        ASSERT_NE(input, nullptr);
        InitTouches();
        ResetMouseEmulation();
        GetGUIEventManager()->Clear();
    }
    void TearDown() override
    {
        feed.Frame();
        ResetTouchPool();
        TearDownObjectModel();
        SetScreenViewSize(0, 0);
    }
    // The frame's queued events as "type button x,y".
    std::vector<std::string> Events()
    {
        std::vector<std::string> out;
        Event event;
        while (GetGUIEventManager()->PopEvent(event))
        {
            const bool far = event.mousePosition.x == std::numeric_limits<float>::max();
            out.push_back(std::to_string(event.type) + " " + std::to_string(event.button) + " " +
                          (far ? std::string("far") : std::to_string(int(event.mousePosition.x)) + "," +
                                                          std::to_string(int(event.mousePosition.y))));
        }
        return out;
    }
    using Log = std::vector<std::string>;

    InputManager* input = nullptr;
    TouchFeed feed{320, 480}; // view points: pixel positions divided by 2
};

TEST_F(MouseEmulationTest, ViewPointsMapToPixelsFromTheBottomLeft)
{
    float out[2];
    ScreenPositionFromViewPoint(0, 0, &feed.view(), out);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 960.0f);
    ScreenPositionFromViewPoint(320, 480, &feed.view(), out);
    EXPECT_EQ(out[0], 640.0f);
    EXPECT_EQ(out[1], 0.0f);
}

TEST_F(MouseEmulationTest, OneFingerMovesPressesAndReleasesButtonZero)
{
    // TouchFeed takes positions in view points with y up from the bottom.
    feed.Begin(0, 50, 380); // pixel (100, 760): GUI y 200
    feed.Frame();
    EXPECT_EQ(Events(), (Log{"2 0 100,200", "0 0 100,200"})) << "the move first, then the press";
    EXPECT_TRUE(input->GetKey(323));
    EXPECT_EQ(input->mousePosition[0], 100.0f);
    input->ClearFrameInput();

    feed.Frame(); // a still finger: no move, no drag
    EXPECT_TRUE(Events().empty());

    feed.Move(0, 60, 380);
    feed.Frame();
    EXPECT_EQ(Events(), (Log{"3 0 120,200"})) << "moving with the button held drags";
    input->ClearFrameInput();

    feed.End(0, 60, 380);
    feed.Frame();
    EXPECT_EQ(Events(), (Log{"1 0 120,200", "1 0 far"}));
    EXPECT_FALSE(input->GetKey(323));
}

TEST_F(MouseEmulationTest, FingersPressButtonsByCountAndTheSwitchGuardsOnlyTheKeys)
{
    feed.Begin(0, 10, 400);
    feed.Begin(1, 30, 400);
    feed.Frame();
    EXPECT_EQ(Events(), (Log{"2 0 40,160", "0 0 40,160", "0 1 40,160"})) << "the midpoint, buttons 0 and 1";
    EXPECT_TRUE(input->GetKey(323));
    EXPECT_TRUE(input->GetKey(324));
    EXPECT_FALSE(input->GetKey(325));
    input->ClearFrameInput();

    feed.Begin(2, 20, 400);
    feed.Frame();
    EXPECT_TRUE(input->GetKey(325)) << "a third finger presses button 2";
    for (const std::string& event : Events())
        EXPECT_EQ(event.find(" 2 "), std::string::npos) << event;
    input->ClearFrameInput();

    input->mouseFromTouches = false;
    feed.End(0, 10, 400);
    feed.End(1, 30, 400);
    feed.End(2, 20, 400);
    feed.Frame();
    EXPECT_TRUE(input->GetKey(323) && input->GetKey(324) && input->GetKey(325)) << "keys untouched with the switch off";
    EXPECT_EQ(Events(), (Log{"1 0 40,160", "1 0 far", "1 1 40,160", "1 0 far"})) << "events still go out";
    input->mouseFromTouches = true;
}
} // namespace
