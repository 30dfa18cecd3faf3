// System.Type's lookups by name beyond the exact one of the core library.
#include "Platform/ScriptRuntime/System/Type.h"

#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Reflection.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <string>
#include <vector>

namespace System
{

namespace
{

std::string Lowered(const std::string& text)
{
    return String::New(text.c_str())->ToLowerInvariant()->ToUtf8();
}

std::string Trimmed(const std::string& text)
{
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return std::string();
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// "Name[, Image[, ...]]" split at the first comma outside the brackets of
// generic arguments; false for an empty name or an empty image after a comma.
bool SplitQualifiedName(const std::string& text, std::string& name, std::string& image)
{
    size_t comma = std::string::npos;
    for (size_t i = 0, depth = 0; i < text.size() && comma == std::string::npos; ++i)
    {
        if (text[i] == '[')
            ++depth;
        else if (text[i] == ']' && depth > 0)
            --depth;
        else if (text[i] == ',' && depth == 0)
            comma = i;
    }
    name = Trimmed(text.substr(0, comma));
    image.clear();
    if (comma != std::string::npos)
    {
        const std::string rest = text.substr(comma + 1);
        image = Trimmed(rest.substr(0, rest.find(',')));
        if (image.empty())
            return false;
    }
    return !name.empty();
}

ZelkorClass* FindClassIgnoringCase(String* typeName)
{
    std::string name, image;
    if (!SplitQualifiedName(Lowered(typeName->ToUtf8()), name, image))
        return nullptr;
    std::vector<ZelkorClass*> classes;
    {
        std::lock_guard lock(zelkor::detail::MetadataMutex());
        classes = zelkor::detail::AllClasses();
    }
    for (ZelkorClass* klass : classes)
        if (Lowered(klass->m_FullName) == name &&
            (image.empty() || Lowered(klass->m_Image->m_Name) == image || Lowered(klass->m_Image->m_FileName) == image))
            return klass;
    return nullptr;
}

} // namespace

Type* Type::GetType(String* typeName, bool throwOnError, bool ignoreCase)
{
    if (!typeName)
        zelkor::detail::RaiseArgumentNull("typeName");
    ZelkorClass* klass = zelkor::FindClassByName(typeName);
    if (!klass && ignoreCase)
        klass = FindClassIgnoringCase(typeName);
    if (!klass && throwOnError)
        zelkor::Raise<ArgumentException>(("Could not load type '" + typeName->ToUtf8() + "'").c_str());
    return Of(klass);
}

} // namespace System
