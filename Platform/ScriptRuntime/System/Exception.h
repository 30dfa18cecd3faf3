// Script exceptions. A raised script exception travels as the C++ exception
// zelkor::Thrown<C> of its class C, which derives from Thrown<base of C>, so
// a C++ handler catches a class and everything derived from it:
//
//   try { ... }
//   catch (const zelkor::Thrown<System::ArgumentException>& e) { e.Exception()->get_Message(); }
//
// The C++ exception holds the script exception through a strong collector
// handle (C++ exception objects live outside the collected heap).
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace zelkor::detail
{
struct ExceptionAccess;
}

namespace System
{

namespace Runtime::Serialization
{
class SerializationInfo;
struct StreamingContext;
} // namespace Runtime::Serialization

class Exception : public Object
{
    ZELKOR_CLASS(Exception, Object)

    void Ctor();
    void Ctor(String* message);
    void Ctor(String* message, Exception* innerException);
    // The deserializing construction (System/Serialization.h): the stored
    // message and result code come back as they were.
    void Ctor(Runtime::Serialization::SerializationInfo* info, Runtime::Serialization::StreamingContext context);
    void GetObjectData(Runtime::Serialization::SerializationInfo* info,
                       Runtime::Serialization::StreamingContext context);

    virtual String* get_Message();
    Exception* get_InnerException() const { return m_InnerException; }
    String* get_StackTrace() const { return m_StackTrace; }
    int32_t get_HResult() const { return m_HResult; }
    Exception* GetBaseException();
    // "Namespace.Class: message", then " ---> " and the inner exception's text.
    String* ToString() override;

protected:
    String* m_Message;
    Exception* m_InnerException;
    String* m_StackTrace;
    int32_t m_HResult;
    friend struct zelkor::detail::ExceptionAccess;
};

} // namespace System

namespace zelkor
{

class ScriptException
{
public:
    explicit ScriptException(System::Exception* exception);
    ScriptException(const ScriptException& other);
    ScriptException& operator=(const ScriptException& other);
    ~ScriptException();

    System::Exception* Exception() const;

private:
    uintptr_t m_Handle;
};

template <class T> class Thrown : public Thrown<typename T::ZelkorBase>
{
public:
    explicit Thrown(System::Exception* exception) : Thrown<typename T::ZelkorBase>(exception) {}
    T* Exception() const { return static_cast<T*>(ScriptException::Exception()); }
};

template <> class Thrown<System::Exception> : public ScriptException
{
public:
    explicit Thrown(System::Exception* exception) : ScriptException(exception) {}
};

namespace detail
{
template <class T> [[noreturn]] void ThrowAs(System::Exception* exception)
{
    throw Thrown<T>(exception);
}
System::Exception* NewException(ZelkorClass* klass, const char* utf8Message);
} // namespace detail

// Raises the exception (a null one raises NullReferenceException).
[[noreturn]] void Raise(System::Exception* exception);

// Raises a new T with the message (UTF-8), or with T's default message.
template <class T> [[noreturn]] void Raise(const char* utf8Message = nullptr)
{
    Raise(detail::NewException(ClassOf<T>(), utf8Message));
}

} // namespace zelkor

// The three script constructors every exception class has.
#define ZELKOR_EXCEPTION_CONSTRUCTORS(BASE)                                                                            \
    void Ctor();                                                                                                       \
    void Ctor(::System::String* message)                                                                               \
    {                                                                                                                  \
        BASE::Ctor(message);                                                                                           \
    }                                                                                                                  \
    void Ctor(::System::String* message, ::System::Exception* innerException)                                          \
    {                                                                                                                  \
        BASE::Ctor(message, innerException);                                                                           \
    }

#define ZELKOR_DETAIL_EXCEPTION(NAME, BASE)                                                                            \
    class NAME : public BASE                                                                                           \
    {                                                                                                                  \
        ZELKOR_CLASS(NAME, BASE)                                                                                       \
        ZELKOR_EXCEPTION_CONSTRUCTORS(BASE)                                                                            \
    };

namespace System
{

ZELKOR_DETAIL_EXCEPTION(SystemException, Exception)
ZELKOR_DETAIL_EXCEPTION(NullReferenceException, SystemException)
ZELKOR_DETAIL_EXCEPTION(InvalidCastException, SystemException)
ZELKOR_DETAIL_EXCEPTION(IndexOutOfRangeException, SystemException)
ZELKOR_DETAIL_EXCEPTION(NotImplementedException, SystemException)
ZELKOR_DETAIL_EXCEPTION(NotSupportedException, SystemException)
ZELKOR_DETAIL_EXCEPTION(FormatException, SystemException)
ZELKOR_DETAIL_EXCEPTION(InvalidOperationException, SystemException)
ZELKOR_DETAIL_EXCEPTION(ArithmeticException, SystemException)
ZELKOR_DETAIL_EXCEPTION(OverflowException, ArithmeticException)
ZELKOR_DETAIL_EXCEPTION(DivideByZeroException, ArithmeticException)
ZELKOR_DETAIL_EXCEPTION(OutOfMemoryException, SystemException)
ZELKOR_DETAIL_EXCEPTION(MissingMethodException, SystemException)

// A null message keeps the class's default one.
#define ZELKOR_DETAIL_ARGUMENT_EXCEPTION(NAME)                                                                         \
    class NAME : public ArgumentException                                                                              \
    {                                                                                                                  \
        ZELKOR_CLASS(NAME, ArgumentException)                                                                          \
        ZELKOR_EXCEPTION_CONSTRUCTORS(ArgumentException)                                                               \
        void Ctor(String* message, String* paramName)                                                                  \
        {                                                                                                              \
            if (!message)                                                                                              \
                Ctor();                                                                                                \
            ArgumentException::Ctor(message, paramName);                                                               \
        }                                                                                                              \
    };

class ArgumentException : public SystemException
{
    ZELKOR_CLASS(ArgumentException, SystemException)
    ZELKOR_EXCEPTION_CONSTRUCTORS(SystemException)
    void Ctor(String* message, String* paramName);

    String* get_ParamName() const { return m_ParamName; }
    // The message, and the parameter's name when there is one.
    String* get_Message() override;

protected:
    String* m_ParamName;
};

ZELKOR_DETAIL_ARGUMENT_EXCEPTION(ArgumentNullException)

ZELKOR_DETAIL_ARGUMENT_EXCEPTION(ArgumentOutOfRangeException)

namespace Collections::Generic
{
ZELKOR_DETAIL_EXCEPTION(KeyNotFoundException, SystemException)
}
namespace Security
{
ZELKOR_DETAIL_EXCEPTION(SecurityException, SystemException)
}

} // namespace System
