#include "Platform/ScriptRuntime/System/Reflection.h"

#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/Metadata.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <map>
#include <string>
#include <vector>

using namespace zelkor::detail;

namespace zelkor
{

namespace
{
bool Selected(const ZelkorMethod* method, int32_t bindingFlags)
{
    const bool isStatic = (method->m_Flags & ZELKOR_METHOD_ATTR_STATIC) != 0;
    if (isStatic ? !(bindingFlags & System::Reflection::Static) : !(bindingFlags & System::Reflection::Instance))
        return false;
    const bool isPublic = (method->m_Flags & ZELKOR_METHOD_ATTR_PUBLIC) == ZELKOR_METHOD_ATTR_PUBLIC;
    return isPublic ? (bindingFlags & System::Reflection::Public) != 0
                    : (bindingFlags & System::Reflection::NonPublic) != 0;
}

// Whether an argument object can be passed for a parameter of this class.
bool Accepts(ZelkorClass* parameter, System::Object* argument)
{
    if (!argument)
        return IsReferenceClass(parameter);
    return IsSubclass(argument->GetClass(), parameter, true);
}
} // namespace

ZelkorClass* MethodParameterClass(ZelkorMethod* method, int32_t index)
{
    return zelkor_class_from_type(method->m_Params[static_cast<size_t>(index)]);
}

ZelkorMethod* FindDeclaredMethod(ZelkorClass* klass, const char* name, int32_t bindingFlags,
                                 ZelkorClass* const* parameters, int32_t count)
{
    if (!klass || !name)
        return nullptr;
    EnsureDescribed(klass);
    for (ZelkorMethod* method : klass->m_Methods)
    {
        if (method->m_Name != name || static_cast<int32_t>(method->m_Params.size()) != count ||
            !Selected(method, bindingFlags))
            continue;
        bool same = true;
        for (int32_t i = 0; i < count && same; ++i)
            same = !zelkor_type_is_byref(method->m_Params[static_cast<size_t>(i)]) &&
                   MethodParameterClass(method, i) == parameters[i];
        if (same)
            return method;
    }
    return nullptr;
}

bool IsPrimitive(ZelkorClass* klass)
{
    if (!klass || klass->m_Kind != ZelkorClassKind::Primitive)
        return false;
    return klass->m_Type.m_Code != ZELKOR_TYPE_VOID;
}

System::String* AssemblyQualifiedName(ZelkorClass* klass)
{
    if (!klass)
        return nullptr;
    const std::string text =
        klass->m_FullName + ", " + klass->m_Image->m_Name + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    return System::String::New(text.c_str());
}

ZelkorClass* FindClassByName(System::String* name)
{
    if (!name)
        return nullptr;
    std::string text, image;
    if (!detail::SplitQualifiedTypeName(name->ToUtf8(), text, image))
        return nullptr;
    std::lock_guard lock(MetadataMutex());
    for (ZelkorClass* klass : AllClasses())
        if (klass->m_FullName == text &&
            (image.empty() || klass->m_Image->m_Name == image || klass->m_Image->m_FileName == image))
            return klass;
    return nullptr;
}

System::Object* InvokeMember(ZelkorClass* type, System::String* name, int32_t bindingFlags, System::Object* target,
                             System::Array<System::Object*>* arguments)
{
    const int32_t count = arguments ? arguments->Length() : 0;
    const std::string wanted = name ? name->ToUtf8() : std::string();
    ZelkorMethod* found = nullptr;
    for (ZelkorClass* klass = type; klass && !found; klass = klass->m_Parent)
    {
        EnsureDescribed(klass);
        for (ZelkorMethod* method : klass->m_Methods)
        {
            if (method->m_Name != wanted || static_cast<int32_t>(method->m_Params.size()) != count ||
                !Selected(method, bindingFlags))
                continue;
            bool fits = true;
            for (int32_t i = 0; i < count && fits; ++i)
                fits = Accepts(MethodParameterClass(method, i), arguments->Data()[i]);
            if (fits)
            {
                found = method;
                break;
            }
        }
    }
    if (!found)
        Raise<System::MissingMethodException>(
            ("Method '" + (type ? type->m_FullName : std::string()) + "." + wanted + "' not found.").c_str());
    if (target && (found->m_Flags & ZELKOR_METHOD_ATTR_VIRTUAL))
        found = zelkor_object_get_virtual_method(target, found);
    std::vector<void*> slots(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        System::Object* argument = arguments->Data()[i];
        // Values travel by address, references as themselves.
        slots[static_cast<size_t>(i)] = IsReferenceClass(MethodParameterClass(found, i))
                                            ? static_cast<void*>(argument)
                                            : zelkor_object_unbox(argument);
    }
    ZelkorObject* thrown = nullptr;
    System::Object* result =
        zelkor_runtime_invoke(found, (found->m_Flags & ZELKOR_METHOD_ATTR_STATIC) ? nullptr : target,
                              count ? slots.data() : nullptr, &thrown);
    if (thrown)
        Raise(static_cast<System::Exception*>(thrown));
    return result;
}

namespace detail
{
bool SplitQualifiedTypeName(const std::string& text, std::string& name, std::string& image)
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
    name = text.substr(0, comma);
    image.clear();
    if (comma != std::string::npos)
    {
        const size_t start = text.find_first_not_of(' ', comma + 1);
        if (start != std::string::npos)
            image = text.substr(start, text.find(',', start) - start);
        while (!image.empty() && image.back() == ' ')
            image.pop_back();
        if (image.empty())
            return false;
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return !name.empty();
}

ZelkorClass* TemplateClassOf(const char* nameSpace, const char* name, const char* image, ZelkorClass* parent,
                             std::initializer_list<ZelkorClass*> arguments, int32_t instanceSize)
{
    std::lock_guard lock(MetadataMutex());
    using Key = std::pair<std::string, std::vector<ZelkorClass*>>;
    static auto* const s_Classes = new std::map<Key, ZelkorClass*>;
    Key key{std::string(nameSpace) + "." + name, std::vector<ZelkorClass*>(arguments)};
    if (auto found = s_Classes->find(key); found != s_Classes->end())
        return found->second;
    EnsureDescribed(parent);
    ZelkorClass* klass = NewRuntimeClass();
    klass->m_Name = arguments.size() ? std::string(name) + "`" + std::to_string(arguments.size()) : std::string(name);
    klass->m_Namespace = nameSpace;
    klass->m_Image = ImageNamed(image, true);
    klass->m_Parent = parent;
    klass->m_GenericArguments = key.second;
    klass->m_InstanceSize = instanceSize;
    // A registered class derived from this one lays its fields out after all of it.
    klass->m_DataEnd = instanceSize;
    PublishRuntimeClass(klass);
    // Each instantiation keeps a full name of its own: "Ns.Name`1[Ns.Argument]".
    if (!klass->m_GenericArguments.empty())
    {
        std::string suffix = "[";
        for (size_t i = 0; i < klass->m_GenericArguments.size(); ++i)
        {
            ZelkorClass* argument = klass->m_GenericArguments[i];
            suffix += (i ? "," : "") + (argument ? argument->m_FullName : std::string("?"));
        }
        klass->m_FullName += suffix + "]";
    }
    s_Classes->emplace(std::move(key), klass);
    return klass;
}
} // namespace detail

} // namespace zelkor
