/*
 * Declares script-visible animation types whose real work is done by the engine. The value structs
 * are plain records, some of which cross to the engine as memory; the class methods either answer
 * a field inline or lead to an engine call in Animation.cpp. Convenience overloads fill in
 * defaults and call the fullest form, so default fades, modes and frame ranges are set in this
 * header. Animation finds states by name or index and hands out AnimationState handles, whose
 * pointer can be cleared while script code still holds them. Animator works with name hashes,
 * which AnimatorStateInfo also stores.
 */
#pragma once
// Clip-based animation on the script side: clips and their events, curves
// owning a native curve, the legacy animation component with its per-clip
// states, and the state-machine animator with its name hashes.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Animation/TrackedReference.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/Transform.h"

namespace OrvexEngine
{

// The number itself goes to the engine, so StopAll has to stay 4. Renumbering would compile here
// and silently change what the engine receives.
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};

// PlayNow is 2, not 1, and crosses to the engine as that number. CompleteOthers is what PlayQueued
// and CrossFadeQueued pass when the caller names no queue mode.
enum class QueueMode : int32_t
{
    CompleteOthers = 0,
    PlayNow = 2,
};

// The layout of the engine's float key.
struct Keyframe
{
    // Four floats, 16 bytes, in this order. AnimationCurve hands whole arrays of keys to the
    // engine, so an extra member or a virtual function would shift the fields of the keys that
    // follow.
    float m_Time;
    float m_Value;
    float m_InTangent;
    float m_OutTangent;

    Keyframe() : m_Time(0), m_Value(0), m_InTangent(0), m_OutTangent(0) {}
    // Tangents left out are 0, so Keyframe(1.0f, 5.0f) is a key at time 1 with value 5 that is
    // flat on both sides.
    Keyframe(float time, float value, float inTangent = 0.0f, float outTangent = 0.0f)
        : m_Time(time), m_Value(value), m_InTangent(inTangent), m_OutTangent(outTangent)
    {
    }
};

// The engine's state record of an animator layer.
struct AnimatorStateInfo
{
    // These are hashes, not text; IsName compares them with Animator::StringToHash of the given
    // name. Note the getter names: m_Name is answered by get_shortNameHash.
    int32_t m_Name;
    int32_t m_Path;
    int32_t m_FullPath;
    float m_NormalizedTime;
    float m_Length;
    float m_Speed;
    float m_SpeedMultiplier;
    int32_t m_Tag;
    // An int32_t and not a bool, which keeps the record at nine four-byte fields, 36 bytes.
    // get_loop takes any non-zero value as true.
    int32_t m_Loop;

    // Tested against the full path, then the short name, then the path.
    bool IsName(System::String* name) const;
    bool IsTag(System::String* tag) const;
    int32_t get_fullPathHash() const { return m_FullPath; }
    int32_t get_pathHash() const { return m_Path; }
    int32_t get_shortNameHash() const { return m_Name; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    float get_length() const { return m_Length; }
    float get_speed() const { return m_Speed; }
    float get_speedMultiplier() const { return m_SpeedMultiplier; }
    int32_t get_tagHash() const { return m_Tag; }
    bool get_loop() const { return m_Loop != 0; }
};

struct AnimatorClipInfo
{
    // The clip is named by an id, so keeping this record keeps no reference to the clip.
    int32_t m_ClipInstanceID;
    float m_Weight;
};

class AnimationClip;
// AnimationEvent below holds and returns AnimationState pointers, for which the declared name is
// enough.
class AnimationState;

// One event type serves both animation systems. m_Source tells which one fired it and so which
// later fields carry meaning: 1 goes with m_StateSender, 2 with m_AnimatorStateInfo and
// m_AnimatorClipInfo. With 0, both get_isFired queries answer false.
class AnimationEvent : public System::Object
{
    ZELKOR_CLASS(AnimationEvent, System::Object)

    void Ctor();

    float get_time() const { return m_Time; }
    void set_time(float value) { m_Time = value; }
    System::String* get_functionName() const { return m_FunctionName; }
    void set_functionName(System::String* value) { m_FunctionName = value; }
    System::String* get_stringParameter() const { return m_StringParameter; }
    void set_stringParameter(System::String* value) { m_StringParameter = value; }
    // A second name for the string parameter, over the same field: after set_data(s),
    // get_stringParameter answers s as well, and the last setter wins.
    System::String* get_data() const { return m_StringParameter; }
    void set_data(System::String* value) { m_StringParameter = value; }
    OrvexEngine::Object* get_objectReferenceParameter() const { return m_ObjectReferenceParameter; }
    void set_objectReferenceParameter(OrvexEngine::Object* value) { m_ObjectReferenceParameter = value; }
    float get_floatParameter() const { return m_FloatParameter; }
    void set_floatParameter(float value) { m_FloatParameter = value; }
    int32_t get_intParameter() const { return m_IntParameter; }
    void set_intParameter(int32_t value) { m_IntParameter = value; }
    int32_t get_messageOptions() const { return m_MessageOptions; }
    void set_messageOptions(int32_t value) { m_MessageOptions = value; }
    bool get_isFiredByLegacy() const { return m_Source == 1; }
    bool get_isFiredByAnimator() const { return m_Source == 2; }
    // Each logs an error when the event came from elsewhere, and answers the
    // field all the same.
    AnimationState* get_animationState();
    AnimatorStateInfo get_animatorStateInfo();
    AnimatorClipInfo get_animatorClipInfo();

