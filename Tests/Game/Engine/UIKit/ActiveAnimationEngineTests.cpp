// The active animation over the real engine: a legacy clip and an animator
// state driven on the unscaled clock in both directions, the finish list and
// the deactivation rule at the end, the activation rules of the static Play,
// and the toggle's check-mark animation through it.
#include "Game/UIKit/Interaction/UICheckToggle.h"
#include "Game/UIKit/Internal/ActiveAnimation.h"
#include "ScriptingAPI/Core/Time.h"
#include "Tests/Game/Engine/UIKit/AnimationEngineSupport.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::ActivationRule;
using Quenmoor::ActiveAnimation;
using Quenmoor::DeactivationRule;
using Quenmoor::EventDelegate;
using Quenmoor::TweenDirection;

class ActiveAnimationTest : public uikitengine::Suite
{
protected:
    void TearDown() override
    {
        // The time scale is global to the engine. The pause test leaves it at 0, which would carry
        // over into later tests.
        api::Time::set_timeScale(1.0f);
        Suite::TearDown();
    }
    // One player frame of that many seconds (0: a frame of no time).
    static void Step(double seconds)
    {
        // The clock moves before the player loop runs, so the frame sees the new time and its
        // delta is exactly this step.
        s_Now += seconds;
        PlayerLoop(false, true, nullptr);
    }
    static void StepFor(double seconds)
    {
        // Adding 0.5 before the cut to int rounds to the nearest frame: 0.25 s gives 15.5, so 15
        // frames, and 0.6 s gives 36. Without it a product a hair under a whole number would lose
        // a frame.
        for (int i = 0; i < int(seconds * 60.0 + 0.5); ++i)
            Step(1.0 / 60.0);
    }
    static float TimeOf(api::Animation* animation) { return animation->GetState(ZSTR("Open"))->get_time(); }
    static float XOf(api::Component* c) { return c->get_transform()->get_localPosition().x; }
    // Counts its runs into finished.
    void CountFinishes(ActiveAnimation* active)
    {
        // Call this after the static Play, which begins with an empty list and would drop a
        // callback added earlier. The callback holds the fixture's pointer, so it must not run
        // after the test.
        EventDelegate::Add(active->finishedCallbacks, EventDelegate::Callback::Create([this] { ++finished; }));
    }

    int finished = 0;
};

