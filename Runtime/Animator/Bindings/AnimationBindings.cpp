/*
 * Connects the script animation classes to the engine objects behind them, in both directions.
 * Script calls arrive at the functions named in RegisterAnimationBindings; an instance call
 * resolves its self argument, converts strings and references, forwards to the engine and wraps
 * the result. Curves and animation states are reached through the m_Ptr handle of their script
 * object, other objects through the Engine helper. Going the other way, static initialisers
 * install the callback that carries animation events into script methods, and the accessors
 * through which the generic bindings reach script fields.
 */
#include "Runtime/Animator/Bindings/AnimationBindings.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/AnimationCurve.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Zelkor/ObjectBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "ScriptingAPI/Animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

using System::Array;
using System::String;
namespace api = OrvexEngine;

// The script records are the engine's, byte for byte.
static_assert(sizeof(api::Keyframe) == sizeof(KeyframeTpl<float>));
// Key arrays are copied with memcpy, so equal sizes are not enough: two float fields that changed
// places would keep sizeof the same and still swap their values.
static_assert(offsetof(api::Keyframe, m_Time) == offsetof(KeyframeTpl<float>, time));
static_assert(offsetof(api::Keyframe, m_Value) == offsetof(KeyframeTpl<float>, value));
static_assert(offsetof(api::Keyframe, m_InTangent) == offsetof(KeyframeTpl<float>, inSlope));
static_assert(offsetof(api::Keyframe, m_OutTangent) == offsetof(KeyframeTpl<float>, outSlope));
// The engine writes this record straight into a script's struct in GetCurrentAnimatorStateInfo,
// and AnimationEventToScript copies it as bytes. A field added or moved on one side must be
// matched on the other.
static_assert(sizeof(api::AnimatorStateInfo) == sizeof(AnimatorStateInfo));
static_assert(offsetof(api::AnimatorStateInfo, m_Name) == offsetof(AnimatorStateInfo, nameHash));
static_assert(offsetof(api::AnimatorStateInfo, m_Path) == offsetof(AnimatorStateInfo, pathHash));
static_assert(offsetof(api::AnimatorStateInfo, m_FullPath) == offsetof(AnimatorStateInfo, fullPathHash));
static_assert(offsetof(api::AnimatorStateInfo, m_NormalizedTime) == offsetof(AnimatorStateInfo, normalizedTime));
static_assert(offsetof(api::AnimatorStateInfo, m_Tag) == offsetof(AnimatorStateInfo, tagHash));
static_assert(offsetof(api::AnimatorStateInfo, m_Loop) == offsetof(AnimatorStateInfo, loop));

