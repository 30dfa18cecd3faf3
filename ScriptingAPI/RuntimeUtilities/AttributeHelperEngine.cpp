/*
 * Reads attributes along a script class's inheritance chain to find which ancestor forbids
 * duplicates, which components a class requires and whether it runs in edit mode. The attribute
 * classes are registered and constructed here too. The three type walks share IsWalkEnd, so they
 * cover the same range of classes; two test only for presence through Carries, while the third
 * needs the attribute's values. Separate helpers invoke methods by name and compare wrapped native
 * pointers.
 */
#include "ScriptingAPI/RuntimeUtilities/AttributeHelperEngine.h"

#include "ScriptingAPI/Core/Behaviour.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Reflection.h"

using System::Type;

ZELKOR_REGISTER_CLASS(OrvexEngine::ComponentDependencyAttribute, "OrvexEngine", "ComponentDependencyAttribute",
                      "OrvexEngine")
{
    // GetRequiredComponents reads these three slots directly.
    ZELKOR_FIELD(m_Type0, Public);
    ZELKOR_FIELD(m_Type1, Public);
    ZELKOR_FIELD(m_Type2, Public);
    b.Constructor<Type*>();
    b.Constructor<Type*, Type*>();
    b.Constructor<Type*, Type*, Type*>();
}

// A marker with no fields or constructors to register: its presence on a class is the whole
// message, and Carries tests for just that.
ZELKOR_REGISTER_CLASS(OrvexEngine::SingleInstanceComponentAttribute, "OrvexEngine", "SingleInstanceComponentAttribute",
                      "OrvexEngine")
{
}

ZELKOR_REGISTER_CLASS(OrvexEngine::EditModeExecutionAttribute, "OrvexEngine", "EditModeExecutionAttribute",
                      "OrvexEngine")
{
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ComponentMenuEntryAttribute, "OrvexEngine", "ComponentMenuEntryAttribute",
                      "OrvexEngine")
{
    ZELKOR_FIELD(m_AddComponentMenu, Private);
    ZELKOR_FIELD(m_Ordering, Private);
    b.Constructor<System::String*>();
    b.Constructor<System::String*, int32_t>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::InspectorCommandAttribute, "OrvexEngine", "InspectorCommandAttribute", "OrvexEngine")
{
    ZELKOR_FIELD(m_Label, Private);
    b.Constructor<System::String*>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ParameterDefaultTextAttribute, "OrvexEngine", "ParameterDefaultTextAttribute",
                      "OrvexEngine")
{
    ZELKOR_FIELD(m_Value, Private);
    b.Constructor<System::String*>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::EnumValueTextAttribute, "OrvexEngine", "EnumValueTextAttribute", "OrvexEngine")
{
    ZELKOR_FIELD(m_Name, Private);
    b.Constructor<System::String*>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::AssemblyIsEditorAssembly, "OrvexEngine", "AssemblyIsEditorAssembly", "OrvexEngine")
{
}
ZELKOR_REGISTER_CLASS(OrvexEngine::InspectorHiddenAttribute, "OrvexEngine", "InspectorHiddenAttribute", "OrvexEngine")
{
}
ZELKOR_REGISTER_CLASS(OrvexEngine::SelectionRootAttribute, "OrvexEngine", "SelectionRootAttribute", "OrvexEngine") {}
ZELKOR_REGISTER_CLASS(OrvexEngine::MultiObjectEditingAttribute, "OrvexEngine", "MultiObjectEditingAttribute",
                      "OrvexEngine")
{
}
ZELKOR_REGISTER_CLASS(OrvexEngine::NotKeyableAttribute, "OrvexEngine", "NotKeyableAttribute", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::AttributeHelperEngine, "OrvexEngine", "AttributeHelperEngine", "OrvexEngine")
{
    // These three are static methods that take the class to examine as their argument.
    ZELKOR_METHOD(GetParentTypeDisallowingMultipleInclusion);
    ZELKOR_METHOD(GetRequiredComponents);
    ZELKOR_METHOD(CheckIsEditorScript);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::SetupCoroutine, "OrvexEngine", "SetupCoroutine", "OrvexEngine")
{
    ZELKOR_METHOD(InvokeMember);
    ZELKOR_METHOD(InvokeStatic);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::NativeReference, "OrvexEngine", "NativeReference", "OrvexEngine")
{
    ZELKOR_FIELD(m_Ptr, Protected);
}

