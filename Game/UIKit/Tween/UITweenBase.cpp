/*
 * Drives a tween from the clock to its target. Play or Update calls Step, which waits out the
 * delay, moves the factor by rate times frame time and then wraps, turns or ends the run by loop
 * style. Sample clamps and eases the factor, applies a custom curve and passes the result to the
 * concrete ApplyValue; Finish does the same for the last value, then notifies and disables. The
 * sign of rate is the direction and its size follows duration, so code that reads rate refreshes
 * it first. A static reference marks the tween whose notifications are running.
 */
#include "Game/UIKit/Tween/UITweenBase.h"

#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <cmath>

ZELKOR_REGISTER_ENUM(Quenmoor::TweenDirection, "", "TweenDirection", "Game")
{
    b.Value("Reverse", Quenmoor::TweenDirection::Reverse);
    b.Value("Toggle", Quenmoor::TweenDirection::Toggle);
    b.Value("Forward", Quenmoor::TweenDirection::Forward);
}

ZELKOR_REGISTER_ENUM(Quenmoor::TweenLoopStyle, "", "TweenLoopStyle", "Game")
{
    b.Value("Once", Quenmoor::TweenLoopStyle::Once);
    b.Value("Loop", Quenmoor::TweenLoopStyle::Loop);
    b.Value("PingPong", Quenmoor::TweenLoopStyle::PingPong);
}

