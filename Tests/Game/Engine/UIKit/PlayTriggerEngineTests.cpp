// The play triggers over the real engine: a tween group's one finish, the
// target's activation and deactivation rules, an animation played on hover,
// clicks by mouse button and controller, the old-style finish receiver, the
// toggle's change, and the interface sounds' repeat rules.
#include "Game/UIKit/Interaction/PlayTriggers.h"
#include "Game/UIKit/Interaction/UICheckToggle.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Game/Engine/UIKit/AnimationEngineSupport.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace PlayTriggerEngineTests
{
// Counts the old-style finish messages it is sent.
class FinishReceiver final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(FinishReceiver, OrvexEngine::ZelkorBehaviour)

    void AnimationDone() { ++heard; }

    int32_t heard;
};
} // namespace PlayTriggerEngineTests

ZELKOR_REGISTER_CLASS(PlayTriggerEngineTests::FinishReceiver, "PlayTriggerEngineTests", "FinishReceiver", "Game")
{
    using PlayTriggerEngineTests::FinishReceiver;
    ZELKOR_FIELD(heard, Public);
    // The play trigger finds the handler by name, so this registered name has to match the string
    // a test puts in legacyMessageName.
    ZELKOR_METHOD(AnimationDone);
}

namespace
{

namespace api = OrvexEngine;
using Quenmoor::ActivationRule;
using Quenmoor::ActiveAnimation;
using Quenmoor::DeactivationRule;
using Quenmoor::EventDelegate;
using Quenmoor::InputScheme;
using Quenmoor::PlayAnimation;
using Quenmoor::PlaySound;
using Quenmoor::PlayTween;
using Quenmoor::SoundTrigger;
using Quenmoor::TriggerCondition;
using Quenmoor::TweenDirection;
using Quenmoor::TweenPosition;
using Quenmoor::UICamera;
using Quenmoor::UITools;

// Shared base of the tests. Tests call the trigger's handler or send it a message, step frames,
// then read the tween, animation or counter. Googletest builds a new fixture for each test, so the
// members start fresh.
class PlayTriggerTest : public uikitengine::Suite
{
protected:
    // Turns seconds into frames at 60 per second: 0.25 gives 15 frames and 0.2 gives 12. Adding
    // 0.5 before the cast rounds to nearest, so a product just under a whole number loses no
    // frame.
    static void StepFor(double seconds)
    {
        for (int i = 0; i < int(seconds * 60.0 + 0.5); ++i)
            Frame();
    }
    // A position tween on the object from the origin to x = 1, in a group,
    // resting until played.
    static TweenPosition* Tween(api::GameObject* object, float duration, int32_t group)
    {
        auto* tween = object->AddComponent<TweenPosition>();
        tween->to = api::Vector3(1, 0, 0);
        tween->duration = duration;
        tween->group = group;
        // Left enabled, the tween could run without a trigger. The tests also read the enabled
        // flag as the sign that a trigger has started it.
        tween->set_enabled(false);
        return tween;
    }
    void Count(EventDelegate::EntryList* list)
    {
        EventDelegate::Add(list, EventDelegate::Callback::Create([this] { ++finished; }));
    }
    // The animation must hold a state named Open, since the result of the lookup is used
    // unchecked.
    static float TimeOf(api::Animation* animation) { return animation->GetState(ZSTR("Open"))->get_time(); }

