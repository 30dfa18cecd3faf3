#pragma once
// OrvexEngine.Component: the base of every script class of a component:
// its game object, component searches by type on it, its tag and
// broadcasts to its hierarchy.
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "ScriptingAPI/Core/Object.h"

namespace OrvexEngine
{

class GameObject;
class Transform;

enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

// The generic fast path's result: the found component, then the word whose
// address the engine is given.
struct ComponentResultCell
{
    System::Object* component = nullptr;
    void* marker = nullptr;
};

class Component : public Object
{
    ZELKOR_CLASS(Component, Object)

    void Ctor() { Object::Ctor(); }

    GameObject* get_gameObject();
    Transform* get_transform();
    Component* GetComponent(System::Type* type);
    Component* GetComponentInChildren(System::Type* type);
    Component* GetComponentInParent(System::Type* type);
    // In the header: GetComponent<T> reaches the engine without a call between.
    System::Object* GetComponentFastPath(System::Type* type, void* resultAddress)
    {
        static zelkor::InternalCall<System::Object*(Component*, System::Type*, void*)> s_Call(
            "OrvexEngine.Component::GetComponentFastPath", zelkor::kInstanceCall);
        return s_Call(this, type, resultAddress);
    }
    void GetComponentsForListInternal(System::Type* type, System::Object* list);

    System::String* get_tag();
    void set_tag(System::String* value);

    void BroadcastMessage(System::String* methodName, System::Object* parameter, SendMessageOptions options);
    void BroadcastMessageWithOptions(System::String* methodName, SendMessageOptions options)
    {
        BroadcastMessage(methodName, nullptr, options);
    }
    void BroadcastMessageOverload3(System::String* methodName)
    {
        BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
    }

    template <class T> T* GetComponent()
    {
        System::Type* type = System::Type::Of<T>();
        ComponentResultCell cell;
        GetComponentFastPath(type, &cell.marker);
        return zelkor::CastWithClass<T>(cell.component, type->GetClassHandle());
    }
    template <class T> void GetComponentsToList(System::Object* list)
    {
        GetComponentsForListInternal(System::Type::Of<T>(), list);
    }
    template <class T> System::Array<T*>* GetComponents();
    template <class T> System::Array<T*>* GetComponentsInChildrenIncludeInactive(bool includeInactive);
    template <class T> System::Array<T*>* GetComponentsInChildrenActiveOnly()
    {
        return GetComponentsInChildrenIncludeInactive<T>(false);
    }
    template <class T> T* GetComponentInChildren()
    {
        return zelkor::Cast<T>(GetComponentInChildren(System::Type::Of<T>()));
    }
    template <class T> T* GetComponentInParent()
    {
        return zelkor::Cast<T>(GetComponentInParent(System::Type::Of<T>()));
    }

protected:
    // The game object, or the null-reference exception.
    GameObject* GameObjectOrRaise();
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::SendMessageOptions);
