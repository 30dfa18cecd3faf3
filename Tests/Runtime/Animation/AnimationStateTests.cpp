// The state clock: wrap modes, event firing across wraps and callbacks,
// fades and the enable rule.
#include "AnimationTestSupport.h"
#include "Runtime/Player/TimeManager.h"

using namespace animtest;

namespace
{
// Drives one state by hand, without an Animation component. The object carries a script behaviour
// so that fired events have a receiver, and the journal records what arrives there. The state's
// clock starts at 0 in MakeState, so a test normally calls MakeState once and then Step with
// rising times.
class AnimationStateTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        go = NewObject("actor");
        Add<TestScriptBehaviour>(*go);
    }
    // A state over [0, 1] with events at the given times, named by time.
    AnimationState& MakeState(int wrapMode, std::initializer_list<float> eventTimes)
    {
        clip = NewClip("clip");
        for (float time : eventTimes)
            clip->AddEvent(Event(time, "E"));
        // The curve from 0 to 1 gives the clip its one second of length. It is added through a
        // reference to the clip's own list, so ClipWasModified has to follow before the state is
        // set up on the clip.
        clip->GetFloatCurves().push_back(FloatCurve());
        clip->GetFloatCurves().back().curve = LinearCurve(0.0f, 0.0f, 1.0f, 1.0f);
        clip->ClipWasModified();
        state.Init("clip", clip, 0.0, wrapMode, false);
        state.SetEnabled(true);
        state.SetWeight(1.0f);
        return state;
    }
    // The time is absolute, not a delta: Step(0.25) followed by Step(1.1) advances the state by
    // 0.85. The journal is cleared first, so the result holds the events of this step alone.
    std::vector<std::string> Step(double time)
    {
        journal.calls.clear();
        state.UpdateAnimationState(time, *go->GetTransform());
        return journal.calls;
    }

    EventJournal journal;
    GameObject* go = nullptr;
    AnimationClip* clip = nullptr;
    AnimationState state;
};
using Calls = std::vector<std::string>;
} // namespace

