// The kit's tweens over the real engine, frames stepped on the suite's
// virtual clock with scaled and unscaled time apart: the clock and factor
// of the base, its loops, finish lists and messages, the easing table, and
// each tween's target, begin and end rules.
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Light.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TweenEngineTests
{
// Counts the finish messages it is sent.
class FinishListener final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(FinishListener, OrvexEngine::ZelkorBehaviour)

    void TweenDone(Quenmoor::UITweenBase* tween)
    {
        // Counts up from the zero of a newly made component.
        ++heard;
        last = tween;
    }

    int32_t heard;
    Quenmoor::UITweenBase* last;
};
} // namespace TweenEngineTests

// The tweens send their finish message by name, so the method must be registered here, and the
// "TweenDone" strings in the tests must match it.
ZELKOR_REGISTER_CLASS(TweenEngineTests::FinishListener, "TweenEngineTests", "FinishListener", "Game")
{
    using TweenEngineTests::FinishListener;
    ZELKOR_FIELD(heard, Public);
    ZELKOR_METHOD(TweenDone);
}

namespace
{

namespace api = OrvexEngine;
using Quenmoor::EventDelegate;
using Quenmoor::TweenEasing;
using Quenmoor::TweenLoopStyle;
using Quenmoor::TweenPosition;
using Quenmoor::UITweenBase;
using TweenEngineTests::FinishListener;

class TweenTest : public uikitengine::Suite
{
protected:
    // The time scale is global and would slow or stop the frames of later tests.
    void TearDown() override
    {
        api::Time::set_timeScale(1.0f);
        Suite::TearDown();
    }
    // One player frame of that many seconds.
    static void Step(double seconds)
    {
        // The clock has to move before the player loop runs, since the frame takes its length from
        // it.
        s_Now += seconds;
        PlayerLoop(false, true, nullptr);
    }
    // A position tween from the origin to x = 1 on a fresh object: x reads
    // the eased factor. Disabled until played.
    TweenPosition* Probe(float duration, TweenLoopStyle loop = TweenLoopStyle::Once)
    {
        // The tween is disabled before any frame runs, so it does not move until a test plays it.
        auto* tween = Make("Probe")->AddComponent<TweenPosition>();
        tween->to = api::Vector3(1, 0, 0);
        tween->duration = duration;
        tween->loopStyle = loop;
        tween->set_enabled(false);
        return tween;
    }
    static float X(UITweenBase* tween) { return tween->get_transform()->get_localPosition().x; }
    // A callback that counts its runs.
    static EventDelegate::Callback* Counter(int& runs)
    {
        return EventDelegate::Callback::Create([&runs] { ++runs; });
    }
};

TEST_F(TweenTest, ADurationOfZeroFinishesInTheFirstStepWithTheEndValueNotifiesAndDisables)
{
    TweenPosition* tween = Probe(0.0f);
    int runs = 0;
    tween->AddFinishedCallback(Counter(runs));
    auto* listener = Make("Listener")->AddComponent<FinishListener>();
    tween->finishReceiver = listener->get_gameObject();
    tween->finishMessage = ZSTR("TweenDone");
    // PlayForward takes a first step itself. With no duration that step is also the last, so
    // everything below holds without a frame.
    tween->PlayForward();
    EXPECT_FLOAT_EQ(X(tween), 1.0f);
    EXPECT_FLOAT_EQ(tween->factor, 1.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(listener->heard, 1);
    EXPECT_EQ(listener->last, tween);
    EXPECT_FALSE(tween->get_enabled());
    EXPECT_EQ(UITweenBase::get_current(), nullptr);
}

// A negative duration never brought the factor past the end on a frame that
// took no time: the tween ran for ever.
TEST_F(TweenTest, ANegativeDurationCountsAsNoneAndFinishesInTheFirstStepEvenWithTimeStopped)
{
    TweenPosition* tween = Probe(-2.0f);
    tween->useUnscaledTime = false;
    int runs = 0;
    tween->AddFinishedCallback(Counter(runs));
    api::Time::set_timeScale(0.0f);
    // This frame runs with time stopped, so the scaled frame time is zero when PlayForward takes
    // its step.
    Step(1.0 / 60.0);
    tween->PlayForward();
    EXPECT_FLOAT_EQ(X(tween), 1.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(tween->get_enabled());
    // The rate is what a duration of none gives, not the -0.5 that dividing 1 by -2 would.
    EXPECT_FLOAT_EQ(tween->get_rate(), 1000.0f);
}

TEST_F(TweenTest, AOncePassLandingExactlyOnOneAppliesTheEndAndFinishesOnlyOnTheNextStep)
{
    TweenPosition* tween = Probe(1.0f);
    tween->useUnscaledTime = false;
    int runs = 0;
    tween->AddFinishedCallback(Counter(runs));
    // The factor is put exactly on the end and time is stopped, so the first step cannot move it.
    // A pass finishes only when the factor has gone beyond 1.
    tween->factor = 1.0f;
    api::Time::set_timeScale(0.0f);
    Step(1.0 / 60.0);
    tween->PlayForward();
    EXPECT_FLOAT_EQ(X(tween), 1.0f);
    EXPECT_TRUE(tween->get_enabled());
    EXPECT_EQ(runs, 0);
    api::Time::set_timeScale(1.0f);
    // A sixtieth of a second now carries the factor past 1, and the tween finishes.
    Step(1.0 / 60.0);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(tween->get_enabled());
}

TEST_F(TweenTest, LoopsWrapTheFactorAndPingPongTurnsAtEachEnd)
{
    struct Case
    {
        TweenLoopStyle loop;
        float factor;
        float rate;
        float expectedFactor;
        Quenmoor::TweenDirection expectedDirection;
    };
    // Ping-pong folds the overshoot back and turns round: 1.3 is 0.3 too far and becomes 0.7 in
    // reverse, -0.2 becomes 0.2 going forward. A loop keeps its direction and drops the whole
    // part, so 1.25 becomes 0.25.
    const Case cases[] = {
        {TweenLoopStyle::PingPong, 1.3f, 1.0f, 0.7f, Quenmoor::TweenDirection::Reverse},
        {TweenLoopStyle::PingPong, -0.2f, -1.0f, 0.2f, Quenmoor::TweenDirection::Forward},
        {TweenLoopStyle::Loop, 1.25f, 1.0f, 0.25f, Quenmoor::TweenDirection::Forward},
    };
    // With no time passing, Update adds nothing to the factor, and only the wrapping shows in the
    // result.
    api::Time::set_timeScale(0.0f);
    Step(1.0 / 60.0);
    for (const Case& c : cases)
    {
        TweenPosition* tween = Probe(1.0f, c.loop);
        tween->useUnscaledTime = false;
        (void)tween->get_rate();
        // Written after get_rate has been called, so that the sign given by the case decides the
        // direction.
        tween->rate = c.rate;
        tween->factor = c.factor;
        tween->set_enabled(true);
        tween->Update();
        EXPECT_NEAR(tween->factor, c.expectedFactor, 1e-6f) << int(c.loop) << " from " << c.factor;
        EXPECT_EQ(tween->get_direction(), c.expectedDirection) << int(c.loop) << " from " << c.factor;
        EXPECT_NEAR(X(tween), c.expectedFactor, 1e-6f);
        EXPECT_TRUE(tween->get_enabled());
    }
}

TEST_F(TweenTest, AFinishCallbackThatPlaysInReverseKeepsTheTweenRunningBackwards)
{
    TweenPosition* tween = Probe(0.1f);
    // The callback runs while the tween is finishing. Playing again from there must win over the
    // disabling that a finish otherwise brings.
    tween->AddFinishedCallback(EventDelegate::Callback::Create([tween] { tween->PlayReverse(); }));
    tween->PlayForward();
    // Ten steps of a thirtieth are far more than the tenth of a second needed. The limit only
    // keeps a tween that never turns from looping for ever.
    for (int i = 0; i < 10 && tween->get_direction() == Quenmoor::TweenDirection::Forward; ++i)
        Step(1.0 / 30.0);
    EXPECT_EQ(tween->get_direction(), Quenmoor::TweenDirection::Reverse);
    EXPECT_TRUE(tween->get_enabled());
    // The step after the turn must lower the factor, which shows that the tween really runs and
    // did not only change its direction.
    const float turned = tween->factor;
    Step(1.0 / 60.0);
    EXPECT_LT(tween->factor, turned);
}

TEST_F(TweenTest, RewindInReverseShowsTheEndAndProgressIsKeptBetweenZeroAndOne)
{
    TweenPosition* tween = Probe(1.0f);
    tween->PlayReverse();
    // Rewind goes to where the current direction begins, and in reverse that is the end value at
    // factor 1.
    tween->Rewind();
    EXPECT_FLOAT_EQ(tween->factor, 1.0f);
    EXPECT_FLOAT_EQ(X(tween), 1.0f);
    EXPECT_FALSE(tween->started);
    // Values outside the range are clamped: 1.5 becomes 1 and -3 becomes 0.
    tween->set_progress(1.5f);
    EXPECT_FLOAT_EQ(tween->get_progress(), 1.0f);
    tween->set_progress(-3.0f);
    EXPECT_FLOAT_EQ(tween->get_progress(), 0.0f);
}

TEST_F(TweenTest, TheStartDelayWaitsOnTheUnscaledClockWhileTheGameIsPaused)
{
    TweenPosition* tween = Probe(0.5f);
    tween->startDelay = 0.25f;
    // The tween is left on its default clock, which goes on while the scaled one stands still.
    api::Time::set_timeScale(0.0f);
    tween->PlayForward();
    // Half of the delay of 0.25 has passed, so the factor has not moved.
    Step(0.125);
    EXPECT_FLOAT_EQ(tween->factor, 0.0f);
    // Another 1.25 seconds cover the remaining 0.125 of the delay and the 0.5 of the tween.
    for (int i = 0; i < 10; ++i)
        Step(0.125);
    EXPECT_FLOAT_EQ(X(tween), 1.0f);
    EXPECT_FALSE(tween->get_enabled());
}

TEST_F(TweenTest, CallbacksAddedDuringTheFinishRunNextTimeOneShotsRunOnceAndRemovedOnesStayGone)
{
    TweenPosition* tween = Probe(0.0f);
    std::vector<std::string> heard;
    EventDelegate::Callback* late = EventDelegate::Callback::Create([&heard] { heard.push_back("late"); });
    auto* once = zelkor::New<EventDelegate>(EventDelegate::Callback::Create([&heard] { heard.push_back("once"); }));
    once->oneShot = true;
    // Captured by reference, because the entry is created only after the callback that removes it,
    // and it must come later in the list to be removed before its turn.
    EventDelegate* doomed = nullptr;
    tween->AddFinishedCallback(EventDelegate::Callback::Create(
        [&heard, &doomed, tween, late]
        {
            heard.push_back("first");
            tween->AddFinishedCallback(late);
            tween->RemoveOnFinished(doomed);
        }));
    tween->AddFinishedCallback(once);
    doomed = tween->AddFinishedCallback(EventDelegate::Callback::Create([&heard] { heard.push_back("doomed"); }));
    // The list being fired is set aside during the finish. "late" therefore goes into a new list
    // and waits for the next pass, while "doomed" is taken out before it is reached.
    tween->PlayForward();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "once"}));
    heard.clear();
    tween->PlayForward();
    // Put back after the one added meanwhile.
    EXPECT_EQ(heard, (std::vector<std::string>{"late", "first"}));
    // The second pass adds "late" again and removes "doomed" again. Neither has an effect: an
    // entry already there is not doubled, and one already gone is ignored.
    EXPECT_EQ(tween->finishedCallbacks->Count(), 2);
    EXPECT_EQ(tween->firingCallbacks, nullptr);
}