namespace
{
// A null script string becomes an empty one, so the calls that forward a name need no null test of
// their own.
std::string Text(String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// Callers use the result without testing it, so a script object with no engine object behind it
// has to leave through the raise and not come back as null.
template <class T> T* Engine(System::Object* self)
{
    return GetEngineObjectOrRaise<T>(reinterpret_cast<ScriptingObjectPtr>(self));
}

// Null stays null, so a property reads as null in script when the engine has no clip or controller
// to give.
ScriptingObjectPtr ScriptObjectOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptObjectOf(object) : nullptr;
}

// Reaches the curve that the script object owns through m_Ptr. A null self and a null m_Ptr, the
// state Cleanup leaves behind, both raise before the dereference.
AnimationCurve& CurveOf(api::AnimationCurve* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<AnimationCurve*>(self->m_Ptr);
}

// For a state, m_Ptr holds a ScriptHolder and not the state itself, and owner leads on to the
// state. The cast must agree with what ScriptStateOf wraps; casting straight to AnimationState
// would read the wrong memory.
AnimationState& StateOf(api::AnimationState* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<AnimationState::ScriptHolder*>(self->m_Ptr)->owner;
}

// Wraps the state's holder, which is what StateOf later expects in m_Ptr. A null state, such as a
// failed lookup by name, becomes null in script and is not an error.
ScriptingObjectPtr ScriptStateOf(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    return GetOrCreateTrackedScriptObject(state->GetScriptHolder(), zelkor::ClassOf<api::AnimationState>());
}

// ---- AnimationClip ----

float AnimationClip_Get_Custom_PropLength(api::AnimationClip* self)
{
    return Engine<AnimationClip>(self)->GetLength();
}

int AnimationClip_Get_Custom_PropWrapMode(api::AnimationClip* self)
{
    return Engine<AnimationClip>(self)->m_WrapMode;
}

// Field by field: the script event and the engine record differ in layout.
void AnimationClip_CUSTOM_AddEventInternal(api::AnimationClip* self, System::Object* eventObject)
{
    // The clip is resolved before the event is examined, so a bad self raises first and nothing is
    // added.
    AnimationClip* clip = Engine<AnimationClip>(self);
    auto* script = zelkor::As<api::AnimationEvent>(eventObject);
    if (script == nullptr)
        RaiseNullReferenceException("(null)");
    AnimationEvent event;
    event.time = script->m_Time;
    event.functionName = Text(script->m_FunctionName);
    event.data = Text(script->m_StringParameter);
    // The reference is kept as an instance ID, with 0 for none, so the stored event holds no
    // pointer to a script object. GetEventsInternal turns the ID back into an object.
    event.objectReferenceParameter.instanceID =
        script->m_ObjectReferenceParameter != nullptr
            ? ScriptingObjectGetInstanceID(reinterpret_cast<ScriptingObjectPtr>(
                  static_cast<System::Object*>(script->m_ObjectReferenceParameter)))
            : 0;
    event.floatParameter = script->m_FloatParameter;
    event.intParameter = script->m_IntParameter;
    event.messageOptions = script->m_MessageOptions;
    // The source, state and clip fields that AnimationEventToScript fills are not taken over from
    // the script event: they describe one firing, not the event stored in the clip.
    clip->AddEvent(event);
}

// Builds a new array with a new script event for each stored one, so changing the returned objects
// leaves the clip as it was. A clip without events gives an array of length 0, not null.
System::Object* AnimationClip_CUSTOM_GetEventsInternal(api::AnimationClip* self)
{
    AnimationClip* clip = Engine<AnimationClip>(self);
    const AnimationClip::Events& events = clip->GetEvents();
    auto* result = Array<api::AnimationEvent*>::New(int32_t(events.size()));
    for (size_t i = 0; i < events.size(); ++i)
    {
        const AnimationEvent& source = events[i];
        api::AnimationEvent* event = zelkor::New<api::AnimationEvent>();
        event->m_Time = source.time;
        event->m_FunctionName = String::New(source.functionName.c_str());
        event->m_StringParameter = String::New(source.data.c_str());
        // The object is looked up from its ID at the time of this call, not at the time the event
        // was added.
        event->m_ObjectReferenceParameter = reinterpret_cast<api::Object*>(
            ToZelkor(ScriptObjectFromInstanceID(source.objectReferenceParameter.instanceID)));
        event->m_FloatParameter = source.floatParameter;
        event->m_IntParameter = source.intParameter;
        event->m_MessageOptions = source.messageOptions;
        (*result)[int32_t(i)] = event;
    }
    return result;
}

// ---- AnimationCurve ----

void AnimationCurve_CUSTOM_Cleanup(api::AnimationCurve* self)
{
    // Only a null self raises. A null m_Ptr passes, because deleting a null pointer does nothing.
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    // Cleared first, so a second call finds nothing to free.
    auto* curve = static_cast<AnimationCurve*>(self->m_Ptr);
    self->m_Ptr = nullptr;
    delete curve;
}

float AnimationCurve_CUSTOM_Evaluate(api::AnimationCurve* self, float time)
{
    return CurveOf(self).Evaluate(time);
}

// Keys by time; NaN times last, so the order is total and a sort of any
// input stays in range.
bool KeyTimeBefore(const KeyframeTpl<float>& a, const KeyframeTpl<float>& b)
{
    // A NaN on the left comes before nothing, not even another NaN, so two NaN keys count as
    // equal. With a plain < a NaN would tie with every time, and std::sort needs ties to carry
    // over: 1 tied with NaN and NaN tied with 2 would demand that 1 ties with 2.
    if (std::isnan(a.time))
        return false;
    // Here a.time is a real number, so it precedes any NaN. Times 2, NaN, 1 therefore sort to 1,
    // 2, NaN.
    if (std::isnan(b.time))
        return true;
    return a.time < b.time;
}

// Builds a complete curve from the script's keys, which may come in any order, and only then hands
// it to self. Null or empty keys give a curve without keys rather than an error.
void AnimationCurve_CUSTOM_Init(api::AnimationCurve* self, Array<api::Keyframe>* keys)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    auto* curve = new AnimationCurve();
    curve->m_PreInfinity = CurveWrapClamp;
    curve->m_PostInfinity = CurveWrapClamp;
    if (keys != nullptr && keys->Length() > 0)
    {
        // The new elements start with no defined value, so the memcpy must fill all of them before
        // anything reads them. Its byte count uses the script record's size, which the assertions
        // at the top tie to the engine's: 3 keys copy 3 * sizeof(api::Keyframe) bytes.
        curve->m_Curve.resize_uninitialized(size_t(keys->Length()));
        std::memcpy(curve->m_Curve.data(), keys->Data(), sizeof(api::Keyframe) * size_t(keys->Length()));
        // std::sort is not stable, so keys with equal times may end up in another order than the
        // script gave.
        std::sort(curve->m_Curve.begin(), curve->m_Curve.end(), &KeyTimeBefore);
    }
    // The keys were written directly into m_Curve, so the cache is invalidated by hand, after the
    // last change to them.
    curve->InvalidateCache();
    // A second Init replaces the curve instead of leaking it.
    delete static_cast<AnimationCurve*>(self->m_Ptr);
    // From here the script object owns the curve, until Cleanup deletes it or another Init
    // replaces it.
    self->m_Ptr = curve;
}

