// The scroll view over the real engine: a clipped 200 x 200 view at the
// screen's centre, content widgets with colliders and drag forwarding, and
// touches from a scripted table on the suite's virtual clock. Positions,
// clip offsets, bar values and alphas are read back.
#include "Game/UIKit/Interaction/CenterScrollViewOnChild.h"
#include "Game/UIKit/Internal/SpringPanel.h"
#include "Tests/Game/Engine/UIKit/ScrollEngineSupport.h"

#include <cmath>

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using Quenmoor::DragScrollView;
using Quenmoor::ScrollAxisMode;
using Quenmoor::ScrollBarVisibility;
using Quenmoor::UICamera;
using Quenmoor::UIElement;
using Quenmoor::UIPanel;
using Quenmoor::UIScroller;
using Quenmoor::UIScrollerBar;

using ScrollViewTest = scrollengine::Suite;

TEST_F(ScrollViewTest, FittingContentStaysStillWhenLockedAndOtherwiseMovesAndSpringsBack)
{
    for (bool locked : {true, false})
    {
        UIScroller* view = View(locked ? "Locked" : "Loose", ScrollAxisMode::XOnly);
        view->lockWhenFitting = locked;
        // Centred and 100 wide in a view of 200, so the content fits with 50 units to spare on
        // each side.
        Item(view, "Small", 0, 0, 100, 100);
        Frame();
        // Ten moves of 15 units each, so the drag starts on a whole step: the third, at 45.
        DragBy(0, 0, 150, 0, 10);
        if (locked)
        {
            EXPECT_FALSE(view->isMoving);
            EXPECT_EQ(Local(view), Vector3(0, 0, 0));
        }
        else
        {
            EXPECT_TRUE(view->isMoving);
            // The first 45 pixels only start the drag.
            EXPECT_NEAR(Local(view).x, 105.0f, 1e-3f);
            // The clip offset runs against the transform, which keeps the visible window in place
            // on screen while the content moves through it.
            EXPECT_NEAR(Clip(view).x, -105.0f, 1e-3f);
        }
        Release(150, 0);
        Idle(120);
        // Back inside: its right edge on the view's.
        const float rest = locked ? 0.0f : 50.0f;
        // The content's right edge is 50 from its centre and the view's is 100, so the loose view
        // comes to rest at 100 - 50 = 50. The locked one has not moved at all.
        EXPECT_NEAR(Local(view).x, rest, 0.01f) << locked;
        EXPECT_NEAR(Clip(view).x, -Local(view).x, 0.01f) << locked;
        EXPECT_FALSE(view->isMoving) << locked;
        // Switched off so that its collider, in the same place on screen, does not take the
        // touches meant for the next view.
        view->get_gameObject()->SetActive(false);
    }
}

TEST_F(ScrollViewTest, HalvedOverscrollFollowsAtHalfSpeedPastOneUnitAndSpringsBackWithStrengthEight)
{
    UIScroller* view = View("Strip", ScrollAxisMode::XOnly);
    view->halveOverscroll = true;
    // Without easing, the distance covered before the drag starts is not held back but arrives
    // with the first movement.
    view->easeDragStart = false;
    // 400 wide, its left edge on the view's left edge.
    Item(view, "Wide", 100, 0, 400, 100);
    Frame();
    // Pulled right, past the left edge: 10 in full, then every step halved.
    Step({At(0, 0, 0)});
    Step({At(1, 10, 0)});
    EXPECT_NEAR(Local(view).x, 0.0f, 1e-3f) << "still under the drag threshold";
    Step({At(1, 50, 0)});
    const float first = Local(view).x;
    // The full 50 arrives in one move, including the 10 that were held under the threshold. It is
    // not halved, because the content was still in bounds when the move began.
    EXPECT_NEAR(first, 50.0f, 1e-3f);
    Step({At(1, 60, 0)});
    EXPECT_NEAR(Local(view).x, first + 5.0f, 1e-3f);
    Step({At(1, 70, 0)});
    // Measured from the same start as the line before: two moves of 10, each halved, make 10.
    EXPECT_NEAR(Local(view).x, first + 10.0f, 1e-3f);
    Release(70, 0);
    auto* spring = view->GetComponent<Quenmoor::SpringPanel>();
    // Stops the test here if no spring was added, since the lines below read through the pointer.
    ASSERT_NE(spring, nullptr);
    EXPECT_TRUE(spring->get_enabled());
    EXPECT_FLOAT_EQ(spring->strength, 8.0f);
    // At 0 the content spans -100 to 300, so its left edge is back on the view's left edge.
    EXPECT_EQ(spring->target, Vector3(0, 0, 0));
    Idle(120);
    EXPECT_NEAR(Local(view).x, 0.0f, 0.01f);
    EXPECT_FALSE(view->isMoving);
}

