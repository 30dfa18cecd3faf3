#include "Runtime/Platform/iOS/TouchPool.h"

#include "Platform/OS/Touches.h"
#include "Platform/OS/Views.h"
#include "Runtime/Platform/iOS/MotionSensors.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The pool maps view points through the screen manager; without one here
// positions are 0, so these tests read phases, ids, deltas of time and the
// raw (point) positions.
namespace
{
class PoolView final : public View
{
public:
    PoolView() : View(320, 480, false) { SetMultipleTouchEnabled(true); }
    void TouchesBegan(const TouchEvent& event) override { SendTouchesBegan(event); }
    void TouchesMoved(const TouchEvent& event) override { SendTouchesMoved(event); }
    void TouchesEnded(const TouchEvent& event) override { SendTouchesEnded(event); }
    void TouchesCancelled(const TouchEvent& event) override { SendTouchesCancelled(event); }
};

class TouchPoolTest : public ::testing::Test
{
protected:
    void SetUp() override { InitTouches(); }
    void TearDown() override
    {
        fingers.CancelAll(time);
        ProcessTouchFrame();
        ResetTouchPool();
    }
    double Tick() { return time += 0.5; }
    TouchRecord Published(uint32_t index)
    {
        TouchRecord record;
        EXPECT_TRUE(GetTouch(index, record)) << index;
        return record;
    }

    PoolView view;
    TouchScreen fingers;
    double time = 10.0;
};

TEST_F(TouchPoolTest, PhasesAgeOncePerFrame)
{
    // Began and ended before the frame: began (at the end position), ended
    // with zero delta, then gone.
    fingers.Begin(0, &view, {10, 20}, Tick());
    fingers.End(0, {30, 40}, Tick());
    ProcessTouchFrame();
    ASSERT_EQ(GetTouchCount(), 1u);
    EXPECT_EQ(Published(0).phase, kTouchBegan);
    EXPECT_EQ(Published(0).rawPosition[0], 30.0f);
    EXPECT_EQ(Published(0).deltaTime, 0.5f);
    EXPECT_EQ(GetActiveTouchCount(), 1u);
    ProcessTouchFrame();
    ASSERT_EQ(GetTouchCount(), 1u);
    EXPECT_EQ(Published(0).phase, kTouchEnded);
    EXPECT_EQ(Published(0).deltaPosition[0], 0.0f);
    EXPECT_EQ(GetActiveTouchCount(), 0u);
    ProcessTouchFrame();
    EXPECT_EQ(GetTouchCount(), 0u);

    // Began then moved in one frame stays began; a silent frame is
    // stationary with the previous delta time; then moved again.
    fingers.Begin(0, &view, {0, 0}, Tick());
    fingers.Move(0, {5, 5}, Tick());
    ProcessTouchFrame();
    EXPECT_EQ(Published(0).phase, kTouchBegan);
    EXPECT_EQ(Published(0).deltaTime, 0.5f);
    ProcessTouchFrame();
    EXPECT_EQ(Published(0).phase, kTouchStationary);
    EXPECT_EQ(Published(0).deltaTime, 0.5f);
    fingers.Move(0, {6, 6}, Tick());
    fingers.Move(0, {7, 7}, Tick());
    ProcessTouchFrame();
    EXPECT_EQ(Published(0).phase, kTouchMoved);
    EXPECT_EQ(Published(0).deltaTime, 1.0f) << "the two updates' steps add up";
    EXPECT_EQ(Published(0).pressure, 1.0f);
    EXPECT_EQ(Published(0).maximumPossiblePressure, 1.0f);
    EXPECT_EQ(GetInputFrameCounter(), 7u) << "1 after start-up, one more per touch frame";
}

TEST_F(TouchPoolTest, SlotsAreFingerIdsAndTheTableHolds128)
{
    fingers.Begin(0, &view, {1, 1}, Tick());
    fingers.Begin(1, &view, {2, 2}, Tick());
    ProcessTouchFrame();
    fingers.End(0, {1, 1}, Tick());
    ProcessTouchFrame();
    ProcessTouchFrame();
    fingers.Begin(2, &view, {3, 3}, Tick());
    ProcessTouchFrame();
    ASSERT_EQ(GetTouchCount(), 2u);
    EXPECT_EQ(Published(0).fingerId, 0) << "the new touch takes the freed slot";
    EXPECT_EQ(Published(0).rawPosition[0], 3.0f);
    EXPECT_EQ(Published(1).fingerId, 1);
    fingers.CancelAll(Tick());
    ProcessTouchFrame();
    ProcessTouchFrame();

    // 129 fingers: the last is refused, the first 128 all publish.
    std::vector<std::unique_ptr<Touch>> touches;
    TouchEvent event;
    for (int i = 0; i < 129; ++i)
    {
        touches.push_back(std::make_unique<Touch>(&view, TouchPoint{float(i), 0}, Tick()));
        event.changed.push_back(touches.back().get());
        event.all.push_back(touches.back().get());
    }
    testing::internal::CaptureStderr();
    ProcessTouches(event);
    const std::string log = testing::internal::GetCapturedStderr();
    ProcessTouchFrame();
    EXPECT_EQ(GetTouchCount(), 128u);
    EXPECT_EQ(Published(127).rawPosition[0], 127.0f);
    TouchRecord untouched;
    untouched.fingerId = -5;
    EXPECT_FALSE(GetTouch(128, untouched));
    EXPECT_EQ(untouched.fingerId, -5);
    (void)log;

    ResetTouchPool();
    EXPECT_EQ(GetTouchCount(), 0u);
    EXPECT_EQ(GetActiveTouchCount(), 0u);
}

TEST_F(TouchPoolTest, AStaleTouchIsCanceledOnceAndIgnoredViewsNeverReachThePool)
{
    Touch kept(&view, {1, 1}, Tick());
    Touch lost(&view, {2, 2}, Tick());
    ProcessTouches(TouchEvent{{&kept, &lost}, {&kept, &lost}});
    ProcessTouchFrame();
    kept.Update(TouchPhase::kMoved, {3, 3}, Tick());
    // The event no longer lists the second touch.
    ProcessTouches(TouchEvent{{&kept}, {&kept}});
    ProcessTouchFrame();
    ASSERT_EQ(GetTouchCount(), 2u);
    EXPECT_EQ(Published(1).phase, kTouchCanceled);
    ProcessTouchFrame();
    EXPECT_EQ(GetTouchCount(), 1u) << "published once as canceled";

    PoolView toolbar;
    SetViewTouchProcessing(&toolbar, 0);
    Touch ignored(&toolbar, {0, 0}, Tick());
    ProcessTouches(TouchEvent{{&ignored}, {&kept, &ignored}});
    ProcessTouchFrame();
    EXPECT_EQ(GetTouchCount(), 1u);
    DropViewTouchProcessing(&toolbar);
    ResetTouchPool();
}

TEST(TouchPoolWithoutScreen, ViewPointsMapToBottomLeftPixelsOnlyWithAScreenManager)
{
    float out[2] = {7, 7};
    ScreenPositionFromViewPoint(10, 10, nullptr, out);
    EXPECT_EQ(out[0], 0.0f) << "no view: zero bounds, nothing divided by zero";
    EXPECT_EQ(out[1], 0.0f);
}
} // namespace
