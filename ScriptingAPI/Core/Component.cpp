/*
 * Carries the calls a script makes on a component either straight to the engine or through the
 * game object that owns it. The game object, the transform, the list search and the broadcast go
 * to the engine with the component itself as receiver; the searches by type and the tag first
 * fetch the game object and repeat the call there. Each engine call is a function-local static,
 * set up on the first pass through its function and reused afterwards.
 */
#include "ScriptingAPI/Core/Component.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_ENUM(OrvexEngine::SendMessageOptions, "OrvexEngine", "SendMessageOptions", "OrvexEngine")
{
    using OrvexEngine::SendMessageOptions;
    b.Value("RequireReceiver", SendMessageOptions::RequireReceiver)
        .Value("DontRequireReceiver", SendMessageOptions::DontRequireReceiver);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Component, "OrvexEngine", "Component", "OrvexEngine")
{
    ZELKOR_METHOD(get_gameObject);
    ZELKOR_METHOD(get_transform);
    // GetComponent, GetComponentInChildren and GetComponentInParent also exist as templates, so
    // the signature is spelled out to pick the form that takes a Type.
    ZELKOR_METHOD_OVERLOAD(GetComponent, Component * (System::Type*));
    ZELKOR_METHOD_OVERLOAD(GetComponentInChildren, Component * (System::Type*));
    ZELKOR_METHOD_OVERLOAD(GetComponentInParent, Component * (System::Type*));
    ZELKOR_METHOD(get_tag);
    ZELKOR_METHOD(set_tag);
    ZELKOR_METHOD(BroadcastMessage);
    ZELKOR_METHOD(BroadcastMessageWithOptions);
    ZELKOR_METHOD(BroadcastMessageOverload3);
}

namespace OrvexEngine
{

using System::String;
using System::Type;
using zelkor::InternalCall;
using zelkor::kInstanceCall;

GameObject* Component::get_gameObject()
{
    static InternalCall<GameObject*(Component*)> s_Call("OrvexEngine.Component::get_gameObject", kInstanceCall);
    return s_Call(this);
}

// Turns a missing game object into the script's null-reference exception, so the callers here use
// the result without a check of their own.
GameObject* Component::GameObjectOrRaise()
{
    GameObject* gameObject = get_gameObject();
    if (gameObject == nullptr)
        zelkor_raise_null_reference();
    return gameObject;
}

Component* Component::GetComponent(Type* type)
{
    return GameObjectOrRaise()->GetComponent(type);
}

Component* Component::GetComponentInChildren(Type* type)
{
    return GameObjectOrRaise()->GetComponentInChildren(type);
}

Component* Component::GetComponentInParent(Type* type)
{
    return GameObjectOrRaise()->GetComponentInParent(type);
}

void Component::GetComponentsForListInternal(Type* type, System::Object* list)
{
    static InternalCall<void(Component*, Type*, System::Object*)> s_Call(
        "OrvexEngine.Component::GetComponentsForListInternal", kInstanceCall);
    s_Call(this, type, list);
}

String* Component::get_tag()
{
    return GameObjectOrRaise()->get_tag();
}

void Component::set_tag(String* value)
{
    GameObjectOrRaise()->set_tag(value);
}

// Sent with the component as receiver, not through GameObjectOrRaise. The two shorter forms in the
// header end here with a null parameter.
void Component::BroadcastMessage(String* methodName, System::Object* parameter, SendMessageOptions options)
{
    static InternalCall<void(Component*, String*, System::Object*, SendMessageOptions)> s_Call(
        "OrvexEngine.Component::BroadcastMessage", kInstanceCall);
    s_Call(this, methodName, parameter, options);
}

Transform* Component::get_transform()
{
    static InternalCall<Transform*(Component*)> s_Call("OrvexEngine.Component::get_transform", kInstanceCall);
    return s_Call(this);
}

} // namespace OrvexEngine
