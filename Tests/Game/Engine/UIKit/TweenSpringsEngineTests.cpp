// Position springs, the value drivers, the spring panel and the kit's
// clock over the real engine, frames stepped on the suite's virtual clock
// with the time scale at 0, 0.5 and 2.
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/RealTimeClock.h"
#include "Game/UIKit/Internal/SpringPanel.h"
#include "Game/UIKit/Tween/SpringPosition.h"
#include "Game/UIKit/Tween/ValueDrivers.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::SpringPanel;
using Quenmoor::SpringPosition;
using Quenmoor::UIAtlasSprite;

// Frames run only when a test calls Step, which moves the suite's clock and then runs one player
// loop, so each result follows from the step lengths a test chooses. The time scale is engine-wide
// state that several tests change, which is why this fixture has a teardown of its own.
class SpringsTest : public uikitengine::Suite
{
protected:
    void TearDown() override
    {
        // A scale of 0 left behind would hold every spring on scaled time still in the next test.
        api::Time::set_timeScale(1.0f);
        Suite::TearDown();
    }
    static void Step(double seconds)
    {
        // The clock moves before the loop runs, so the frame already sees the new time. A step of
        // 0 is valid and gives a frame in which no time passes.
        s_Now += seconds;
        PlayerLoop(false, true, nullptr);
    }
};

TEST_F(SpringsTest, ASpringStartedOnItsDestinationArrivesInItsFirstUpdate)
{
    api::GameObject* object = Make("Spring");
    // The object already stands on the target, so the distance left is zero from the start; that
    // must count as arrival and not leave the spring running.
    object->get_transform()->set_localPosition(api::Vector3(4, 5, 0));
    int arrivals = 0;
    SpringPosition* seen = nullptr;
    SpringPosition* spring = SpringPosition::Begin(object, api::Vector3(4, 5, 0), 10.0f);
    spring->arrivedCallback = SpringPosition::ArrivedCallback::Create(
        [&]
        {
            ++arrivals;
            seen = SpringPosition::get_current();
        });
    Step(1.0 / 60.0);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(seen, spring);
    // The current spring is set only while its callback runs: the callback saw this one, and
    // afterwards it is null again.
    EXPECT_EQ(SpringPosition::get_current(), nullptr);
    EXPECT_FALSE(spring->get_enabled());
}

TEST_F(SpringsTest, AWorldSpringStopsAtAThousandthOfTheStartingSquaredDistanceALocalOneAtAHundredThousandth)
{
    for (bool world : {true, false})
    {
        api::GameObject* object = Make("Spring");
        SpringPosition* spring = SpringPosition::Begin(object, api::Vector3(100, 0, 0), 10.0f);
        // Set after Begin but before the first frame, which is early enough, because the threshold
        // is worked out in the first update. The squared distance is 100 * 100 = 10000, giving 10
        // in world space (a thousandth) and 0.1 in local space (a hundred-thousandth).
        spring->worldSpace = world;
        Step(1.0 / 60.0);
        EXPECT_FLOAT_EQ(spring->arriveThreshold, world ? 10.0f : 0.1f) << world;
        int frames = 0;
        // The frame limit turns a spring that never arrives into a failed check below instead of
        // an endless loop.
        while (spring->get_enabled() && frames < 2000)
        {
            // Taken before the step to pin down the stopping frame. While the spring runs on, the
            // distance left after a step must still exceed the threshold; on the frame it stops,
            // the distance before the step must have exceeded it, so it did not stop a frame late.
            const float before = (api::Vector3(100, 0, 0) - object->get_transform()->get_position()).get_sqrMagnitude();
            Step(1.0 / 60.0);
            ++frames;
            if (spring->get_enabled())
                EXPECT_GT((api::Vector3(100, 0, 0) - object->get_transform()->get_position()).get_sqrMagnitude(),
                          spring->arriveThreshold);
            else
                EXPECT_GT(before, spring->arriveThreshold);
        }
        EXPECT_FALSE(spring->get_enabled()) << world;
        // An exact comparison, since arriving puts the object on the target itself and not merely
        // within the threshold.
        EXPECT_EQ(object->get_transform()->get_position(), api::Vector3(100, 0, 0));
    }
}

