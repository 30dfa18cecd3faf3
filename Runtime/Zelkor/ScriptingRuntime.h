/*
 * Wraps the zelkor_* functions in inline calls that use the bridge's own type names. The wrappers
 * keep no state and, apart from the null test for a string reference, hand arguments and results
 * straight through, so the runtime's own preconditions apply to their callers. Objects change
 * pointer type in ToZelkor and ToScripting, while classes, methods, strings and arrays are plain
 * aliases of the runtime's pointers. Calls that need a domain fetch the current one each time.
 */
#pragma once
// The bridge's names for the script runtime's operations, one call each.
// Engine objects see a script object as ScriptingObjectPtr; the runtime as
// ZelkorObject*: both are the same address.
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"

#include <string>

using ScriptingClassPtr = ZelkorClass*;
using ScriptingMethodPtr = ZelkorMethod*;
using ScriptingFieldPtr = ZelkorField*;
using ScriptingTypePtr = ZelkorType*;
using ScriptingImagePtr = ZelkorImage*;
using ScriptingStringPtr = ZelkorString*;
using ScriptingArrayPtr = ZelkorArray*;
using ScriptingExceptionPtr = ZelkorObject*;

// Only the pointer's type changes: null stays null, and no handle is taken to keep the object
// alive.
inline ZelkorObject* ToZelkor(ScriptingObjectPtr object)
{
    return reinterpret_cast<ZelkorObject*>(object);
}
inline ScriptingObjectPtr ToScripting(ZelkorObject* object)
{
    return reinterpret_cast<ScriptingObjectPtr>(object);
}

inline ZelkorDomain* ScriptingGetDomain()
{
    return zelkor_domain_get();
}
inline ScriptingImagePtr ScriptingGetCorlib()
{
    return zelkor_get_corlib();
}
// Attaches the calling thread to the current domain. Keep the result, as ScriptingThreadDetach
// needs it.
inline ZelkorThread* ScriptingThreadAttach()
{
    return zelkor_thread_attach(zelkor_domain_get());
}
inline void ScriptingThreadDetach(ZelkorThread* thread)
{
    zelkor_thread_detach(thread);
}
inline bool ScriptingThreadIsAttached()
{
    return zelkor_thread_is_attached();
}
inline ScriptingImagePtr ScriptingAssemblyOpen(const char* name)
{
    return zelkor_assembly_open(zelkor_domain_get(), name);
}

// The namespace comes before the name: the message queue asks for "System", then "Int32".
inline ScriptingClassPtr ScriptingClassFromName(ScriptingImagePtr image, const char* nameSpace, const char* name)
{
    return zelkor_class_from_name(image, nameSpace, name);
}
inline const char* ScriptingClassGetName(ScriptingClassPtr klass)
{
    return zelkor_class_get_name(klass);
}
inline const char* ScriptingClassGetNamespace(ScriptingClassPtr klass)
{
    return zelkor_class_get_namespace(klass);
}
inline ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass)
{
    return zelkor_class_get_parent(klass);
}
inline bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return zelkor_class_is_subclass_of(klass, base, true);
}

// The new object has no engine object behind it until BindScriptObject links the two.
inline ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass)
{
    return ToScripting(zelkor_object_new(klass));
}
inline ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object)
{
    return zelkor_object_get_class(ToZelkor(object));
}

inline ScriptingStringPtr ScriptingStringNew(const char* utf8)
{
    return zelkor_string_new(utf8);
}
// The length is in UTF-8 bytes, not characters: "é" counts as 2.
inline ScriptingStringPtr ScriptingStringNewLength(const char* utf8, uint32_t bytes)
{
    return zelkor_string_new_len(utf8, bytes);
}

inline ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, intptr_t length)
{
    return zelkor_array_new(elementClass, length);
}
inline intptr_t ScriptingArrayLength(ScriptingArrayPtr array)
{
    return zelkor_array_length(array);
}
// The runtime takes the element size before the index, the reverse of this wrapper's order;
// swapping the two integers would still compile. The size must be that of the array's element
// type: with size 4, index 3 lies 12 bytes past the first element.
inline void* ScriptingArrayElementAddress(ScriptingArrayPtr array, intptr_t index, int32_t elementSize)
{
    return zelkor_array_addr(array, elementSize, index);
}
// For arrays whose elements are references; a null object is a valid element, as the message queue
// stores for a list entry without a value.
inline void ScriptingArraySetRef(ScriptingArrayPtr array, intptr_t index, ScriptingObjectPtr object)
{
    zelkor_array_set_ref(array, index, ToZelkor(object));
}

// The caller owns the handle, which holds the object until it goes to zelkor_gchandle_free.
inline ZelkorGCHandle ScriptingGCHandleNewPinnedFor(ZelkorObject* object)
{
    return zelkor_gchandle_new(object, true);
}
inline ZelkorObject* ScriptingGCHandleGetTarget(ZelkorGCHandle handle)
{
    return zelkor_gchandle_get_target(handle);
}

// The script string as engine UTF-8 text (lenient for lone surrogates);
// null gives "".
std::string ScriptingStringToCpp(ScriptingStringPtr string);
inline std::string ScriptingStringToCppFromArgument(ScriptingStringPtr string)
{
    return ScriptingStringToCpp(string);
}
// Takes the address of a string variable, as for a by-reference parameter. A null address and a
// variable holding null both end as "".
inline std::string ScriptingStringToCppFromRef(ScriptingStringPtr* string)
{
    return ScriptingStringToCpp(string ? *string : nullptr);
}

// The full name of a class ("Namespace.Name", or "Name" without namespace).
std::string ScriptingClassFullName(ScriptingClassPtr klass);
