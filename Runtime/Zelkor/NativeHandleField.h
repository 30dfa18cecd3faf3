#pragma once
// The script classes that own a native object which is no engine object
// (notifications, culling groups, gradients, the keyboard) keep its address
// in their first field, right after the object header; the script classes
// assert that layout.
#include "Runtime/Zelkor/ScriptingRuntime.h"

inline void*& NativeHandleField(ScriptingObjectPtr self)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(self) + ZELKOR_OBJECT_HEADER_SIZE);
}

template <class T> T* NativeHandleOf(ScriptingObjectPtr self)
{
    return self != nullptr ? static_cast<T*>(NativeHandleField(self)) : nullptr;
}