TEST_F(SpringsTest, ARetargetedSpringKeepsItsFirstThresholdAndTheScaledClockStopsIt)
{
    api::GameObject* object = Make("Spring");
    SpringPosition* spring = SpringPosition::Begin(object, api::Vector3(10, 0, 0), 10.0f);
    Step(1.0 / 60.0);
    // The squared distance of 10 * 10 = 100 times a hundred-thousandth gives 0.001. Worked out
    // afresh for the target at 1000 it would be near 10, so the check after the second Begin can
    // tell a kept threshold from a new one.
    const float threshold = spring->arriveThreshold;
    EXPECT_FLOAT_EQ(threshold, 0.001f);
    SpringPosition::Begin(object, api::Vector3(1000, 0, 0), 10.0f);
    Step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(spring->arriveThreshold, threshold);

    api::Time::set_timeScale(0.0f);
    const api::Vector3 held = object->get_transform()->get_localPosition();
    Step(1.0 / 60.0);
    EXPECT_EQ(object->get_transform()->get_localPosition(), held);
    // The time scale is still 0 here, so the movement that follows can come only from unscaled
    // time.
    spring->useUnscaledTime = true;
    Step(1.0 / 60.0);
    EXPECT_GT(object->get_transform()->get_localPosition().x, held.x);
}

TEST_F(SpringsTest, ASpringDrivingAScrollViewRefreshesItsBarsWithFreshBoundsUntilItArrives)
{
    api::GameObject* view = Make("View");
    auto* panel = view->AddComponent<Quenmoor::UIPanel>();
    panel->set_baseClipRegion(api::Vector4(0, 0, 200, 200));
    auto* scroller = view->AddComponent<Quenmoor::UIScroller>();
    auto* bar = Make("Bar")->AddComponent<Quenmoor::UIScrollerBar>();
    scroller->horizontalBar = bar;
    api::GameObject* item = Make("Item", view);
    item->AddComponent<UIAtlasSprite>()->SetSize(400, 100);
    item->get_transform()->set_localPosition(api::Vector3(300, 0, 0));
    // Called for its side effect: the bounds are cached while the item stands at 300 and spans 100
    // to 500. Without this call there would be no stale box for the spring to replace.
    scroller->get_contentBounds();
    auto* spring = item->AddComponent<SpringPosition>();
    spring->driveScrollView = true;
    // The spring is added by hand so that driveScrollView is set before it runs, and kept off
    // until Begin finds it on the item and switches it on. If Begin made a second spring, this one
    // would stay off and the loop below would end at once.
    spring->set_enabled(false);
    // Sprung to where its right edge meets the view's: the bar's far end,
    // which the box cached before the move would not give.
    SpringPosition::Begin(item, api::Vector3(-100, 0, 0), 10.0f);
    for (int i = 0; i < 600 && spring->get_enabled(); ++i)
        Step(1.0 / 60.0);
    EXPECT_FALSE(spring->get_enabled());
    EXPECT_FLOAT_EQ(bar->get_value(), 1.0f);
}

TEST_F(SpringsTest, DriversCopyRoundedSizesAndAnEqualColourMarksNothing)
{
    api::GameObject* object = Make("Driven");
    auto* widget = object->AddComponent<UIAtlasSprite>();
    widget->set_color(api::Color(0.25f, 0.5f, 1.0f, 1.0f));
    auto* colour = object->AddComponent<Quenmoor::ColorDriver>();
    colour->color = api::Color(0.25f, 0.5f, 1.0f, 1.0f);
    colour->LateUpdate();
    // The first LateUpdate has settled the colour, so with the flag cleared only the second call,
    // with an equal colour, could set it again.
    widget->changed = false;
    colour->LateUpdate();
    EXPECT_FALSE(widget->changed);
    colour->color = api::Color(1, 0, 0, 1);
    colour->LateUpdate();
    EXPECT_TRUE(widget->changed);
    EXPECT_EQ(widget->get_color(), api::Color(1, 0, 0, 1));

    auto* size = object->AddComponent<Quenmoor::SizeDriver>();
    // Halves go to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12. Rounding halves up
    // would give 11 for the width.
    size->width = 10.5f;
    size->height = 11.5f;
    size->LateUpdate();
    EXPECT_EQ(widget->get_width(), 10);
    EXPECT_EQ(widget->get_height(), 12);

    auto* panel = object->AddComponent<Quenmoor::UIPanel>();
    auto* alpha = object->AddComponent<Quenmoor::AlphaDriver>();
    alpha->alpha = 0.4f;
    // Called by hand to apply the new alpha without a frame. One driver feeds both the widget and
    // the panel on its object.
    alpha->OnEnable();
    EXPECT_FLOAT_EQ(widget->get_alpha(), 0.4f);
    EXPECT_FLOAT_EQ(panel->get_alpha(), 0.4f);
}