TEST_F(ScrollViewTest, AWheelTurnedTheOtherWayDropsWhatIsLeftFirst)
{
    UIScroller* view = View("Wheel", ScrollAxisMode::XOnly);
    Item(view, "Wide", 100, 0, 400, 100);
    struct Case
    {
        float first;
        float second;
        float pending;
    };
    // Each notch is worth a quarter at the default sensitivity. 2 then 1 adds up to 3 x 0.25 =
    // 0.75, while 2 then -1 drops the pending 0.5 and leaves -0.25. The last row starts from
    // nothing pending.
    for (const Case& c : {Case{2, 1, 0.75f}, Case{2, -1, -0.25f}, Case{-2, 1, 0.25f}, Case{0, -1, -0.25f}})
    {
        view->pendingWheel = 0.0f;
        // No frame runs between the two calls, so the view has no update in which to use up the
        // first turn.
        view->HandleWheel(c.first);
        view->HandleWheel(c.second);
        EXPECT_FLOAT_EQ(view->pendingWheel, c.pending) << c.first << " then " << c.second;
    }
    view->wheelSensitivity = 0.0f;
    view->HandleWheel(1.0f);
    // With a sensitivity of 0 the turn is ignored. The -0.25 is what the last row of the table
    // left behind, so reordering the rows changes this number.
    EXPECT_FLOAT_EQ(view->pendingWheel, -0.25f);
}

TEST_F(ScrollViewTest, ResetWithTheTopLeftAnchorPutsTheContentsCornerOnTheViewsAndBothBarsReadZero)
{
    UIScroller* view = View("Sheet", ScrollAxisMode::XAndY);
    auto* across = MakeBar<UIScrollerBar>("Across");
    auto* down = MakeBar<UIScrollerBar>("Down");
    // Both bars start in the middle, so the zeros read after the reset must have been written by
    // the view.
    across->set_value(0.5f);
    down->set_value(0.5f);
    view->horizontalBar = across;
    view->verticalBar = down;
    // 400 x 400 around (50, -30): its top-left corner at (-150, 170).
    Item(view, "Sheet", 50, -30, 400, 400);
    Frame();
    view->ResetPosition();
    // The view's top-left corner is (-100, 100) in its own space.
    const Vector3 local = Local(view);
    // The shift is the view's corner minus the content's: -100 - (-150) = 50 across and 100 - 170
    // = -70 up and down.
    EXPECT_NEAR(local.x, 50.0f, 1e-3f);
    EXPECT_NEAR(local.y, -70.0f, 1e-3f);
    EXPECT_NEAR(Clip(view).x, -50.0f, 1e-3f);
    EXPECT_NEAR(Clip(view).y, 70.0f, 1e-3f);
    EXPECT_FLOAT_EQ(across->get_value(), 0.0f);
    EXPECT_FLOAT_EQ(down->get_value(), 0.0f);
    // 200 of 400 units are visible, hence half.
    EXPECT_FLOAT_EQ(across->get_spanFraction(), 0.5f);
    EXPECT_FLOAT_EQ(down->get_spanFraction(), 0.5f);

    // The bar drives the view back: the far end shows the content's right.
    across->set_value(1.0f);
    // The content's right edge lies at 50 + 200 = 250 in the view's space and has to come to 100,
    // so the view moves to -150. It does so inside the setter, with no frame in between.
    EXPECT_NEAR(Local(view).x, -150.0f, 1e-3f);
    EXPECT_FLOAT_EQ(across->get_value(), 1.0f);
}