ZELKOR_REGISTER_ENUM(Quenmoor::TweenEasing, "", "TweenEasing", "Game")
{
    using Quenmoor::TweenEasing;
    b.Value("Linear", TweenEasing::Linear);
    b.Value("EaseIn", TweenEasing::EaseIn);
    b.Value("EaseOut", TweenEasing::EaseOut);
    b.Value("EaseInOut", TweenEasing::EaseInOut);
    b.Value("BounceAtEnd", TweenEasing::BounceAtEnd);
    b.Value("BounceAtStart", TweenEasing::BounceAtStart);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UITweenBase, "", "UITweenBase", "Game")
{
    using Quenmoor::UITweenBase;
    ZELKOR_FIELD(easing, Public);
    ZELKOR_FIELD(loopStyle, Public);
    ZELKOR_FIELD(curve, Public);
    ZELKOR_FIELD(useUnscaledTime, Public);
    ZELKOR_FIELD(startDelay, Public);
    ZELKOR_FIELD(duration, Public);
    ZELKOR_FIELD(sharpen, Public);
    ZELKOR_FIELD(group, Public);
    ZELKOR_FIELD(finishedCallbacks, Public);
    ZELKOR_FIELD(finishReceiver, Public);
    ZELKOR_FIELD(finishMessage, Public);
    ZELKOR_FIELD(started, Public).NotSerialized();
    ZELKOR_FIELD(startTime, Public).NotSerialized();
    ZELKOR_FIELD(rateDuration, Public).NotSerialized();
    ZELKOR_FIELD(rate, Public).NotSerialized();
    ZELKOR_FIELD(factor, Public).NotSerialized();
    ZELKOR_FIELD(firingCallbacks, Public).NotSerialized();
    ZELKOR_FIELD(pastDelay, Private).NotSerialized();
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(Reset);
    ZELKOR_METHOD(PlayForward);
    ZELKOR_METHOD(PlayReverse);
    ZELKOR_METHOD(Rewind);
    ZELKOR_METHOD(Toggle);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Time;

// Shared by all tweens: set for the length of Notify, and tested by Finish before it notifies.
zelkor::EngineRef<UITweenBase> UITweenBase::s_Current;

namespace
{

constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

} // namespace

// The rate's size is a placeholder until RefreshRate works it out, but its positive sign counts,
// as that makes a new tween run forward.
void UITweenBase::Ctor()
{
    ZelkorBehaviour::Ctor();
    curve = StraightCurve();
    useUnscaledTime = true;
    duration = 1.0f;
    finishedCallbacks = EntryList::New();
    rate = 1000.0f;
}

namespace
{

// One shared line: its keys cannot change, so sampling skips it. Held from
// a global (the collector scans globals), so no collection frees it: the
// quit releases its engine curve.
OrvexEngine::AnimationCurve* g_StraightCurve = nullptr;

} // namespace

// Built on first use and then shared. Sample compares against this pointer, so a separate curve
// with the same keys would be evaluated in full.
OrvexEngine::AnimationCurve* UITweenBase::StraightCurve()
{
    if (!g_StraightCurve)
    {
        auto* keys = System::Array<OrvexEngine::Keyframe>::New(2);
        (*keys)[0] = OrvexEngine::Keyframe(0.0f, 0.0f, 0.0f, 1.0f);
        (*keys)[1] = OrvexEngine::Keyframe(1.0f, 1.0f, 1.0f, 0.0f);
        g_StraightCurve = zelkor::New<OrvexEngine::AnimationCurve>(keys);
    }
    return g_StraightCurve;
}

void UITweenBase::ReleaseStraightCurve()
{
    // The object stays, so every tween still knows it as the straight line
    // (sampling never reads it); only its engine curve goes.
    if (g_StraightCurve)
        g_StraightCurve->Cleanup();
}

// Keeps the direction and replaces the speed: a duration of 0.25 gives 4, or -4 in reverse.
// Without a duration it uses 1000, which avoids dividing by zero.
void UITweenBase::RefreshRate()
{
    // Exact comparison works because rateDuration is a plain copy of the last duration used.
    if (duration == rateDuration)
        return;
    rateDuration = duration;
    rate = Mathf::Sign(rate) * (duration > 0.0f ? 1.0f / duration : 1000.0f);
}

// Refreshing here lets a duration changed during a run take effect on the next step, with the
// factor kept: halfway through, a change from 1 to 2 leaves one more second.
float UITweenBase::get_rate()
{
    RefreshRate();
    return rate;
}

// Moves the position without touching the target, which follows on the next step or Sample.
void UITweenBase::set_progress(float value)
{
    factor = Mathf::Clamp01(value);
}

// Returns Forward or Reverse but not Toggle, which is no direction of travel.
TweenDirection UITweenBase::get_direction()
{
    return get_rate() < 0.0f ? TweenDirection::Reverse : TweenDirection::Forward;
}

// Goes on from the present factor; a run from the start needs Rewind first.
void UITweenBase::Play(bool forward)
{
    RefreshRate();
    rate = forward ? std::fabs(rate) : -std::fabs(rate);
    // Must come before Step, since that step may finish the run and disable the tween. In the
    // other order a finished tween would be switched on again.
    set_enabled(true);
    Step();
}

void UITweenBase::Rewind()
{
    // Makes the next step read the clock anew and wait out startDelay again.
    started = false;
    RefreshRate();
    // The start depends on direction: a reversed tween begins at 1. The enabled state is left as
    // it is.
    factor = rate < 0.0f ? 1.0f : 0.0f;
    Sample(factor, false);
}

void UITweenBase::Toggle()
{
    RefreshRate();
    // At factor 0 there is nothing to run back over, so it goes forward whatever the sign was. At
    // 0.4 with rate 2 the rate becomes -2.
    rate = factor > 0.0f ? -rate : std::fabs(rate);
    set_enabled(true);
}

void UITweenBase::Update()
{
    Step();
}

void UITweenBase::OnDisable()
{
    // The next enable counts as a new run with its own delay, while factor keeps its place.
    started = false;
}

void UITweenBase::Reset()
{
    // Capturing during a run would replace its ends with a value from halfway.
    if (started)
        return;
    CaptureFrom();
    CaptureTo();
}

void UITweenBase::Step()
{
    const float delta = useUnscaledTime ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
    // Both clocks only move on: once past the delay, a run needs no more
    // clock reads than the delta.
    if (!started || !pastDelay)
    {
        const float time = useUnscaledTime ? Time::get_unscaledTime() : Time::get_time();
        if (!started)
        {
            started = true;
            // With the clock at 10 and a delay of 0.5, steps before 10.5 return without writing.
            // With no delay the first step already moves.
            startTime = time + startDelay;
        }
        // Also clears a true left by an earlier run, as started is false on the first step of a
        // new one.
        pastDelay = time >= startTime;
        if (!pastDelay)
            return;
    }
    factor += get_rate() * delta;
    if (loopStyle == TweenLoopStyle::Loop)
    {
        // Keeps the overshoot for an even pace: 1.3 goes on at 0.3. Exactly 1 is not wrapped, so
        // the end can be shown.
        if (factor > 1.0f)
            factor -= std::floor(factor);
    }
    else if (loopStyle == TweenLoopStyle::PingPong)
    {
        if (factor > 1.0f)
        {
            // Reflects the overshoot: 1.3 becomes 0.7 and runs down. The new sign lasts, as
            // RefreshRate keeps it.
            factor = 1.0f - (factor - std::floor(factor));
            rate = -rate;
        }
        else if (factor < 0.0f)
        {
            // The mirror case at the lower end: -0.2 becomes 0.2 and runs up.
            factor = -factor;
            factor -= std::floor(factor);
            rate = -rate;
        }
    }
    // A negative duration counts as none: the run ends in this step even
    // when the frame took no time.
    if (loopStyle == TweenLoopStyle::Once && (get_instant() || factor > 1.0f || factor < 0.0f))
        Finish();
    else
        Sample(factor, false);
}

void UITweenBase::Finish()
{
    // No duration: the end of the direction, even after a frame that took
    // no time.
    if (get_instant())
        factor = rate < 0.0f ? 0.0f : 1.0f;
    // Removes the overshoot, so 1.04 ends at exactly 1. The equality tests below rely on this.
    factor = Mathf::Clamp01(factor);
    Sample(factor, true);
    if (!s_Current)
        Notify();
    // Tested after the callbacks on purpose: one that called PlayReverse has made the rate
    // negative, so a timed tween stays enabled and runs back.
    if (get_instant() || (factor == 1.0f && rate > 0.0f) || (factor == 0.0f && rate < 0.0f))
        set_enabled(false);
}

// Runs the callback list first, then the message to finishReceiver, with s_Current naming this
// tween throughout.
void UITweenBase::Notify()
{
    UITweenBase* before = s_Current.Get();
    s_Current = this;
    // An empty list runs nothing and gains nothing while it runs: no fresh
    // list is needed for it.
    if (finishedCallbacks && finishedCallbacks->Count() > 0)
    {
        firingCallbacks = finishedCallbacks;
        // Callbacks added while the old list runs go into this fresh one, so they wait for the
        // next finish and don't disturb the loop.
        finishedCallbacks = EntryList::New();
        EventDelegate::Execute(firingCallbacks);
        for (int32_t i = 0; i < firingCallbacks->Count(); ++i)
        {
            EventDelegate* entry = (*firingCallbacks)[i];
            // Carries lasting entries over and drops one-shot ones. An entry removed by a callback
            // has left the firing list and so isn't carried over.
            if (entry && !entry->oneShot)
                EventDelegate::Add(finishedCallbacks, entry, false);
        }
        firingCallbacks->Clear();
        firingCallbacks = nullptr;
    }
    if (finishReceiver && !System::String::IsNullOrEmpty(finishMessage))
        finishReceiver->SendMessage(finishMessage, this, OrvexEngine::SendMessageOptions::DontRequireReceiver);
    s_Current = before;
}

// Works on the argument and not the field. It bypasses Finish, so no finish notifications run, and
// factor is left unchanged.
void UITweenBase::ApplyAtOnce(float duration)
{
    if (duration > 0.0f)
        return;
    Sample(1.0f, true);
    set_enabled(false);
}

void UITweenBase::Sample(float at, bool isFinished)
{
    // Easing comes before the curve, so a custom curve is read at the eased position. Its result
    // isn't clamped again and may pass the ends.
    float x = Ease(easing, sharpen, Mathf::Clamp01(at));
    if (curve && curve != StraightCurve())
        x = curve->Evaluate(x);
    ApplyValue(x, isFinished);
}

float UITweenBase::Ease(TweenEasing easing, bool sharpen, float x)
{
    switch (easing)
    {
    case TweenEasing::EaseIn:
        // Slow start: 0.5 gives about 0.29, and squaring it when sharpened gives about 0.09.
        x = 1.0f - std::sin(kHalfPi * (1.0f - x));
        if (sharpen)
            x = x * x;
        return x;
    case TweenEasing::EaseOut:
        x = std::sin(kHalfPi * x);
        if (sharpen)
        {
            const float rest = 1.0f - x;
            // Squares the distance still to go, not the value: 0.5 gives 0.71, leaving 0.29, and
            // so ends near 0.91.
            x = 1.0f - rest * rest;
        }
        return x;
    case TweenEasing::EaseInOut:
        if (sharpen)
        {
            const float y = 2.0f * x - 1.0f;
            const float rest = 1.0f - std::fabs(y);
            // Eases both halves outward from the middle: for 0.25, y is -0.5 and rest 0.5, which
            // gives 0.125. The ends stay at 0 and 1.
            return Mathf::Sign(y) * (1.0f - rest * rest) * 0.5f + 0.5f;
        }
        return x - std::sin(kTwoPi * x) / kTwoPi;
    case TweenEasing::BounceAtEnd:
        return Bounce(x);
    case TweenEasing::BounceAtStart:
        // The end bounce played backwards: both position and result are mirrored, so 0 still gives
        // 0.
        return 1.0f - Bounce(1.0f - x);
    default:
        return x;
    }
}

float UITweenBase::Bounce(float x)
{
    if (x < 0.363636f)
        return 7.5625f * x * x;
    if (x < 0.727272f)
    {
        x -= 0.545454f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 0.90909f)
    {
        x -= 0.818181f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 0.9545454f;
    return 7.5625f * x * x + 0.984375f;
}

EventDelegate* UITweenBase::SetOnFinished(EventDelegate::Callback* callback)
{
    return EventDelegate::Set(finishedCallbacks, callback);
}

void UITweenBase::SetOnFinished(EventDelegate* entry)
{
    EventDelegate::Set(finishedCallbacks, entry);
}

EventDelegate* UITweenBase::AddFinishedCallback(EventDelegate::Callback* callback)
{
    return EventDelegate::Add(finishedCallbacks, callback, false);
}

void UITweenBase::AddFinishedCallback(EventDelegate* entry)
{
    // Hands on the entry's own oneShot setting, so adding it doesn't turn a one-time entry into a
    // lasting one.
    EventDelegate::Add(finishedCallbacks, entry, zelkor::NotNull(entry)->oneShot);
}

// Looks in both lists, because during Notify the entries being run are no longer in
// finishedCallbacks.
void UITweenBase::RemoveOnFinished(EventDelegate* entry)
{
    if (finishedCallbacks)
        EventDelegate::Remove(finishedCallbacks, entry);
    if (firingCallbacks)
        EventDelegate::Remove(firingCallbacks, entry);
}

void UITweenBase::LoseTarget()
{
    // Disabling stops further updates, which keeps the warning from repeating every frame.
    set_enabled(false);
    OrvexEngine::Debug::LogWarningWithContext(System::String::Format(ZSTR("{0} on {1} has no target left and stops"),
                                                                     GetType()->get_Name(),
                                                                     get_gameObject()->get_name()),
                                              this);
}

} // namespace Quenmoor