// ---- Animation ----

ScriptingObjectPtr Animation_Get_Custom_PropClip(api::Animation* self)
{
    return ScriptObjectOf(Engine<Animation>(self)->GetClip());
}

// Unlike AddClip, this does not resolve the clip to an engine object: its instance ID goes into a
// PPtr, and SetClip works from that reference. The clip argument therefore never meets the raise
// in Engine.
void Animation_Set_Custom_PropClip(api::Animation* self, api::AnimationClip* clip)
{
    Animation* animation = Engine<Animation>(self);
    PPtr<AnimationClip> reference;
    reference.SetInstanceID(ScriptingObjectGetInstanceID(reinterpret_cast<ScriptingObjectPtr>(clip)));
    animation->SetClip(reference);
}

bool Animation_Get_Custom_PropPlayAutomatically(api::Animation* self)
{
    return Engine<Animation>(self)->m_PlayAutomatically;
}

bool Animation_Get_Custom_PropIsPlaying(api::Animation* self)
{
    return Engine<Animation>(self)->IsPlaying();
}

bool Animation_CUSTOM_IsPlaying(api::Animation* self, String* name)
{
    return Engine<Animation>(self)->IsPlaying(Text(name));
}

void Animation_CUSTOM_INTERNAL_CALL_Stop(api::Animation* self)
{
    Engine<Animation>(self)->Stop();
}

void Animation_CUSTOM_Internal_StopByName(api::Animation* self, String* name)
{
    Engine<Animation>(self)->Stop(Text(name));
}

void Animation_CUSTOM_Internal_RewindByName(api::Animation* self, String* name)
{
    Engine<Animation>(self)->Rewind(Text(name));
}

void Animation_CUSTOM_INTERNAL_CALL_Sample(api::Animation* self)
{
    Engine<Animation>(self)->Sample();
}

// The component's own play answers true whatever it found; the script is
// told whether the state exists (the miss is still logged by the play).
bool Animation_CUSTOM_Play(api::Animation* self, String* name, int playMode)
{
    Animation* animation = Engine<Animation>(self);
    const std::string text = Text(name);
    // Looked up before Play runs, so the answer describes the states as they were when the script
    // asked. Play is still called on a miss.
    const bool found = animation->GetState(text) != nullptr;
    animation->Play(text, playMode);
    return found;
}

void Animation_CUSTOM_CrossFade(api::Animation* self, String* name, float fadeLength, int playMode)
{
    Engine<Animation>(self)->CrossFade(Text(name), fadeLength, playMode);
}

void Animation_CUSTOM_Blend(api::Animation* self, String* name, float targetWeight, float fadeLength)
{
    Engine<Animation>(self)->Blend(Text(name), targetWeight, fadeLength);
}

ScriptingObjectPtr Animation_CUSTOM_CrossFadeQueued(api::Animation* self, String* name, float fadeLength, int queueMode,
                                                    int playMode)
{
    // The state that the engine returns for the queued fade goes back to the script, so it can
    // adjust that state; a null state comes back as null.
    return ScriptStateOf(Engine<Animation>(self)->CrossFadeQueued(Text(name), fadeLength, queueMode, playMode));
}

ScriptingObjectPtr Animation_CUSTOM_PlayQueued(api::Animation* self, String* name, int queueMode, int playMode)
{
    // A queued play is a queued cross-fade with a fade length of 0, so a change to CrossFadeQueued
    // affects both script calls.
    return ScriptStateOf(Engine<Animation>(self)->CrossFadeQueued(Text(name), 0.0f, queueMode, playMode));
}

void Animation_CUSTOM_AddClip(api::Animation* self, api::AnimationClip* clip, String* newName, int firstFrame,
                              int lastFrame, bool addLoopFrame)
{
    Animation* animation = Engine<Animation>(self);
    // A clip that cannot be resolved raises here, before the animation has been changed.
    AnimationClip* engineClip = Engine<AnimationClip>(clip);
    animation->AddClip(engineClip, Text(newName), firstFrame, lastFrame, addLoopFrame);
}

