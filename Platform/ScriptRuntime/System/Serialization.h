// The least of serialization the exception classes need: the record an
// exception's state is stored in and read back from.
#pragma once

#include "Platform/ScriptRuntime/System/Exception.h"

namespace System::Runtime::Serialization
{

// Where a stream comes from or goes to; nothing here reads it.
struct StreamingContext
{
    int32_t m_State = 0;
};

// An exception's stored state: its class name, message and result code.
class SerializationInfo final : public Object
{
    ZELKOR_CLASS(SerializationInfo, Object)

    String* get_ClassName() const { return m_ClassName; }
    void set_ClassName(String* value) { m_ClassName = value; }
    String* get_Message() const { return m_Message; }
    void set_Message(String* value) { m_Message = value; }
    int32_t get_HResult() const { return m_HResult; }
    void set_HResult(int32_t value) { m_HResult = value; }

private:
    String* m_ClassName;
    String* m_Message;
    int32_t m_HResult;
};

} // namespace System::Runtime::Serialization