    float m_Time;
    System::String* m_FunctionName;
    System::String* m_StringParameter;
    OrvexEngine::Object* m_ObjectReferenceParameter;
    float m_FloatParameter;
    int32_t m_IntParameter;
    int32_t m_MessageOptions;
    int32_t m_Source; // 0 none, 1 legacy animation, 2 animator
    AnimationState* m_StateSender;
    AnimatorStateInfo m_AnimatorStateInfo;
    AnimatorClipInfo m_AnimatorClipInfo;
};

class AnimationClip : public Object
{
    ZELKOR_CLASS(AnimationClip, Object)

    float get_length();
    int32_t get_wrapMode();
    // The typed way in: it accepts only an AnimationEvent, while AddEventInternal takes any script
    // object.
    void AddEvent(AnimationEvent* event) { AddEventInternal(event); }
    void AddEventInternal(System::Object* event);
    // Null for no result; anything but an event array raises InvalidCastException.
    System::Array<AnimationEvent*>* get_events();
    System::Object* GetEventsInternal();
};

// Owns its native curve from the constructor to the finalizer.
class AnimationCurve : public System::Object
{
    ZELKOR_CLASS(AnimationCurve, System::Object)

    void Ctor() { Ctor(nullptr); }
    void Ctor(System::Array<Keyframe>* keys);
    void Finalize() override;
    float Evaluate(float time);
    // The constructor runs Init and the finalizer runs Cleanup, so ordinary users of a curve call
    // neither.
    void Init(System::Array<Keyframe>* keys);
    void Cleanup();

    // The class's own methods do not read this; they pass the whole object to the engine calls.
    void* m_Ptr;
};

// A handle of an engine-side state; the engine clears the pointer when the
// state goes away.
class AnimationState : public TrackedReference
{
    ZELKOR_CLASS(AnimationState, TrackedReference)

    bool get_enabled();
    void set_enabled(bool value);
    void set_weight(float value);
    float get_time();
    void set_time(float value);
    float get_speed();
    void set_speed(float value);
    float get_length();
    void set_layer(int32_t value);
    AnimationClip* get_clip();
    System::String* get_name();
    void AddMixingTransform(Transform* mix) { AddMixingTransform(mix, true); }
    void AddMixingTransform(Transform* mix, bool recursive);
};

// Declares no data members. Clips, layers and playing state are asked of the engine on each call,
// so two calls in a row may answer differently.
class Animation : public Behaviour, public System::Collections::IEnumerable
{
    ZELKOR_CLASS(Animation, Behaviour)

    AnimationClip* get_clip();
    void set_clip(AnimationClip* value);
    bool get_playAutomatically();
    bool get_isPlaying();
    bool IsPlaying(System::String* name);
    // Stop(), Sample and SyncLayer pass this to a static INTERNAL_CALL_ function; Stop and Rewind
    // by name go through instance calls.
    void Stop() { INTERNAL_CALL_Stop(this); }
    void Stop(System::String* name) { Internal_StopByName(name); }
    void Rewind(System::String* name) { Internal_RewindByName(name); }
    void Sample() { INTERNAL_CALL_Sample(this); }
    static void INTERNAL_CALL_Stop(Animation* self);
    void Internal_StopByName(System::String* name);
    void Internal_RewindByName(System::String* name);
    static void INTERNAL_CALL_Sample(Animation* self);
    AnimationState* get_Item(System::String* name) { return GetState(name); }
    AnimationState* GetState(System::String* name);

