// The root of every script object and the class declaration macro. Included
// by every script-side header, so it stays small: no metadata, no invoker.
//
// Script objects live on the collected heap. Their C++ constructors set
// nothing but the vtable (fields are zero when the object is handed out);
// the script constructor is the method Ctor, run by zelkor::New. Script
// classes hold only collector-safe members: raw pointers to script objects,
// plain values, and containers that allocate from the collected heap. No
// destructor runs when the collector frees an object; native state is
// released by a Finalize override (run on the main thread, see README.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

struct ZelkorClass;

namespace System
{
class Object;
class String;
class Type;
} // namespace System

namespace zelkor
{
template <class T> class ClassBuilder;

namespace detail
{
struct ObjectAccess;
// Zeroed collected memory for an object of the class (its finalizer, if the
// class has one, registered). Raises OutOfMemoryException when the heap is
// exhausted.
void* AllocateObject(ZelkorClass* klass, size_t size);
// Zeroed collected memory that is scanned for references / that is not.
void* AllocateMemory(size_t size);
void* AllocateAtomic(size_t size);
} // namespace detail

// Interfaces are abstract classes without data that script classes inherit
// besides their one script base. They reach the implementing object through
// ZelkorObjectOf, which ZELKOR_CLASS defines in every class.
class Interface
{
public:
    virtual System::Object* ZelkorObjectOf() = 0;

protected:
    Interface() = default;
    ~Interface() = default;
};
} // namespace zelkor

namespace System
{

class Object
{
public:
    ZelkorClass* GetClass() const { return m_Class; }
    Type* GetType() const;

    // The default text is the class's full name.
    virtual String* ToString();
    // The default equality is identity, the default hash is stable for the
    // object's lifetime.
    virtual bool Equals(Object* other);
    virtual int32_t GetHashCode();

    static bool ReferenceEquals(const Object* a, const Object* b) { return a == b; }
    static bool Equals(Object* a, Object* b);

    // A shallow copy: same class, fields copied, no constructor run.
    Object* MemberwiseClone();

    // The root script constructor.
    void Ctor() {}

    using ZelkorBase = void;
    using ZelkorSelf = Object;
    static ZelkorClass* ZelkorStaticClass();
    static void ZelkorDescribe(zelkor::ClassBuilder<Object>& b);
    static void ZelkorDescribeAuto(zelkor::ClassBuilder<Object>& b);
    // Virtual so that every class's own (from ZELKOR_CLASS) overrides one
    // function whether or not the class also implements an interface, whose
    // ZelkorObjectOf it overrides too.
    virtual Object* ZelkorObjectOf() { return this; }

    // Script objects are made by zelkor::New / zelkor::Allocate only.
    static void* operator new(size_t) = delete;
    static void* operator new[](size_t) = delete;
    static void* operator new(size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

protected:
    Object() = default;
    // Runs on the main thread in the engine's finalize step, some time after
    // the object became unreachable. Overriding it makes the class's objects
    // finalizable (found when the class is registered).
    virtual void Finalize() {}

private:
    ZelkorClass* m_Class; // written by the allocator once the C++ constructor ran
    friend struct zelkor::detail::ObjectAccess;
};

} // namespace System

namespace zelkor::detail
{
struct ObjectAccess
{
    static void SetClass(System::Object* object, ZelkorClass* klass) { object->m_Class = klass; }
    static void Finalize(System::Object* object) { object->Finalize(); }
    // The memory comes zeroed from the allocator: default-initialisation
    // (no "()") keeps the compiler from zeroing it again. The barrier makes
    // the zeroed fields the object's values as far as the optimiser knows,
    // since the constructor itself stored nothing there.
    template <class T> static System::Object* Construct(void* place)
    {
        T* object = ::new (place) T;
        asm volatile("" : : "r"(object) : "memory");
        return object;
    }
};
} // namespace zelkor::detail

// Declares the runtime hooks of a script class; the first thing in the class
// body. Leaves the access at public. The class's registration
// (ZELKOR_REGISTER_CLASS in its .cpp) defines the hooks.
#define ZELKOR_CLASS(TYPE, BASE)                                                                                       \
public:                                                                                                                \
    using ZelkorBase = BASE;                                                                                           \
    using ZelkorSelf = TYPE;                                                                                           \
    static ::ZelkorClass* ZelkorStaticClass();                                                                         \
    static void ZelkorDescribe(::zelkor::ClassBuilder<TYPE>& b);                                                       \
    static void ZelkorDescribeAuto(::zelkor::ClassBuilder<TYPE>& b);                                                   \
    ::System::Object* ZelkorObjectOf() override                                                                        \
    {                                                                                                                  \
        return this;                                                                                                   \
    }

// The same for an interface (a class derived from zelkor::Interface).
#define ZELKOR_INTERFACE(TYPE)                                                                                         \
public:                                                                                                                \
    using ZelkorSelf = TYPE;                                                                                           \
    static ::ZelkorClass* ZelkorStaticClass();                                                                         \
    static void ZelkorDescribe(::zelkor::ClassBuilder<TYPE>& b);                                                       \
    static void ZelkorDescribeAuto(::zelkor::ClassBuilder<TYPE>& b);

namespace zelkor
{

// Allocates an object of T without running its script constructor: every
// field zero, the class set (what zelkor_object_new does for a class).
template <class T> T* Allocate()
{
    static_assert(std::is_base_of_v<System::Object, T>, "script objects derive from System::Object");
    static_assert(std::is_same_v<typename T::ZelkorSelf, T>, "the class lacks ZELKOR_CLASS");
    static_assert(!std::is_abstract_v<T>, "an abstract class has no objects");
    ZelkorClass* klass = T::ZelkorStaticClass();
    T* object = static_cast<T*>(detail::ObjectAccess::Construct<T>(detail::AllocateObject(klass, sizeof(T))));
    detail::ObjectAccess::SetClass(object, klass);
    return object;
}

// Allocates an object of T and runs its script constructor Ctor(args...).
template <class T, class... Args> T* New(Args&&... args)
{
    T* object = Allocate<T>();
    object->Ctor(std::forward<Args>(args)...);
    return object;
}

} // namespace zelkor