TEST_F(ScrollViewTest, WhileScrollingBarsFadeInAtSixAPerSecondAndOutAtThree)
{
    UIScroller* view = View("Fading", ScrollAxisMode::XOnly);
    view->barVisibility = ScrollBarVisibility::WhileScrolling;
    auto* bar = MakeBar<UIScrollerBar>("Bar");
    view->horizontalBar = bar;
    Item(view, "Wide", 100, 0, 400, 100);
    Frame();
    // Attached while the content overflows: shown, then fading at rest.
    EXPECT_LT(bar->get_alpha(), 1.0f);
    // A known starting value, so that the fade can be checked exactly.
    bar->set_alpha(1.0f);
    Idle(10);
    // Ten frames of 1/60 s at 3 per second take off 0.5.
    EXPECT_NEAR(bar->get_alpha(), 0.5f, 1e-4f);
    DragBy(0, 0, -60, 0, 3);
    const float held = bar->get_alpha();
    // The finger is held still for one more frame; the bar must go on fading in although nothing
    // moves. That is 6 / 60 = 0.1, limited to 1.
    Step({At(1, -60, 0)});
    EXPECT_NEAR(bar->get_alpha(), std::fmin(held + 0.1f, 1.0f), 1e-4f);
    Release(-60, 0);
    // A full fade takes 20 frames at 0.05 each; the rest leaves time for the glide to die down
    // first.
    Idle(60);
    EXPECT_FLOAT_EQ(bar->get_alpha(), 0.0f);
}

TEST_F(ScrollViewTest, OneGlideEndsInThePlaceWhateverTheFrameTimes)
{
    struct Case
    {
        const char* name;
        std::vector<double> frames;
    };
    std::vector<double> uneven;
    for (int i = 0; i < 50; ++i)
    {
        uneven.push_back(0.004);
        uneven.push_back(0.016);
    }
    // Each row adds up to one second: 100 x 10 ms, 50 x 20 ms, and 50 pairs of 4 + 16 ms. The ends
    // can be compared just because the totals agree.
    const std::vector<Case> cases = {
        {"100 x 10 ms", std::vector<double>(100, 0.010)},
        {"50 x 20 ms", std::vector<double>(50, 0.020)},
        {"4 ms and 16 ms in turn", uneven},
    };
    std::vector<float> ends;
    for (const Case& c : cases)
    {
        UIScroller* view = View(c.name, ScrollAxisMode::XOnly);
        // Keeping the content in view could pull it back from an edge, and the end would then no
        // longer depend on the glide alone.
        view->keepInView = false;
        Item(view, "Wide", 100, 0, 4000, 100);
        Frame();
        view->set_glideVelocity(Vector3(-40, 0, 0));
        for (double seconds : c.frames)
            Step({}, seconds);
        ends.push_back(Local(view).x);
        EXPECT_NEAR(Clip(view).x, -ends.back(), 1e-3f) << c.name;
        view->get_gameObject()->SetActive(false);
    }
    // Guards the two comparisons below, which would also hold if none of the views had moved.
    EXPECT_LT(ends[0], -100.0f);
    EXPECT_NEAR(ends[1], ends[0], 1e-3f);
    EXPECT_NEAR(ends[2], ends[0], 1e-3f);
}

TEST_F(ScrollViewTest, ContentWithoutWidgetsNeitherMovesNorGivesAFraction)
{
    UIScroller* view = View("Empty", ScrollAxisMode::XAndY);
    auto* bar = MakeBar<UIScrollerBar>("Bar");
    // An unusual value, so any write by the view would be noticed.
    bar->set_value(0.25f);
    view->horizontalBar = bar;
    // Only the widget is disabled. Its collider and forwarder remain, so the touches still arrive
    // at a view whose content has no size to measure.
    Item(view, "Holder", 0, 0, 100, 100)->set_enabled(false);
    Frame();
    DragBy(0, 0, 300, 0, 6);
    Release(300, 0);
    Idle(60);
    view->ResetPosition();
    view->RefreshBars(true);
    // Reset, bar refresh and wheel are each called directly as well, because each could otherwise
    // work from the missing content size.
    view->HandleWheel(1.0f);
    Idle(60);
    EXPECT_EQ(Local(view), Vector3(0, 0, 0));
    EXPECT_EQ(Clip(view), Vector2(0, 0));
    EXPECT_FLOAT_EQ(bar->get_value(), 0.25f);
}

