/*
 * Registers the script-side animation types with the script runtime, then gives the bodies of
 * their methods. The typical body keeps one function-local InternalCall, named by the engine
 * function's full name, and passes its arguments straight through; the shorter overloads in the
 * header end in these full-signature methods. Logic of this side's own is found in the event
 * accessors that check the source, the curve's finalizer, the clip lookup by name, the enumerator
 * over states, and the state and tag tests by hash. A changed signature has to agree in the
 * declaration, the registration, the InternalCall type and the engine's function.
 */
#include "ScriptingAPI/Animation/Animation.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Debug.h"

// The list is written out by hand, so a new enumerator in the header needs its own Value entry
// here before the script runtime knows it.
ZELKOR_REGISTER_ENUM(OrvexEngine::PlayMode, "OrvexEngine", "PlayMode", "OrvexEngine")
{
    using OrvexEngine::PlayMode;
    b.Value("StopSameLayer", PlayMode::StopSameLayer).Value("StopAll", PlayMode::StopAll);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::QueueMode, "OrvexEngine", "QueueMode", "OrvexEngine")
{
    using OrvexEngine::QueueMode;
    b.Value("CompleteOthers", QueueMode::CompleteOthers).Value("PlayNow", QueueMode::PlayNow);
}

// Private is the access the script side is told; in C++ the members are public, and native code
// reads and writes them directly.
ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Keyframe, "OrvexEngine", "Keyframe", "OrvexEngine")
{
    ZELKOR_FIELD(m_Time, Private);
    ZELKOR_FIELD(m_Value, Private);
    ZELKOR_FIELD(m_InTangent, Private);
    ZELKOR_FIELD(m_OutTangent, Private);
}