    int finished = 0;
};

TEST_F(PlayTriggerTest, ATweenGroupFiresItsFinishListOnceAfterItsLastTween)
{
    // Tweens of no duration end inside their own Play: still one finish.
    for (const std::vector<float>& durations : {std::vector<float>{0.1f, 0.2f, 0.3f}, std::vector<float>{0, 0, 0}})
    {
        SCOPED_TRACE(durations[2]);
        // Both passes run in one fixture, so the count of the first would carry into the second.
        finished = 0;
        api::GameObject* object = Make("Tweened");
        std::vector<TweenPosition*> tweens;
        for (float duration : durations)
            tweens.push_back(Tween(object, duration, 2));
        // Same object but group 0, while the trigger plays group 2. It must stay disabled after
        // the click, which shows that the group number filters the tweens.
        TweenPosition* other = Tween(object, 0.1f, 0);
        auto* trigger = object->AddComponent<PlayTween>();
        trigger->tweenGroup = 2;
        // The callback writes here by reference, so it has to run before this pass of the loop
        // ends.
        PlayTween* during = nullptr;
        EventDelegate::Add(trigger->onFinished, EventDelegate::Callback::Create(
                                                    [this, &during]
                                                    {
                                                        ++finished;
                                                        during = PlayTween::get_current();
                                                    }));
        Frame();
        trigger->OnClicked();
        EXPECT_FALSE(other->get_enabled());
        StepFor(0.25);
        // After 15 frames the 0.1 and 0.2 second tweens are over but the 0.3 second one is not, so
        // nothing may have fired. With zero durations the single finish has already come.
        EXPECT_EQ(finished, durations[2] > 0 ? 0 : 1);
        StepFor(0.25);
        // Half a second has now passed, beyond the longest tween. A count of exactly 1 rules out
        // both a finish per tween and a second finish in the zero-duration pass.
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(during, trigger);
        for (TweenPosition* tween : tweens)
            EXPECT_FLOAT_EQ(tween->get_value().x, 1.0f);
    }
}

TEST_F(PlayTriggerTest, TheTargetIsActivatedOrSkippedByItsRuleAndHiddenAfterTheDirectionItsRuleNames)
{
    // No tween at all: hidden at once.
    api::GameObject* bare = Make("Bare");
    // The trigger sits on an object of its own, so hiding the target does not deactivate the
    // trigger as well.
    auto* hider = Make("Button")->AddComponent<PlayTween>();
    hider->tweenTarget = bare;
    hider->deactivationRule = DeactivationRule::DeactivateAfterForward;
    hider->OnClicked();
    EXPECT_FALSE(bare->get_activeSelf());

    // Inactive and skipped: not played, still hidden.
    TweenPosition* tween = Tween(bare, 0.1f, 0);
    // The target is still inactive from the first click and the activation rule has not been set,
    // so this click exercises the default, which skips an inactive target.
    hider->OnClicked();
    EXPECT_FALSE(bare->get_activeSelf());
    EXPECT_FALSE(tween->get_enabled());

    // Activated, played forwards, hidden once the tween has ended.
    hider->activationRule = ActivationRule::ActivateThenPlay;
    hider->OnClicked();
    EXPECT_TRUE(bare->get_activeSelf());
    EXPECT_TRUE(tween->get_enabled());
    // 12 frames cover the 0.1 second tween with room to spare. The hiding waits for the end, which
    // is why the object was still active right after the click.
    StepFor(0.2);
    EXPECT_FALSE(bare->get_activeSelf());

    // Ending backwards leaves it shown.
    hider->playDirection = TweenDirection::Reverse;
    // The target starts this click hidden with its tween at x = 1. The activation rule from the
    // step before still applies and shows it again, then the tween runs back to 0.
    hider->OnClicked();
    StepFor(0.2);
    EXPECT_TRUE(bare->get_activeSelf());
    EXPECT_FLOAT_EQ(tween->get_value().x, 0.0f);
}

TEST_F(PlayTriggerTest, HoveringTwicePlaysTheAnimationOnceAndLeavingPlaysItBack)
{
    api::GameObject* object = Make("Hovered");
    api::Animation* animation = animengine::AddLegacyAnimation(Make("Art", object), 0.25f);
    auto* trigger = object->AddComponent<PlayAnimation>();
    trigger->triggerCondition = TriggerCondition::WhenHovered;
    // No animation is assigned to the trigger, so a frame has to pass for it to look one up before
    // the first hover.
    Frame();
    // Found in the children and held for the driver.
    EXPECT_EQ(trigger->legacyAnimation.Get(), animation);
    EXPECT_FALSE(animation->get_enabled());

    // The event system's messages, by name.
    const auto hover = [object](bool over)
    { object->SendMessage(ZSTR("OnHovered"), zelkor::Box(over), api::SendMessageOptions::RequireReceiver); };
    hover(true);
    StepFor(0.5);
    // The exact comparison works because 0.25 has an exact float value. It is an assertion because
    // the repeated hover below only means something if the clip rests at its end.
    ASSERT_EQ(TimeOf(animation), 0.25f);
    // Forwards again at the end would start from 0.
    hover(true);
    EXPECT_EQ(TimeOf(animation), 0.25f);
    hover(false);
    StepFor(0.5);
    EXPECT_EQ(TimeOf(animation), 0.0f);
    // The driver component is on the child that holds the animation, not on the hovered object
    // with the trigger.
    EXPECT_EQ(animation->get_gameObject()->GetComponent<ActiveAnimation>()->lastDirection, TweenDirection::Reverse);
}

TEST_F(PlayTriggerTest, AClickFromTheSecondMouseButtonPlaysNothingButAControllerSubmitDoes)
{
    // A pointer id and input scheme set before the click, with whether the click should start the
    // animation.
    struct Case
    {
        int32_t pointer;
        InputScheme scheme;
        bool plays;
    };
    for (const Case& c :
         {Case{-1, InputScheme::MouseInput, true}, Case{-2, InputScheme::MouseInput, false},
          Case{-3, InputScheme::MouseInput, false}, Case{UICamera::kNoPointer, InputScheme::ControllerInput, true}})
    {
        SCOPED_TRACE(c.pointer);
        // A new object for each case, so a driver component added by an earlier case cannot be
        // taken for a result of this one.
        api::GameObject* object = Make("Clicked");
        api::Animation* animation = animengine::AddLegacyAnimation(object, 0.25f);
        auto* trigger = object->AddComponent<PlayAnimation>();
        trigger->legacyAnimation = animation;
        // Both values are static and outlast a case, so each case sets the two of them before
        // sending the click.
        UICamera::activePointerId = c.pointer;
        UICamera::inputScheme = c.scheme;
        object->SendMessage(ZSTR("OnClicked"), nullptr, api::SendMessageOptions::RequireReceiver);
        // No frame is stepped: the driver component is added during the click itself, so its
        // presence tells whether the animation was started.
        EXPECT_EQ(api::Object::op_Implicit(object->GetComponent<ActiveAnimation>()), c.plays);
    }
}

TEST_F(PlayTriggerTest, TheFinishListRunsOnceAndAnOldStyleReceiverAloneStillHearsTheEnd)
{
    api::GameObject* object = Make("Played");
    api::Animation* animation = animengine::AddLegacyAnimation(object, 0.25f);
    auto* receiver = Make("Receiver")->AddComponent<PlayTriggerEngineTests::FinishReceiver>();
    auto* trigger = object->AddComponent<PlayAnimation>();
    trigger->legacyAnimation = animation;
    trigger->legacyReceiver = receiver->get_gameObject();
    // The finish list is still empty during this first play, so the message has to arrive without
    // any entry in it.
    trigger->legacyMessageName = ZSTR("AnimationDone");
    Frame();
    trigger->OnClicked();
    StepFor(0.5);
    EXPECT_EQ(receiver->heard, 1);
    // The receiver is used once.
    EXPECT_FALSE(trigger->legacyReceiver);

    PlayAnimation* during = nullptr;
    EventDelegate::Add(trigger->onFinished, EventDelegate::Callback::Create(
                                                [this, &during]
                                                {
                                                    ++finished;
                                                    during = PlayAnimation::get_current();
                                                }));
    // The clip rests at its end after the first play, so toggling runs it backwards, from 0.25 to
    // 0.
    trigger->playDirection = TweenDirection::Toggle;
    trigger->OnClicked();
    StepFor(0.5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(during, trigger);
    EXPECT_EQ(TimeOf(animation), 0.0f);
    // The current trigger is set only around the callbacks, which is why the callback had to copy
    // it.
    EXPECT_EQ(PlayAnimation::get_current(), nullptr);
}

TEST_F(PlayTriggerTest, AnInactiveAnimatedObjectIsNotPlayedUnderSkipIfInactive)
{
    api::GameObject* object = Make("Button");
    api::GameObject* art = Make("Art", object);
    api::Animator* animator = animengine::AddAnimator(art, 0.5f);
    auto* trigger = object->AddComponent<PlayAnimation>();
    trigger->animator = animator;
    trigger->clipName = ZSTR("Open");
    // Deactivated before the click, with the activation rule still at its default, so the first
    // click must neither show the object nor add a driver.
    art->SetActive(false);
    trigger->OnClicked();
    EXPECT_FALSE(art->get_activeSelf());
    EXPECT_FALSE(api::Object::op_Implicit(art->GetComponent<ActiveAnimation>()));
    trigger->activationRule = ActivationRule::ActivateThenPlay;
    trigger->OnClicked();
    EXPECT_TRUE(art->get_activeSelf());
    // Asserted rather than expected, because the next line dereferences the component.
    ASSERT_TRUE(api::Object::op_Implicit(art->GetComponent<ActiveAnimation>()));
    EXPECT_TRUE(art->GetComponent<ActiveAnimation>()->get_isRunning());
}

TEST_F(PlayTriggerTest, AToggleOnTheObjectPlaysItsTweensForwardOnAndBackwardOff)
{
    api::GameObject* object = Make("Option");
    auto* toggle = object->AddComponent<Quenmoor::UICheckToggle>();
    toggle->startsOn = false;
    TweenPosition* tween = Tween(object, 0.1f, 0);
    auto* trigger = object->AddComponent<PlayTween>();
    trigger->triggerCondition = TriggerCondition::WhenToggled;
    // The trigger must have started and joined the toggle's list before the first click. The off
    // state at the start must leave the tween at 0.
    Frame();
    StepFor(0.2);
    EXPECT_FLOAT_EQ(tween->get_value().x, 0.0f);
    toggle->OnClicked();
    StepFor(0.2);
    EXPECT_FLOAT_EQ(tween->get_value().x, 1.0f);
    toggle->OnClicked();
    StepFor(0.2);
    EXPECT_FLOAT_EQ(tween->get_value().x, 0.0f);

    // Switched off, the trigger leaves the toggle's list.
    trigger->set_enabled(false);
    // The trigger was the list's only entry, so leaving it brings the count to 0.
    EXPECT_EQ(toggle->onValueChanged->Count(), 0);
    toggle->OnClicked();
    StepFor(0.2);
    // This click turned the toggle on, which would have taken the tween to 1 had the trigger still
    // been listening.
    EXPECT_FLOAT_EQ(tween->get_value().x, 0.0f);
}

class PlaySoundTest : public PlayTriggerTest
{
protected:
    void SetUp() override
    {
        PlayTriggerTest::SetUp();
        clip = api::AudioClip::Create(ZSTR("click"), 4800, 1, 48000, false);
    }
    PlaySound* Sound(SoundTrigger when)
    {
        auto* sound = Make("Sounding")->AddComponent<PlaySound>();
        sound->clip = clip;
        sound->playWhen = when;
        return sound;
    }
    // Whether the event asked for the clip (the kit's repeat filter set
    // aside, and a silent request counting).
    bool Sounds(const std::function<void()>& event)
    {
        // The sounds share one clip, so a value left by an earlier event would pass for a sound
        // from this one.
        UITools::lastSoundClip = nullptr;
        event();
        return UITools::lastSoundClip == clip;
    }

    api::AudioClip* clip = nullptr;
};

TEST_F(PlaySoundTest, OnlyTheOverAndPressSoundsIgnoreARepeatOfTheSameState)
{
    // The state sent twice in a row, and whether the first and the second sending should be heard.
    struct Case
    {
        SoundTrigger when;
        bool value;
        std::vector<bool> heard;
    };
    for (const Case& c : {Case{SoundTrigger::SoundOnPointerOver, true, {true, false}},
                          Case{SoundTrigger::SoundOnPointerOut, false, {true, true}},
                          Case{SoundTrigger::SoundOnPress, true, {true, false}},
                          Case{SoundTrigger::SoundOnRelease, false, {true, true}}})
    {
        SCOPED_TRACE(int(c.when));
        PlaySound* sound = Sound(c.when);
        // Picks the handler: the two pointer sounds listen to hovering, the two press sounds to
        // touch presses.
        const bool hover = c.when == SoundTrigger::SoundOnPointerOver || c.when == SoundTrigger::SoundOnPointerOut;
        std::vector<bool> heard;
        for (int i = 0; i < 2; ++i)
            heard.push_back(Sounds([&] { hover ? sound->OnHovered(c.value) : sound->OnTouchPressed(c.value); }));
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(PlaySoundTest, AnInactiveButtonOrADisabledSoundIsSilentWhileEnableAndCallAlwaysSound)
{
    PlaySound* click = Sound(SoundTrigger::SoundOnClick);
    click->get_gameObject()->AddComponent<api::BoxCollider>();
    auto* button = click->get_gameObject()->AddComponent<Quenmoor::UIPressButton>();
    EXPECT_TRUE(Sounds([&] { click->OnClicked(); }));
    button->set_interactive(false);
    EXPECT_FALSE(Sounds([&] { click->OnClicked(); }));
    // The direct call ignores the button's state, which had just silenced the click.
    EXPECT_TRUE(Sounds([&] { click->PlayNow(); }));

    PlaySound* shown = Sound(SoundTrigger::SoundOnEnable);
    // Hidden outside the measured event, so that the activation below is a real change of state.
    shown->get_gameObject()->SetActive(false);
    EXPECT_TRUE(Sounds([&] { shown->get_gameObject()->SetActive(true); }));
    PlaySound* hidden = Sound(SoundTrigger::SoundOnDisable);
    EXPECT_TRUE(Sounds([&] { hidden->set_enabled(false); }));
    EXPECT_FALSE(Sounds([&] { hidden->OnClicked(); }));
}

TEST_F(PlaySoundTest, ASelectionSoundsAsHoverOnlyUnderTheControllerScheme)
{
    PlaySound* over = Sound(SoundTrigger::SoundOnPointerOver);
    PlaySound* out = Sound(SoundTrigger::SoundOnPointerOut);
    UICamera::inputScheme = InputScheme::TouchInput;
    EXPECT_FALSE(Sounds([&] { over->OnSelected(true); }));
    // The scheme gates only the gaining of selection: losing it is heard under touch as well.
    EXPECT_TRUE(Sounds([&] { out->OnSelected(false); }));
    UICamera::inputScheme = InputScheme::ControllerInput;
    // The selection refused under touch must not have been recorded as a hover, or the rule
    // against repeats would mute this one.
    EXPECT_TRUE(Sounds([&] { over->OnSelected(true); }));
}

} // namespace