TEST_F(ScrollViewTest, AForwarderWhoseItemMovedListsPassesTheNextPressToTheNewList)
{
    UIScroller* first = View("First", ScrollAxisMode::XOnly);
    // Centred at 300, this view covers 200 to 400 and does not overlap the first one, which ends
    // at 100.
    UIScroller* second = View("Second", ScrollAxisMode::XOnly, 300);
    UIElement* item = Item(first, "Item", 0, 0, 100, 100);
    Item(second, "Other", 0, 0, 50, 50);
    Frame();
    auto* forward = item->GetComponent<DragScrollView>();
    // Found by the forwarder itself, as Item does not assign it.
    EXPECT_EQ(forward->scrollView.Get(), first);
    Step({At(0, 0, 0)});
    EXPECT_TRUE(first->isPressed);
    // Dropped into the second list while held.
    item->get_transform()->SetParent(second->get_transform(), false);
    // The item now sits at the centre of the second view, which is (300, 0) in world units; the
    // finger is still at the origin.
    item->get_transform()->set_localPosition(Vector3(0, 0, 0));
    Release(0, 0);
    // The release has to reach the view that got the press, or the first list would stay pressed.
    // The forwarder then points to the new list before the next press.
    EXPECT_FALSE(first->isPressed);
    EXPECT_EQ(forward->scrollView.Get(), second);
    Step({At(0, 300, 0)});
    EXPECT_TRUE(second->isPressed);
    EXPECT_FALSE(first->isPressed);
    Release(300, 0);

    // A scroll view set by hand is kept.
    forward->scrollView = first;
    Step({At(0, 300, 0)});
    Release(300, 0);
    EXPECT_EQ(forward->scrollView.Get(), first);
}

TEST_F(ScrollViewTest, ControllerInputIsIgnoredAndTheListHoldsEnabledViewsOnly)
{
    UIScroller* view = View("Listed", ScrollAxisMode::XOnly);
    Item(view, "Wide", 100, 0, 400, 100);
    Frame();
    EXPECT_TRUE(UIScroller::get_enabledScrollers()->Contains(view));
    UICamera::inputScheme = Quenmoor::InputScheme::ControllerInput;
    // Called on the view directly, so it is the view's own check of the input scheme that is
    // tested and not the camera's routing.
    view->HandlePress(true);
    EXPECT_FALSE(view->isPressed);
    // The scheme is static and SetUp does not set it, so it is put back to touch before the test
    // ends.
    UICamera::inputScheme = Quenmoor::InputScheme::TouchInput;
    view->set_enabled(false);
    // No frame is needed: disabling takes the view off the list at once.
    EXPECT_FALSE(UIScroller::get_enabledScrollers()->Contains(view));
}

TEST_F(ScrollViewTest, OldAxisScalesAndResetPointsAreConvertedOnce)
{
    struct Case
    {
        Vector3 scale;
        ScrollAxisMode mode;
    };
    for (const Case& c :
         {Case{Vector3(1, 0, 0), ScrollAxisMode::XOnly}, Case{Vector3(0, 1, 0), ScrollAxisMode::YOnly},
          Case{Vector3(1, 1, 0), ScrollAxisMode::XAndY}, Case{Vector3(0.5f, 2, 0), ScrollAxisMode::Weighted}})
    {
        api::GameObject* object = Make("Old", root);
        object->AddComponent<UIPanel>();
        auto* view = object->AddComponent<UIScroller>();
        view->axisMode = ScrollAxisMode::XAndY;
        view->legacyAxisScale = c.scale;
        view->legacyResetPoint = Vector2(1, 0.5f);
        // Called by hand because the old fields were filled in after the component was added, and
        // the conversion happens in here.
        view->Awake();
        EXPECT_EQ(view->axisMode, c.mode);
        // The old scale is cleared, so it is no longer there to be converted a second time.
        EXPECT_EQ(view->legacyAxisScale, Vector3(0, 0, 0));
        // The old point (1, 0.5) means fully right and half way up, which is the Right anchor.
        EXPECT_EQ(view->contentAnchor, Quenmoor::PivotPoint::Right);
        if (c.mode == ScrollAxisMode::Weighted)
        {
            // Uneven factors fit none of the plain modes, so they are kept as weights. The other
            // three rows need no weights, and theirs are not checked.
            EXPECT_EQ(view->axisWeights, Vector2(0.5f, 2));
        }
        // The panel was added without a clipping mode; the view gives it one that limits the
        // content.
        EXPECT_EQ(object->GetComponent<UIPanel>()->get_clipping(), Quenmoor::UIClipMode::ConstrainOnly);
    }
}