// The entries follow the order of the struct, which is also the record the engine fills in
// Animator::GetCurrentAnimatorStateInfo. A field added, dropped or retyped has to change in the
// struct, here and in the engine's record together.
ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::AnimatorStateInfo, "OrvexEngine", "AnimatorStateInfo", "OrvexEngine")
{
    ZELKOR_FIELD(m_Name, Private);
    ZELKOR_FIELD(m_Path, Private);
    ZELKOR_FIELD(m_FullPath, Private);
    ZELKOR_FIELD(m_NormalizedTime, Private);
    ZELKOR_FIELD(m_Length, Private);
    ZELKOR_FIELD(m_Speed, Private);
    ZELKOR_FIELD(m_SpeedMultiplier, Private);
    ZELKOR_FIELD(m_Tag, Private);
    ZELKOR_FIELD(m_Loop, Private);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::AnimatorClipInfo, "OrvexEngine", "AnimatorClipInfo", "OrvexEngine")
{
    ZELKOR_FIELD(m_ClipInstanceID, Private);
    ZELKOR_FIELD(m_Weight, Private);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::AnimationEvent, "OrvexEngine", "AnimationEvent", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(m_Time, Private);
    ZELKOR_FIELD(m_FunctionName, Private);
    ZELKOR_FIELD(m_StringParameter, Private);
    ZELKOR_FIELD(m_ObjectReferenceParameter, Private);
    ZELKOR_FIELD(m_FloatParameter, Private);
    ZELKOR_FIELD(m_IntParameter, Private);
    ZELKOR_FIELD(m_MessageOptions, Private);
    // Registered as a field only, with no setter method; get_isFiredByLegacy and
    // get_isFiredByAnimator are the registered ways to ask about it.
    ZELKOR_FIELD(m_Source, Private);
    ZELKOR_FIELD(m_StateSender, Private);
    ZELKOR_FIELD(m_AnimatorStateInfo, Private);
    ZELKOR_FIELD(m_AnimatorClipInfo, Private);
    ZELKOR_METHOD(get_time);
    ZELKOR_METHOD(set_time);
    ZELKOR_METHOD(get_functionName);
    ZELKOR_METHOD(set_functionName);
    ZELKOR_METHOD(get_stringParameter);
    ZELKOR_METHOD(set_stringParameter);
    ZELKOR_METHOD(get_data);
    ZELKOR_METHOD(set_data);
    ZELKOR_METHOD(get_objectReferenceParameter);
    ZELKOR_METHOD(set_objectReferenceParameter);
    ZELKOR_METHOD(get_floatParameter);
    ZELKOR_METHOD(set_floatParameter);
    ZELKOR_METHOD(get_intParameter);
    ZELKOR_METHOD(set_intParameter);
    ZELKOR_METHOD(get_messageOptions);
    ZELKOR_METHOD(set_messageOptions);
    ZELKOR_METHOD(get_isFiredByLegacy);
    ZELKOR_METHOD(get_isFiredByAnimator);
    ZELKOR_METHOD(get_animationState);
    ZELKOR_METHOD(get_animatorStateInfo);
    ZELKOR_METHOD(get_animatorClipInfo);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::AnimationClip, "OrvexEngine", "AnimationClip", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_METHOD(get_length);
    ZELKOR_METHOD(get_wrapMode);
    ZELKOR_METHOD(AddEvent);
    ZELKOR_METHOD(AddEventInternal);
    ZELKOR_METHOD(get_events);
    ZELKOR_METHOD(GetEventsInternal);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::AnimationCurve, "OrvexEngine", "AnimationCurve", "OrvexEngine")
{
    b.Serializable();
    b.Sealed();
    // The field holds a native address, which means nothing once saved and loaded again, and a
    // copied one would leave two script objects claiming the same native curve.
    ZELKOR_FIELD(m_Ptr, Private).NotSerialized();
    b.Constructor<System::Array<OrvexEngine::Keyframe>*>();
    ZELKOR_METHOD(Evaluate);
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(Cleanup);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::AnimationState, "OrvexEngine", "AnimationState", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_METHOD(get_enabled);
    ZELKOR_METHOD(set_enabled);
    ZELKOR_METHOD(set_weight);
    ZELKOR_METHOD(get_time);
    ZELKOR_METHOD(set_time);
    ZELKOR_METHOD(get_speed);
    ZELKOR_METHOD(set_speed);
    ZELKOR_METHOD(get_length);
    ZELKOR_METHOD(set_layer);
    ZELKOR_METHOD(get_clip);
    ZELKOR_METHOD(get_name);
    // The method has two C++ overloads, so the bare name would not say which one is meant; each
    // entry spells out its signature.
    ZELKOR_METHOD_OVERLOAD(AddMixingTransform, void(OrvexEngine::Transform*));
    ZELKOR_METHOD_OVERLOAD(AddMixingTransform, void(OrvexEngine::Transform*, bool));
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Animation, "OrvexEngine", "Animation", "OrvexEngine")
{
    using namespace OrvexEngine;
    using System::String;
    b.Sealed();
    // IEnumerable is what lets script code loop over the component's states; GetEnumerator below
    // supplies the walker.
    b.Implements<System::Collections::IEnumerable>();
    ZELKOR_METHOD(get_clip);
    ZELKOR_METHOD(set_clip);
    ZELKOR_METHOD(get_playAutomatically);
    ZELKOR_METHOD(get_isPlaying);
    ZELKOR_METHOD(IsPlaying);
    ZELKOR_METHOD_OVERLOAD(Stop, void());
    ZELKOR_METHOD_OVERLOAD(Stop, void(String*));
    ZELKOR_METHOD(Rewind);
    ZELKOR_METHOD(Sample);
    ZELKOR_METHOD(get_Item);
    ZELKOR_METHOD(GetState);
    ZELKOR_METHOD_OVERLOAD(Play, bool());
    ZELKOR_METHOD_OVERLOAD(Play, bool(PlayMode));
    ZELKOR_METHOD_OVERLOAD(Play, bool(String*));
    ZELKOR_METHOD_OVERLOAD(Play, bool(String*, PlayMode));
    ZELKOR_METHOD(PlayDefaultAnimation);
    ZELKOR_METHOD_OVERLOAD(CrossFade, void(String*));
    ZELKOR_METHOD_OVERLOAD(CrossFade, void(String*, float));
    ZELKOR_METHOD_OVERLOAD(CrossFade, void(String*, float, PlayMode));
    ZELKOR_METHOD(Blend);
    ZELKOR_METHOD_OVERLOAD(CrossFadeQueued, AnimationState*(String*));
    ZELKOR_METHOD_OVERLOAD(CrossFadeQueued, AnimationState*(String*, float));
    ZELKOR_METHOD_OVERLOAD(CrossFadeQueued, AnimationState*(String*, float, QueueMode, PlayMode));
    ZELKOR_METHOD_OVERLOAD(PlayQueued, AnimationState*(String*));
    ZELKOR_METHOD_OVERLOAD(PlayQueued, AnimationState*(String*, QueueMode, PlayMode));
    ZELKOR_METHOD_OVERLOAD(AddClip, void(AnimationClip*, String*));
    ZELKOR_METHOD_OVERLOAD(AddClip, void(AnimationClip*, String*, int32_t, int32_t));
    ZELKOR_METHOD_OVERLOAD(AddClip, void(AnimationClip*, String*, int32_t, int32_t, bool));
    // Registered under the public name. RemoveClip2, which makes the engine call, has no entry of
    // its own.
    ZELKOR_METHOD(RemoveClip);
    ZELKOR_METHOD(SyncLayer);
    ZELKOR_METHOD(GetStateCount);
    ZELKOR_METHOD(GetStateAtIndex);
    ZELKOR_METHOD(GetClip);
    ZELKOR_METHOD(GetEnumerator);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Animation::Enumerator, "OrvexEngine", "Enumerator", "OrvexEngine")
{
    b.NestedIn<OrvexEngine::Animation>();
    b.Implements<System::Collections::IEnumerator>();
    ZELKOR_FIELD(m_Outer, Private);
    ZELKOR_FIELD(m_CurrentIndex, Private);
    ZELKOR_METHOD(MoveNext);
    ZELKOR_METHOD(get_Current);
    ZELKOR_METHOD(Reset);
}

