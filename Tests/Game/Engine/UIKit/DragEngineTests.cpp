// Dragging objects, widget edges and cameras over the real engine, through
// the event camera's scripted touches: positions, sizes and velocities read
// back after each frame.
#include "Game/UIKit/Interaction/DragObject.h"
#include "Game/UIKit/Interaction/DraggableCamera.h"
#include "Game/UIKit/Tween/SpringPosition.h"
#include "Tests/Game/Engine/UIKit/DragEngineSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using Quenmoor::DragObject;
using Quenmoor::ScrollReleaseMode;

class DragTest : public dragengine::Suite
{
protected:
    // A touchable widget that drags itself.
    DragObject* Draggable(float x, float y, ScrollReleaseMode mode)
    {
        api::GameObject* object = Touchable("Dragged", x, y, 100);
        auto* drag = object->AddComponent<DragObject>();
        // The widget is both what is touched and what is moved.
        drag->moveTarget = object->get_transform();
        drag->releaseMode = mode;
        // Gives the new object a frame in the engine before the caller presses it.
        Frame();
        return drag;
    }
};

TEST_F(DragTest, MoveFactorsKeepOnlyTheAllowedAxisOfADiagonalDragAndTheFirstStepIsSwallowed)
{
    DragObject* drag = Draggable(300, 300, ScrollReleaseMode::Halt);
    // The factors scale the movement for each axis, so y is multiplied by zero.
    drag->set_moveFactors(Vector3(1, 0, 0));
    const Vector3 start = drag->moveTarget->get_position();
    // 50 pixels starts the drag (that step only sets the drag point), then
    // (30, 30) more.
    Swipe(Vector2(300, 300), Vector2(350, 300), 1, false);
    EXPECT_FLOAT_EQ(drag->moveTarget->get_position().x, start.x);
    Step({At(1, 1, 380, 330)});
    Step({At(1, 3, 380, 330)});
    const Vector3 end = drag->moveTarget->get_position();
    // Counted from 350, where the drag point was set, and not from the press at 300: 380 - 350 =
    // 30.
    EXPECT_FLOAT_EQ(end.x, start.x + 30);
    EXPECT_FLOAT_EQ(end.y, start.y);
    EXPECT_FALSE(drag->isPressed);
}

TEST_F(DragTest, PressesAreIgnoredInSlowMotionButNotWhileTheGameIsPaused)
{
    DragObject* drag = Draggable(300, 300, ScrollReleaseMode::Halt);
    // 0.005 stands for slow motion and 0 for the pause. The exact zero is the one that must still
    // accept the press.
    for (float scale : {0.005f, 0.0f})
    {
        api::Time::set_timeScale(scale);
        const Vector3 start = drag->moveTarget->get_position();
        Swipe(Vector2(300, 300), Vector2(350, 300), 1, false);
        EXPECT_EQ(drag->isPressed, scale == 0.0f) << scale;
        Step({At(1, 1, 370, 300)});
        Step({At(1, 3, 370, 300)});
        // Paused, the first 50 pixels are swallowed and the target moves 370 - 350 = 20. In slow
        // motion the press was ignored, so nothing moves.
        EXPECT_FLOAT_EQ(drag->moveTarget->get_position().x - start.x, scale == 0.0f ? 20.0f : 0.0f) << scale;
        // Back to the start, so that the next round's press at (300, 300) meets the widget in the
        // same place and at rest.
        drag->moveTarget->set_position(start);
        drag->StopGlide();
    }
}

TEST_F(DragTest, AfterReleaseTheTargetGlidesOnInTheDragDirectionAndComesToRestOnWholeUnits)
{
    DragObject* drag = Draggable(300, 300, ScrollReleaseMode::Glide);
    Swipe(Vector2(300, 300), Vector2(350, 300), 1, false);
    // Three moves of 10 pixels each give the drag a velocity to the right that the release can
    // carry on.
    for (float x : {360.0f, 370.0f, 380.0f})
        Step({At(1, 1, x, 300)});
    // Read before the release, so that a larger x later can come from the glide alone.
    const float released = drag->moveTarget->get_position().x;
    Step({At(1, 3, 380, 300)});
    EXPECT_GT(drag->velocity.x, 0.0f);
    Idle(4);
    EXPECT_GT(drag->moveTarget->get_position().x, released);
    // Ten seconds, enough for the glide to end. The velocity must then be exactly zero and not
    // merely small.
    Idle(600);
    EXPECT_EQ(drag->velocity.get_magnitude(), 0.0f);
    const Vector3 local = drag->moveTarget->get_localPosition();
    EXPECT_EQ(local.x, std::round(local.x));
    EXPECT_EQ(local.y, std::round(local.y));
}