TEST(AnimationWrapTime, MapsTimesByMode)
{
    struct Case
    {
        float t;
        std::pair<float, float> range;
        int mode;
        float expected;
    };
    // Over [0, 2], looping takes 2.5 to 2.5 - 2 = 0.5 and -0.5 to -0.5 + 2 = 1.5. Ping-pong runs
    // back after 2, so 2.5 gives 4 - 2.5 = 1.5, and 4.5 starts a new round at 0.5. Mode 3 is none
    // of the named modes and leaves the time as it is.
    const Case cases[] = {
        {0.5f, {0, 2}, kWrapDefault, 0.5f},
        {3.0f, {0, 2}, kWrapDefault, 3.0f},
        {3.0f, {0, 2}, kWrapOnce, 2.0f},
        {-1.0f, {0, 2}, kWrapClampForever, 0.0f},
        {2.5f, {0, 2}, kWrapLoop, 0.5f},
        {-0.5f, {0, 2}, kWrapLoop, 1.5f},
        {2.5f, {0, 2}, kWrapPingPong, 1.5f},
        {4.5f, {0, 2}, kWrapPingPong, 0.5f},
        {3.0f, {0, 2}, 3, 3.0f},
        // A zero-length range wraps to its start instead of dividing by zero.
        {1.0f, {0, 0}, kWrapLoop, 0.0f},
        {1.0f, {0, 0}, kWrapPingPong, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, WrapTime(c.t, c.range, c.mode)) << c.t << " mode " << c.mode;
}

TEST_F(AnimationStateTest, LoopFiresTheStopEventBeforeTheWrapAndTheStartEventAfter)
{
    MakeState(kWrapLoop, {0.0f, 0.5f, 1.0f});
    EXPECT_EQ((Calls{"E@0"}), Step(0.25));
    // From 0.25 to 1.1 the state passes 0.5 and 1, wraps, and passes 0 on its way to 0.1. The
    // order of the list is therefore part of what is checked.
    EXPECT_EQ((Calls{"E@0.5", "E@1", "E@0"}), Step(1.1));
    EXPECT_NEAR(0.1f, state.GetWrappedTime(), 1e-5f);
    // A step over two loops handles one wrap: every event fires once.
    EXPECT_EQ((Calls{"E@0.5", "E@1", "E@0"}), Step(3.4));
    EXPECT_NEAR(0.4f, state.GetWrappedTime(), 1e-4f);
}

TEST_F(AnimationStateTest, ZeroStepFiresNothingButStillFades)
{
    MakeState(kWrapDefault, {0.0f});
    state.SetupFading(0.0f, 2.0f, false);
    state.SetSpeed(0.0f);
    EXPECT_TRUE(Step(0.5).empty());
    // The fade runs on real time, not on the state's speed: from 1 to 0 over 2 seconds, half a
    // second takes off 0.25.
    EXPECT_FLOAT_EQ(0.75f, state.GetWeight());
}

TEST_F(AnimationStateTest, ACallbackThatRetimesTheStateStopsTheFiring)
{
    MakeState(kWrapDefault, {0.2f, 0.4f, 0.95f});
    journal.onCall = [&](AnimationEvent& event)
    {
        if (event.time == 0.2f)
            event.stateSender->SetTime(0.9f);
    };
    // The callback at 0.2 moves the state to 0.9, so the event at 0.4 is not fired and the rest of
    // the step to 0.5 is dropped. The next step adds 0.05 and lands on 0.95, whose event fires.
    EXPECT_EQ((Calls{"E@0.2"}), Step(0.5));
    EXPECT_FLOAT_EQ(0.9f, state.GetWrappedTime());
    // The next step seeks again from the new time.
    EXPECT_EQ((Calls{"E@0.95"}), Step(0.55));
}

TEST_F(AnimationStateTest, ACallbackThatReversesTheSpeedResumesFromTheNeighbour)
{
    MakeState(kWrapDefault, {0.1f, 0.3f, 0.6f});
    journal.onCall = [&](AnimationEvent& event)
    {
        if (event.time == 0.6f)
            event.stateSender->SetSpeed(-1.0f);
    };
    EXPECT_EQ((Calls{"E@0.1", "E@0.3", "E@0.6"}), Step(0.7));
    // The state stays at the event where its speed turned, not at 0.7. The step to 1.3 then runs
    // 0.6 backwards from there and passes 0.3 and 0.1, without firing 0.6 a second time.
    EXPECT_FLOAT_EQ(0.6f, state.GetWrappedTime());
    journal.onCall = nullptr;
    EXPECT_EQ((Calls{"E@0.3", "E@0.1"}), Step(1.3));
}

TEST_F(AnimationStateTest, PingPongFiresTheEndEventOncePerBounce)
{
    MakeState(kWrapPingPong, {1.0f});
    EXPECT_TRUE(Step(0.5).empty());
    // Going from 0.5 to 1.5 touches the end once and comes back to 0.5. The next step, to 1.9,
    // moves on down to 0.1 and meets no event.
    EXPECT_EQ((Calls{"E@1"}), Step(1.5));
    EXPECT_FLOAT_EQ(0.5f, state.GetWrappedTime());
    EXPECT_TRUE(Step(1.9).empty());
}

TEST_F(AnimationStateTest, FadesAndTheEndOfAClip)
{
    MakeState(kWrapOnce, {});
    // A fade of 0.001 or less runs at 100000 per second.
    state.SetWeight(0.0f);
    state.SetupFading(1.0f, 0.001f, false);
    EXPECT_FLOAT_EQ(100000.0f, state.GetFadeSpeed());
    // Two fades to the same target keep the faster.
    state.SetupFading(1.0f, 2.0f, false);
    // The second request would run at 1 / 2 = 0.5 per second, which is slower, so the running
    // speed stays.
    EXPECT_FLOAT_EQ(100000.0f, state.GetFadeSpeed());
    state.ForceWeight(1.0f, false);

    // Once stops at its end with its stop fade.
    state.SetStopFadeLength(0.0f);
    // The update returns true when the state ends in this call. 1.25 is past the clip's end at 1,
    // and with a stop fade of 0 the state is disabled and rewound at once.
    EXPECT_TRUE(state.UpdateAnimationState(1.25, *go->GetTransform()));
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_EQ(0.0f, state.GetTime());

    MakeState(kWrapClampForever, {});
    state.UpdateAnimationState(5.0, *go->GetTransform());
    EXPECT_TRUE(state.GetEnabled());
    EXPECT_EQ(1.0f, state.GetWrappedTime());
}

TEST_F(AnimationStateTest, EnablingAfterAPauseStartsWithAZeroStep)
{
    MakeState(kWrapLoop, {});
    state.Stop();
    state.SetEnabled(true);
    state.UpdateAnimationState(GetCurTime(), *go->GetTransform());
    EXPECT_EQ(0.0f, state.GetTime());
}

TEST_F(AnimationStateTest, AnUnknownWrapModeIsReported)
{
    MessageLog log;
    MakeState(3, {0.5f});
    // The time runs on unwrapped to 2, and the event at 0.5 is not fired although the step passes
    // it.
    EXPECT_TRUE(Step(2.0).empty());
    EXPECT_TRUE(log.Contains("Unknown wrapMode"));
    EXPECT_FLOAT_EQ(2.0f, state.GetWrappedTime());
}

TEST_F(AnimationStateTest, MixingTransformsKeepTheirFirstRecursiveFlag)
{
    MakeState(kWrapLoop, {});
    GameObject* child = NewObject("child", go);
    GameObject* grandchild = NewObject("grandchild", child);
    GameObject* other = NewObject("other", go);
    // With no mixing transforms added, every transform is mixed; the first one added turns the
    // list into a filter.
    EXPECT_TRUE(state.ShouldMixTransform(*other->GetTransform()));
    state.AddMixingTransform(*child->GetTransform(), false);
    // Adding the same transform again does not change its flag, so the grandchild stays out even
    // though this call asks for recursion.
    state.AddMixingTransform(*child->GetTransform(), true);
    EXPECT_TRUE(state.ShouldMixTransform(*child->GetTransform()));
    EXPECT_FALSE(state.ShouldMixTransform(*grandchild->GetTransform()));
    EXPECT_FALSE(state.ShouldMixTransform(*other->GetTransform()));
}