TEST_F(TweenTest, ATweenFinishingInsideAnothersFinishListAppliesAndDisablesButNotifiesNobody)
{
    TweenPosition* outer = Probe(0.0f);
    TweenPosition* inner = Probe(0.0f);
    auto* listener = Make("Listener")->AddComponent<FinishListener>();
    // The inner tween has both a receiver and a callback, so both ways of notifying are covered.
    inner->finishReceiver = listener->get_gameObject();
    inner->finishMessage = ZSTR("TweenDone");
    int innerRuns = 0;
    inner->AddFinishedCallback(Counter(innerRuns));
    UITweenBase* seen = nullptr;
    outer->AddFinishedCallback(EventDelegate::Callback::Create(
        [&seen, inner]
        {
            seen = UITweenBase::get_current();
            // The outer tween is still the current one here. The inner tween applies its end value
            // and disables itself, but it skips its own notifications and does not queue them.
            inner->PlayForward();
        }));
    outer->PlayForward();
    EXPECT_EQ(seen, outer);
    EXPECT_FLOAT_EQ(X(inner), 1.0f);
    EXPECT_FALSE(inner->get_enabled());
    EXPECT_EQ(innerRuns, 0);
    EXPECT_EQ(listener->heard, 0);
    EXPECT_EQ(UITweenBase::get_current(), nullptr);
}