TEST_F(DragTest, KeptInItsPanelATargetSpringsBackAfterAGlideAndSpringDragButIsHeldAtTheEdgeUnderHalt)
{
    // A clip region 400 wide at the screen's centre; the target's right
    // edge may reach x = 200.
    panel->set_clipping(Quenmoor::UIPanel::ClipMode::SoftEdge);
    // Spans -200 to 200 on both axes. The target is 100 wide, so its centre may go as far as 200 -
    // 50 = 150.
    panel->set_baseClipRegion(api::Vector4(0, 0, 400, 400));
    panel->set_softEdge(Vector2(0, 0));
    for (ScrollReleaseMode mode : {ScrollReleaseMode::GlideAndSpring, ScrollReleaseMode::Halt})
    {
        DragObject* drag = Draggable(512, 384, mode);
        drag->keepInPanel = true;
        Swipe(Vector2(512, 384), Vector2(562, 384), 1, false);
        // The finger moves 200 past the drag point at 562. Under GlideAndSpring the target follows
        // to 200 and later springs back to 150, while under Halt it is already held at 150 during
        // the drag.
        Step({At(1, 1, 762, 384)});
        const float during = drag->moveTarget->get_localPosition().x;
        Step({At(1, 3, 762, 384)});
        Idle(300);
        EXPECT_FLOAT_EQ(drag->moveTarget->get_localPosition().x, 150.0f) << int(mode);
        if (mode == ScrollReleaseMode::GlideAndSpring)
            EXPECT_FLOAT_EQ(during, 200.0f);
        else
            EXPECT_FLOAT_EQ(during, 150.0f);
        // Removed at once, so that the next mode's widget is alone under the press.
        api::Object::DestroyNow(drag->get_gameObject());
        Frame();
    }
}

TEST_F(DragTest, AResizeHandleStopsAtTheMinimumAndGrowsAgainFromTheSameStart)
{
    // A 300 x 300 widget and a handle on its bottom-right corner.
    api::GameObject* box = Make("Resized", panelObject);
    box->set_layer(dragengine::kUiLayer);
    // The box covers 250 to 550 on both axes, which puts its bottom-right corner at (550, 250),
    // where the handle is centred.
    box->get_transform()->set_position(World(400, 400));
    auto* widget = box->AddComponent<Quenmoor::UIElement>();
    widget->SetSize(300, 300);
    api::GameObject* handle = Touchable("Handle", 550, 250, 40, nullptr, 5);
    auto* resize = handle->AddComponent<Quenmoor::DragResizeWidget>();
    resize->resizeTarget = widget;
    Frame();

    // The drag begins 50 pixels left of the corner; from there 300 more
    // left and up would leave 0 by 0.
    Swipe(Vector2(550, 250), Vector2(500, 250), 1, false);
    EXPECT_TRUE(resize->dragging);
    // The finger is now 300 left and 300 up of the drag's start. 300 - 300 = 0 would be left, but
    // the size stops at 100.
    Step({At(1, 1, 200, 550)});
    EXPECT_EQ(widget->get_width(), 100);
    EXPECT_EQ(widget->get_height(), 100);
    // Corner 1 is the top left one, opposite the handle. It has to stay at (250, 550) even when
    // the size is cut off at the minimum.
    const Vector3 corner = (*widget->get_worldCornerPoints())[1];
    EXPECT_FLOAT_EQ(corner.x, World(250, 550).x);
    EXPECT_FLOAT_EQ(corner.y, World(250, 550).y);
    // Back to 120 left and 80 up of where the drag began.
    Step({At(1, 1, 380, 330)});
    // Sizes are worked out from the drag's start: 300 - 120 = 180 and 300 - 80 = 220. Added up
    // from the clamped 100, the way back of 180 right and 220 down would give 280 by 320.
    EXPECT_EQ(widget->get_width(), 180);
    EXPECT_EQ(widget->get_height(), 220);
    Step({At(1, 3, 380, 330)});
    EXPECT_FALSE(resize->dragging);
}

