/*
 * Forwards the script operations on a game object to the engine and derives the single-component
 * searches in children and parents from one general query. Most functions hold a single engine
 * call, bound on first use and kept in a local static. Creation takes two steps, the base
 * constructor and then the engine call that is given the new object. The type searches and tag
 * accessors of Component also end here, after it has fetched its game object.
 */
#include "ScriptingAPI/Core/GameObject.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::GameObject, "OrvexEngine", "GameObject", "OrvexEngine")
{
    ZELKOR_METHOD(Internal_CreateGameObject);
    // Templates share the names of these three searches, so the signature selects the form that
    // takes a Type.
    ZELKOR_METHOD_OVERLOAD(GetComponent, Component * (System::Type*));
    ZELKOR_METHOD_OVERLOAD(GetComponentInChildren, Component * (System::Type*));
    ZELKOR_METHOD_OVERLOAD(GetComponentInParent, Component * (System::Type*));
    ZELKOR_METHOD(get_gameObject);
    ZELKOR_METHOD(get_transform);
    ZELKOR_METHOD(get_layer);
    ZELKOR_METHOD(set_layer);
    ZELKOR_METHOD(SetActive);
    ZELKOR_METHOD(get_activeSelf);
    ZELKOR_METHOD(get_activeInHierarchy);
    ZELKOR_METHOD(get_tag);
    ZELKOR_METHOD(set_tag);
    ZELKOR_METHOD(CompareTag);
    ZELKOR_METHOD(SendMessage);
    ZELKOR_METHOD(SendMessageWithOptions);
    ZELKOR_METHOD(BroadcastMessage);
    ZELKOR_METHOD(BroadcastMessageOverload2);
    ZELKOR_METHOD(Internal_AddComponentWithType);
    ZELKOR_METHOD(Find);
}

