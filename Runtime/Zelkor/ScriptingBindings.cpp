/*
 * Gives bindings their common tools: registering native functions, turning script strings and
 * class names into C++ strings, and raising script exceptions. The printf-style raise functions
 * format into a stack buffer and hand it to one helper, which creates the exception by class name
 * and raises it. Only the engine's own exception type is looked up in the engine image; the others
 * come from the core library.
 */
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// Borrowed, not owned: it must be set back to null before the vector dies, or the next
// registration appends through a dangling pointer.
std::vector<std::string>* s_Journal = nullptr;
}

void SetInternalCallJournal(std::vector<std::string>* journal)
{
    s_Journal = journal;
}

void RegisterInternalCall(const char* name, const void* function)
{
    if (s_Journal)
        s_Journal->push_back(name);
    zelkor_add_internal_call(name, function);
}

std::string ScriptingStringToCpp(ScriptingStringPtr string)
{
    const int32_t length = zelkor_string_length(string);
    if (length <= 0)
        return std::string();
    // Three bytes per unit covers every case: a surrogate pair is two units
    // and four bytes.
    std::string text(size_t(length) * 3, '\0');
    // Trims the worst-case size to the bytes written: "aé" starts with 6 bytes and keeps 3.
    text.resize(zelkor_utf16_to_utf8(zelkor_string_chars(string), size_t(length), text.data()));
    return text;
}

std::string ScriptingClassFullName(ScriptingClassPtr klass)
{
    if (!klass)
        return std::string();
    // A class without a namespace gets no leading dot: "System" and "Byte" give "System.Byte", an
    // empty namespace gives "Byte".
    const char* nameSpace = zelkor_class_get_namespace(klass);
    std::string name = nameSpace && *nameSpace ? std::string(nameSpace) + "." : std::string();
    return name + zelkor_class_get_name(klass);
}

namespace
{
// Messages are cut to what fits, as every raise formats into one buffer.
constexpr size_t kRaiseBufferSize = 5120;

[[noreturn]] void RaiseNamed(ScriptingImagePtr image, const char* nameSpace, const char* name, const char* message)
{
    ZelkorException* exception = zelkor_exception_from_name_msg(image, nameSpace, name, message);
    // When the named class can't be made, a plain System.Exception carries the same message, so
    // the caller still gets an exception.
    if (!exception)
        exception = zelkor_exception_from_name_msg(zelkor_get_corlib(), "System", "Exception", message);
    zelkor_raise_exception(exception);
}

ScriptingImagePtr EngineImage()
{
    ScriptingImagePtr image = nullptr;
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        image = manager->GetEngineImage();
    // Covers both a missing manager and a manager that has no engine image yet.
    return image ? image : zelkor_assembly_open(zelkor_domain_get(), "OrvexEngine.dll");
}
} // namespace

void RaiseOrvexException(const char* format, ...)
{
    char message[kRaiseBufferSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof(message), format, arguments);
    // Has to come before the raise, which does not return.
    va_end(arguments);
    RaiseNamed(EngineImage(), "OrvexEngine", "OrvexException", message);
}

void RaiseNullReferenceException(const char* format, ...)
{
    char message[kRaiseBufferSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    RaiseNamed(zelkor_get_corlib(), "System", "NullReferenceException", message);
}

void RaiseArgumentException(const char* format, ...)
{
    char message[kRaiseBufferSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    RaiseNamed(zelkor_get_corlib(), "System", "ArgumentException", message);
}

void RaiseSecurityException(const char* format, ...)
{
    char message[kRaiseBufferSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    RaiseNamed(zelkor_get_corlib(), "System.Security", "SecurityException", message);
}

void RaiseNullReferenceExceptionNoMessage(ScriptingObjectPtr)
{
    zelkor_raise_exception(zelkor_exception_from_name_msg(zelkor_get_corlib(), "System", "NullReferenceException", ""));
}
