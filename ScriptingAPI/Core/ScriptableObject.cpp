/*
 * Registers the script data object class and connects its two ways of being made to the engine:
 * the CreateInstance calls ask the engine for an object, while the constructor hands an existing
 * script object to the engine.
 */
#include "ScriptingAPI/Core/ScriptableObject.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::ScriptableObject, "OrvexEngine", "ScriptableObject", "OrvexEngine")
{
    ZELKOR_METHOD(CreateInstance);
    ZELKOR_METHOD(CreateInstanceFromType);
    // An inline forwarder to CreateInstanceFromType, so both names behave alike.
    ZELKOR_METHOD(CreateInstanceFromTypeOverload2);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kStaticCall;

// The base constructor runs first, so the object is set up as an Object before the engine receives
// it.
void ScriptableObject::Ctor()
{
    Object::Ctor();
    Internal_CreateScriptableObject(this);
}

void ScriptableObject::Internal_CreateScriptableObject(ScriptableObject* self)
{
    // Bound as a static call: the object is an ordinary parameter here, not the call's instance.
    static InternalCall<void(ScriptableObject*)> s_Call("OrvexEngine.ScriptableObject::Internal_CreateScriptableObject",
                                                        kStaticCall);
    s_Call(self);
}

ScriptableObject* ScriptableObject::CreateInstance(System::String* className)
{
    static InternalCall<ScriptableObject*(System::String*)> s_Call("OrvexEngine.ScriptableObject::CreateInstance",
                                                                   kStaticCall);
    return s_Call(className);
}

ScriptableObject* ScriptableObject::CreateInstanceFromType(System::Type* type)
{
    static InternalCall<ScriptableObject*(System::Type*)> s_Call("OrvexEngine.ScriptableObject::CreateInstanceFromType",
                                                                 kStaticCall);
    return s_Call(type);
}

} // namespace OrvexEngine