namespace OrvexEngine
{

using System::String;
using System::Type;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

// The base constructor runs before the engine is given the object. The name may be null:
// CtorUnnamed passes it that way.
void GameObject::Ctor(String* name)
{
    Object::Ctor();
    Internal_CreateGameObject(this, name);
}

// Bound as a static call, so the new object travels as the ordinary first argument and not as a
// receiver.
void GameObject::Internal_CreateGameObject(GameObject* self, String* name)
{
    static InternalCall<void(GameObject*, String*)> s_Call("OrvexEngine.GameObject::Internal_CreateGameObject",
                                                           kStaticCall);
    s_Call(self, name);
}

// The lookup for a Type known only at run time. The template form does not pass through here; it
// uses GetComponentFastPath.
Component* GameObject::GetComponent(Type* type)
{
    static InternalCall<Component*(GameObject*, Type*)> s_Call("OrvexEngine.GameObject::GetComponent", kInstanceCall);
    return s_Call(this, type);
}

// The first match of an active-only query: the object itself, then its
// descendants depth first (or its parents upward), inactive ones skipped.
Component* GameObject::GetComponentInChildren(Type* type)
{
    // The flags say: no typed array, recursive, active only, downwards. ArrayOf keeps a null
    // answer null, so both null and an empty array have to be ruled out before element 0 is read.
    // With three matches all three are converted and the first is returned.
    auto* found = ArrayOf<Component>(GetComponentsInternal(type, false, true, false, false, nullptr));
    return found && found->Length() ? (*found)[0] : nullptr;
}

Component* GameObject::GetComponentInParent(Type* type)
{
    // Differs from the search in children by the last flag alone: upwards is true.
    auto* found = ArrayOf<Component>(GetComponentsInternal(type, false, true, false, true, nullptr));
    return found && found->Length() ? (*found)[0] : nullptr;
}

// The one query behind the array and list searches. Without recursive it stays on this object;
// with it, upwards chooses between parents and children. Callers that pass a list ignore the
// return value, the others convert it with ArrayOf. The four bools stand side by side, so the
// compiler will not notice two of them swapped: keep their order the same in the declaration, the
// call signature and every caller.
System::Object* GameObject::GetComponentsInternal(Type* type, bool typedArray, bool recursive, bool includeInactive,
                                                  bool upwards, System::Object* list)
{
    static InternalCall<System::Object*(GameObject*, Type*, bool, bool, bool, bool, System::Object*)> s_Call(
        "OrvexEngine.GameObject::GetComponentsInternal", kInstanceCall);
    return s_Call(this, type, typedArray, recursive, includeInactive, upwards, list);
}

int32_t GameObject::get_layer()
{
    static InternalCall<int32_t(GameObject*)> s_Call("OrvexEngine.GameObject::get_layer", kInstanceCall);
    return s_Call(this);
}

void GameObject::set_layer(int32_t value)
{
    static InternalCall<void(GameObject*, int32_t)> s_Call("OrvexEngine.GameObject::set_layer", kInstanceCall);
    s_Call(this, value);
}

void GameObject::SetActive(bool value)
{
    static InternalCall<void(GameObject*, bool)> s_Call("OrvexEngine.GameObject::SetActive", kInstanceCall);
    s_Call(this, value);
}

bool GameObject::get_activeSelf()
{
    static InternalCall<bool(GameObject*)> s_Call("OrvexEngine.GameObject::get_activeSelf", kInstanceCall);
    return s_Call(this);
}

// Asked of the engine as a question of its own, not worked out from get_activeSelf.
bool GameObject::get_activeInHierarchy()
{
    static InternalCall<bool(GameObject*)> s_Call("OrvexEngine.GameObject::get_activeInHierarchy", kInstanceCall);
    return s_Call(this);
}

String* GameObject::get_tag()
{
    static InternalCall<String*(GameObject*)> s_Call("OrvexEngine.GameObject::get_tag", kInstanceCall);
    return s_Call(this);
}

void GameObject::set_tag(String* value)
{
    static InternalCall<void(GameObject*, String*)> s_Call("OrvexEngine.GameObject::set_tag", kInstanceCall);
    s_Call(this, value);
}

bool GameObject::CompareTag(String* tag)
{
    static InternalCall<bool(GameObject*, String*)> s_Call("OrvexEngine.GameObject::CompareTag", kInstanceCall);
    return s_Call(this, tag);
}

// The value may be null: SendMessageWithOptions passes null for it.
void GameObject::SendMessage(String* methodName, System::Object* value, SendMessageOptions options)
{
    static InternalCall<void(GameObject*, String*, System::Object*, SendMessageOptions)> s_Call(
        "OrvexEngine.GameObject::SendMessage", kInstanceCall);
    s_Call(this, methodName, value, options);
}

void GameObject::BroadcastMessage(String* methodName, System::Object* parameter, SendMessageOptions options)
{
    static InternalCall<void(GameObject*, String*, System::Object*, SendMessageOptions)> s_Call(
        "OrvexEngine.GameObject::BroadcastMessage", kInstanceCall);
    s_Call(this, methodName, parameter, options);
}

// The result is typed as a plain Component; AddComponent<T> converts it to T.
Component* GameObject::Internal_AddComponentWithType(Type* componentType)
{
    static InternalCall<Component*(GameObject*, Type*)> s_Call("OrvexEngine.GameObject::Internal_AddComponentWithType",
                                                               kInstanceCall);
    return s_Call(this, componentType);
}

// A static call without a receiver: the name is all the engine gets to search by.
GameObject* GameObject::Find(String* name)
{
    static InternalCall<GameObject*(String*)> s_Call("OrvexEngine.GameObject::Find", kStaticCall);
    return s_Call(name);
}

Transform* GameObject::get_transform()
{
    static InternalCall<Transform*(GameObject*)> s_Call("OrvexEngine.GameObject::get_transform", kInstanceCall);
    return s_Call(this);
}

} // namespace OrvexEngine