void Animation_CUSTOM_RemoveClip2(api::Animation* self, String* name)
{
    Engine<Animation>(self)->RemoveClip(Text(name));
}

bool Animation_CUSTOM_PlayDefaultAnimation(api::Animation* self, int playMode)
{
    // Unlike Play, this hands back the component's own answer unchanged.
    return Engine<Animation>(self)->PlayDefaultAnimation(playMode);
}

void Animation_CUSTOM_INTERNAL_CALL_SyncLayer(api::Animation* self, int layer)
{
    Engine<Animation>(self)->SyncLayer(layer);
}

ScriptingObjectPtr Animation_CUSTOM_GetState(api::Animation* self, String* name)
{
    // An unknown name gives null, which the script can test, while a bad index in GetStateAtIndex
    // raises.
    return ScriptStateOf(Engine<Animation>(self)->GetState(Text(name)));
}

ScriptingObjectPtr Animation_CUSTOM_GetStateAtIndex(api::Animation* self, int index)
{
    Animation* animation = Engine<Animation>(self);
    const int count = animation->GetStateCount();
    // Valid indices run from 0 to count - 1: with 3 states, 2 passes while 3 and -1 raise. With no
    // states every index raises.
    if (index < 0 || index >= count)
        RaiseOrvexException("Animation State out of bounds!");
    return ScriptStateOf(animation->GetStateAtIndex(index));
}

int Animation_CUSTOM_GetStateCount(api::Animation* self)
{
    return Engine<Animation>(self)->GetStateCount();
}

// ---- AnimationState ----

bool AnimationState_Get_Custom_PropEnabled(api::AnimationState* self)
{
    // The functions of this section reach their state through StateOf, so a script object whose
    // m_Ptr is null raises instead of touching a state.
    return StateOf(self).GetEnabled();
}

void AnimationState_Set_Custom_PropEnabled(api::AnimationState* self, bool value)
{
    StateOf(self).SetEnabled(value);
}

void AnimationState_Set_Custom_PropWeight(api::AnimationState* self, float value)
{
    StateOf(self).SetWeight(value);
}

float AnimationState_Get_Custom_PropTime(api::AnimationState* self)
{
    return StateOf(self).GetTime();
}

void AnimationState_Set_Custom_PropTime(api::AnimationState* self, float value)
{
    StateOf(self).SetTime(value);
}

float AnimationState_Get_Custom_PropSpeed(api::AnimationState* self)
{
    return StateOf(self).GetSpeed();
}

void AnimationState_Set_Custom_PropSpeed(api::AnimationState* self, float value)
{
    StateOf(self).SetSpeed(value);
}

float AnimationState_Get_Custom_PropLength(api::AnimationState* self)
{
    return StateOf(self).GetLength();
}

void AnimationState_Set_Custom_PropLayer(api::AnimationState* self, int value)
{
    StateOf(self).SetLayer(value);
}

ScriptingObjectPtr AnimationState_Get_Custom_PropClip(api::AnimationState* self)
{
    return ScriptObjectOf(StateOf(self).GetClip());
}

void AnimationState_CUSTOM_AddMixingTransform(api::AnimationState* self, api::Transform* mix, bool recursive)
{
    // The state is resolved before the transform, so if both arguments are bad the raise concerns
    // the state. The transform is passed on as a reference and so has to resolve as well.
    AnimationState& state = StateOf(self);
    state.AddMixingTransform(*Engine<Transform>(mix), recursive);
}

ScriptingStringPtr AnimationState_Get_Custom_PropName(api::AnimationState* self)
{
    return ScriptingStringNew(StateOf(self).GetName().c_str());
}

// ---- Animator ----

void Animator_CUSTOM_GetCurrentAnimatorStateInfo(api::Animator* self, AnimatorStateInfo& result, int layer)
{
    // result is the script's own struct. Resetting it first means that the script reads defaults,
    // not leftovers of an earlier call, if the engine call fills nothing in.
    result = AnimatorStateInfo();
    Engine<Animator>(self)->GetAnimatorStateInfo(layer, 0, result);
}

void Animator_CUSTOM_Play(api::Animator* self, int stateHash, int layer, float normalizedTime)
{
    // Script holds the hash as a signed int, and the cast restores the same 32 bits: -1 becomes
    // 4294967295. The argument order also changes, since the engine call takes the layer before
    // the hash.
    Engine<Animator>(self)->PlayState(layer, uint32_t(stateHash), normalizedTime, 0.0f, 0.0f);
}