TEST_F(ScrollViewTest, APageSnapperWithoutAFlickThresholdSnapsEveryGlideFrameAndWithOneStopsTheGlide)
{
    for (float threshold : {0.0f, 50.0f})
    {
        UIScroller* view = View(threshold == 0.0f ? "Follows" : "Stops", ScrollAxisMode::XOnly);
        api::GameObject* pages = Make("Pages", view->get_gameObject());
        for (int i = 0; i < 3; ++i)
        {
            api::GameObject* page = Make("Page", pages);
            // Pages at 0, 200 and 400, each as wide as the view, so one page fills it when
            // centred.
            page->get_transform()->set_localPosition(Vector3(float(i) * 200.0f, 0, 0));
            page->AddComponent<Quenmoor::UIAtlasSprite>()->SetSize(200, 200);
        }
        auto* snapper = pages->AddComponent<Quenmoor::CenterScrollViewOnChild>();
        snapper->flickThreshold = threshold;
        int snaps = 0;
        // The callback holds snaps by reference, and snaps lives for one pass of the loop; the
        // view is deactivated at the end of the pass.
        snapper->onCentered =
            Quenmoor::CenterScrollViewOnChild::CenteredCallback::Create([&snaps](api::GameObject*) { ++snaps; });
        Frame();
        // Nothing here connects the two: the snapper has to find the view above it and register
        // itself during the frame.
        ASSERT_EQ(view->pageSnapper.Get(), snapper);
        // Its own start centres once.
        snaps = 0;
        view->set_glideVelocity(Vector3(-40, 0, 0));
        Idle(20);
        // One snap for each of the 20 idle frames without a threshold. With one, the callback
        // stays silent and the glide speed is set to zero.
        if (threshold == 0.0f)
            EXPECT_EQ(snaps, 20);
        else
        {
            EXPECT_EQ(snaps, 0);
            EXPECT_EQ(view->get_glideVelocity(), Vector3(0, 0, 0));
        }
        view->get_gameObject()->SetActive(false);
    }
}

TEST_F(ScrollViewTest, ADragFollowsTheFingerAlikeAtEvenAndUnevenFrameTimesAndGlidesOn)
{
    struct Case
    {
        const char* name;
        double first;
        double second;
    };
    std::vector<float> released;
    for (const Case& c : {Case{"1/60 s", 1.0 / 60.0, 1.0 / 60.0}, Case{"5 and 40 ms", 0.005, 0.040}})
    {
        UIScroller* view = View(c.name, ScrollAxisMode::XOnly);
        Item(view, "Wide", 100, 0, 1000, 100);
        Frame();
        // The press takes the first duration, then the moves alternate, starting with the second.
        // The uneven drag lasts 4 x (40 + 5) = 180 ms and the even one about 133 ms, yet the
        // finger covers the same path.
        Step({At(0, 0, 0)}, c.first);
        for (int i = 1; i <= 8; ++i)
            Step({At(1, -15.0f * float(i), 0)}, i % 2 == 1 ? c.second : c.first);
        // Read while the finger is still down, so no glide is included.
        released.push_back(Local(view).x);
        Release(-120, 0);
        for (int i = 0; i < 30; ++i)
            Step({}, i % 2 == 0 ? c.second : c.first);
        // The content spans -400 to 600, so a glide to the left has plenty of room and no spring
        // pulls it back.
        EXPECT_LT(Local(view).x, released.back() - 5.0f) << c.name << " glides on";
        view->get_gameObject()->SetActive(false);
    }
    // 120 moved, the first 45 only starting the drag.
    EXPECT_NEAR(released[0], -75.0f, 1e-3f);
    // The position under the finger must depend on the distance moved and not on how long the
    // frames took.
    EXPECT_NEAR(released[1], released[0], 1e-3f);
}

} // namespace
