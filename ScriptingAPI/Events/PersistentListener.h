#pragma once
// The persistent listeners of an event as scene and asset data store them:
// a target object, a method name and how the method gets its argument.
#include "ScriptingAPI/Core/SerializationAttributes.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace OrvexEngine
{
class Object;
}

namespace OrvexEngine::Events
{

class ScriptEventBase;
class ListenerCallBase;
class ListenerCallList;

enum class ListenerArgumentMode : int32_t
{
    EventDefined = 0,
    Void = 1,
    Object = 2,
    Int = 3,
    Float = 4,
    String = 5,
    Bool = 6,
};

class PersistentListenerArguments final : public System::Object, public ISerializationCallbackReceiver
{
    ZELKOR_CLASS(PersistentListenerArguments, System::Object)

    OrvexEngine::Object* get_objectValue() const { return m_ObjectValue; }
    System::String* get_objectTypeName() const { return m_ObjectTypeName; }
    int32_t get_intValue() const { return m_IntValue; }
    float get_floatValue() const { return m_FloatValue; }
    System::String* get_stringValue() const { return m_StringValue; }
    bool get_boolValue() const { return m_BoolValue; }

    // The type mode 2 expects: the engine Object type unless the stored name
    // finds another.
    ZelkorClass* ResolveObjectType() const;
    // Drops the version, culture and key parts of an assembly-qualified name.
    void TrimTypeName();
    void OnBeforeSerialize() override { TrimTypeName(); }
    void OnAfterDeserialize() override { TrimTypeName(); }

    OrvexEngine::Object* m_ObjectValue;
    System::String* m_ObjectTypeName;
    int32_t m_IntValue;
    float m_FloatValue;
    System::String* m_StringValue;
    bool m_BoolValue;
};

class PersistentListener final : public System::Object
{
    ZELKOR_CLASS(PersistentListener, System::Object)

    void Ctor();

    OrvexEngine::Object* get_target() const { return m_Target; }
    System::String* get_handlerName() const { return m_HandlerName; }
    ListenerArgumentMode get_argumentMode() const { return m_ArgumentMode; }
    PersistentListenerArguments* get_argumentValues() const { return m_ArgumentValues; }
    int32_t get_activation() const { return m_Activation; }

    // Target alive and a handler name.
    bool IsValid() const;
    // The bound call for this event, or null.
    ListenerCallBase* CreateCall(ScriptEventBase* event);

    OrvexEngine::Object* m_Target;
    System::String* m_HandlerName;
    ListenerArgumentMode m_ArgumentMode;
    PersistentListenerArguments* m_ArgumentValues;
    int32_t m_Activation; // 0 off; anything else bound (1 and 2 in use)
};

class PersistentListenerGroup final : public System::Object
{
    ZELKOR_CLASS(PersistentListenerGroup, System::Object)

    void Ctor();
    System::Collections::Generic::List<PersistentListener*>* get_entries() const { return m_Entries; }
    void Initialize(ListenerCallList* callList, ScriptEventBase* event);

    System::Collections::Generic::List<PersistentListener*>* m_Entries;
};

} // namespace OrvexEngine::Events

ZELKOR_ENUM(OrvexEngine::Events::ListenerArgumentMode);