ScriptingObjectPtr Animator_Get_Custom_PropRuntimeAnimatorController(api::Animator* self)
{
    return ScriptObjectOf(Engine<Animator>(self)->GetRuntimeAnimatorController());
}

int Animator_CUSTOM_StringToHash(String* name)
{
    // The engine's unsigned hash goes to script as a signed int with the same bits, so 0x80000000
    // shows up as -2147483648; Animator_CUSTOM_Play casts it back. A null name gives 0, as in
    // HashOf.
    return name != nullptr ? int32_t(Animator::StringToHash(name->ToUtf8().c_str())) : 0;
}

// The setters' results go no further: an unknown parameter changes nothing
// and reports nothing.
uint32_t HashOf(String* name)
{
    // Stays unsigned, because the value goes straight to the by-ID setters and never to script. A
    // null name does not raise: the setter goes on with ID 0.
    return name != nullptr ? Animator::StringToHash(name->ToUtf8().c_str()) : 0u;
}

void Animator_CUSTOM_SetFloatString(api::Animator* self, String* name, float value)
{
    // As in the other setters by string, the name is converted and hashed on each call, and the
    // by-ID setter does the work.
    Engine<Animator>(self)->SetFloatID(HashOf(name), value);
}

void Animator_CUSTOM_SetBoolString(api::Animator* self, String* name, bool value)
{
    Engine<Animator>(self)->SetBoolID(HashOf(name), value);
}

void Animator_CUSTOM_SetIntegerString(api::Animator* self, String* name, int value)
{
    Engine<Animator>(self)->SetIntegerID(HashOf(name), value);
}

void Animator_CUSTOM_SetTriggerString(api::Animator* self, String* name)
{
    Engine<Animator>(self)->SetTriggerID(HashOf(name));
}

void Animator_CUSTOM_ResetTriggerString(api::Animator* self, String* name)
{
    Engine<Animator>(self)->ResetTriggerID(HashOf(name));
}

void Animator_CUSTOM_Update(api::Animator* self, float deltaTime)
{
    Engine<Animator>(self)->ManualUpdate(deltaTime);
}

// ---- Animation events into scripts ----

api::AnimationEvent* AnimationEventToScript(const AnimationEvent& event)
{
    // Each delivery gets a script event of its own, so a script that keeps or changes its argument
    // does not touch the engine's event. Beyond the fields that GetEventsInternal copies, this one
    // also tells who fired the event.
    api::AnimationEvent* script = zelkor::New<api::AnimationEvent>();
    script->m_Time = event.time;
    script->m_FunctionName = String::New(event.functionName.c_str());
    script->m_StringParameter = String::New(event.data.c_str());
    script->m_ObjectReferenceParameter =
        reinterpret_cast<api::Object*>(ToZelkor(ScriptObjectFromInstanceID(event.objectReferenceParameter.instanceID)));
    script->m_FloatParameter = event.floatParameter;
    script->m_IntParameter = event.intParameter;
    script->m_MessageOptions = event.messageOptions;
    // A state sender wins: the source is 1 even if clip info is set as well, 2 with clip info
    // alone, and 0 with neither.
    script->m_Source = event.stateSender != nullptr ? 1 : event.animatorClipInfo != nullptr ? 2 : 0;
    // ScriptStateOf accepts a null sender, so events fired by an animator need no separate branch.
    script->m_StateSender = reinterpret_cast<api::AnimationState*>(ToZelkor(ScriptStateOf(event.stateSender)));
    // The engine event points to its animator records, while the script event contains them.
    // Without a pointer the copy is skipped, and the script's record keeps the contents it was
    // created with.
    if (event.animatorStateInfo != nullptr)
        std::memcpy(&script->m_AnimatorStateInfo, event.animatorStateInfo, sizeof(script->m_AnimatorStateInfo));
    if (event.animatorClipInfo != nullptr)
        std::memcpy(&script->m_AnimatorClipInfo, event.animatorClipInfo, sizeof(script->m_AnimatorClipInfo));
    return script;
}

void LogUncallableEvent(const AnimationEvent& event, ZelkorBehaviour& behaviour)
{
    // The name may be null and is replaced by an empty string below, because appending a null char
    // pointer to a std::string is undefined.
    const char* className = zelkor_class_get_name(behaviour.GetClass());
    LogError(std::string("Failed to call AnimationEvent ") + event.functionName + " of class " +
                 (className != nullptr ? className : "") +
                 ".\nThe function must have either 0 or 1 parameters and the parameter can only be: string, float, "
                 "int, enum, Object and AnimationEvent.",
             &behaviour);
}