    // The overloads without a mode use StopSameLayer, so StopAll applies only when the caller asks
    // for it.
    bool Play() { return PlayDefaultAnimation(PlayMode::StopSameLayer); }
    bool Play(PlayMode mode) { return PlayDefaultAnimation(mode); }
    bool Play(System::String* name) { return Play(name, PlayMode::StopSameLayer); }
    bool Play(System::String* name, PlayMode mode);
    bool PlayDefaultAnimation(PlayMode mode);
    // The same 0.3 stands as a separate literal in CrossFadeQueued(name), so change both to keep
    // the default fades alike.
    void CrossFade(System::String* name) { CrossFade(name, 0.3f, PlayMode::StopSameLayer); }
    void CrossFade(System::String* name, float fadeLength) { CrossFade(name, fadeLength, PlayMode::StopSameLayer); }
    void CrossFade(System::String* name, float fadeLength, PlayMode mode);
    void Blend(System::String* name, float targetWeight, float fadeLength);
    AnimationState* CrossFadeQueued(System::String* name)
    {
        return CrossFadeQueued(name, 0.3f, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
    }
    AnimationState* CrossFadeQueued(System::String* name, float fadeLength)
    {
        return CrossFadeQueued(name, fadeLength, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
    }
    AnimationState* CrossFadeQueued(System::String* name, float fadeLength, QueueMode queue, PlayMode mode);
    AnimationState* PlayQueued(System::String* name)
    {
        return PlayQueued(name, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
    }
    AnimationState* PlayQueued(System::String* name, QueueMode queue, PlayMode mode);
    void AddClip(AnimationClip* clip, System::String* newName) { AddClip(clip, newName, INT32_MIN, INT32_MAX, false); }
    void AddClip(AnimationClip* clip, System::String* newName, int32_t firstFrame, int32_t lastFrame)
    {
        AddClip(clip, newName, firstFrame, lastFrame, false);
    }
    void AddClip(AnimationClip* clip, System::String* newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame);
    void RemoveClip(System::String* name) { RemoveClip2(name); }
    void RemoveClip2(System::String* name);
    void SyncLayer(int32_t layer) { INTERNAL_CALL_SyncLayer(this, layer); }
    static void INTERNAL_CALL_SyncLayer(Animation* self, int32_t layer);
    int32_t GetStateCount();
    AnimationState* GetStateAtIndex(int32_t index);
    // Null for a missing or gone state.
    AnimationClip* GetClip(System::String* name);

    System::Collections::IEnumerator* GetEnumerator() override;

    // Defined after the class. GetEnumerator hands it out as a plain IEnumerator, so callers do
    // not depend on its layout.
    class Enumerator;
};

// OrvexEngine.Animation/Enumerator.
class Animation::Enumerator : public System::Object, public System::Collections::IEnumerator
{
    ZELKOR_CLASS(Enumerator, System::Object)

    void Ctor(Animation* outer)
    {
        m_Outer = outer;
        // One before the first state, because MoveNext advances before it tests; starting at 0
        // would skip the first state. Reset returns to the same value.
        m_CurrentIndex = -1;
    }
    bool MoveNext() override;
    System::Object* get_Current() override;
    void Reset() override { m_CurrentIndex = -1; }

    // Refers to the live component and not to a copy of its states, which is why changes during a
    // walk are visible to it.
    Animation* m_Outer;
    int32_t m_CurrentIndex;
};

class RuntimeAnimatorController : public Object
{
    ZELKOR_CLASS(RuntimeAnimatorController, Object)
};

class Animator : public Behaviour
{
    ZELKOR_CLASS(Animator, Behaviour)

    static int32_t StringToHash(System::String* name);
    void SetFloat(System::String* name, float value) { SetFloatString(name, value); }
    void SetBool(System::String* name, bool value) { SetBoolString(name, value); }
    void SetInteger(System::String* name, int32_t value) { SetIntegerString(name, value); }
    void SetTrigger(System::String* name) { SetTriggerString(name); }
    void ResetTrigger(System::String* name) { ResetTriggerString(name); }
    void SetFloatString(System::String* name, float value);
    void SetBoolString(System::String* name, bool value);
    void SetIntegerString(System::String* name, int32_t value);
    void SetTriggerString(System::String* name);
    void ResetTriggerString(System::String* name);
    void Play(int32_t stateNameHash, int32_t layer, float normalizedTime);
    // Makes two engine calls, one to hash the name and one to play.
    void PlayByName(System::String* stateName, int32_t layer, float normalizedTime)
    {
        Play(StringToHash(stateName), layer, normalizedTime);
    }
    // The result is a snapshot taken at the call. It does not follow the animator, so ask again
    // once the state may have moved on.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex);
    RuntimeAnimatorController* get_runtimeAnimatorController();
    void Update(float deltaTime);
};

} // namespace OrvexEngine

// The enums and value structs are marked here, after the namespace closes and with full names.
// Each has a matching registration block in Animation.cpp that lists its values or fields, so a
// new value type needs both.
ZELKOR_ENUM(OrvexEngine::PlayMode);
ZELKOR_ENUM(OrvexEngine::QueueMode);
ZELKOR_VALUE_TYPE(OrvexEngine::Keyframe);
ZELKOR_VALUE_TYPE(OrvexEngine::AnimatorStateInfo);
ZELKOR_VALUE_TYPE(OrvexEngine::AnimatorClipInfo);