// There are no members to register; the type is here so that
// Animator::get_runtimeAnimatorController has a script type to answer with.
ZELKOR_REGISTER_CLASS(OrvexEngine::RuntimeAnimatorController, "OrvexEngine", "RuntimeAnimatorController", "OrvexEngine")
{
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Animator, "OrvexEngine", "Animator", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_METHOD(StringToHash);
    // The setters are registered under their short names; the methods ending in String that carry
    // the engine calls are reached through them.
    ZELKOR_METHOD(SetFloat);
    ZELKOR_METHOD(SetBool);
    ZELKOR_METHOD(SetInteger);
    ZELKOR_METHOD(SetTrigger);
    ZELKOR_METHOD(ResetTrigger);
    ZELKOR_METHOD(Play);
    ZELKOR_METHOD(PlayByName);
    ZELKOR_METHOD(GetCurrentAnimatorStateInfo);
    ZELKOR_METHOD(get_runtimeAnimatorController);
    ZELKOR_METHOD_OVERLOAD(Update, void(float));
}

namespace OrvexEngine
{

using System::Array;
using System::String;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

// Hashes the name once and accepts it if one of the three stored hashes is equal. With m_FullPath
// 70, m_Name 12 and m_Path 55, a name that hashes to 12 fails the first comparison and matches on
// the second. Equal 32-bit hashes stand for equal names, so two names that share a hash cannot be
// told apart.
bool AnimatorStateInfo::IsName(String* name) const
{
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_FullPath || hash == m_Name || hash == m_Path;
}

// Each test costs an engine call for the hash. Code that asks often can keep the result of
// Animator::StringToHash and compare it with get_tagHash.
bool AnimatorStateInfo::IsTag(String* tag) const
{
    return Animator::StringToHash(tag) == m_Tag;
}

// The base constructor runs first, then the two string fields are given string objects, so a
// reader that comes before any setter does not find null there. The other fields are not assigned
// here.
void AnimationEvent::Ctor()
{
    System::Object::Ctor();
    m_FunctionName = ZSTR("");
    m_StringParameter = ZSTR("");
}

AnimationState* AnimationEvent::get_animationState()
{
    // A source of 0 or 2 logs and then falls through to the return, so a caller that wants no
    // error in the log asks get_isFiredByLegacy first.
    if (m_Source != 1)
        Debug::LogError(ZSTR("AnimationEvent was not fired by the Animation component: it has no animation state."));
    return m_StateSender;
}

AnimatorStateInfo AnimationEvent::get_animatorStateInfo()
{
    // The expected source is 2 here, so an event from the legacy component (1) takes the error
    // branch. The record is returned by value, and the caller's copy does not follow later changes
    // to the event.
    if (m_Source != 2)
        Debug::LogError(ZSTR("AnimationEvent was not fired by an Animator: it has no animator state info."));
    return m_AnimatorStateInfo;
}

AnimatorClipInfo AnimationEvent::get_animatorClipInfo()
{
    // The same test as in get_animatorStateInfo, so a single get_isFiredByAnimator check
    // beforehand covers both records.
    if (m_Source != 2)
        Debug::LogError(ZSTR("AnimationEvent was not fired by an Animator: it has no animator clip info."));
    return m_AnimatorClipInfo;
}

float AnimationClip::get_length()
{
    // The static is built the first time the method runs and reused by later calls; C++ makes that
    // first initialisation thread-safe. The object is the first parameter of the call type, which
    // is why this is passed explicitly.
    static InternalCall<float(AnimationClip*)> s_Call("OrvexEngine.AnimationClip::get_length", kInstanceCall);
    return s_Call(this);
}

int32_t AnimationClip::get_wrapMode()
{
    static InternalCall<int32_t(AnimationClip*)> s_Call("OrvexEngine.AnimationClip::get_wrapMode", kInstanceCall);
    return s_Call(this);
}

void AnimationClip::AddEventInternal(System::Object* event)
{
    static InternalCall<void(AnimationClip*, System::Object*)> s_Call("OrvexEngine.AnimationClip::AddEventInternal",
                                                                      kInstanceCall);
    s_Call(this, event);
}

// The result is untyped at this boundary. get_events is where it is checked and becomes an event
// array, so use that unless the raw object is wanted.
System::Object* AnimationClip::GetEventsInternal()
{
    static InternalCall<System::Object*(AnimationClip*)> s_Call("OrvexEngine.AnimationClip::GetEventsInternal",
                                                                kInstanceCall);
    return s_Call(this);
}

Array<AnimationEvent*>* AnimationClip::get_events()
{
    return zelkor::Cast<Array<AnimationEvent*>>(GetEventsInternal());
}

// The base part is constructed before Init hands the object to the engine. The parameterless
// constructor also comes through here, with null keys, which Init passes on unchanged.
void AnimationCurve::Ctor(Array<Keyframe>* keys)
{
    System::Object::Ctor();
    Init(keys);
}

void AnimationCurve::Finalize()
{
    // The base finalizer runs whatever the release does.
    try
    {
        Cleanup();
    }
    catch (...)
    {
        // On failure the base finalizer runs here and the exception travels on; on success it runs
        // after the handler. That second call stays outside the try block so that the base
        // finalizer is started once on either path: inside it, a throw from the base would be
        // caught and start it again.
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

float AnimationCurve::Evaluate(float time)
{
    static InternalCall<float(AnimationCurve*, float)> s_Call("OrvexEngine.AnimationCurve::Evaluate", kInstanceCall);
    return s_Call(this, time);
}

void AnimationCurve::Init(Array<Keyframe>* keys)
{
    static InternalCall<void(AnimationCurve*, Array<Keyframe>*)> s_Call("OrvexEngine.AnimationCurve::Init",
                                                                        kInstanceCall);
    s_Call(this, keys);
}

void AnimationCurve::Cleanup()
{
    static InternalCall<void(AnimationCurve*)> s_Call("OrvexEngine.AnimationCurve::Cleanup", kInstanceCall);
    s_Call(this);
}

// Declares the static s_Call of an AnimationState method. Name must be a string literal, because
// it is joined to the prefix at compile time: "get_time" gives
// OrvexEngine.AnimationState::get_time. __VA_OPT__ adds the comma only when parameter types
// follow, so (float, "get_time") makes float(AnimationState*) and (void, "set_time", float) makes
// void(AnimationState*, float). Use it once per scope, since the variable's name is fixed.
#define ORVEX_STATE_CALL(R, Name, ...)                                                                              \
    static InternalCall<R(AnimationState* __VA_OPT__(, ) __VA_ARGS__)> s_Call("OrvexEngine.AnimationState::" Name,   \
                                                                             kInstanceCall)

bool AnimationState::get_enabled()
{
    ORVEX_STATE_CALL(bool, "get_enabled");
    return s_Call(this);
}

void AnimationState::set_enabled(bool value)
{
    ORVEX_STATE_CALL(void, "set_enabled", bool);
    s_Call(this, value);
}

void AnimationState::set_weight(float value)
{
    ORVEX_STATE_CALL(void, "set_weight", float);
    s_Call(this, value);
}

float AnimationState::get_time()
{
    ORVEX_STATE_CALL(float, "get_time");
    return s_Call(this);
}

void AnimationState::set_time(float value)
{
    ORVEX_STATE_CALL(void, "set_time", float);
    s_Call(this, value);
}

float AnimationState::get_speed()
{
    ORVEX_STATE_CALL(float, "get_speed");
    return s_Call(this);
}

void AnimationState::set_speed(float value)
{
    ORVEX_STATE_CALL(void, "set_speed", float);
    s_Call(this, value);
}

float AnimationState::get_length()
{
    ORVEX_STATE_CALL(float, "get_length");
    return s_Call(this);
}

void AnimationState::set_layer(int32_t value)
{
    ORVEX_STATE_CALL(void, "set_layer", int32_t);
    s_Call(this, value);
}

// Sends the handle to the engine without looking at m_Ptr; Animation::GetClip makes that test
// before it comes here.
AnimationClip* AnimationState::get_clip()
{
    ORVEX_STATE_CALL(AnimationClip*, "get_clip");
    return s_Call(this);
}

String* AnimationState::get_name()
{
    ORVEX_STATE_CALL(String*, "get_name");
    return s_Call(this);
}

// The one-argument overload arrives here with recursive set to true.
void AnimationState::AddMixingTransform(Transform* mix, bool recursive)
{
    ORVEX_STATE_CALL(void, "AddMixingTransform", Transform*, bool);
    s_Call(this, mix, recursive);
}

#undef ORVEX_STATE_CALL

// The same pattern as ORVEX_STATE_CALL with Animation* as the object. It covers instance calls
// only; the INTERNAL_CALL_ functions write their InternalCall out in full with kStaticCall.
#define ORVEX_ANIMATION_CALL(R, Name, ...)                                                                           \
    static InternalCall<R(Animation* __VA_OPT__(, ) __VA_ARGS__)> s_Call("OrvexEngine.Animation::" Name, kInstanceCall)

AnimationClip* Animation::get_clip()
{
    ORVEX_ANIMATION_CALL(AnimationClip*, "get_clip");
    return s_Call(this);
}

void Animation::set_clip(AnimationClip* value)
{
    ORVEX_ANIMATION_CALL(void, "set_clip", AnimationClip*);
    s_Call(this, value);
}

bool Animation::get_playAutomatically()
{
    ORVEX_ANIMATION_CALL(bool, "get_playAutomatically");
    return s_Call(this);
}

bool Animation::get_isPlaying()
{
    ORVEX_ANIMATION_CALL(bool, "get_isPlaying");
    return s_Call(this);
}

bool Animation::IsPlaying(String* name)
{
    ORVEX_ANIMATION_CALL(bool, "IsPlaying", String*);
    return s_Call(this, name);
}

// A static function that receives the component as an ordinary argument, hence kStaticCall
// although the first parameter is an Animation*.
void Animation::INTERNAL_CALL_Stop(Animation* self)
{
    static InternalCall<void(Animation*)> s_Call("OrvexEngine.Animation::INTERNAL_CALL_Stop", kStaticCall);
    s_Call(self);
}

// Stop(name) lands here, while Stop() goes to INTERNAL_CALL_Stop. They are two engine functions,
// so a change to one does not reach the other.
void Animation::Internal_StopByName(String* name)
{
    ORVEX_ANIMATION_CALL(void, "Internal_StopByName", String*);
    s_Call(this, name);
}

void Animation::Internal_RewindByName(String* name)
{
    ORVEX_ANIMATION_CALL(void, "Internal_RewindByName", String*);
    s_Call(this, name);
}

void Animation::INTERNAL_CALL_Sample(Animation* self)
{
    static InternalCall<void(Animation*)> s_Call("OrvexEngine.Animation::INTERNAL_CALL_Sample", kStaticCall);
    s_Call(self);
}

// Also answers get_Item. The result can be null, and a non-null handle can lose its engine state
// later, so test both before relying on it, as GetClip does.
AnimationState* Animation::GetState(String* name)
{
    ORVEX_ANIMATION_CALL(AnimationState*, "GetState", String*);
    return s_Call(this, name);
}

// Play(name) gets here with StopSameLayer. The overloads without a name go to PlayDefaultAnimation
// instead.
bool Animation::Play(String* name, PlayMode mode)
{
    ORVEX_ANIMATION_CALL(bool, "Play", String*, PlayMode);
    return s_Call(this, name, mode);
}

bool Animation::PlayDefaultAnimation(PlayMode mode)
{
    ORVEX_ANIMATION_CALL(bool, "PlayDefaultAnimation", PlayMode);
    return s_Call(this, mode);
}

// The shorter overloads meet here: CrossFade(name) arrives with fadeLength 0.3 and StopSameLayer,
// CrossFade(name, 1.0f) with 1.0 and StopSameLayer.
void Animation::CrossFade(String* name, float fadeLength, PlayMode mode)
{
    ORVEX_ANIMATION_CALL(void, "CrossFade", String*, float, PlayMode);
    s_Call(this, name, fadeLength, mode);
}

// There is no shorter overload, so the caller gives both numbers. They are neighbouring floats,
// and swapping them still compiles.
void Animation::Blend(String* name, float targetWeight, float fadeLength)
{
    ORVEX_ANIMATION_CALL(void, "Blend", String*, float, float);
    s_Call(this, name, targetWeight, fadeLength);
}

// The queue mode comes before the play mode, here and in the call type. Both are enum classes, so
// swapped arguments fail to compile instead of being converted.
AnimationState* Animation::CrossFadeQueued(String* name, float fadeLength, QueueMode queue, PlayMode mode)
{
    ORVEX_ANIMATION_CALL(AnimationState*, "CrossFadeQueued", String*, float, QueueMode, PlayMode);
    return s_Call(this, name, fadeLength, queue, mode);
}

AnimationState* Animation::PlayQueued(String* name, QueueMode queue, PlayMode mode)
{
    ORVEX_ANIMATION_CALL(AnimationState*, "PlayQueued", String*, QueueMode, PlayMode);
    return s_Call(this, name, queue, mode);
}

// AddClip(clip, newName) arrives with firstFrame INT32_MIN, lastFrame INT32_MAX and addLoopFrame
// false. That is the widest range an int32_t can express, so no frame number lies outside it.
void Animation::AddClip(AnimationClip* clip, String* newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame)
{
    ORVEX_ANIMATION_CALL(void, "AddClip", AnimationClip*, String*, int32_t, int32_t, bool);
    s_Call(this, clip, newName, firstFrame, lastFrame, addLoopFrame);
}

// The 2 belongs to the engine function's name and has to stay in the string; callers use
// RemoveClip.
void Animation::RemoveClip2(String* name)
{
    ORVEX_ANIMATION_CALL(void, "RemoveClip2", String*);
    s_Call(this, name);
}

void Animation::INTERNAL_CALL_SyncLayer(Animation* self, int32_t layer)
{
    static InternalCall<void(Animation*, int32_t)> s_Call("OrvexEngine.Animation::INTERNAL_CALL_SyncLayer",
                                                          kStaticCall);
    s_Call(self, layer);
}

// The enumerator reads this on each MoveNext, so the current answer decides where a running walk
// ends.
int32_t Animation::GetStateCount()
{
    ORVEX_ANIMATION_CALL(int32_t, "GetStateCount");
    return s_Call(this);
}

// The caller keeps the range: after a MoveNext that answered true, the enumerator passes an index
// from 0 to GetStateCount() - 1.
AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    ORVEX_ANIMATION_CALL(AnimationState*, "GetStateAtIndex", int32_t);
    return s_Call(this, index);
}

#undef ORVEX_ANIMATION_CALL

AnimationClip* Animation::GetClip(String* name)
{
    AnimationState* state = GetState(name);
    // A clip can be out of reach in two ways: there is no state for the name, or the handle exists
    // but its m_Ptr has been cleared. The null test on state comes first because the second test
    // reads through it.
    if (state == nullptr || state->m_Ptr == nullptr)
        return nullptr;
    return state->get_clip();
}

System::Collections::IEnumerator* Animation::GetEnumerator()
{
    // Each call creates a fresh enumerator with its own index, so nested loops over one component
    // do not disturb each other.
    return zelkor::New<Enumerator>(this);
}

// Steps first and tests after. With two states the index goes from -1 to 0 (true), 1 (true) and 2
// (false), so the loop body sees 0 and 1.
bool Animation::Enumerator::MoveNext()
{
    // Tested before the index moves, so a null owner raises the script null reference error and
    // leaves the position as it was.
    if (m_Outer == nullptr)
        zelkor::detail::RaiseNullReference();
    // The count is read afresh on each step and not kept from the start, so states added or
    // removed during the walk change where it stops.
    const int32_t count = m_Outer->GetStateCount();
    ++m_CurrentIndex;
    return m_CurrentIndex < count;
}

// Meant to be read after a MoveNext that answered true. It asks the engine each time, so two reads
// at one position are two calls.
System::Object* Animation::Enumerator::get_Current()
{
    if (m_Outer == nullptr)
        zelkor::detail::RaiseNullReference();
    return m_Outer->GetStateAtIndex(m_CurrentIndex);
}

// The Animator counterpart of the two macros above. StringToHash takes no object, so it declares
// its InternalCall by hand.
#define ORVEX_ANIMATOR_CALL(R, Name, ...)                                                                            \
    static InternalCall<R(Animator* __VA_OPT__(, ) __VA_ARGS__)> s_Call("OrvexEngine.Animator::" Name, kInstanceCall)

// Needs no animator, so hashes can be computed ahead of use. IsName, IsTag and PlayByName rely on
// this giving the same hash the engine stores and looks up, so it has to stay the engine's own
// function; a separate hash written here could drift from it.
int32_t Animator::StringToHash(String* name)
{
    static InternalCall<int32_t(String*)> s_Call("OrvexEngine.Animator::StringToHash", kStaticCall);
    return s_Call(name);
}

void Animator::SetFloatString(String* name, float value)
{
    ORVEX_ANIMATOR_CALL(void, "SetFloatString", String*, float);
    s_Call(this, name, value);
}

void Animator::SetBoolString(String* name, bool value)
{
    ORVEX_ANIMATOR_CALL(void, "SetBoolString", String*, bool);
    s_Call(this, name, value);
}

void Animator::SetIntegerString(String* name, int32_t value)
{
    ORVEX_ANIMATOR_CALL(void, "SetIntegerString", String*, int32_t);
    s_Call(this, name, value);
}

void Animator::SetTriggerString(String* name)
{
    ORVEX_ANIMATOR_CALL(void, "SetTriggerString", String*);
    s_Call(this, name);
}

void Animator::ResetTriggerString(String* name)
{
    ORVEX_ANIMATOR_CALL(void, "ResetTriggerString", String*);
    s_Call(this, name);
}

// Takes a hash, not an index. Keeping the hash from an earlier StringToHash saves repeating that
// engine call when the same state is played often.
void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    ORVEX_ANIMATOR_CALL(void, "Play", int32_t, int32_t, float);
    s_Call(this, stateNameHash, layer, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex)
{
    // The engine fills a zeroed record given by address.
    ORVEX_ANIMATOR_CALL(void, "GetCurrentAnimatorStateInfo", AnimatorStateInfo&, int32_t);
    // The braces zero the whole record, so a field the engine leaves unwritten reads as 0 and not
    // as leftover stack contents.
    AnimatorStateInfo info{};
    // The record is passed by reference, as AnimatorStateInfo& in the call type says. Without the
    // reference the engine would fill a copy, and the caller would get back the zeroes.
    s_Call(this, info, layerIndex);
    return info;
}

RuntimeAnimatorController* Animator::get_runtimeAnimatorController()
{
    ORVEX_ANIMATOR_CALL(RuntimeAnimatorController*, "get_runtimeAnimatorController");
    return s_Call(this);
}

void Animator::Update(float deltaTime)
{
    ORVEX_ANIMATOR_CALL(void, "Update", float);
    s_Call(this, deltaTime);
}

#undef ORVEX_ANIMATOR_CALL

} // namespace OrvexEngine
