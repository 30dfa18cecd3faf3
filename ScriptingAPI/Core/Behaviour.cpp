#include "ScriptingAPI/Core/Behaviour.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Behaviour, "OrvexEngine", "Behaviour", "OrvexEngine")
{
    ZELKOR_METHOD(get_enabled);
    ZELKOR_METHOD(set_enabled);
    ZELKOR_METHOD(get_isActiveAndEnabled);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ZelkorBehaviour, "OrvexEngine", "ZelkorBehaviour", "OrvexEngine")
{
    using System::String;
    using System::Collections::IEnumerator;
    ZELKOR_METHOD(Invoke);
    ZELKOR_METHOD(InvokeRepeating);
    ZELKOR_METHOD_OVERLOAD(CancelInvoke, void());
    ZELKOR_METHOD_OVERLOAD(CancelInvoke, void(String*));
    ZELKOR_METHOD(IsInvoking);
    ZELKOR_METHOD_OVERLOAD(StartCoroutine, Coroutine * (IEnumerator*));
    ZELKOR_METHOD_OVERLOAD(StartCoroutine, Coroutine * (String*, System::Object*));
    ZELKOR_METHOD_OVERLOAD(StartCoroutine, Coroutine * (String*));
    ZELKOR_METHOD_OVERLOAD(StopCoroutine, void(String*));
    ZELKOR_METHOD_OVERLOAD(StopCoroutine, void(IEnumerator*));
    ZELKOR_METHOD_OVERLOAD(StopCoroutine, void(Coroutine*));
    ZELKOR_METHOD(StopAllCoroutines);
}

namespace OrvexEngine
{

using System::String;
using System::Collections::IEnumerator;
using zelkor::InternalCall;
using zelkor::kInstanceCall;

namespace
{
// An interface pointer is not the object's address; the engine takes objects.
System::Object* ObjectOf(IEnumerator* routine)
{
    return routine ? routine->ZelkorObjectOf() : nullptr;
}
} // namespace

bool Behaviour::get_enabled()
{
    static InternalCall<bool(Behaviour*)> s_Call("OrvexEngine.Behaviour::get_enabled", kInstanceCall);
    return s_Call(this);
}

void Behaviour::set_enabled(bool value)
{
    static InternalCall<void(Behaviour*, bool)> s_Call("OrvexEngine.Behaviour::set_enabled", kInstanceCall);
    s_Call(this, value);
}

bool Behaviour::get_isActiveAndEnabled()
{
    static InternalCall<bool(Behaviour*)> s_Call("OrvexEngine.Behaviour::get_isActiveAndEnabled", kInstanceCall);
    return s_Call(this);
}

void ZelkorBehaviour::Invoke(String* methodName, float time)
{
    static InternalCall<void(ZelkorBehaviour*, String*, float)> s_Call("OrvexEngine.ZelkorBehaviour::Invoke",
                                                                       kInstanceCall);
    s_Call(this, methodName, time);
}

void ZelkorBehaviour::InvokeRepeating(String* methodName, float time, float repeatRate)
{
    static InternalCall<void(ZelkorBehaviour*, String*, float, float)> s_Call(
        "OrvexEngine.ZelkorBehaviour::InvokeRepeating", kInstanceCall);
    s_Call(this, methodName, time, repeatRate);
}

void ZelkorBehaviour::CancelInvoke()
{
    static InternalCall<void(ZelkorBehaviour*)> s_Call("OrvexEngine.ZelkorBehaviour::Internal_CancelInvokeAll",
                                                       kInstanceCall);
    s_Call(this);
}

void ZelkorBehaviour::CancelInvoke(String* methodName)
{
    static InternalCall<void(ZelkorBehaviour*, String*)> s_Call("OrvexEngine.ZelkorBehaviour::CancelInvoke",
                                                                kInstanceCall);
    s_Call(this, methodName);
}

bool ZelkorBehaviour::IsInvoking(String* methodName)
{
    static InternalCall<bool(ZelkorBehaviour*, String*)> s_Call("OrvexEngine.ZelkorBehaviour::IsInvoking",
                                                                kInstanceCall);
    return s_Call(this, methodName);
}

Coroutine* ZelkorBehaviour::StartCoroutine(IEnumerator* routine)
{
    static InternalCall<Coroutine*(ZelkorBehaviour*, System::Object*)> s_Call(
        "OrvexEngine.ZelkorBehaviour::StartCoroutine_Auto", kInstanceCall);
    return s_Call(this, ObjectOf(routine));
}

Coroutine* ZelkorBehaviour::StartCoroutine(String* methodName, System::Object* value)
{
    static InternalCall<Coroutine*(ZelkorBehaviour*, String*, System::Object*)> s_Call(
        "OrvexEngine.ZelkorBehaviour::StartCoroutine", kInstanceCall);
    return s_Call(this, methodName, value);
}

void ZelkorBehaviour::StopCoroutine(String* methodName)
{
    static InternalCall<void(ZelkorBehaviour*, String*)> s_Call("OrvexEngine.ZelkorBehaviour::StopCoroutine",
                                                                kInstanceCall);
    s_Call(this, methodName);
}

void ZelkorBehaviour::StopCoroutine(IEnumerator* routine)
{
    static InternalCall<void(ZelkorBehaviour*, System::Object*)> s_Call(
        "OrvexEngine.ZelkorBehaviour::StopCoroutineViaEnumerator_Auto", kInstanceCall);
    s_Call(this, ObjectOf(routine));
}

void ZelkorBehaviour::StopCoroutine(Coroutine* routine)
{
    static InternalCall<void(ZelkorBehaviour*, Coroutine*)> s_Call("OrvexEngine.ZelkorBehaviour::StopCoroutine_Auto",
                                                                   kInstanceCall);
    s_Call(this, routine);
}

void ZelkorBehaviour::StopAllCoroutines()
{
    static InternalCall<void(ZelkorBehaviour*)> s_Call("OrvexEngine.ZelkorBehaviour::StopAllCoroutines", kInstanceCall);
    s_Call(this);
}

} // namespace OrvexEngine
