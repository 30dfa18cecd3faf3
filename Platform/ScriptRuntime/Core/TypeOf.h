// From C++ types to script classes and types, and checked casts between
// script classes.
//
//   ClassOf<T>()  the class of a class, interface, value type, enum or
//                 primitive T (ClassOf<int32_t>() is System.Int32).
//   TypeOf<T>()   the type of a field, parameter or result declared as T:
//                 Player* and EngineRef<Player> are the class type of
//                 Player, int32_t is System.Int32, Vector3& is the by-ref
//                 type "Vector3&".
//   As<T>(o)      o as a T, or null; Cast<T>(o) raises InvalidCastException
//                 instead (null stays null); CastWithClass<T>(o, ClassOf<T>())
//                 is Cast<T> for a caller that holds the class.
#pragma once

#include "Platform/ScriptRuntime/Core/Object.h"

#include <concepts>

struct ZelkorType;
struct ZelkorMethod;

namespace zelkor
{

namespace corlib
{
ZelkorClass* Void();
ZelkorClass* Boolean();
ZelkorClass* Char();
ZelkorClass* SByte();
ZelkorClass* Byte();
ZelkorClass* Int16();
ZelkorClass* UInt16();
ZelkorClass* Int32();
ZelkorClass* UInt32();
ZelkorClass* Int64();
ZelkorClass* UInt64();
ZelkorClass* Single();
ZelkorClass* Double();
ZelkorClass* IntPtr();
} // namespace corlib

namespace detail
{
ZelkorType* ClassType(ZelkorClass* klass);
ZelkorType* ClassByRefType(ZelkorClass* klass);
bool IsInstance(const System::Object* object, ZelkorClass* klass);
[[noreturn]] void RaiseInvalidCast(System::Object* object, ZelkorClass* target);
[[noreturn]] void RaiseNullReference();
// A runtime-made class (an array, delegate or list class) has its objects
// constructed as the typed C++ class the script side views them through, so
// the view is a real object of its type. The first view of a class installs
// its constructor; gives the class.
ZelkorClass* UseTypedConstructor(ZelkorClass* klass, System::Object* (*construct)(void* place));
template <class T> ZelkorClass* WithConstructorOf(ZelkorClass* klass)
{
    return UseTypedConstructor(klass, &ObjectAccess::Construct<T>);
}

template <class T>
concept HasStaticClass = requires
{
    typename T::ZelkorSelf;
    {
        T::ZelkorStaticClass()
        } -> std::same_as<ZelkorClass*>;
};
} // namespace detail

// The class of a value type or enum, declared by ZELKOR_VALUE_TYPE /
// ZELKOR_ENUM (at global scope) and defined by its registration.
template <class T> struct ClassHook;

namespace detail
{
template <class T>
concept HasClassHook = requires
{
    {
        ClassHook<T>::Get()
        } -> std::same_as<ZelkorClass*>;
};
} // namespace detail

// Wrapper types that stand for a script reference (EngineRef<T>, events)
// specialise this with Pointer (the pointer type they stand for),
// ToObject and FromObject.
template <class T> struct ReferenceWrapper
{
    static constexpr bool kIsWrapper = false;
};

template <class T> ZelkorClass* ClassOf()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_void_v<U>)
        return corlib::Void();
    else if constexpr (std::is_same_v<U, bool>)
        return corlib::Boolean();
    else if constexpr (std::is_same_v<U, char16_t>)
        return corlib::Char();
    else if constexpr (std::is_same_v<U, signed char>)
        return corlib::SByte();
    else if constexpr (std::is_same_v<U, unsigned char>)
        return corlib::Byte();
    else if constexpr (std::is_same_v<U, short>)
        return corlib::Int16();
    else if constexpr (std::is_same_v<U, unsigned short>)
        return corlib::UInt16();
    else if constexpr (std::is_same_v<U, int>)
        return corlib::Int32();
    else if constexpr (std::is_same_v<U, unsigned int>)
        return corlib::UInt32();
    else if constexpr (std::is_same_v<U, long> || std::is_same_v<U, long long>)
        return corlib::Int64();
    else if constexpr (std::is_same_v<U, unsigned long> || std::is_same_v<U, unsigned long long>)
        return corlib::UInt64();
    else if constexpr (std::is_same_v<U, float>)
        return corlib::Single();
    else if constexpr (std::is_same_v<U, double>)
        return corlib::Double();
    else if constexpr (detail::HasStaticClass<U>)
    {
        static_assert(std::is_same_v<typename U::ZelkorSelf, U>, "the class lacks ZELKOR_CLASS");
        return U::ZelkorStaticClass();
    }
    else if constexpr (detail::HasClassHook<U>)
        return ClassHook<U>::Get();
    else
        static_assert(sizeof(U) == 0, "no script class: register the type (ZELKOR_VALUE_TYPE / ZELKOR_ENUM)");
}