namespace OrvexEngine
{

// Writes only the first slot. Unused slots matter later, because GetRequiredComponents skips null
// ones when it builds a list.
void ComponentDependencyAttribute::Ctor(Type* requiredComponent)
{
    // Ctor is an ordinary method, not a C++ constructor, so the base part has to be called
    // explicitly.
    Attribute::Ctor();
    m_Type0 = requiredComponent;
}

void ComponentDependencyAttribute::Ctor(Type* requiredComponent, Type* requiredComponent2)
{
    Attribute::Ctor();
    m_Type0 = requiredComponent;
    m_Type1 = requiredComponent2;
}

void ComponentDependencyAttribute::Ctor(Type* requiredComponent, Type* requiredComponent2, Type* requiredComponent3)
{
    Attribute::Ctor();
    m_Type0 = requiredComponent;
    m_Type1 = requiredComponent2;
    m_Type2 = requiredComponent3;
}

void ComponentMenuEntryAttribute::Ctor(System::String* menuPath, int32_t order)
{
    Attribute::Ctor();
    m_AddComponentMenu = menuPath;
    m_Ordering = order;
}

void InspectorCommandAttribute::Ctor(System::String* label)
{
    Attribute::Ctor();
    m_Label = label;
}

void ParameterDefaultTextAttribute::Ctor(System::String* value)
{
    Attribute::Ctor();
    m_Value = value;
}

// Compares by text, not by identity, so two separate attributes with the same default text are
// equal.
bool ParameterDefaultTextAttribute::Equals(System::Object* other)
{
    // As gives null for an object of another type, which makes the answer false.
    auto* that = zelkor::As<ParameterDefaultTextAttribute>(other);
    if (!that)
        return false;
    // A missing text equals only another missing text. Handling it first means m_Value is non-null
    // in the comparison below.
    if (!m_Value)
        return that->m_Value == nullptr;
    return System::String::Equals(static_cast<const System::String*>(m_Value), that->m_Value);
}

int32_t ParameterDefaultTextAttribute::GetHashCode()
{
    // Equality goes by text, so the text's own hash is used and equal texts hash alike. Without a
    // text, the base class supplies the hash.
    return m_Value ? m_Value->GetHashCode() : Attribute::GetHashCode();
}

void EnumValueTextAttribute::Ctor(System::String* name)
{
    Attribute::Ctor();
    m_Name = name;
}

void EnumValueTextAttribute::Ctor(ZelkorClass* enumClass, int64_t value)
{
    // The name is looked up once, at construction, and the string form does the rest, including
    // the base call.
    Ctor(System::Enum::GetName(enumClass, value));
}

namespace
{
// The walks stop at ZelkorBehaviour: it and its bases are never examined.
bool IsWalkEnd(Type* type)
{
    // The null test ends the walk for classes that do not derive from ZelkorBehaviour, whose chain
    // simply runs out. The second test compares pointers, so it relies on one Type object per
    // class.
    return type == nullptr || type == Type::Of<ZelkorBehaviour>();
}

bool Carries(Type* type, ZelkorClass* attribute)
{
    return zelkor_class_has_attribute(type->GetClassHandle(), attribute);
}
} // namespace

// For FinalBoss : Boss : Enemy : ZelkorBehaviour with the attribute on FinalBoss and Enemy, the
// chain is collected as FinalBoss, Boss, Enemy. The search starts at index 2 and returns Enemy.
Type* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Type* type)
{
    // The type nearest to ZelkorBehaviour wins: walk up, then answer top-down.
    System::Collections::Generic::List<Type*>* chain = System::Collections::Generic::List<Type*>::New();
    for (; !IsWalkEnd(type); type = type->get_BaseType())
        chain->Add(type);
    ZelkorClass* single = zelkor::ClassOf<SingleInstanceComponentAttribute>();
    // Runs backwards because the chain was filled from the most derived class up. An empty chain,
    // as for ZelkorBehaviour itself or null, starts at -1 and skips the loop.
    for (int32_t i = chain->Count() - 1; i >= 0; --i)
        if (Carries((*chain)[i], single))
            return (*chain)[i];
    return nullptr;
}