// The one parameter by its class, in the order float, int, string, the
// script AnimationEvent, an engine Object, an enum; false for anything else.
bool AddEventArgument(ScriptingInvocation& invocation, ZelkorType* type, const AnimationEvent& event)
{
    // A by-reference parameter wants an address to write through, not a value, so it is refused
    // before its type is considered.
    if (type == nullptr || zelkor_type_is_byref(type))
        return false;
    // These three types are settled by their type code alone. Other codes, enums among them, go on
    // to the class tests below.
    switch (zelkor_type_get_type(type))
    {
    case ZELKOR_TYPE_R4:
        return invocation.AddFloat(event.floatParameter);
    case ZELKOR_TYPE_I4:
        return invocation.AddInt(event.intParameter);
    case ZELKOR_TYPE_STRING:
        return invocation.AddString(event.data.c_str());
    default:
        break;
    }
    ZelkorClass* klass = zelkor_class_from_type(type);
    if (klass == nullptr)
        return false;
    // Compared by identity, so a class derived from AnimationEvent does not match here. The script
    // event is built only in this branch; methods that take another parameter, or none, do not pay
    // for it.
    if (klass == zelkor::ClassOf<api::AnimationEvent>())
        return invocation.AddObject(
            reinterpret_cast<ScriptingObjectPtr>(static_cast<System::Object*>(AnimationEventToScript(event))));
    // The parameter may be any class derived from the engine's Object. The object is looked up
    // from its instance ID at the moment of the call.
    if (zelkor_class_is_subclass_of(klass, zelkor::ClassOf<api::Object>(), false))
        return invocation.AddObject(ScriptObjectFromInstanceID(event.objectReferenceParameter.instanceID));
    // Enums share intParameter with the int case: an event with intParameter 2 passes 2 to either
    // kind of parameter.
    if (zelkor_class_is_enum(klass))
        return invocation.AddEnum(event.intParameter);
    return false;
}

// Receives animation events once s_EventCall has installed it, finds the method by the event's
// function name and invokes it with no argument or one. Objects that are not script behaviours,
// behaviours without an instance or class, and missing methods are passed over silently. A method
// whose parameters cannot be filled is logged instead.
void CallAnimationEventMethod(Object* object, AnimationEvent& event)
{
    if (object == nullptr || object->GetClassID() != kClassIDZelkorBehaviour)
        return;
    // The class ID test above is what makes this unchecked cast valid, so it has to stay in front.
    auto* behaviour = static_cast<ZelkorBehaviour*>(object);
    ScriptingObjectPtr instance = behaviour->GetInstance();
    ScriptingClassPtr klass = behaviour->GetClass();
    // Both are needed: the class to look up the method, the instance to call it on. An event with
    // an empty function name calls nothing.
    if (instance == nullptr || klass == nullptr || event.functionName.empty())
        return;
    ScriptingMethodPtr method = FindMethod(klass, event.functionName.c_str(), -1, 0);
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    // A static method runs without a target, although the behaviour must still have an instance to
    // get this far.
    invocation.object = zelkor_method_is_instance(method) ? instance : nullptr;
    invocation.logContext = behaviour;
    const int parameters = zelkor_method_get_param_count(method);
    // More than one parameter fails without looking at their types, and none skips
    // AddEventArgument and goes straight to Invoke. With exactly one, AddEventArgument both judges
    // the type and adds the value, so it must run before Invoke and only once.
    if (parameters > 1 || (parameters == 1 && !AddEventArgument(invocation, zelkor_method_get_param(method, 0), event)))
    {
        LogUncallableEvent(event, *behaviour);
        return;
    }
    // A raised exception is logged by the invocation, with the behaviour.
    invocation.Invoke();
}

// ---- Script fields for the animator's generic bindings ----

ZelkorBehaviour* AsScriptBehaviour(Object& object)
{
    // The class ID decides whether the cast is allowed. Other objects give null, which
    // ScriptOfBehaviour turns into 0 and ScriptInstanceOf into a null result.
    return object.GetClassID() == kClassIDZelkorBehaviour ? static_cast<ZelkorBehaviour*>(&object) : nullptr;
}

// Identifies the script by the instance ID of the behaviour's script reference, so two behaviours
// that refer to the same script give the same number.
int ScriptOfBehaviour(Object& object)
{
    ZelkorBehaviour* behaviour = AsScriptBehaviour(object);
    return behaviour != nullptr ? behaviour->GetScript().GetInstanceID() : 0;
}

