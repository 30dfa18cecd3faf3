/*
 * Registers the base class of engine-backed script objects and forwards cloning, destruction,
 * searching, naming and flags to the engine. An instance carries its instance ID and a cached
 * native pointer; the liveness tests read the pointer, and the equality members go through
 * SameObject. Static bindings take the objects they work on as ordinary arguments, while instance
 * bindings pass this first and are marked kInstanceCall.
 */
#include "ScriptingAPI/Core/Object.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"

ZELKOR_REGISTER_ENUM(OrvexEngine::HideFlags, "OrvexEngine", "HideFlags", "OrvexEngine")
{
    using OrvexEngine::HideFlags;
    // The last two values are combinations: DontSave is 4 + 16 + 32 = 52, and HideAndDontSave adds
    // 1 and 8 to make 61, leaving HideInInspector (2) out.
    b.Value("None", HideFlags::None)
        .Value("HideInHierarchy", HideFlags::HideInHierarchy)
        .Value("HideInInspector", HideFlags::HideInInspector)
        .Value("DontSaveInEditor", HideFlags::DontSaveInEditor)
        .Value("NotEditable", HideFlags::NotEditable)
        .Value("DontSaveInBuild", HideFlags::DontSaveInBuild)
        .Value("DontUnloadUnusedAsset", HideFlags::DontUnloadUnusedAsset)
        .Value("DontSave", HideFlags::DontSave)
        .Value("HideAndDontSave", HideFlags::HideAndDontSave);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Object, "OrvexEngine", "Object", "OrvexEngine")
{
    b.Field("m_InstanceID", &Object::m_InstanceID, zelkor::Private);
    b.Field("m_CachedPtr", &Object::m_CachedPtr, zelkor::Private);
    ZELKOR_METHOD(Internal_CloneSingle);
    ZELKOR_METHOD(Internal_InstantiateSingle);
    ZELKOR_METHOD(Internal_InstantiateSingleOverload2);
    ZELKOR_METHOD(Destroy);
    ZELKOR_METHOD(DestroyNow);
    ZELKOR_METHOD(DestroyImmediate);
    ZELKOR_METHOD(DestroyImmediateKeepAssets);
    ZELKOR_METHOD(DontDestroyOnLoad);
    // The cast picks the overload that takes a Type; the name is shared with a template, so its
    // address alone would not say which one is meant.
    b.Method<static_cast<System::Array<Object*>* (*)(System::Type*)>(&Object::FindObjectsOfType)>("FindObjectsOfType");
    ZELKOR_METHOD(FindFirstObjectOfType);
    ZELKOR_METHOD(get_name);
    ZELKOR_METHOD(set_name);
    ZELKOR_METHOD(get_hideFlags);
    ZELKOR_METHOD(set_hideFlags);
    ZELKOR_METHOD(ToString);
    ZELKOR_METHOD(Equals);
    ZELKOR_METHOD(GetHashCode);
    ZELKOR_METHOD(GetInstanceID);
    ZELKOR_METHOD(IsNativeObjectAlive);
    ZELKOR_METHOD(AreSameObject);
    ZELKOR_METHOD(op_Equality);
    ZELKOR_METHOD(op_Inequality);
    ZELKOR_METHOD(op_Implicit);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

void Object::Ctor()
{
    System::Object::Ctor();
}

Object* Object::Internal_CloneSingle(Object* data)
{
    static InternalCall<Object*(Object*)> s_Call("OrvexEngine.Object::Internal_CloneSingle", kStaticCall);
    return s_Call(data);
}

// Does not test data for null itself; Internal_InstantiateSingleOverload2 does that before it
// comes here. The binding takes non-const references, so passing copies keeps the caller's
// position and rotation from being changed.
Object* Object::Internal_InstantiateSingle(Object* data, const Vector3& position, const Quaternion& rotation)
{
    static InternalCall<Object*(Object*, Vector3&, Quaternion&)> s_Call(
        "OrvexEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle", kStaticCall);
    // The call takes the addresses of copies.
    Vector3 positionCopy = position;
    Quaternion rotationCopy = rotation;
    return s_Call(data, positionCopy, rotationCopy);
}

// The delay is handed over unchanged; DestroyNow comes through here with a delay of 0.
void Object::Destroy(Object* object, float delay)
{
    static InternalCall<void(Object*, float)> s_Call("OrvexEngine.Object::Destroy", kStaticCall);
    s_Call(object, delay);
}

void Object::DestroyImmediate(Object* object, bool allowDestroyingAssets)
{
    static InternalCall<void(Object*, bool)> s_Call("OrvexEngine.Object::DestroyImmediate", kStaticCall);
    s_Call(object, allowDestroyingAssets);
}

void Object::DontDestroyOnLoad(Object* target)
{
    static InternalCall<void(Object*)> s_Call("OrvexEngine.Object::DontDestroyOnLoad", kStaticCall);
    s_Call(target);
}

System::Array<Object*>* Object::FindObjectsOfType(System::Type* type)
{
    static InternalCall<System::Array<Object*>*(System::Type*)> s_Call("OrvexEngine.Object::FindObjectsOfType",
                                                                       kStaticCall);
    return s_Call(type);
}

// Runs the whole search and keeps only the first element, so it costs as much as
// FindObjectsOfType. An empty result gives null, while a null array raises a null reference.
Object* Object::FindFirstObjectOfType(System::Type* type)
{
    System::Array<Object*>* found = FindObjectsOfType(type);
    if (!found)
        zelkor_raise_null_reference();
    return found->Length() > 0 ? (*found)[0] : nullptr;
}

System::String* Object::get_name()
{
    static InternalCall<System::String*(Object*)> s_Call("OrvexEngine.Object::get_name", kInstanceCall);
    return s_Call(this);
}

void Object::set_name(System::String* value)
{
    static InternalCall<void(Object*, System::String*)> s_Call("OrvexEngine.Object::set_name", kInstanceCall);
    s_Call(this, value);
}

HideFlags Object::get_hideFlags()
{
    static InternalCall<HideFlags(Object*)> s_Call("OrvexEngine.Object::get_hideFlags", kInstanceCall);
    return s_Call(this);
}

void Object::set_hideFlags(HideFlags value)
{
    static InternalCall<void(Object*, HideFlags)> s_Call("OrvexEngine.Object::set_hideFlags", kInstanceCall);
    s_Call(this, value);
}

System::String* Object::ToString()
{
    static InternalCall<System::String*(Object*)> s_Call("OrvexEngine.Object::ToString", kInstanceCall);
    return s_Call(this);
}

// As gives null for something that is not an engine object, so SameObject then compares this
// object with null.
bool Object::Equals(System::Object* other)
{
    return SameObject(this, zelkor::As<Object>(other));
}

// A null reference raises here, whereas op_Implicit answers false for it. An object whose engine
// side has been destroyed has a null cached pointer and gives false.
bool Object::IsNativeObjectAlive(Object* object)
{
    if (!object)
        zelkor_raise_null_reference();
    return object->m_CachedPtr != nullptr;
}

// Lets the instantiating members refuse a null source with a readable ArgumentException before the
// engine is called.
void Object::CheckNullArgument(System::Object* argument, const char* message)
{
    if (!argument)
        zelkor::Raise<System::ArgumentException>(message);
}

} // namespace OrvexEngine
