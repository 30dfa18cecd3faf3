#pragma once
// The kit's tween base: a behaviour that moves one value from a start to an
// end over time (delay, duration, scaled or unscaled clock), with easing, an
// optional curve, looping and finish notifications. A concrete tween adds
// its from and to values and ApplyValue. Tweens step in Update and disable
// themselves when a one-pass run ends.
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

enum class TweenDirection : int32_t
{
    Reverse = -1,
    Toggle = 0,
    Forward = 1,
};

enum class TweenLoopStyle : int32_t
{
    Once = 0,
    Loop = 1,
    PingPong = 2,
};

enum class TweenEasing : int32_t
{
    Linear = 0,
    EaseIn = 1,
    EaseOut = 2,
    EaseInOut = 3,
    BounceAtEnd = 4,
    BounceAtStart = 5,
};

class UITweenBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UITweenBase, OrvexEngine::ZelkorBehaviour)

    using EntryList = EventDelegate::EntryList;

    void Ctor();

    // The tween whose finish notifications are running, none otherwise.
    static UITweenBase* get_current() { return s_Current.Get(); }
    static void ResetForTests() { s_Current = nullptr; }

    // The eased factor written to the target.
    virtual void ApplyValue(float factor, bool isFinished) = 0;
    virtual void CaptureFrom() {}
    virtual void CaptureTo() {}

    float get_rate();
    float get_progress() { return factor; }
    void set_progress(float value);
    TweenDirection get_direction();

    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // The older name of PlayForward.
    void Play() { Play(true); }
    void Play(bool forward);
    void Rewind();
    void Toggle();
    void Sample(float at, bool isFinished);
    // Begun with no duration: shows its end at once and stops.
    void ApplyAtOnce(float duration);
    static float Ease(TweenEasing easing, bool sharpen, float x);
    static float Bounce(float x);

    EventDelegate* SetOnFinished(EventDelegate::Callback* callback);
    void SetOnFinished(EventDelegate* entry);
    EventDelegate* AddFinishedCallback(EventDelegate::Callback* callback);
    void AddFinishedCallback(EventDelegate* entry);
    void RemoveOnFinished(EventDelegate* entry);
    // The default curve: a straight line from (0, 0) to (1, 1).
    static OrvexEngine::AnimationCurve* StraightCurve();
    // At quit: the shared curve's engine side, which nothing else frees.
    static void ReleaseStraightCurve();

    void Update();
    void OnDisable();
    void Reset();

    TweenEasing easing;
    TweenLoopStyle loopStyle;
    OrvexEngine::AnimationCurve* curve;
    bool useUnscaledTime;
    float startDelay;
    float duration;
    bool sharpen;
    int32_t group;
    EntryList* finishedCallbacks;
    zelkor::EngineRef<OrvexEngine::GameObject> finishReceiver;
    System::String* finishMessage;

    bool started;
    float startTime;
    float rateDuration;
    float rate;
    float factor;
    EntryList* firingCallbacks;

protected:
    // The concrete tween's target is gone and none is found again: one log
    // line, then the tween stops.
    void LoseTarget();

private:
    // This run's clock has reached startTime.
    bool pastDelay;
    // A zero or negative duration: one step to the end.
    bool get_instant() { return !(duration > 0.0f); }
    void RefreshRate();
    void Step();
    void Finish();
    void Notify();

    static zelkor::EngineRef<UITweenBase> s_Current;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::TweenDirection);
ZELKOR_ENUM(Quenmoor::TweenLoopStyle);
ZELKOR_ENUM(Quenmoor::TweenEasing);