// Exposes the script object as a raw base address together with its size and class. size and
// scriptClass are written only on success; after a null return they still hold the caller's
// values, so the result has to be tested first.
void* ScriptInstanceOf(Object& object, uint32_t& size, const void*& scriptClass)
{
    ZelkorBehaviour* behaviour = AsScriptBehaviour(object);
    ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    ScriptingClassPtr klass = behaviour != nullptr ? behaviour->GetClass() : nullptr;
    if (instance == nullptr || klass == nullptr)
        return nullptr;
    size = uint32_t(zelkor_class_instance_size(klass));
    scriptClass = klass;
    // The base the type tree's script offsets count from.
    return reinterpret_cast<void*>(instance);
}

void ScriptTypeTreeOf(Object& object, TypeTree& tree)
{
    GenerateTypeTree(object, tree, 0);
}

// field is the address of a reference slot inside a script object, not the reference itself, hence
// the extra dereference before asking for the ID.
int ReferencedInstanceID(const void* field)
{
    return ScriptingObjectGetInstanceID(*static_cast<const ScriptingObjectPtr*>(field));
}

// Fills the shared access table that the animation bindings use for script fields. The constant
// true gives s_ScriptFields something to be initialised with, and that initialisation is what runs
// this function.
bool InstallScriptFieldAccess()
{
    animation::ScriptFieldAccess& access = animation::GetScriptFieldAccess();
    access.scriptOf = &ScriptOfBehaviour;
    access.scriptInstance = &ScriptInstanceOf;
    access.scriptTypeTree = &ScriptTypeTreeOf;
    access.referencedInstanceID = &ReferencedInstanceID;
    return true;
}

// The initialisers of these three statics do the installing. They run in the order written here,
// but their order relative to statics in other source files is not fixed, so what they call must
// not depend on such statics being ready.
const ModuleInternalCalls s_Registrar(&RegisterAnimationBindings);
[[maybe_unused]] const bool s_ScriptFields = InstallScriptFieldAccess();
// The comma operator drops whatever the setter returns and yields true; the variable exists only
// to have the call made.
[[maybe_unused]] const bool s_EventCall = (SetAnimationEventScriptCall(&CallAnimationEventMethod), true);
} // namespace