// Collects from the most derived class upwards. The result has one of two shapes: a fixed array of
// three slots that may hold nulls, or a list without nulls of whatever length was found. Callers
// must cope with both, and with null when no attribute was found.
System::Array<Type*>* AttributeHelperEngine::GetRequiredComponents(Type* type)
{
    System::Collections::Generic::List<Type*>* list = nullptr;
    while (!IsWalkEnd(type))
    {
        System::Array<System::Object*>* attributes =
            type->GetCustomAttributes(Type::Of<ComponentDependencyAttribute>());
        // Read before the loop because the shortcut below needs to know whether this is the last
        // class of the walk.
        Type* base = type->get_BaseType();
        const int32_t count = attributes ? attributes->Length() : 0;
        for (int32_t i = 0; i < count; ++i)
        {
            auto* dependency = static_cast<ComponentDependencyAttribute*>(attributes->Data()[i]);
            // The shortcut holds only if nothing was collected lower down, this class has exactly
            // one attribute and no class above remains to be examined. A single required type then
            // gives three slots: that type, null, null.
            if (!list && count == 1 && base == Type::Of<ZelkorBehaviour>())
            {
                System::Array<Type*>* slots = System::Array<Type*>::New(3);
                slots->Data()[0] = dependency->m_Type0;
                slots->Data()[1] = dependency->m_Type1;
                slots->Data()[2] = dependency->m_Type2;
                return slots;
            }
            // Created on the first attribute, so a null list at the end means that none was seen.
            if (!list)
                list = System::Collections::Generic::List<Type*>::New();
            // Duplicates are kept: a type required by both a class and its base appears twice, the
            // derived class's entry first.
            for (Type* slot : {dependency->m_Type0, dependency->m_Type1, dependency->m_Type2})
                if (slot)
                    list->Add(slot);
        }
        type = base;
    }
    // If attributes were seen but all their slots were null, this gives an empty array, not null.
    return list ? list->ToArray() : nullptr;
}

// The first class with the attribute settles the answer, so a script inherits edit-mode execution
// from any script base below ZelkorBehaviour.
bool AttributeHelperEngine::CheckIsEditorScript(Type* type)
{
    ZelkorClass* editMode = zelkor::ClassOf<EditModeExecutionAttribute>();
    for (; !IsWalkEnd(type); type = type->get_BaseType())
        if (Carries(type, editMode))
            return true;
    return false;
}

namespace
{
System::Array<System::Object*>* ArgumentsOf(System::Object* argument)
{
    // A null argument means no arguments at all, not one argument that is null. The two invokers
    // therefore cannot pass an explicit null to a one-parameter method.
    if (!argument)
        return nullptr;
    System::Array<System::Object*>* arguments = System::Array<System::Object*>::New(1);
    arguments->Data()[0] = argument;
    return arguments;
}
} // namespace

System::Object* SetupCoroutine::InvokeMember(System::Object* target, System::String* name, System::Object* argument)
{
    using namespace System::Reflection;
    // Must come first, since the next statement takes the class from target.
    zelkor::NotNull(target);
    // NonPublic lets private methods be found by name, and Instance limits the search to methods
    // that need the target.
    return zelkor::InvokeMember(target->GetClass(), name, InvokeMethod | Public | NonPublic | Instance, target,
                                ArgumentsOf(argument));
}

System::Object* SetupCoroutine::InvokeStatic(Type* type, System::String* name, System::Object* argument)
{
    using namespace System::Reflection;
    zelkor::NotNull(type);
    // There is no object to take a class from, so the handle comes from type, the target is null
    // and Static replaces Instance.
    return zelkor::InvokeMember(type->GetClassHandle(), name, InvokeMethod | Public | NonPublic | Static, nullptr,
                                ArgumentsOf(argument));
}

// Treats a null wrapper and a wrapper around a null pointer as the same thing. Two distinct
// wrappers are equal when they hold the same address.
bool NativeReference::Equal(NativeReference* a, NativeReference* b)
{
    if (!a && !b)
        return true;
    if (!a)
        return b->m_Ptr == nullptr;
    if (!b)
        return a->m_Ptr == nullptr;
    return a->m_Ptr == b->m_Ptr;
}

bool NativeReference::Equals(System::Object* other)
{
    // Goes through Equal, so a wrapper that holds a null pointer equals a null argument.
    return Equal(this, zelkor::As<NativeReference>(other));
}

int32_t NativeReference::GetHashCode()
{
    // Keeps the low 32 bits of the address. Equal pointers hash alike, but distinct ones can
    // collide: 0x100000010 and 0x10 both give 16.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(m_Ptr));
}

} // namespace OrvexEngine
