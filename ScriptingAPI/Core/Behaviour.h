#pragma once
// OrvexEngine.Behaviour (a component that can be switched on and off) and
// OrvexEngine.ZelkorBehaviour, the base of every game script: calls of its
// own methods by name after a delay, and coroutines.
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/Coroutine.h"

namespace System::Collections
{
class IEnumerator;
}

namespace OrvexEngine
{

class Behaviour : public Component
{
    ZELKOR_CLASS(Behaviour, Component)
    bool get_enabled();
    void set_enabled(bool value);
    bool get_isActiveAndEnabled();
};

class ZelkorBehaviour : public Behaviour
{
    ZELKOR_CLASS(ZelkorBehaviour, Behaviour)

    void Invoke(System::String* methodName, float time);
    void InvokeRepeating(System::String* methodName, float time, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(System::String* methodName);
    bool IsInvoking(System::String* methodName);

    Coroutine* StartCoroutine(System::Collections::IEnumerator* routine);
    Coroutine* StartCoroutine(System::String* methodName, System::Object* value);
    Coroutine* StartCoroutine(System::String* methodName) { return StartCoroutine(methodName, nullptr); }
    void StopCoroutine(System::String* methodName);
    void StopCoroutine(System::Collections::IEnumerator* routine);
    void StopCoroutine(Coroutine* routine);
    void StopAllCoroutines();
};

} // namespace OrvexEngine
