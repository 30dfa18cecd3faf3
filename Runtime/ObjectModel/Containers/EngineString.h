#pragma once
#include "Runtime/ObjectModel/Containers/EngineStringFwd.h"
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"

#include <string>

// EngineString keeps its long contents under label 59 "String"; TempString
// under label 97 "TempAlloc", the calling thread's temporary stack.
// Assigning between string types of different allocators copies the
// characters.
template <class To, class From> void AssignStringFromOtherAllocator(To& to, const From& from)
{
    to.assign(from.data(), from.size());
}

template <class To, class From> To StringFromOtherAllocator(const From& from)
{
    return To(from.data(), from.size());
}

// A copy with the ASCII letters A to Z lower-cased; other bytes unchanged.
template <class String> String ToLower(const String& text)
{
    String result(text);
    for (auto& c : result)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return result;
}