// Pans a second camera, apart from the event camera that reads the touches. Its view is as large
// as the screen, so one pixel of finger movement equals one world unit here too.
class CameraDragTest : public dragengine::Suite
{
protected:
    void SetUp() override
    {
        Suite::SetUp();
        // Content twice the screen's width: the camera may pan 512 either way.
        boundsRoot = Make("Bounds", panelObject);
        auto* wide = Make("Wide", boundsRoot)->AddComponent<Quenmoor::UIElement>();
        // The height equals the view's, so there is no room to pan up or down.
        wide->SetSize(2048, 768);
        cameraObject = Make("Panned");
        auto* camera = cameraObject->AddComponent<api::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(dragengine::kScreenH * 0.5f);
        // This camera draws nothing; the tests look at its position.
        camera->set_cullingMask(0);
        camera->set_depth(-10);
        cameraObject->get_transform()->set_position(Vector3(0, 0, -50));
    }
    Quenmoor::DraggableCamera* Panning(bool withBounds)
    {
        auto* pan = cameraObject->AddComponent<Quenmoor::DraggableCamera>();
        // Set before the frame below, because the component looks for its bounds root in that
        // frame and switches itself off without one.
        if (withBounds)
            pan->boundsRoot = boundsRoot->get_transform();
        Frame();
        return pan;
    }

    api::GameObject* boundsRoot = nullptr;
    api::GameObject* cameraObject = nullptr;
};

TEST_F(CameraDragTest, WithoutABoundsRootTheCameraLogsOnceAndDisablesItself)
{
    Quenmoor::DraggableCamera* pan = Panning(false);
    EXPECT_EQ(CountLogLines("has no bounds root"), 1);
    EXPECT_FALSE(pan->get_enabled());
    Idle(3);
    // The line counted above is not counted again, so zero means that the three further frames
    // logged nothing new.
    EXPECT_EQ(CountLogLines("has no bounds root"), 0);
}

TEST_F(CameraDragTest, AReversedWheelDropsThePushLeftInTheOldDirection)
{
    Quenmoor::DraggableCamera* pan = Panning(true);
    pan->wheelFactor = 2.0f;
    pan->HandleWheel(1.0f);
    pan->HandleWheel(1.0f);
    // Pushes in the same direction add up: 1 * 2 + 1 * 2 = 4.
    EXPECT_FLOAT_EQ(pan->pendingWheel, 4.0f);
    pan->HandleWheel(-0.5f);
    // The 4 left over is dropped before the new push counts: -0.5 * 2 = -1. Simply added, it would
    // have been 3.
    EXPECT_FLOAT_EQ(pan->pendingWheel, -1.0f);
    // From nothing left, a push either way simply starts.
    pan->pendingWheel = 0.0f;
    pan->HandleWheel(-1.0f);
    EXPECT_FLOAT_EQ(pan->pendingWheel, -2.0f);
}

TEST_F(CameraDragTest, AForwardedDragPansAgainstTheFingerAndTheReleaseSpringsBackOverTheBounds)
{
    Quenmoor::DraggableCamera* pan = Panning(true);
    api::GameObject* surface = Touchable("Surface", 512, 384, 1000);
    // The surface takes the touches and hands the drag on to the camera. It spans x from 12 to
    // 1012, so the whole swipe starts and ends on it.
    surface->AddComponent<Quenmoor::DragCamera>()->draggableCamera = pan;
    Frame();
    // The first step after the press is swallowed (smooth start).
    Swipe(Vector2(800, 384), Vector2(700, 384), 1, false);
    EXPECT_FLOAT_EQ(cameraObject->get_transform()->get_position().x, 0.0f);
    Step({At(1, 1, 100, 384)});
    // The finger went from 700 to 100, so the camera moves 600 the other way. That is 88 past the
    // limit of 512, which the drag allows while the finger is down.
    EXPECT_FLOAT_EQ(cameraObject->get_transform()->get_position().x, 600.0f);
    Step({At(1, 3, 100, 384)});
    EXPECT_FALSE(pan->isPressed);
    // The release puts a spring on the camera object, and the spring brings it back to the limit.
    auto* spring = cameraObject->GetComponent<Quenmoor::SpringPosition>();
    ASSERT_NE(spring, nullptr);
    EXPECT_TRUE(spring->worldSpace);
    Idle(600);
    // A whole unit of tolerance in x, as the spring closes in on 512, and much less in y, where
    // nothing should have moved.
    EXPECT_NEAR(cameraObject->get_transform()->get_position().x, 512.0f, 1.0f);
    EXPECT_NEAR(cameraObject->get_transform()->get_position().y, 0.0f, 0.01f);
}

} // namespace
