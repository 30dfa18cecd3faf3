#pragma once
// The scripting API's two failure types; both carry the result code
// 0x80004003 (an invalid pointer), except when deserialized, which keeps the
// stored code.
#include "Platform/ScriptRuntime/System/Serialization.h"

namespace OrvexEngine
{

constexpr int32_t kEngineErrorResultCode = static_cast<int32_t>(0x80004003u);

class EngineError : public System::Exception
{
    ZELKOR_CLASS(EngineError, System::Exception)

    void Ctor();
    void Ctor(System::String* message);
    void Ctor(System::String* message, System::Exception* innerException);
    void Ctor(System::Runtime::Serialization::SerializationInfo* info,
              System::Runtime::Serialization::StreamingContext context);
};

class DestroyedObjectError : public System::Exception
{
    ZELKOR_CLASS(DestroyedObjectError, System::Exception)

    void Ctor();
    void Ctor(System::String* message);
    void Ctor(System::String* message, System::Exception* innerException);
    void Ctor(System::Runtime::Serialization::SerializationInfo* info,
              System::Runtime::Serialization::StreamingContext context);
};

} // namespace OrvexEngine
