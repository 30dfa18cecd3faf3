/*
 * Gives scripts typed access to components: the templates turn T into a runtime Type, run an
 * untyped engine query and, unless a list is filled, convert the answer back to T. Single lookups
 * use the fast path or the overloads that take a Type. The plural ones go through
 * GetComponentsInternal and differ in its flags; ArrayOf rebuilds their answer as an array of T,
 * or the caller supplies a list.
 */
#pragma once
// OrvexEngine.GameObject: the script face of a game object: its components
// by type (on it, its children or its parents), tag, layer, active state,
// messages, creation and lookup by name.
#include "ScriptingAPI/Core/Component.h"

namespace OrvexEngine
{

class GameObject : public Object
{
    ZELKOR_CLASS(GameObject, Object)

    void Ctor(System::String* name);
    void CtorUnnamed() { Ctor(nullptr); }
    static void Internal_CreateGameObject(GameObject* self, System::String* name);

    Component* GetComponent(System::Type* type);
    // In the header: GetComponent<T> reaches the engine without a call between.
    System::Object* GetComponentFastPath(System::Type* type, void* resultAddress)
    {
        // A local static of an inline member function is one object for the whole program, so this
        // call is set up once however many sources include the header.
        static zelkor::InternalCall<System::Object*(GameObject*, System::Type*, void*)> s_Call(
            "OrvexEngine.GameObject::GetComponentFastPath", zelkor::kInstanceCall);
        return s_Call(this, type, resultAddress);
    }
    Component* GetComponentInChildren(System::Type* type);
    Component* GetComponentInParent(System::Type* type);
    System::Object* GetComponentsInternal(System::Type* type, bool typedArray, bool recursive, bool includeInactive,
                                          bool upwards, System::Object* list);
    // The counterpart of Component's getter; no engine call is needed.
    GameObject* get_gameObject() { return this; }
    Transform* get_transform();

    int32_t get_layer();
    void set_layer(int32_t value);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    System::String* get_tag();
    void set_tag(System::String* value);
    bool CompareTag(System::String* tag);

    void SendMessage(System::String* methodName, System::Object* value, SendMessageOptions options);
    void SendMessageWithOptions(System::String* methodName, SendMessageOptions options)
    {
        SendMessage(methodName, nullptr, options);
    }
    void BroadcastMessage(System::String* methodName, System::Object* parameter, SendMessageOptions options);
    void BroadcastMessageOverload2(System::String* methodName, SendMessageOptions options)
    {
        BroadcastMessage(methodName, nullptr, options);
    }

    Component* Internal_AddComponentWithType(System::Type* componentType);
    static GameObject* Find(System::String* name);

    template <class T> T* GetComponent()
    {
        System::Type* type = System::Type::Of<T>();
        // Both fields of the cell start null, so a lookup that writes nothing yields a null
        // component. The engine is given the address of marker, while the answer is read from
        // component, the field just before it. The field order of ComponentResultCell therefore
        // has to stay as it is. The return value of the call is not used.
        ComponentResultCell cell;
        GetComponentFastPath(type, &cell.marker);
        return zelkor::CastWithClass<T>(cell.component, type->GetClassHandle());
    }
    template <class T> T* GetComponentInChildren()
    {
        return zelkor::Cast<T>(GetComponentInChildren(System::Type::Of<T>()));
    }
    template <class T> T* GetComponentInParent()
    {
        return zelkor::Cast<T>(GetComponentInParent(System::Type::Of<T>()));
    }
    template <class T> System::Array<T*>* GetComponents()
    {
        // The flags say: typed array, this object only, inactive included, not upwards.
        return ArrayOf<T>(GetComponentsInternal(System::Type::Of<T>(), true, false, true, false, nullptr));
    }
    template <class T> void GetComponentsToList(System::Object* list)
    {
        GetComponentsInternal(System::Type::Of<T>(), false, false, true, false, list);
    }
    template <class T> System::Array<T*>* GetComponentsInChildren(bool includeInactive)
    {
        // Unlike GetComponents this is recursive, and the caller decides about inactive objects.
        return ArrayOf<T>(GetComponentsInternal(System::Type::Of<T>(), true, true, includeInactive, false, nullptr));
    }
    template <class T> System::Array<T*>* GetComponentsInChildrenActiveOnly()
    {
        return GetComponentsInChildren<T>(false);
    }
    template <class T> void GetComponentsInChildrenToList(bool includeInactive, System::Object* list)
    {
        GetComponentsInternal(System::Type::Of<T>(), true, true, includeInactive, false, list);
    }
    template <class T> void GetComponentsInChildrenActiveOnlyToList(System::Object* list)
    {
        GetComponentsInChildrenToList<T>(false, list);
    }
    template <class T> void GetComponentsInParentToList(bool includeInactive, System::Object* list)
    {
        // The same flags as for the list search in children, except that upwards is true.
        GetComponentsInternal(System::Type::Of<T>(), true, true, includeInactive, true, list);
    }
    template <class T> T* AddComponent() { return zelkor::As<T>(Internal_AddComponentWithType(System::Type::Of<T>())); }

    // The checked conversion of a query's array to an array of T.
    template <class T> static System::Array<T*>* ArrayOf(System::Object* found)
    {
        // The engine answers with an array of references (of whatever
        // element class it chose) or null: read it through the untyped base.
        auto* array = static_cast<System::ArrayBase*>(found);
        // Null stays null, while an empty answer becomes a new array of length 0, so a caller can
        // still tell the two apart.
        if (!array)
            return nullptr;
        System::Object* const* elements = reinterpret_cast<System::Object* const*>(array->RawData());
        // A second array is needed because the element class of the engine's array need not be T.
        // An answer of three references gives a new array of three in the same order, each
        // converted on its own.
        System::Array<T*>* result = System::Array<T*>::New(array->Length());
        for (int32_t i = 0; i < array->Length(); ++i)
            (*result)[i] = zelkor::Cast<T>(elements[i]);
        return result;
    }
};

// Defined here because the body needs the complete GameObject, which Component.h only
// forward-declares. Code that uses this template has to include this header.
template <class T> System::Array<T*>* Component::GetComponents()
{
    return GameObjectOrRaise()->GetComponents<T>();
}

// GetComponentsInChildrenActiveOnly of Component also ends here, with includeInactive false. A
// component without a game object raises before any search starts.
template <class T> System::Array<T*>* Component::GetComponentsInChildrenIncludeInactive(bool includeInactive)
{
    return GameObjectOrRaise()->GetComponentsInChildren<T>(includeInactive);
}

} // namespace OrvexEngine
