#pragma once
// Finding the sample's stored assets by name from its scripts.
#include "ScriptingAPI/Core/Resources.h"

namespace OrvexSample
{
// The last loaded object of class T with that name, or null.
template <class T> T* FindLoaded(System::String* name)
{
    T* found = nullptr;
    System::Array<T*>* all = OrvexEngine::Resources::FindObjectsOfTypeAll<T>();
    for (int32_t i = 0; all != nullptr && i < all->Length(); ++i)
        if (System::String::Equals((*all)[i]->get_name(), name))
            found = (*all)[i];
    return found;
}
} // namespace OrvexSample
