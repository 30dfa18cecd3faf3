/*
 * Publishes the Director types to the script runtime and carries the calls made on a playable over
 * to the engine. Each wrapper keeps its internal call in a function-local static, built the first
 * time that method runs and reused afterwards, and then passes its arguments on unchanged. No node
 * state is kept on this side: Create asks the engine for the object, the other calls act on its
 * node, and Destroy ends it. The one shared field, m_Ptr, is not written by any method here.
 */
#include "ScriptingAPI/Director/Playable.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Type.h"

namespace director = OrvexEngine::Experimental::Director;

ZELKOR_REGISTER_VALUE_TYPE(director::FrameData, "OrvexEngine.Experimental.Director", "FrameData", "OrvexEngine")
{
    ZELKOR_FIELD(frameCounter, Public);
    ZELKOR_FIELD(time, Public);
    ZELKOR_FIELD(previousTime, Public);
    ZELKOR_FIELD(timeScale, Public);
}

ZELKOR_REGISTER_ENUM(director::PlayState, "OrvexEngine.Experimental.Director", "PlayState", "OrvexEngine")
{
    b.Value("Paused", director::PlayState::Paused);
    b.Value("Playing", director::PlayState::Playing);
}

ZELKOR_REGISTER_CLASS(director::Playable, "OrvexEngine.Experimental.Director", "Playable", "OrvexEngine")
{
    ZELKOR_FIELD(m_Ptr, Private);
    // The cast picks the overload that takes a System::Type*. The header also declares a Create
    // template, so the bare name would be ambiguous as a template argument.
    b.Method<static_cast<director::Playable* (*)(System::Type*)>(&director::Playable::Create)>("Create");
    ZELKOR_METHOD(Destroy);
    ZELKOR_METHOD(IsValid);
    ZELKOR_METHOD(Connect);
    ZELKOR_METHOD(Disconnect);
    ZELKOR_METHOD(GetInputWeight);
    ZELKOR_METHOD(SetInputWeight);
    ZELKOR_METHOD(get_inputCount);
    ZELKOR_METHOD(get_state);
    ZELKOR_METHOD(set_state);
    ZELKOR_METHOD(set_time);
}

// The body is empty because the class declares no members beyond those it inherits from Playable.
ZELKOR_REGISTER_CLASS(director::AnimatorControllerPlayable, "OrvexEngine.Experimental.Director",
                      "AnimatorControllerPlayable", "OrvexEngine")
{
}

namespace OrvexEngine::Experimental::Director
{

using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

Playable* Playable::Create(System::Type* type)
{
    static InternalCall<Playable*(System::Type*)> s_Call("OrvexEngine.Experimental.Director.Playable::InternalCreate",
                                                         kStaticCall);
    return s_Call(type);
}

// Does not touch m_Ptr itself. The engine clears it when it queues the node, and from then on
// IsValid returns false.
void Playable::Destroy()
{
    static InternalCall<void(Playable*)> s_Call("OrvexEngine.Experimental.Director.Playable::InternalDestroy",
                                                kInstanceCall);
    s_Call(this);
}

// Bound as a static call, so both nodes travel as ordinary arguments and no instance is involved.
// The engine's bool is returned as it is.
bool Playable::Connect(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort)
{
    static InternalCall<bool(Playable*, Playable*, int32_t, int32_t)> s_Call(
        "OrvexEngine.Experimental.Director.Playable::ConnectInternal", kStaticCall);
    return s_Call(source, target, sourceOutputPort, targetInputPort);
}

// The target and its input port are enough to name the link, so the source is not passed.
void Playable::Disconnect(Playable* target, int32_t inputPort)
{
    static InternalCall<void(Playable*, int32_t)> s_Call(
        "OrvexEngine.Experimental.Director.Playable::DisconnectInternal", kStaticCall);
    s_Call(target, inputPort);
}

// For an instance call the object is the first parameter of the signature, which therefore has one
// parameter more than the method.
float Playable::GetInputWeight(int32_t inputPort)
{
    static InternalCall<float(Playable*, int32_t)> s_Call(
        "OrvexEngine.Experimental.Director.Playable::GetInputWeightInternal", kInstanceCall);
    return s_Call(this, inputPort);
}

void Playable::SetInputWeight(int32_t inputPort, float weight)
{
    static InternalCall<void(Playable*, int32_t, float)> s_Call(
        "OrvexEngine.Experimental.Director.Playable::SetInputWeightInternal", kInstanceCall);
    s_Call(this, inputPort, weight);
}

int32_t Playable::get_inputCount()
{
    static InternalCall<int32_t(Playable*)> s_Call("OrvexEngine.Experimental.Director.Playable::get_inputCount",
                                                   kInstanceCall);
    return s_Call(this);
}

// PlayState has int32_t as its underlying type and crosses without mapping: 0 is Paused, 1 is
// Playing.
PlayState Playable::get_state()
{
    static InternalCall<PlayState(Playable*)> s_Call("OrvexEngine.Experimental.Director.Playable::get_state",
                                                     kInstanceCall);
    return s_Call(this);
}

void Playable::set_state(PlayState state)
{
    static InternalCall<void(Playable*, PlayState)> s_Call("OrvexEngine.Experimental.Director.Playable::set_state",
                                                           kInstanceCall);
    s_Call(this, state);
}

// The time stays a double all the way, as in FrameData, while weights are floats. The signature in
// the call must keep that difference.
void Playable::set_time(double time)
{
    static InternalCall<void(Playable*, double)> s_Call("OrvexEngine.Experimental.Director.Playable::set_time",
                                                        kInstanceCall);
    s_Call(this, time);
}

} // namespace OrvexEngine::Experimental::Director
