// System.Type (one object per class), System.Attribute, System.ValueType and
// System.Enum.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace System
{
class Type;
}

namespace zelkor::detail
{
// System.Type's class. The class is sealed, so an object of exactly this
// class is a type object.
extern ZelkorClass* const g_TypeClass;
} // namespace zelkor::detail

namespace System
{

template <class T> class Array;

class Type final : public Object
{
    ZELKOR_CLASS(Type, Object)

    // The type object of a class (made once, then the same object).
    static Type* Of(ZelkorClass* klass);
    // A class's type object is never replaced, so each T keeps its own copy
    // of the pointer: after the first call this is a read of a static.
    template <class T> static Type* Of()
    {
        static Type* const s_Type = Of(zelkor::ClassOf<T>());
        return s_Type;
    }
    // By full name ("Namespace.Name", nested classes with '+'), any image,
    // or by assembly-qualified name ("Namespace.Name, Image, Version=...");
    // null when there is none.
    static Type* GetType(String* fullName);
    // The same, letter case ignored when ignoreCase is set (an exact match
    // still wins over one differing only in case; the image name is compared
    // without case too). A miss gives null, or ArgumentException with
    // throwOnError.
    static Type* GetType(String* typeName, bool throwOnError, bool ignoreCase);

    ZelkorClass* GetClassHandle() const { return m_Class; }
    // The class a type object stands for, read in place (the engine side's
    // component queries ask on every call); null for null and for an object
    // of another class, and until the static initialisers ran, when
    // zelkor_class_from_system_type answers.
    static ZelkorClass* ClassHandleOf(const Object* object)
    {
        return object && object->GetClass() == zelkor::detail::g_TypeClass ? static_cast<const Type*>(object)->m_Class
                                                                           : nullptr;
    }
    String* get_Name();
    String* get_FullName();
    String* get_Namespace();
    Type* get_BaseType();
    bool get_IsValueType();
    bool get_IsEnum();
    bool get_IsAbstract();
    bool get_IsInterface();
    bool get_IsPrimitive();
    String* get_AssemblyQualifiedName();
    bool IsSubclassOf(Type* other);
    bool IsAssignableFrom(Type* other);
    bool IsInstanceOfType(Object* object);
    String* ToString() override { return get_FullName(); }
    // The attributes of the class (not inherited), of the attribute class
    // or every one for null; null when there are none.
    Array<Object*>* GetCustomAttributes(Type* attributeType);

private:
    ZelkorClass* m_Class;
};

class Attribute : public Object
{
    ZELKOR_CLASS(Attribute, Object)
};

// The bases of value types and enums on the script side; never instantiated.
class ValueType : public Object
{
    ZELKOR_CLASS(ValueType, Object)
};

class Enum : public ValueType
{
    ZELKOR_CLASS(Enum, ValueType)

    // The value's name, or its number when it has none.
    static String* GetName(ZelkorClass* enumClass, int64_t value);
    // By exact name, else as a number; ArgumentException when neither.
    static int64_t Parse(ZelkorClass* enumClass, String* text);
    static bool TryParse(ZelkorClass* enumClass, String* text, int64_t& value);
    template <class E> static E Parse(String* text) { return static_cast<E>(Parse(zelkor::ClassOf<E>(), text)); }
    template <class E> static String* GetName(E value)
    {
        return GetName(zelkor::ClassOf<E>(), static_cast<int64_t>(value));
    }
};

} // namespace System