// Pairs each script method's full name with its function. The pairing is by text, so a misspelt
// name still compiles, and the compiler cannot compare the function's parameters with the script
// declaration. Changing a signature above therefore means changing the script side too, and a new
// function is out of reach for scripts until it has an entry here.
void RegisterAnimationBindings()
{
    RegisterInternalCall("OrvexEngine.AnimationClip::get_length", &AnimationClip_Get_Custom_PropLength);
    RegisterInternalCall("OrvexEngine.AnimationClip::get_wrapMode", &AnimationClip_Get_Custom_PropWrapMode);
    RegisterInternalCall("OrvexEngine.AnimationClip::AddEventInternal", &AnimationClip_CUSTOM_AddEventInternal);
    RegisterInternalCall("OrvexEngine.AnimationClip::GetEventsInternal", &AnimationClip_CUSTOM_GetEventsInternal);
    RegisterInternalCall("OrvexEngine.AnimationCurve::Cleanup", &AnimationCurve_CUSTOM_Cleanup);
    RegisterInternalCall("OrvexEngine.AnimationCurve::Evaluate", &AnimationCurve_CUSTOM_Evaluate);
    RegisterInternalCall("OrvexEngine.AnimationCurve::Init", &AnimationCurve_CUSTOM_Init);
    RegisterInternalCall("OrvexEngine.Animation::get_clip", &Animation_Get_Custom_PropClip);
    RegisterInternalCall("OrvexEngine.Animation::set_clip", &Animation_Set_Custom_PropClip);
    RegisterInternalCall("OrvexEngine.Animation::get_playAutomatically", &Animation_Get_Custom_PropPlayAutomatically);
    RegisterInternalCall("OrvexEngine.Animation::INTERNAL_CALL_Stop", &Animation_CUSTOM_INTERNAL_CALL_Stop);
    RegisterInternalCall("OrvexEngine.Animation::Internal_StopByName", &Animation_CUSTOM_Internal_StopByName);
    RegisterInternalCall("OrvexEngine.Animation::Internal_RewindByName", &Animation_CUSTOM_Internal_RewindByName);
    RegisterInternalCall("OrvexEngine.Animation::INTERNAL_CALL_Sample", &Animation_CUSTOM_INTERNAL_CALL_Sample);
    RegisterInternalCall("OrvexEngine.Animation::get_isPlaying", &Animation_Get_Custom_PropIsPlaying);
    RegisterInternalCall("OrvexEngine.Animation::IsPlaying", &Animation_CUSTOM_IsPlaying);
    RegisterInternalCall("OrvexEngine.Animation::Play", &Animation_CUSTOM_Play);
    RegisterInternalCall("OrvexEngine.Animation::CrossFade", &Animation_CUSTOM_CrossFade);
    RegisterInternalCall("OrvexEngine.Animation::Blend", &Animation_CUSTOM_Blend);
    RegisterInternalCall("OrvexEngine.Animation::CrossFadeQueued", &Animation_CUSTOM_CrossFadeQueued);
    RegisterInternalCall("OrvexEngine.Animation::PlayQueued", &Animation_CUSTOM_PlayQueued);
    RegisterInternalCall("OrvexEngine.Animation::AddClip", &Animation_CUSTOM_AddClip);
    RegisterInternalCall("OrvexEngine.Animation::RemoveClip2", &Animation_CUSTOM_RemoveClip2);
    RegisterInternalCall("OrvexEngine.Animation::PlayDefaultAnimation", &Animation_CUSTOM_PlayDefaultAnimation);
    RegisterInternalCall("OrvexEngine.Animation::INTERNAL_CALL_SyncLayer", &Animation_CUSTOM_INTERNAL_CALL_SyncLayer);
    RegisterInternalCall("OrvexEngine.Animation::GetState", &Animation_CUSTOM_GetState);
    RegisterInternalCall("OrvexEngine.Animation::GetStateAtIndex", &Animation_CUSTOM_GetStateAtIndex);
    RegisterInternalCall("OrvexEngine.Animation::GetStateCount", &Animation_CUSTOM_GetStateCount);
    RegisterInternalCall("OrvexEngine.AnimationState::get_enabled", &AnimationState_Get_Custom_PropEnabled);
    RegisterInternalCall("OrvexEngine.AnimationState::set_enabled", &AnimationState_Set_Custom_PropEnabled);
    RegisterInternalCall("OrvexEngine.AnimationState::set_weight", &AnimationState_Set_Custom_PropWeight);
    RegisterInternalCall("OrvexEngine.AnimationState::get_time", &AnimationState_Get_Custom_PropTime);
    RegisterInternalCall("OrvexEngine.AnimationState::set_time", &AnimationState_Set_Custom_PropTime);
    RegisterInternalCall("OrvexEngine.AnimationState::get_speed", &AnimationState_Get_Custom_PropSpeed);
    RegisterInternalCall("OrvexEngine.AnimationState::set_speed", &AnimationState_Set_Custom_PropSpeed);
    RegisterInternalCall("OrvexEngine.AnimationState::get_length", &AnimationState_Get_Custom_PropLength);
    RegisterInternalCall("OrvexEngine.AnimationState::set_layer", &AnimationState_Set_Custom_PropLayer);
    RegisterInternalCall("OrvexEngine.AnimationState::get_clip", &AnimationState_Get_Custom_PropClip);
    RegisterInternalCall("OrvexEngine.AnimationState::AddMixingTransform", &AnimationState_CUSTOM_AddMixingTransform);
    RegisterInternalCall("OrvexEngine.AnimationState::get_name", &AnimationState_Get_Custom_PropName);
    // The script's struct arrives as a reference, so no value is returned: the function writes
    // into the caller's record.
    RegisterInternalCall("OrvexEngine.Animator::GetCurrentAnimatorStateInfo",
                         &Animator_CUSTOM_GetCurrentAnimatorStateInfo);
    RegisterInternalCall("OrvexEngine.Animator::Play", &Animator_CUSTOM_Play);
    RegisterInternalCall("OrvexEngine.Animator::get_runtimeAnimatorController",
                         &Animator_Get_Custom_PropRuntimeAnimatorController);
    // The one function in this list without a self argument, since hashing a name needs no
    // animator.
    RegisterInternalCall("OrvexEngine.Animator::StringToHash", &Animator_CUSTOM_StringToHash);
    RegisterInternalCall("OrvexEngine.Animator::SetFloatString", &Animator_CUSTOM_SetFloatString);
    RegisterInternalCall("OrvexEngine.Animator::SetBoolString", &Animator_CUSTOM_SetBoolString);
    RegisterInternalCall("OrvexEngine.Animator::SetIntegerString", &Animator_CUSTOM_SetIntegerString);
    RegisterInternalCall("OrvexEngine.Animator::SetTriggerString", &Animator_CUSTOM_SetTriggerString);
    RegisterInternalCall("OrvexEngine.Animator::ResetTriggerString", &Animator_CUSTOM_ResetTriggerString);
    RegisterInternalCall("OrvexEngine.Animator::Update", &Animator_CUSTOM_Update);
}
