#pragma once
// The scripting API's two failure types; both carry the result code
// 0x80004003 (an invalid pointer).
#include "Platform/ScriptRuntime/System/Exception.h"

namespace OrvexEngine
{

constexpr int32_t kEngineErrorResultCode = static_cast<int32_t>(0x80004003u);

class EngineError : public System::Exception
{
    ZELKOR_CLASS(EngineError, System::Exception)

    void Ctor();
    void Ctor(System::String* message);
    void Ctor(System::String* message, System::Exception* innerException);

    int32_t get_HResult() const { return m_HResult; }

private:
    int32_t m_HResult;
};

class DestroyedObjectError : public System::Exception
{
    ZELKOR_CLASS(DestroyedObjectError, System::Exception)

    void Ctor();
    void Ctor(System::String* message);
    void Ctor(System::String* message, System::Exception* innerException);

    int32_t get_HResult() const { return m_HResult; }

private:
    int32_t m_HResult;
};

} // namespace OrvexEngine