TEST_F(SpringsTest, ASpringPanelCloseToItsTargetArrivesInOneFrameShiftsTheClipBackAndFinishesOnce)
{
    api::GameObject* object = Make("Scrolled");
    auto* panel = object->AddComponent<Quenmoor::UIPanel>();
    panel->set_baseClipRegion(api::Vector4(0, 0, 200, 200));
    auto* scroller = object->AddComponent<Quenmoor::UIScroller>();
    auto* bar = Make("Bar")->AddComponent<Quenmoor::UIScrollerBar>();
    bar->set_value(0.0f);
    scroller->horizontalBar = bar;
    api::GameObject* content = Make("Content", object);
    content->AddComponent<UIAtlasSprite>()->SetSize(400, 100);
    // The content spans -100 to 300 and the view -100 to 100, so the left edges meet and 200 units
    // are left to scroll.
    content->get_transform()->set_localPosition(api::Vector3(100, 0, 0));
    // The bar and the view start and settle first.
    Step(1.0 / 60.0);
    panel->set_clipScroll(api::Vector2(1, 2));
    SpringPanel* spring = SpringPanel::Launch(object, api::Vector3(0.03f, 0.04f, 0), 10.0f);
    int finishes = 0;
    SpringPanel* seen = nullptr;
    spring->onFinished = Quenmoor::EventDelegate::Callback::Create(
        [&]
        {
            ++finishes;
            seen = SpringPanel::get_current();
        });
    Step(1.0 / 60.0);
    EXPECT_EQ(object->get_transform()->get_localPosition(), api::Vector3(0.03f, 0.04f, 0));
    // The clip moves against the object by the same amount, which keeps the visible window in
    // place while the content slides: 1 - 0.03 = 0.97 and 2 - 0.04 = 1.96.
    EXPECT_NEAR(panel->get_clipScroll().x, 0.97f, 1e-6f);
    EXPECT_NEAR(panel->get_clipScroll().y, 1.96f, 1e-6f);
    EXPECT_FALSE(spring->get_enabled());
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(seen, spring);
    EXPECT_EQ(SpringPanel::get_current(), nullptr);
    // The view's bar follows the shifted clip: 0.97 of 200 units to scroll.
    EXPECT_NEAR(bar->get_value(), 0.97f / 200.0f, 1e-4f);
    Step(1.0 / 60.0);
    EXPECT_EQ(finishes, 1);

    // Launching again reuses the component and drops the callback.
    EXPECT_EQ(SpringPanel::Launch(object, api::Vector3(50, 0, 0), 8.0f), spring);
    // A caller therefore has to set onFinished after each Launch; one set earlier is lost.
    EXPECT_EQ(spring->onFinished, nullptr);
    EXPECT_TRUE(spring->get_enabled());
    EXPECT_EQ(object->GetComponents<SpringPanel>()->Length(), 1);
}

TEST_F(SpringsTest, ASpringPanelMovesOnUnscaledTimeAndNotAtAllInAFrameOfNoTime)
{
    api::GameObject* object = Make("Scrolled");
    SpringPanel* spring = SpringPanel::Launch(object, api::Vector3(100, 0, 0), 10.0f);
    api::Time::set_timeScale(0.0f);
    Step(1.0 / 60.0);
    const float moved = object->get_transform()->get_localPosition().x;
    EXPECT_GT(moved, 0.0f);
    Step(0.0);
    // An assertion, because the check below says something about the spring only if the clock
    // really reported a frame of no time.
    ASSERT_EQ(Quenmoor::RealTimeClock::get_frameDelta(), 0.0f);
    EXPECT_EQ(object->get_transform()->get_localPosition().x, moved);
    spring->set_enabled(false);
}

TEST_F(SpringsTest, TheClockIgnoresTheTimeScale)
{
    // The step of 0.125 is an exact binary fraction. The clock must report it at each scale, while
    // the engine's own delta becomes 0, 0.0625 and 0.25, which shows that the scale did take
    // effect.
    for (float scale : {0.0f, 0.5f, 2.0f})
    {
        api::Time::set_timeScale(scale);
        const float before = Quenmoor::RealTimeClock::get_now();
        Step(0.125);
        EXPECT_NEAR(Quenmoor::RealTimeClock::get_frameDelta(), 0.125f, 1e-5f) << scale;
        EXPECT_NEAR(Quenmoor::RealTimeClock::get_now() - before, 0.125f, 1e-4f) << scale;
        EXPECT_NEAR(api::Time::get_deltaTime(), 0.125f * scale, 1e-5f) << scale;
    }
}

} // namespace
