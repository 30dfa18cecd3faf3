// The exception classes: constructors, default messages and text forms.
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace System
{

// Fills in script exceptions and turns them into text, and raises the two argument errors that
// carry a parameter name. The Ctor overloads only set fields on an object that already exists.
// Text is built on demand: ToString asks the virtual get_Message, so a class that adds to its
// message changes the full text too, and then walks down the inner exceptions. The Raise functions
// at the end create the object, set its parameter name and throw it, so they do not return to
// their caller.
void Exception::Ctor()
{
    m_Message = ZSTR("An exception was raised.");
}

void Exception::Ctor(String* message)
{
    m_Message = message;
}

void Exception::Ctor(String* message, Exception* innerException)
{
    m_Message = message;
    m_InnerException = innerException;
}

String* Exception::get_Message()
{
    // Only a null message gets the fallback with the class name; an empty one is returned as it
    // is, and ToString then leaves out the ": " part.
    if (m_Message)
        return m_Message;
    return String::Concat(ZSTR("An exception of class "), String::New(GetClass()->m_FullName.c_str()),
                          ZSTR(" was raised."));
}

Exception* Exception::GetBaseException()
{
    // Follows the links to the innermost exception and gives back this object itself when it has
    // no inner one, so the result is never null. The chain must end somewhere for the loop to
    // stop.
    Exception* exception = this;
    while (exception->m_InnerException)
        exception = exception->m_InnerException;
    return exception;
}

String* Exception::ToString()
{
    String* text = String::New(GetClass()->m_FullName.c_str());
    String* message = get_Message();
    if (!String::IsNullOrEmpty(message))
        text = String::Concat(text, ZSTR(": "), message);
    // The inner text comes from its own ToString, so a chain of three nests both arrows, and the
    // stack trace of the outer exception comes after all inner text.
    if (m_InnerException)
        text = String::Concat(text, ZSTR(" ---> "), m_InnerException->ToString());
    if (!String::IsNullOrEmpty(m_StackTrace))
        text = String::Concat(text, ZSTR("\n"), m_StackTrace);
    return text;
}

void ArgumentException::Ctor(String* message, String* paramName)
{
    // A null message must not wipe one that is already set: the derived argument classes and
    // RaiseWithParameter put their own default there first. The general default is used only when
    // there is none yet.
    if (message)
        m_Message = message;
    else if (!m_Message)
        Ctor();
    m_ParamName = paramName;
}

String* ArgumentException::get_Message()
{
    String* message = Exception::get_Message();
    if (String::IsNullOrEmpty(m_ParamName))
        return message;
    return String::Concat(message, ZSTR("\nParameter: "), m_ParamName);
}

// Each expansion defines the parameterless Ctor of one class. It names Exception::Ctor directly,
// so the defaults of the classes between are not set first and then replaced.
#define ZELKOR_DETAIL_DEFAULT_MESSAGE(NAME, TEXT)                                                                      \
    void NAME::Ctor()                                                                                                  \
    {                                                                                                                  \
        Exception::Ctor(ZSTR(TEXT));                                                                                   \
    }

ZELKOR_DETAIL_DEFAULT_MESSAGE(SystemException, "A system error occurred.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(NullReferenceException, "A null reference was used where an object is needed.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(InvalidCastException, "The object is not of the class it was cast to.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(IndexOutOfRangeException, "The index is outside the array.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(NotImplementedException, "This operation is not implemented.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(NotSupportedException, "This operation is not supported.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(FormatException, "The text is not in the expected format.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(InvalidOperationException, "The operation is not valid in the object's current state.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(ArithmeticException, "An arithmetic error occurred.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(OverflowException, "An arithmetic operation overflowed.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(DivideByZeroException, "Attempted to divide by zero.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(OutOfMemoryException, "There is not enough memory.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(MissingMethodException, "The method does not exist.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(ArgumentException, "An argument is not valid.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(ArgumentNullException, "An argument is null.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(ArgumentOutOfRangeException, "An argument is outside its valid range.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(Collections::Generic::KeyNotFoundException, "The key is not in the dictionary.")
ZELKOR_DETAIL_DEFAULT_MESSAGE(Security::SecurityException, "The operation is not allowed.")
#undef ZELKOR_DETAIL_DEFAULT_MESSAGE

} // namespace System

namespace zelkor::detail
{

namespace
{
[[noreturn]] void RaiseWithParameter(ZelkorClass* klass, const char* paramName)
{
    // Creating the object with no message gives it the default of klass, and the null message
    // passed next keeps that text while the parameter name is added.
    auto* exception = static_cast<System::ArgumentException*>(NewException(klass, nullptr));
    exception->Ctor(nullptr, System::String::New(paramName));
    Raise(exception);
}
} // namespace

void RaiseArgumentNull(const char* paramName)
{
    RaiseWithParameter(ClassOf<System::ArgumentNullException>(), paramName);
}

void RaiseArgumentOutOfRange(const char* paramName)
{
    RaiseWithParameter(ClassOf<System::ArgumentOutOfRangeException>(), paramName);
}

} // namespace zelkor::detail