TEST_F(ActiveAnimationTest, ALegacyClipRunsToItsEndOnceAndAToggleBackRunsItBackwards)
{
    // The clip is half a second long and carries x from 0 to 10, so a time of 0.25 reads as x 5.
    // Every position checked in these tests follows from that.
    api::Animation* animation = animengine::AddLegacyAnimation(Make("Door"), 0.5f);
    ActiveAnimation* active = ActiveAnimation::Play(animation, ZSTR("Open"), TweenDirection::Toggle);
    ASSERT_NE(active, nullptr);
    CountFinishes(active);
    // A first toggle, from the start of the clip, resolves to forward.
    EXPECT_EQ(active->lastDirection, TweenDirection::Forward);
    EXPECT_TRUE(active->get_isRunning());
    // The engine leaves it alone: the driver moves it.
    EXPECT_FALSE(animation->get_enabled());

    Step(0.25);
    EXPECT_NEAR(TimeOf(animation), 0.25f, 1e-4f);
    EXPECT_NEAR(XOf(animation), 5.0f, 1e-3f);
    // Fifteen frames would cover the remaining 0.25 s and thirty are run. The surplus shows that
    // the time is held exactly at the clip's length and that the finish is told once, not in each
    // later frame.
    StepFor(0.5);
    EXPECT_EQ(TimeOf(animation), 0.5f);
    EXPECT_NEAR(XOf(animation), 10.0f, 1e-4f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(active->get_enabled());
    EXPECT_FALSE(active->get_isRunning());

    // Toggled again: backwards from the end, the new playback's list only.
    EXPECT_EQ(ActiveAnimation::Play(animation, ZSTR("Open"), TweenDirection::Toggle), active);
    EXPECT_EQ(active->lastDirection, TweenDirection::Reverse);
    EXPECT_EQ(active->finishedCallbacks->Count(), 0);
    // Has to be added again, since the replay emptied the list. The count going from 1 to 2 comes
    // from this second entry alone.
    CountFinishes(active);
    // Backwards is a negative speed on the same clip state, so its time counts down from 0.5 to 0.
    EXPECT_LT(animation->GetState(ZSTR("Open"))->get_speed(), 0.0f);
    StepFor(0.25);
    EXPECT_NEAR(TimeOf(animation), 0.25f, 1e-3f);
    StepFor(0.5);
    EXPECT_EQ(TimeOf(animation), 0.0f);
    EXPECT_NEAR(XOf(animation), 0.0f, 1e-4f);
    EXPECT_EQ(finished, 2);
}

TEST_F(ActiveAnimationTest, PlayingOnFromAnEndStartsFromTheOtherEnd)
{
    api::Animation* animation = animengine::AddLegacyAnimation(Make("Door"), 0.5f);
    ActiveAnimation::Play(animation, ZSTR("Open"), TweenDirection::Forward);
    // Thirty-six frames are 0.6 s, past the half-second clip, so the exact comparison below sees
    // the held end and not a summed time.
    StepFor(0.6);
    ASSERT_EQ(TimeOf(animation), 0.5f);
    ActiveAnimation* active = ActiveAnimation::Play(animation, ZSTR("Open"), TweenDirection::Forward);
    // The rewind and the pose both take effect inside Play, with no frame stepped in between.
    EXPECT_EQ(TimeOf(animation), 0.0f);
    EXPECT_NEAR(XOf(animation), 0.0f, 1e-4f);
    EXPECT_TRUE(active->get_isRunning());
    // Runs forward to the end again, so that the reverse playback below has the whole clip to
    // cross before it reaches 0.
    StepFor(0.6);

    // At 0 after a backward run, backwards again starts from the end.
    ActiveAnimation::Play(animation, ZSTR("Open"), TweenDirection::Reverse);
    StepFor(0.6);
    ASSERT_EQ(TimeOf(animation), 0.0f);
    // A null name still plays: the clip starts over from its end at 0.5.
    ActiveAnimation::Play(animation, nullptr, TweenDirection::Reverse);
    EXPECT_EQ(TimeOf(animation), 0.5f);
    EXPECT_NEAR(XOf(animation), 10.0f, 1e-4f);
}

TEST_F(ActiveAnimationTest, TheUnscaledClockMovesItWhileTheGameIsPausedAndAFrameOfNoTimeChangesNothing)
{
    api::Animation* animation = animengine::AddLegacyAnimation(Make("Door"), 1.0f);
    ActiveAnimation* active = ActiveAnimation::Play(animation, ZSTR("Open"), TweenDirection::Forward);
    CountFinishes(active);
    // Scaled time stands still from here on, yet the next step still moves the clip by its full
    // 0.1 s.
    api::Time::set_timeScale(0.0f);
    Step(0.1);
    EXPECT_NEAR(TimeOf(animation), 0.1f, 1e-4f);
    const float time = TimeOf(animation);
    const float x = XOf(animation);
    // The time and position are compared exactly with the values read before this frame. The
    // driver must also stay enabled, so no elapsed time is not taken for an end.
    Step(0.0);
    EXPECT_EQ(TimeOf(animation), time);
    EXPECT_EQ(XOf(animation), x);
    EXPECT_TRUE(active->get_enabled());
    EXPECT_EQ(finished, 0);
}

TEST_F(ActiveAnimationTest, AnAnimationDestroyedWhilePlayingStopsTheDriverWithoutAFinish)
{
    api::Animation* animation = animengine::AddLegacyAnimation(Make("Door"), 0.5f);
    ActiveAnimation* active = ActiveAnimation::Play(animation, ZSTR("Open"), TweenDirection::Forward);
    CountFinishes(active);
    Frame();
    // Only the animation component goes; the driver on the same object survives. It reports not
    // running at once, but disables itself only in the next frame.
    api::Object::DestroyImmediateKeepAssets(animation);
    EXPECT_FALSE(active->get_isRunning());
    Frame();
    EXPECT_FALSE(active->get_enabled());
    EXPECT_EQ(finished, 0);
    // Played again with nothing to drive: nothing happens.
    active->Play(ZSTR("Open"), TweenDirection::Forward);
    EXPECT_FALSE(active->get_enabled());
}

TEST_F(ActiveAnimationTest, TheDeactivationRuleHidesTheObjectAfterItsDirectionOnlyAndAfterTheFinishList)
{
    struct Case
    {
        DeactivationRule rule;
        TweenDirection direction;
        bool hidden;
    };
    // Each rule that hides needs its own direction at the end. DeactivateAfterReverse appears with
    // both directions, so that the forward case proves the object stays.
    for (const Case& c : {Case{DeactivationRule::DeactivateAfterReverse, TweenDirection::Reverse, true},
                          Case{DeactivationRule::DeactivateAfterReverse, TweenDirection::Forward, false},
                          Case{DeactivationRule::DeactivateAfterForward, TweenDirection::Forward, true},
                          Case{DeactivationRule::StayActive, TweenDirection::Reverse, false}})
    {
        // Names the failing case by one number, with the rule in the tens and the direction in the
        // units.
        SCOPED_TRACE(int(c.rule) * 10 + int(c.direction));
        api::GameObject* object = Make("Panel");
        api::Animation* animation = animengine::AddLegacyAnimation(object, 0.25f);
        ActiveAnimation* active =
            ActiveAnimation::Play(animation, ZSTR("Open"), c.direction, ActivationRule::SkipIfInactive, c.rule);
        ASSERT_NE(active, nullptr);
        // Starts false and can turn true only if the list runs while the object is still active,
        // which proves that the hiding comes after the callbacks. Captured by reference, it must
        // outlive the StepFor below.
        bool activeWhenTold = false;
        EventDelegate::Add(
            active->finishedCallbacks,
            EventDelegate::Callback::Create([&activeWhenTold, object] { activeWhenTold = object->get_activeSelf(); }));
        // Thirty frames for a clip that needs fifteen, so the end is well past when the object's
        // state is read.
        StepFor(0.5);
        EXPECT_TRUE(activeWhenTold);
        EXPECT_EQ(object->get_activeSelf(), !c.hidden);
    }
}

TEST_F(ActiveAnimationTest, TheStaticPlaySkipsOrActivatesAnInactiveObjectByItsRule)
{
    struct Case
    {
        bool animator;
        ActivationRule rule;
        bool plays;
        bool activeAfter;
    };
    // The two kinds part ways only under PlayEvenIfInactive: a legacy clip is not played on an
    // inactive object, while an animator is, and its object stays inactive.
    for (const Case& c : {Case{false, ActivationRule::SkipIfInactive, false, false},
                          Case{false, ActivationRule::ActivateThenPlay, true, true},
                          Case{false, ActivationRule::PlayEvenIfInactive, false, false},
                          Case{true, ActivationRule::SkipIfInactive, false, false},
                          Case{true, ActivationRule::ActivateThenPlay, true, true},
                          Case{true, ActivationRule::PlayEvenIfInactive, true, false}})
    {
        SCOPED_TRACE(std::string(c.animator ? "animator " : "legacy ") + std::to_string(int(c.rule)));
        api::GameObject* object = Make("Hidden");
        // One of the two components is made and the other pointer stays null. The call below picks
        // the overload that matches the one that exists.
        api::Animation* animation = c.animator ? nullptr : animengine::AddLegacyAnimation(object, 0.5f);
        api::Animator* animator = c.animator ? animengine::AddAnimator(object, 0.5f) : nullptr;
        object->SetActive(false);
        ActiveAnimation* active = c.animator ? ActiveAnimation::Play(animator, ZSTR("Open"), TweenDirection::Forward,
                                                                     c.rule, DeactivationRule::StayActive)
                                             : ActiveAnimation::Play(animation, ZSTR("Open"), TweenDirection::Forward,
                                                                     c.rule, DeactivationRule::StayActive);
        EXPECT_EQ(active != nullptr, c.plays);
        EXPECT_EQ(object->get_activeSelf(), c.activeAfter);
        // A refused play must leave no trace: the driver component is not even added to the
        // object. An accepted one has a finish still to tell.
        if (!c.plays)
            EXPECT_FALSE(api::Object::op_Implicit(object->GetComponent<ActiveAnimation>()));
        else
            EXPECT_TRUE(active->notifyPending);
    }
}

TEST_F(ActiveAnimationTest, AnAnimatorStatePlayedAgainWhileItRunsOnlyTurnsRoundAndEndsAtItsStart)
{
    api::Animator* animator = animengine::AddAnimator(Make("Drawer"), 1.0f);
    ActiveAnimation* active = ActiveAnimation::Play(animator, ZSTR("Open"), TweenDirection::Forward,
                                                    ActivationRule::SkipIfInactive, DeactivationRule::StayActive);
    ASSERT_NE(active, nullptr);
    CountFinishes(active);
    EXPECT_EQ(active->get_normalizedTime(), 0.0f);
    StepFor(0.5);
    // Kept as a value because the turn below must leave the position exactly here. The state lasts
    // one second, so its normalized time equals the seconds played.
    const float halfway = active->get_normalizedTime();
    EXPECT_NEAR(halfway, 0.5f, 0.02f);

    // The same state again, backwards: no restart from its end.
    active->Play(ZSTR("Open"), TweenDirection::Reverse);
    EXPECT_EQ(active->lastDirection, TweenDirection::Reverse);
    EXPECT_EQ(active->get_normalizedTime(), halfway);
    Step(0.25);
    EXPECT_NEAR(active->get_normalizedTime(), halfway - 0.25f, 0.02f);
    // About 0.25 s is left and 0.5 s is run, so the time is held at exactly 0 and both the driver
    // and the animator are switched off.
    StepFor(0.5);
    EXPECT_EQ(active->get_normalizedTime(), 0.0f);
    EXPECT_FALSE(active->get_enabled());
    EXPECT_FALSE(animator->get_enabled());
    // The callback was added before the turn and still counts one finish. Playing the running
    // state again through the member call kept the list, unlike the static replay of the clip in
    // the first test.
    EXPECT_EQ(finished, 1);
}

TEST_F(ActiveAnimationTest, AnEndInsideAnotherFinishListTellsNobodyButStillHidesItsObject)
{
    api::GameObject* second = Make("Second");
    api::Animation* inner = animengine::AddLegacyAnimation(second, 0.25f);
    ActiveAnimation* nested =
        ActiveAnimation::Play(inner, ZSTR("Open"), TweenDirection::Forward, ActivationRule::SkipIfInactive,
                              DeactivationRule::DeactivateAfterForward);
    int nestedHeard = 0;
    EventDelegate::Add(nested->finishedCallbacks, EventDelegate::Callback::Create([&nestedHeard] { ++nestedHeard; }));
    // Puts the second playback at its end without telling its list, so the next Update on it will
    // be the one that finds the end.
    nested->Finish();

    api::Animation* outer = animengine::AddLegacyAnimation(Make("First"), 0.25f);
    ActiveAnimation* first = ActiveAnimation::Play(outer, ZSTR("Open"), TweenDirection::Forward);
    ActiveAnimation* seen = nullptr;
    // The first one's list steps the second, which has reached its end.
    EventDelegate::Add(first->finishedCallbacks, EventDelegate::Callback::Create(
                                                     [&seen, nested]
                                                     {
                                                         // Names the playback whose list is being run. While
                                                         // it is set, another playback that ends skips its
                                                         // own list but still applies its deactivation rule.
                                                         // It is null again after the list is done.
                                                         seen = ActiveAnimation::get_finishingNow();
                                                         nested->Update();
                                                     }));
    // Keeps the player loop from stepping it. Its end is then reached only through the direct
    // Update call inside the first one's list.
    nested->set_enabled(false);
    StepFor(0.5);
    EXPECT_EQ(seen, first);
    EXPECT_EQ(nestedHeard, 0);
    EXPECT_FALSE(second->get_activeSelf());
    EXPECT_EQ(ActiveAnimation::get_finishingNow(), nullptr);
}

TEST_F(ActiveAnimationTest, ASwitchInstantToggleShowsItsMarkAnimationAtTheEndOfEachWay)
{
    auto* toggle = Make("Check")->AddComponent<Quenmoor::UICheckToggle>();
    api::GameObject* mark = Make("Mark", toggle->get_gameObject());
    api::Animation* animation = animengine::AddLegacyAnimation(mark, 0.5f);
    toggle->markAnimation = animation;
    // These are set before the first frame, in which the toggle starts, so that it begins in the
    // off state.
    toggle->switchInstantly = true;
    toggle->startsOn = false;
    Frame();
    toggle->OnClicked();
    ASSERT_TRUE(toggle->get_value());
    // No frame passes between the click and this check: the instant switch puts the mark at the
    // end of the clip inside OnClicked.
    EXPECT_EQ(TimeOf(animation), 0.5f);
    EXPECT_NEAR(XOf(animation), 10.0f, 1e-4f);
    toggle->OnClicked();
    // The second click jumps to the start in the same way, leaving the driver with a reverse
    // direction.
    EXPECT_EQ(TimeOf(animation), 0.0f);
    EXPECT_NEAR(XOf(animation), 0.0f, 1e-4f);
    auto* active = mark->GetComponent<ActiveAnimation>();
    ASSERT_TRUE(api::Object::op_Implicit(active));
    EXPECT_EQ(active->lastDirection, TweenDirection::Reverse);
}

} // namespace
