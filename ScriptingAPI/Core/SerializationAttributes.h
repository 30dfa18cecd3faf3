// What the field serializer reads on script classes: the attributes that
// opt a private field in or rename one, the class marker that serializes
// every private field, and the callbacks around a transfer.
#pragma once

#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"

namespace OrvexEngine
{

// On a private field: serialize it anyway.
class SerializeField final : public System::Attribute
{
    ZELKOR_CLASS(SerializeField, System::Attribute)
};

// On a serialized field: data stored under this earlier name still loads.
class FormerlySerializedAsAttribute final : public System::Attribute
{
    ZELKOR_CLASS(FormerlySerializedAsAttribute, System::Attribute)
    void Ctor(System::String* oldName) { m_oldName = oldName; }
    System::String* get_oldName() { return m_oldName; }

    System::String* m_oldName = nullptr;
};

// On a class: every private field is serialized.
class SerializePrivateVariables final : public System::Attribute
{
    ZELKOR_CLASS(SerializePrivateVariables, System::Attribute)
};

// OnBeforeSerialize runs before a write of the object's fields,
// OnAfterDeserialize after a read of them.
class ISerializationCallbackReceiver : public zelkor::Interface
{
    ZELKOR_INTERFACE(ISerializationCallbackReceiver)
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
};

} // namespace OrvexEngine
