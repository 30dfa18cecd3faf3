#pragma once
// What the list builder and the steps ask of the script runtime: the common
// classes, the field rule's class tests, value locations, array and list
// access, references and the callbacks.
#include "Runtime/ScriptingSerialization/SerializationCommand.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <string>

// The classes the builder matches by identity, resolved once per build.
struct ScriptFieldCommonClasses
{
    ScriptingClassPtr engineObject, zelkorBehaviour, scriptableObject, systemObject, multicastDelegate;
    ScriptingClassPtr serializeField, serializePrivateVariables, formerlySerializedAs;
    ScriptingClassPtr callbackReceiver;
    ScriptingMethodPtr onBeforeSerialize, onAfterDeserialize;
    ScriptingClassPtr vector3, vector2, vector4, rect, quaternion, matrix4x4, bounds, color, color32, layerMask;
    ScriptingClassPtr animationCurve, gradient, rectOffset, guiStyle;
};
// Null members when no scripting manager exists or the class is missing.
ScriptFieldCommonClasses ResolveScriptFieldCommonClasses();

// A field being considered while a list is built.
struct ScriptFieldInfo
{
    ScriptingFieldPtr field = nullptr;
    ScriptingClassPtr valueClass = nullptr;
    ScriptingTypePtr fieldType = nullptr;
    int32_t typeCode = 0;
    uint32_t fieldAttributes = 0;
    const char* fieldName = nullptr;
    uint8_t kind = 0;
    uint8_t referencesOnly = 0;
    uint32_t metaFlags = 0;
    int32_t depth = 0;
    const ScriptFieldCommonClasses* common = nullptr;
};

ScriptFieldInfo MakeScriptFieldInfo(ScriptingFieldPtr field, uint8_t kind, uint8_t referencesOnly, int32_t depth,
                                    const ScriptFieldCommonClasses& common);
// The type code of a class (17 for value types, 18 for classes, ...).
int32_t ScriptClassTypeCode(ScriptingClassPtr klass);

bool IsScriptArrayOrList(ScriptingClassPtr klass);
bool IsSerializableScriptClass(ScriptingClassPtr klass);
bool DerivesFromEngineObject(ScriptingClassPtr klass, const ScriptFieldCommonClasses& common);
bool ShouldSerializeScriptField(SerializationCommandQueue& queue, ScriptingClassPtr declaringClass, int32_t depth,
                                ScriptFieldInfo& info, const ScriptFieldCommonClasses& common);
// "Namespace::Name", or the bare name without a namespace.
std::string ScriptClassDisplayName(ScriptingClassPtr klass);

// Registers the field's earlier names with the converting read, under the
// type name of the node that holds it.
void RegisterFormerFieldNames(ScriptingFieldPtr field, const char* holderTypeName,
                              const ScriptFieldCommonClasses& common);

// Element class and sizes of an array or list field's class.
struct ScriptArrayShape
{
    bool isList = false;
    ScriptingClassPtr arrayClass = nullptr;
    ScriptingClassPtr elementClass = nullptr;
    int32_t elementSize = 0;
    int32_t listItemsOffset = 0;
    int32_t listSizeOffset = 0;
};
ScriptArrayShape GetScriptArrayShape(ScriptingClassPtr fieldClass);

// The view of an array or list field in a location (null objects allowed);
// a null list is created with its constructor but not stored, kept in list.
ScriptArrayView GetArray(const SerializationCommand& command, const ScriptFieldValueLocation& location,
                         ScriptingObjectPtr& list);
void SetArray(const SerializationCommand& command, const ScriptFieldValueLocation& location, ScriptingObjectPtr list,
              const ScriptArrayView& view);
// A script array of exactly count elements: the view's own when its length
// matches, else a new one put into the view.
void ResizeArrayView(ScriptArrayView& view, ScriptingClassPtr elementClass, int64_t count);
inline char* ScriptArrayData(ScriptingArrayPtr array, int32_t elementSize)
{
    return static_cast<char*>(ScriptingArrayElementAddress(array, 0, elementSize));
}
ScriptingObjectPtr ScriptArrayGetRef(ScriptingArrayPtr array, int64_t index);

inline ScriptingObjectPtr LoadObjectField(const char* address)
{
    ScriptingObjectPtr value;
    __builtin_memcpy(&value, address, sizeof(value));
    return value;
}
// Stores a reference into a field (through the runtime's store).
void StoreObjectField(char* address, ScriptingObjectPtr value);

// The object in a class field, or a new one of its class (constructor run,
// an exception logged), stored when store is set.
ScriptingObjectPtr GetOrCreateFieldObject(char* address, ScriptingClassPtr klass, bool store);
// A fresh object of the class with its constructor run (exception logged).
ScriptingObjectPtr NewScriptObjectWithConstructor(ScriptingClassPtr klass);

// The location of a nested class or struct value held by a field.
ScriptFieldValueLocation GetNestedValueLocation(const ScriptFieldValueLocation& holder,
                                                const SerializationCommand& command);

// The script object of an instance ID (null when none can be found;
// nothing is loaded under the loading-thread option). Instance IDs of
// script objects: ScriptingObjectGetInstanceID (0 for null or destroyed).
ScriptingObjectPtr ScriptObjectForInstanceID(int instanceID, ScriptingClassPtr klass, uint32_t transferFlags);

// Script strings to and from the engine's UTF-8 text. The text of a script
// string ends at its first NUL.
std::string ScriptStringToUtf8(ScriptingStringPtr string);
ScriptingStringPtr ScriptStringFromUtf8(const std::string& text);

// The class's own implementation of a callback method, null when none.
ScriptingMethodPtr ResolveSerializationCallback(ScriptingClassPtr klass, ScriptingMethodPtr interfaceMethod,
                                                const ScriptFieldCommonClasses& common);
void InvokeSerializationCallback(ScriptingMethodPtr method, const ScriptFieldValueLocation& location);
