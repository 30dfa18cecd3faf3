/*
 * Registers the serialization attributes and the callback interface by name, with the members each
 * one exposes.
 */
#include "ScriptingAPI/Core/SerializationAttributes.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::SerializeField, "OrvexEngine", "SerializeField", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::FormerlySerializedAsAttribute, "OrvexEngine", "FormerlySerializedAsAttribute",
                      "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(m_oldName, Private);
    // The argument goes to Ctor, which stores it in m_oldName for get_oldName to return.
    b.Constructor<System::String*>();
    ZELKOR_METHOD(get_oldName);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::SerializePrivateVariables, "OrvexEngine", "SerializePrivateVariables", "OrvexEngine")
{
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ISerializationCallbackReceiver, "OrvexEngine", "ISerializationCallbackReceiver",
                      "OrvexEngine")
{
    // Both are pure virtual, so a call lands in the implementing class.
    ZELKOR_METHOD(OnBeforeSerialize);
    ZELKOR_METHOD(OnAfterDeserialize);
}