namespace detail
{
template <class T> struct DeclaredPointee
{
    using type = void;
};
template <class P> struct DeclaredPointee<P*>
{
    using type = P;
};

// True for declared types that hold a script reference.
template <class T>
constexpr bool kIsReference = ReferenceWrapper<T>::kIsWrapper ||
                              (std::is_pointer_v<T> && !std::is_void_v<std::remove_pointer_t<T>> &&
                               (std::is_base_of_v<System::Object, std::remove_cv_t<std::remove_pointer_t<T>>> ||
                                std::is_base_of_v<Interface, std::remove_cv_t<std::remove_pointer_t<T>>>));

template <class T> ZelkorClass* DeclaredClass()
{
    if constexpr (ReferenceWrapper<T>::kIsWrapper)
        return DeclaredClass<typename ReferenceWrapper<T>::Pointer>();
    else if constexpr (std::is_same_v<std::remove_cv_t<T>, void*>)
        return corlib::IntPtr();
    else if constexpr (std::is_pointer_v<T>)
    {
        static_assert(kIsReference<T>, "a pointer field or parameter must point to a script class");
        return ClassOf<std::remove_cv_t<std::remove_pointer_t<T>>>();
    }
    else
        return ClassOf<T>();
}

// Script reference held by a declared type, and back.
template <class T> System::Object* ToObject(const T& value)
{
    if constexpr (ReferenceWrapper<T>::kIsWrapper)
        return ReferenceWrapper<T>::ToObject(value);
    else if constexpr (std::is_base_of_v<System::Object, std::remove_cv_t<std::remove_pointer_t<T>>>)
        return const_cast<System::Object*>(static_cast<const System::Object*>(value));
    else
        return value ? value->ZelkorObjectOf() : nullptr;
}
template <class T> T FromObject(System::Object* object)
{
    if constexpr (ReferenceWrapper<T>::kIsWrapper)
        return ReferenceWrapper<T>::FromObject(object);
    else if constexpr (std::is_base_of_v<System::Object, std::remove_cv_t<std::remove_pointer_t<T>>>)
        return static_cast<T>(object);
    else
        return dynamic_cast<T>(object);
}
} // namespace detail

template <class T> ZelkorType* TypeOf()
{
    if constexpr (std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>)
        return detail::ClassByRefType(detail::DeclaredClass<std::remove_cvref_t<T>>());
    else
        return detail::ClassType(detail::DeclaredClass<std::remove_cvref_t<T>>());
}

template <class T> bool Is(const System::Object* object)
{
    if constexpr (std::is_base_of_v<System::Object, T>)
        return object && detail::IsInstance(object, ClassOf<T>());
    else
        return dynamic_cast<const T*>(object) != nullptr;
}

template <class T> T* As(System::Object* object)
{
    if constexpr (std::is_base_of_v<System::Object, T>)
        return object && detail::IsInstance(object, ClassOf<T>()) ? static_cast<T*>(object) : nullptr;
    else
        return dynamic_cast<T*>(object);
}

template <class T> T* Cast(System::Object* object)
{
    if (!object)
        return nullptr;
    T* result = As<T>(object);
    if (!result)
        detail::RaiseInvalidCast(object, ClassOf<T>());
    return result;
}

// Cast<T>(o) for a caller that has T's class at hand already (a type
// object's, ClassOf<T>()): an object of exactly that class, the usual
// answer of a component query, passes without a call.
template <class T> T* CastWithClass(System::Object* object, ZelkorClass* classOfT)
{
    if (!object || object->GetClass() == classOfT)
        return static_cast<T*>(object);
    return Cast<T>(object);
}

} // namespace zelkor

// Declares the script class of a value type or enum; in its header, at
// global scope, after the type. ZELKOR_REGISTER_VALUE_TYPE / ZELKOR_REGISTER_ENUM
// (Registration.h) defines it.
#define ZELKOR_VALUE_TYPE(TYPE)                                                                                        \
    template <> struct zelkor::ClassHook<TYPE>                                                                         \
    {                                                                                                                  \
        using ZelkorSelf = TYPE;                                                                                       \
        static ::ZelkorClass* Get();                                                                                   \
        static void ZelkorDescribe(::zelkor::ClassBuilder<TYPE>& b);                                                   \
    }
#define ZELKOR_ENUM(TYPE) ZELKOR_VALUE_TYPE(TYPE)