TEST_F(TweenTest, TheEasingsKeepTheirEnds)
{
    struct Case
    {
        TweenEasing easing;
        bool sharpen;
        float x;
        float expected;
    };
    // The middle values pin the curves. At 0.5 the sine of 45 degrees is 0.7071, which is the ease
    // out. The sharpened ease in takes 1 - 0.7071 = 0.2929 and squares it to 0.0858. Both bounces
    // must still begin at 0 and end at 1.
    const Case cases[] = {
        {TweenEasing::EaseInOut, true, 0.0f, 0.0f},      {TweenEasing::EaseInOut, true, 0.5f, 0.5f},
        {TweenEasing::EaseInOut, true, 1.0f, 1.0f},      {TweenEasing::EaseInOut, false, 0.5f, 0.5f},
        {TweenEasing::BounceAtEnd, false, 0.0f, 0.0f},   {TweenEasing::BounceAtEnd, false, 1.0f, 1.0f},
        {TweenEasing::BounceAtStart, false, 0.0f, 0.0f}, {TweenEasing::BounceAtStart, false, 1.0f, 1.0f},
        {TweenEasing::EaseIn, true, 0.5f, 0.0857864f},   {TweenEasing::EaseOut, false, 0.5f, 0.7071068f},
        {TweenEasing::Linear, false, 0.3f, 0.3f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(UITweenBase::Ease(c.easing, c.sharpen, c.x), c.expected, 1e-5f)
            << int(c.easing) << (c.sharpen ? " sharpened" : "") << " at " << c.x;
}

} // namespace
