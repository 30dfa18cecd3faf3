#pragma once
// CollectionUtil: the list helpers the track uses.
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Quenmoor
{

class CollectionUtil final : public System::Object
{
    ZELKOR_CLASS(CollectionUtil, System::Object)

    template <class T> using List = System::Collections::Generic::List<T>;

    // Makes the list when it is null, else empties it.
    template <class T> static void ResetList(List<T>*& list)
    {
        if (!list)
            list = List<T>::New();
        else
            list->Clear();
    }

    // The same elements with the same multiplicities, in any order.
    template <class T> static bool SameElements(List<T>* a, List<T>* b)
    {
        if (a == b)
            return true;
        if (!a || !b || a->Count() != b->Count())
            return false;
        List<T>* first = List<T>::New();
        List<T>* second = List<T>::New();
        for (const T& item : *a)
            first->Add(item);
        for (const T& item : *b)
            second->Add(item);
        while (first->Count() > 0)
        {
            T item = (*first)[0];
            first->RemoveAt(0);
            // Each element of the first must use up one of the second.
            if (!second->Remove(item))
                return false;
        }
        return second->Count() == 0;
    }

    // The objects in the root's hierarchy (inactive ones too) whose name
    // contains the name, ignoring case, that carry a T; each object once.
    template <class T>
    static void CollectByName(System::String* name, OrvexEngine::Component* root,
                              List<OrvexEngine::GameObject*>*& result)
    {
        ResetList(result);
        if (!OrvexEngine::Object::op_Implicit(root))
            return;
        System::String* wanted = zelkor::NotNull(name)->ToLowerInvariant();
        System::Array<T*>* found = zelkor::NotNull(root->get_gameObject())->template GetComponentsInChildren<T>(true);
        if (!found)
            return;
        for (T* component : *found)
        {
            OrvexEngine::GameObject* owner = zelkor::NotNull(component)->get_gameObject();
            if (zelkor::NotNull(owner->get_name())->ToLowerInvariant()->Contains(wanted) && !result->Contains(owner))
                result->Add(owner);
        }
    }

    // Raises the capacity to the minimum when it is lower.
    template <class T> static void EnsureCapacity(int32_t minimum, List<T>*& list)
    {
        if (zelkor::NotNull(list)->get_Capacity() < minimum)
            list->set_Capacity(minimum);
    }

    // A copy that shares nothing mutable with the source. The class library
    // has no serialising formatter, so each copied record type makes its
    // own deep copy (TrackQueue::DeepCopy for the track's queue); a failure
    // there reaches the caller. A null source is a null reference.
    template <class T> static T* DeepCopy(T* source) { return zelkor::NotNull(source)->DeepCopy(); }
};

} // namespace Quenmoor
