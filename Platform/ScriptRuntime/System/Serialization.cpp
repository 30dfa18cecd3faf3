#include "Platform/ScriptRuntime/System/Serialization.h"

#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

ZELKOR_REGISTER_CLASS(System::Runtime::Serialization::SerializationInfo, "System.Runtime.Serialization",
                      "SerializationInfo", "mscorlib")
{
    ZELKOR_FIELD(m_ClassName, Private);
    ZELKOR_FIELD(m_Message, Private);
    ZELKOR_FIELD(m_HResult, Private);
    ZELKOR_METHOD(get_ClassName);
    ZELKOR_METHOD(get_Message);
    ZELKOR_METHOD(get_HResult);
}

namespace System
{

void Exception::Ctor(Runtime::Serialization::SerializationInfo* info, Runtime::Serialization::StreamingContext)
{
    if (!info)
        zelkor::detail::RaiseArgumentNull("info");
    // The stored message as it was, null included, and the stored code.
    m_Message = info->get_Message();
    m_HResult = info->get_HResult();
}

void Exception::GetObjectData(Runtime::Serialization::SerializationInfo* info, Runtime::Serialization::StreamingContext)
{
    if (!info)
        zelkor::detail::RaiseArgumentNull("info");
    info->set_ClassName(String::New(GetClass()->m_FullName.c_str()));
    info->set_Message(m_Message);
    info->set_HResult(m_HResult);
}

} // namespace System
