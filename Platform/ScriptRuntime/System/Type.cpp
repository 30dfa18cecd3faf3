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

// Adds a type lookup that can ignore letter case, as a fallback behind the exact one. GetType
// tries the exact name first, and on a miss lowers the requested name and compares it with each
// class's lowered full name. Both sides pass through Lowered, so they follow the same invariant
// casing rule.
std::string Lowered(const std::string& text)
{
    return String::New(text.c_str())->ToLowerInvariant()->ToUtf8();
}

ZelkorClass* FindClassIgnoringCase(String* typeName)
{
    std::string name, image;
    if (!zelkor::detail::SplitQualifiedTypeName(Lowered(typeName->ToUtf8()), name, image))
        return nullptr;
    // The list is copied under the lock so that the comparisons, which create strings, run without
    // holding it.
    std::vector<ZelkorClass*> classes;
    {
        std::lock_guard lock(zelkor::detail::MetadataMutex());
        classes = zelkor::detail::AllClasses();
    }
    // The first match in list order wins when names differ only in case. Without an image part any
    // image fits.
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
