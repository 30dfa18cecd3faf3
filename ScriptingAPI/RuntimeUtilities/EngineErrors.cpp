/*
 * Gives the scripting API's two exception types their constructors and registers both with the
 * script runtime. Each constructor hands its arguments, or one shared default text, to the base
 * exception and then marks the object with kEngineErrorResultCode; the deserializing constructors
 * leave everything to the base. The two types are siblings under System::Exception, so a handler
 * for EngineError does not catch DestroyedObjectError.
 */
#include "ScriptingAPI/RuntimeUtilities/EngineErrors.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::EngineError, "OrvexEngine", "EngineError", "OrvexEngine")
{
    b.Serializable();
    b.Constructor<System::String*>();
    b.Constructor<System::String*, System::Exception*>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::DestroyedObjectError, "OrvexEngine", "DestroyedObjectError", "OrvexEngine")
{
    b.Serializable();
    b.Constructor<System::String*>();
    b.Constructor<System::String*, System::Exception*>();
}

namespace OrvexEngine
{

namespace
{
// One default text for both types.
System::String* DefaultMessage()
{
    return ZSTR("The engine refused the operation: an object it needs is missing or no longer valid.");
}
} // namespace

void EngineError::Ctor()
{
    Exception::Ctor(DefaultMessage());
    // Assigned after the base constructor has run, so that whatever code the base leaves in
    // m_HResult is replaced.
    m_HResult = kEngineErrorResultCode;
}

void EngineError::Ctor(System::String* message)
{
    Exception::Ctor(message);
    m_HResult = kEngineErrorResultCode;
}

void EngineError::Ctor(System::String* message, System::Exception* innerException)
{
    Exception::Ctor(message, innerException);
    m_HResult = kEngineErrorResultCode;
}

void EngineError::Ctor(System::Runtime::Serialization::SerializationInfo* info,
                       System::Runtime::Serialization::StreamingContext context)
{
    // No code is assigned here: doing so would overwrite the one the base restores from info.
    Exception::Ctor(info, context);
}

void DestroyedObjectError::Ctor()
{
    Exception::Ctor(DefaultMessage());
    m_HResult = kEngineErrorResultCode;
}

void DestroyedObjectError::Ctor(System::String* message)
{
    Exception::Ctor(message);
    m_HResult = kEngineErrorResultCode;
}

void DestroyedObjectError::Ctor(System::String* message, System::Exception* innerException)
{
    Exception::Ctor(message, innerException);
    m_HResult = kEngineErrorResultCode;
}

void DestroyedObjectError::Ctor(System::Runtime::Serialization::SerializationInfo* info,
                                System::Runtime::Serialization::StreamingContext context)
{
    Exception::Ctor(info, context);
}

} // namespace OrvexEngine
