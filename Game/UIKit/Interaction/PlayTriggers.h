#pragma once
// Behaviours that start something when an event message reaches their
// object: PlayAnimation plays a clip or an animator state through
// ActiveAnimation, PlayTween plays one group of tweens on a target, and
// PlaySound plays an interface sound. The first two share the trigger
// conditions, the play direction and the activation rules, and run their
// onFinished list once when what they started has ended.
#include "Game/UIKit/Internal/ActiveAnimation.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Tween/UITweenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Animation;
class Animator;
class AudioClip;
class GameObject;
} // namespace OrvexEngine

namespace Quenmoor
{

// The conditions played both ways go forward on true and backward on false.
enum class TriggerCondition : int32_t
{
    WhenClicked = 0,
    WhenHovered = 1,
    WhenPressed = 2,
    WhenHoverStarts = 3,
    WhenHoverEnds = 4,
    WhenPressStarts = 5,
    WhenPressEnds = 6,
    WhenToggled = 7,
    WhenToggledOn = 8,
    WhenToggledOff = 9,
    WhenDoubleClicked = 10,
    WhenSelected = 11,
    WhenSelectStarts = 12,
    WhenSelectEnds = 13,
};

enum class SoundTrigger : int32_t
{
    SoundOnClick = 0,
    SoundOnPointerOver = 1,
    SoundOnPointerOut = 2,
    SoundOnPress = 3,
    SoundOnRelease = 4,
    // Only through PlayNow.
    SoundOnCall = 5,
    SoundOnEnable = 6,
    SoundOnDisable = 7,
};

class PlayAnimation final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PlayAnimation, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    // The trigger whose onFinished list is running, none otherwise.
    static PlayAnimation* get_current() { return s_Current.Get(); }
    static void ResetForTests() { s_Current = nullptr; }

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnHovered(bool over);
    void OnTouchPressed(bool down);
    void OnClicked();
    void OnDoubleClicked();
    void OnSelected(bool selected);
    void OnDragOver(OrvexEngine::GameObject* dragged);
    void OnDragOut(OrvexEngine::GameObject* dragged);
    void OnDropped(OrvexEngine::GameObject* dropped);
    // Run from the change list of the toggle on this object.
    void FollowToggle();
    // Run once by the driver when the playback it was given ends.
    void OnPlaybackFinished();

    void Play(bool forward, bool onlyWhenChanged);
    void PlayForward() { Play(true, true); }
    void PlayReverse() { Play(false, true); }

    zelkor::EngineRef<OrvexEngine::Animation> legacyAnimation;
    zelkor::EngineRef<OrvexEngine::Animator> animator;
    System::String* clipName;
    TriggerCondition triggerCondition;
    TweenDirection playDirection;
    bool restartOnPlay;
    bool clearSelectionOnPlay;
    ActivationRule activationRule;
    DeactivationRule deactivationRule;
    EventDelegate::EntryList* onFinished;
    zelkor::EngineRef<OrvexEngine::GameObject> legacyReceiver;
    System::String* legacyMessageName;
    bool started;
    bool activated;
    bool highlightWhileDragging;

private:
    // Hover and press: the conditions that play both ways from one message.
    bool get_playsBothWays();
    bool get_hasTarget();

    static zelkor::EngineRef<PlayAnimation> s_Current;
};

class PlayTween final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PlayTween, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    // The trigger whose onFinished list is running, none otherwise.
    static PlayTween* get_current() { return s_Current.Get(); }
    static void ResetForTests() { s_Current = nullptr; }

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnHovered(bool over);
    void OnTouchPressed(bool down);
    void OnClicked();
    void OnDoubleClicked();
    void OnSelected(bool selected);
    void OnDragOver(OrvexEngine::GameObject* dragged);
    void OnDragOut(OrvexEngine::GameObject* dragged);
    void FollowToggle();
    // Run once by each tween it started; the last one runs onFinished.
    void OnTweenFinished();

    void Play(bool forward);

    zelkor::EngineRef<OrvexEngine::GameObject> tweenTarget;
    int32_t tweenGroup;
    TriggerCondition triggerCondition;
    TweenDirection playDirection;
    bool restartOnPlay;
    bool restartIfDisabled;
    ActivationRule activationRule;
    DeactivationRule deactivationRule;
    bool includeChildren;
    EventDelegate::EntryList* onFinished;
    zelkor::EngineRef<OrvexEngine::GameObject> legacyReceiver;
    System::String* legacyMessageName;
    System::Array<UITweenBase*>* playingTweens;
    bool started;
    int32_t runningCount;
    bool activated;

private:
    OrvexEngine::GameObject* get_target();
    // Answers a message of a one-way or both-ways condition pair.
    void Trigger(TriggerCondition bothWays, TriggerCondition onTrue, TriggerCondition onFalse, bool value);

    static zelkor::EngineRef<PlayTween> s_Current;
};

class PlaySound final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PlaySound, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    // Enabled, and the press button on the object, if any, interactive.
    bool get_canPlay();

    void OnEnable();
    void OnDisable();
    void OnHovered(bool over);
    void OnTouchPressed(bool down);
    void OnClicked();
    void OnSelected(bool selected);
    // Whatever playWhen says.
    void PlayNow();

    zelkor::EngineRef<OrvexEngine::AudioClip> clip;
    SoundTrigger playWhen;
    float clipVolume;
    float clipPitch;
    bool lastState;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::TriggerCondition);
ZELKOR_ENUM(Quenmoor::SoundTrigger);
