// Registration of script classes: included by the .cpp that registers a
// class, never by headers.
//
//   ZELKOR_REGISTER_CLASS(Game::Player, "Game", "Player", "Game")
//   {
//       ZELKOR_FIELD(lives, Public);
//       ZELKOR_FIELD(m_Speed, Private).Attribute<OrvexEngine::SerializeField>();
//       ZELKOR_METHOD(AddScore);
//   }
//
// The body is a member function of the class, so private members are
// reachable. List the instance fields in declaration order, every one of
// them: the serializer and the reflection see only what is listed, and the
// registration check reports a field left out (a gap in the layout). The
// script constructor (Ctor with no parameters), a Finalize override and the
// engine's message methods (Update, Start, OnTriggerEnter, ...) declared in
// the class are found without being listed; other methods callable by name
// are listed with ZELKOR_METHOD.
//
// Value types and enums are declared in their header at global scope with
// ZELKOR_VALUE_TYPE(Type) / ZELKOR_ENUM(Type) and registered in a .cpp with
// ZELKOR_REGISTER_VALUE_TYPE / ZELKOR_REGISTER_ENUM (also at global scope).
#pragma once

#include "Platform/ScriptRuntime/Core/Invoker.h"
#include "Platform/ScriptRuntime/Core/Metadata.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <tuple>

namespace System
{
// Declarations are enough here: std::is_base_of needs only the derived type to be complete, so
// Setup can test a class against Exception without its definition.
class Exception;
class String;
class Type;
} // namespace System

namespace zelkor
{

// An unscoped enum over uint32_t, so an Access value passes straight into the flags parameter of
// AddField. Each value is the matching access bit of the field metadata, and StaticField ORs the
// static bit onto it.
enum Access : uint32_t
{
    Private = ZELKOR_FIELD_ATTR_PRIVATE,
    Protected = ZELKOR_FIELD_ATTR_FAMILY,
    Public = ZELKOR_FIELD_ATTR_PUBLIC,
};

// An attribute argument naming a class: becomes its System.Type object.
template <class C> struct TypeArgument
{
};

namespace detail
{
// Called when an attribute object is created, not when it is registered; until then the argument
// tuple holds just the C string pointer.
System::String* AttributeString(const char* text);
System::Type* AttributeType(ZelkorClass* klass);
// Setup stores the instantiation for each concrete exception class in m_Throw, so code that holds
// only a ZelkorClass and a System::Exception* can still reach the function for the exact C++ type.
// Control never returns from it.
template <class T> [[noreturn]] void ThrowAs(System::Exception* exception);

// Turns one stored argument into what the attribute's constructor receives. The exact match on
// const char* is enough for literals, because MakeAttribute has already decayed "abc" from an
// array to that pointer type; numbers and enums pass through unchanged.
template <class A> auto AttributeArgument(const A& value)
{
    if constexpr (std::is_same_v<A, const char*>)
        return AttributeString(value);
    else
        return value;
}
// More specialized than the template above, so overload resolution picks it for TypeArgument<C>.
// The empty tag carries the class in its type alone, and the System.Type object is looked up at
// creation time.
template <class C> System::Type* AttributeArgument(const TypeArgument<C>&)
{
    return AttributeType(ClassOf<C>());
}

// The type-erased factory behind m_Create. The void pointer must address a tuple of exactly these
// Args; MakeAttribute guarantees it by building the tuple and choosing this instantiation from the
// same decayed pack.
template <class A, class... Args> System::Object* CreateAttribute(const void* arguments)
{
    const auto& tuple = *static_cast<const std::tuple<Args...>*>(arguments);
    // Each call builds a new attribute object and converts the arguments again, so no script
    // object is kept in the tuple itself.
    return std::apply([](const Args&... values) -> System::Object* { return New<A>(AttributeArgument(values)...); },
                      tuple);
}

// Arguments are taken by value so that arrays decay to pointers. A string is therefore stored as a
// pointer, not as a copy of its text: pass literals, or text that lives as long as attributes can
// still be created from it.
template <class A, class... Args> ZelkorAttribute MakeAttribute(Args... arguments)
{
    ZelkorAttribute attribute;
    attribute.m_Class = ClassOf<A>();
    attribute.m_Create = &CreateAttribute<A, std::decay_t<Args>...>;
    // On the heap, so that m_Arguments stays valid when the ZelkorAttribute is returned from here
    // and placed in a vector.
    attribute.m_Arguments = new std::tuple<std::decay_t<Args>...>(arguments...);
    return attribute;
}

// An address inside no object, to take member offsets from without an object.
template <class T> T* LayoutProbe()
{
    // The address is a multiple of the alignment and, above all, not null: casting a null pointer
    // to a base yields null again without adding the base's offset, which would make each
    // interface offset in Implements come out as 0. With an alignment of 8 the probe is 512. It
    // serves for address arithmetic and must not be read through.
    return reinterpret_cast<T*>(static_cast<uintptr_t>(alignof(T) * 64));
}

// Offset of a data member of T (or of a base of T) in a T object.
template <class T, class M, class C> int32_t OffsetOf(M C::*member)
{
    // The member pointer is first converted from its declaring class to T, so the position of the
    // base inside T is counted. A member 8 bytes into a base that itself starts at 16 gives 24.
    T* probe = LayoutProbe<T>();
    return static_cast<int32_t>(reinterpret_cast<const char*>(&(probe->*static_cast<M T::*>(member))) -
                                reinterpret_cast<const char*>(probe));
}

// Tells a method declared in U from an inherited one. The type of &Derived::Update names the class
// that declares Update, so for an inherited method C is the base and the result is false. Static
// functions, and member functions whose type has further qualifiers such as noexcept, match no
// specialization and stay false.
template <class PMF, class U> constexpr bool kDeclaredIn = false;
template <class C, class R, class... A, class U> constexpr bool kDeclaredIn<R (C::*)(A...), U> = std::is_same_v<C, U>;
// Constness is part of the member pointer's type, so a const method needs its own specialization
// to be recognized.
template <class C, class R, class... A, class U>
constexpr bool kDeclaredIn<R (C::*)(A...) const, U> = std::is_same_v<C, U>;

bool HasMethodNamed(ZelkorClass* klass, const char* name, size_t paramCount);
void SetValueLayout(ZelkorClass* klass, int32_t valueSize, int32_t valueAlign, bool hasReferences);
void AddEnumValue(ZelkorClass* klass, const char* name, int64_t value);
} // namespace detail

// Attributes and flags of one registered field or method.
class MemberBuilder
{
public:
    // Borrows pointers into the field or method record that was just added and owns nothing, so a
    // builder is usable only while that record stays at its address.
    MemberBuilder(std::vector<ZelkorAttribute>* attributes, uint32_t* flags) : m_Attributes(attributes), m_Flags(flags)
    {
    }
    // Returns the builder itself for chaining. Within one registration statement the temporary is
    // alive; a reference kept beyond the statement would dangle.
    template <class A, class... Args> MemberBuilder& Attribute(Args... arguments)
    {
        m_Attributes->push_back(detail::MakeAttribute<A>(arguments...));
        return *this;
    }
    // For builders that come from Field or StaticField: m_Flags can also point at a method's
    // flags, where field bits do not belong. The same goes for NotSerialized.
    MemberBuilder& ReadOnly()
    {
        *m_Flags |= ZELKOR_FIELD_ATTR_INIT_ONLY;
        return *this;
    }
    MemberBuilder& NotSerialized()
    {
        *m_Flags |= ZELKOR_FIELD_ATTR_NOT_SERIALIZED;
        return *this;
    }

private:
    std::vector<ZelkorAttribute>* m_Attributes;
    uint32_t* m_Flags;
};

// A typed front end to one ZelkorClass. Calls write to the record at once and there is no closing
// step, so whatever the body has listed is already visible to the automatic part that follows it.
template <class T> class ClassBuilder
{
public:
    explicit ClassBuilder(ZelkorClass* klass) : m_Class(klass) {}
    ZelkorClass* Class() const { return m_Class; }

    // C is deduced as the class that declares the member, which may be a base of T; OffsetOf then
    // measures from the start of T.
    template <class M, class C> MemberBuilder Field(const char* name, M C::*member, Access access)
    {
        // A pointer to a member function also matches M C::*, with M as a function type, so this
        // turns a wrongly used ZELKOR_FIELD into a readable error.
        static_assert(!std::is_function_v<M>, "a method was given as a field");
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the field belongs to another class");
        int32_t offset = detail::OffsetOf<T>(member);
        // T as plain C++ has no object header, but script offsets count from the start of the box.
        // With a 16-byte header, a float at offset 4 of the struct is recorded at 20.
        if constexpr (!std::is_base_of_v<System::Object, T>)
            offset += static_cast<int32_t>(sizeof(System::Object)); // value types: as in the boxed value
        ZelkorField* field = detail::AddField(m_Class, name, TypeOf<M>(), offset, sizeof(M), alignof(M), access);
        return MemberBuilder(&field->m_Attributes, &field->m_Flags);
    }

    // Storage of the class that is no script field (runtime internals): kept
    // out of the metadata, known to the layout check.
    template <class M, class C> ClassBuilder& Hidden(M C::*member)
    {
        // Kept as a pair of offset and size: an 8-byte member at offset 24 accounts for bytes 24
        // to 31, which would otherwise look like a forgotten field.
        m_Class->m_OpaqueSlots.emplace_back(detail::OffsetOf<T>(member), static_cast<int32_t>(sizeof(M)));
        return *this;
    }

    // The address of a static member is an ordinary pointer, not a pointer to member, hence a
    // method apart from Field. The offset is passed as 0, and m_StaticAddress says where the value
    // lives.
    template <class M> MemberBuilder StaticField(const char* name, M* address, Access access)
    {
        ZelkorField* field = detail::AddField(m_Class, name, TypeOf<M>(), 0, sizeof(M), alignof(M),
                                              static_cast<uint32_t>(access) | ZELKOR_FIELD_ATTR_STATIC);
        // Two casts, because static_cast alone cannot drop the const that a constant static member
        // brings along.
        field->m_StaticAddress = const_cast<void*>(static_cast<const void*>(address));
        return MemberBuilder(&field->m_Attributes, &field->m_Flags);
    }

    // The function is a template argument, so Invoke<F> and InvokeInto<F> are plain functions with
    // their target compiled in, and the metadata need not store member pointers of differing
    // types. No check for duplicates is made here; AutoMethod does that before it calls this.
    template <auto F> MemberBuilder Method(const char* name)
    {
        using S = detail::Signature<decltype(F)>;
        // The C++ access of the method is not consulted: a private Update is recorded as public
        // too.
        uint32_t flags = ZELKOR_METHOD_ATTR_PUBLIC;
        if constexpr (S::kStatic)
            flags |= ZELKOR_METHOD_ATTR_STATIC;
        else
        {
            static_assert(std::is_base_of_v<typename S::Class, T> || std::is_same_v<typename S::Class, T>,
                          "the method belongs to another class");
            if (detail::IsVirtualMember(F))
                flags |= ZELKOR_METHOD_ATTR_VIRTUAL;
        }
        // S::Args{} is an empty value whose type lists the parameters; ParamTypes derives the
        // runtime types from it.
        ZelkorMethod* method = detail::AddMethod(m_Class, name, flags, TypeOf<typename S::Result>(),
                                                 detail::ParamTypes(typename S::Args{}), &detail::Invoke<F>);
        method->m_InvokeInto = &detail::InvokeInto<F>;
        return MemberBuilder(&method->m_Attributes, &method->m_Flags);
    }

    // A script constructor with parameters (the parameterless one is found).
    template <class... A> MemberBuilder Constructor()
    {
        // Calls with different parameter lists register separate constructors under the same name.
        // An empty list gives the parameterless one, which AutoConstructor then finds and does not
        // add again.
        ZelkorMethod* method =
            detail::AddMethod(m_Class, ".ctor", ZELKOR_METHOD_ATTR_PUBLIC, TypeOf<void>(),
                              detail::ParamTypes(detail::TypeList<A...>{}), &detail::InvokeCtor<T, A...>);
        return MemberBuilder(&method->m_Attributes, &method->m_Flags);
    }

    // List every interface whose subobject the class holds: this records both the relation and the
    // bytes the subobject takes up.
    template <class I> ClassBuilder& Implements()
    {
        static_assert(std::is_base_of_v<I, T> && std::is_base_of_v<Interface, I>, "not an interface of the class");
        T* probe = detail::LayoutProbe<T>();
        int32_t offset = static_cast<int32_t>(reinterpret_cast<const char*>(static_cast<I*>(probe)) -
                                              reinterpret_cast<const char*>(probe));
        m_Class->m_Interfaces.push_back(ClassOf<I>());
        m_Class->m_OpaqueSlots.emplace_back(offset, static_cast<int32_t>(sizeof(I)));
        return *this;
    }

    template <class A, class... Args> ClassBuilder& Attribute(Args... arguments)
    {
        m_Class->m_Attributes.push_back(detail::MakeAttribute<A>(arguments...));
        return *this;
    }

    ClassBuilder& Serializable()
    {
        m_Class->m_Flags |= ZELKOR_TYPE_ATTR_SERIALIZABLE;
        return *this;
    }
    ClassBuilder& Sealed()
    {
        m_Class->m_Flags |= ZELKOR_TYPE_ATTR_SEALED;
        return *this;
    }
    template <class Outer> ClassBuilder& NestedIn()
    {
        m_Class->m_Nesting = ClassOf<Outer>();
        return *this;
    }
    // Stores the function without running it. There is one slot, so a second call replaces the
    // first.
    template <auto F> ClassBuilder& StaticConstructor()
    {
        m_Class->m_StaticInit = F;
        return *this;
    }
    // Enums: one named value.
    ClassBuilder& Value(const char* name, T value)
    {
        // A member of a class template is instantiated only when used, so builders of other types
        // are not affected by this check.
        static_assert(std::is_enum_v<T>);
        // Values of unsigned 64-bit enums keep their bits but may change sign: the largest
        // uint64_t value is stored as -1.
        detail::AddEnumValue(m_Class, name, static_cast<int64_t>(value));
        return *this;
    }

    // Used by the automatic part of the registration.
    template <auto F> void AutoMethod(const char* name)
    {
        // A method the body has listed wins, along with its attributes. The match is by name and
        // parameter count, so a listed Update with one parameter does not keep a parameterless
        // Update from being added.
        if (!detail::HasMethodNamed(m_Class, name, detail::Signature<decltype(F)>::kArity))
            Method<F>(name);
    }
    void AutoConstructor()
    {
        if (!detail::HasMethodNamed(m_Class, ".ctor", 0))
            detail::AddMethod(m_Class, ".ctor", ZELKOR_METHOD_ATTR_PUBLIC, TypeOf<void>(), {}, &detail::InvokeCtor<T>);
    }
    // Also set for a class that merely inherits a Finalize override, since the automatic part
    // compares the declaring class with System::Object and not with the class itself.
    void SetFinalizable() { m_Class->m_Finalizable = true; }

private:
    ZelkorClass* m_Class;
};

namespace detail
{

// Holds the single ZelkorClass of T. It is built in place on the first call, so static
// initializers in different .cpp files may ask for it in any order, and it is never destroyed, so
// pointers to it stay valid while static objects are torn down.
template <class T> struct ClassStorage
{
    static ZelkorClass* Get()
    {
        alignas(ZelkorClass) static unsigned char s_Storage[sizeof(ZelkorClass)];
        static ZelkorClass* s_Class = ::new (s_Storage) ZelkorClass();
        return s_Class;
    }
};

// Fills in what can be derived from the C++ type alone, choosing between script object, interface
// and value type at compile time. Names, fields and methods come from elsewhere.
template <class T> void Setup(ZelkorClass* klass)
{
    // Final for script objects only: the interface branch resets the size to 0 and the value type
    // branch replaces it with the size of the box.
    klass->m_InstanceSize = static_cast<int32_t>(sizeof(T));
    klass->m_Align = static_cast<int32_t>(alignof(T));
    if constexpr (std::is_base_of_v<System::Object, T>)
    {
        // A ZelkorBase of void marks the root of the hierarchy, which gets no parent getter.
        if constexpr (!std::is_void_v<typename T::ZelkorBase>)
        {
            static_assert(std::is_base_of_v<typename T::ZelkorBase, T>,
                          "ZELKOR_CLASS names a class that is not a base");
            // The getter is stored, not called, so a class can be set up without regard to the
            // state of its parent.
            klass->m_ParentGetter = &T::ZelkorBase::ZelkorStaticClass;
        }
        // A class without a public default constructor is flagged abstract as well and gets no
        // m_Construct. Adding a C++ constructor with parameters and no default one is therefore
        // enough to make a class impossible to create from metadata.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            klass->m_Construct = &ObjectAccess::Construct<T>;
        else
            klass->m_Flags |= ZELKOR_TYPE_ATTR_ABSTRACT;
        if constexpr (std::is_base_of_v<System::Exception, T> && !std::is_abstract_v<T>)
            klass->m_Throw = &ThrowAs<T>;
    }
    else if constexpr (std::is_base_of_v<Interface, T>)
    {
        klass->m_Kind = ZelkorClassKind::Interface;
        klass->m_Flags |= ZELKOR_TYPE_ATTR_INTERFACE | ZELKOR_TYPE_ATTR_ABSTRACT;
        klass->m_InstanceSize = 0;
    }
    else
    {
        // Enums pass both checks too, as scalar types are trivially copyable and have standard
        // layout.
        static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>,
                      "value types are plain, trivially copyable structs");
        static_assert(alignof(T) <= 8, "values live after the 16-byte object header");
        klass->m_Kind = std::is_enum_v<T> ? ZelkorClassKind::Enum : ZelkorClassKind::ValueType;
        klass->m_Flags |= ZELKOR_TYPE_ATTR_SEALED;
        // An instance on the heap is the box, not the bare value: a 12-byte struct behind a
        // 16-byte header needs at least 28 bytes, rounded up to the alignment of the box. The bare
        // size of 12 goes to SetValueLayout below.
        klass->m_InstanceSize = static_cast<int32_t>(sizeof(System::Boxed<T>));
        klass->m_Construct = &ObjectAccess::Construct<System::Boxed<T>>;
        if constexpr (std::is_enum_v<T>)
            klass->m_ElementClass = ClassOf<std::underlying_type_t<T>>();
        // Every struct is declared as possibly holding references, even one made of numbers alone;
        // only enums are declared free of them.
        SetValueLayout(klass, sizeof(T), alignof(T), !std::is_enum_v<T>);
    }
}

// Ties a C++ type to its metadata record. The registration macros define one static object of this
// type per class, so announcing happens during static initialization, before main or when the
// library is loaded.
template <class T> struct ClassRegistrar
{
    ClassRegistrar(const char* nameSpace, const char* name, const char* image)
    {
        // Describe is handed over as a plain function pointer, which has the same type for every
        // T, so the receiver needs no knowledge of the C++ class.
        AnnounceClass(ClassStorage<T>::Get(), nameSpace, name, image, &Describe);
    }
    static void Describe(ZelkorClass* klass)
    {
        Setup<T>(klass);
        ClassBuilder<T> builder(klass);
        if constexpr (std::is_base_of_v<System::Object, T> || std::is_base_of_v<Interface, T>)
        {
            // The body must run before the automatic part, which skips what it finds already
            // listed. In the reverse order a listed Update would be registered twice, because
            // Method itself does not look for an existing entry.
            T::ZelkorDescribe(builder);
            T::ZelkorDescribeAuto(builder);
        }
        else
            ClassHook<T>::ZelkorDescribe(builder);
    }
};

} // namespace detail
} // namespace zelkor

// The engine's message methods, found in every registered class that declares
// one (so a class never loses its Update by forgetting to list it).
#define ZELKOR_MESSAGE_METHODS(X)                                                                                      \
    X(Update)                                                                                                          \
    X(LateUpdate) X(FixedUpdate) X(Awake) X(Start) X(Main) X(Reset) X(OnRenderObject) X(OnEnable) X(OnDisable) X(      \
        OnDisableINTERNAL) X(OnRenderImage) X(OnDrawGizmos) X(OnGUI) X(OnValidate) X(OnSerializeNetworkView)           \
        X(OnNetworkInstantiate) X(OnDestroy) X(OnAudioFilterRead) X(OnDidApplyAnimationProperties) X(OnStateEnter) X(  \
            OnStateExit) X(OnStateUpdate) X(OnStateMove) X(OnStateIK) X(OnStateMachineEnter) X(OnStateMachineExit)     \
            X(OnTriggerEnter) X(OnTriggerExit) X(OnTriggerStay) X(OnCollisionEnter) X(OnCollisionExit)                 \
                X(OnCollisionStay) X(OnCollisionEnter2D) X(OnCollisionExit2D) X(OnCollisionStay2D) X(OnTriggerEnter2D) \
                    X(OnTriggerExit2D) X(OnTriggerStay2D) X(OnJointBreak) X(OnBeforeTransformParentChanged)            \
                        X(OnTransformParentChanged) X(OnTransformChildrenChanged) X(OnBecameVisible)                   \
                            X(OnBecameInvisible) X(OnConnectedToServer) X(OnApplicationQuit) X(OnRectTransformRemoved) \
                                X(OnRectTransformDimensionsChange) X(OnCanvasGroupChanged) X(OnCanvasHierarchyChanged) \
                                    X(OnParticleCollision) X(OnWillRenderObject) X(OnPreCull) X(OnPostRender)          \
                                        X(OnPreRender) X(OnAnimatorMove) X(OnAnimatorIK) X(OnControllerColliderHit)    \
                                            X(OnServerInitialized) X(OnPlayerConnected) X(OnPlayerDisconnected)        \
                                                X(OnDisconnectedFromServer) X(OnDisconnectedFromMasterServer)          \
                                                    X(OnFailedToConnect) X(OnFailedToConnectToMasterServer)            \
                                                        X(OnMasterServerEvent) X(OnLevelWasLoaded) X(OnMovieEvent)     \
                                                            X(OnApplicationPause) X(OnApplicationFocus)                \
                                                                X(OnTerrainChanged) X(OnMouseEnter) X(OnMouseOver)     \
                                                                    X(OnMouseExit) X(OnMouseDown) X(OnMouseUp)         \
                                                                        X(OnMouseUpAsButton) X(OnMouseDrag)

// U is a template parameter of the surrounding lambda, so a name the class lacks makes the
// requires expression false instead of failing to compile. The same happens with an overloaded
// name, whose address is ambiguous: such a message method is not found and has to be listed with
// ZELKOR_METHOD_OVERLOAD.
#define ZELKOR_DETAIL_AUTO_MESSAGE(NAME)                                                                               \
    if constexpr (requires { &U::NAME; })                                                                              \
    {                                                                                                                  \
        if constexpr (::zelkor::detail::kDeclaredIn<decltype(&U::NAME), U>)                                            \
            b.template AutoMethod<&U::NAME>(#NAME);                                                                    \
    }

#define ZELKOR_DETAIL_CAT2(A, B) A##B
#define ZELKOR_DETAIL_CAT(A, B) ZELKOR_DETAIL_CAT2(A, B)

// The automatic part, written as a member of the class so that private
// members are found too.
#define ZELKOR_DETAIL_DESCRIBE_AUTO(TYPE)                                                                              \
    void TYPE::ZelkorDescribeAuto(::zelkor::ClassBuilder<TYPE>& b)                                                     \
    {                                                                                                                  \
        [&b]<class U>(U*)                                                                                              \
        {                                                                                                              \
            if constexpr (std::is_base_of_v<::System::Object, U>)                                                      \
            {                                                                                                          \
                if constexpr (!std::is_abstract_v<U> && requires(U & u) { u.Ctor(); })                                 \
                    b.AutoConstructor();                                                                               \
                if constexpr (!std::is_same_v<decltype(&U::Finalize), void (::System::Object::*)()>)                   \
                    b.SetFinalizable();                                                                                \
                ZELKOR_MESSAGE_METHODS(ZELKOR_DETAIL_AUTO_MESSAGE)                                                     \
            }                                                                                                          \
        }(static_cast<TYPE*>(nullptr));                                                                                \
    }

// Registers a class or interface; followed by the describing body.
#define ZELKOR_REGISTER_CLASS(TYPE, NAMESPACE, NAME, IMAGE)                                                            \
    static ::zelkor::detail::ClassRegistrar<TYPE> ZELKOR_DETAIL_CAT(s_ZelkorRegistrar, __LINE__)(NAMESPACE, NAME,      \
                                                                                                 IMAGE);               \
    ::ZelkorClass* TYPE::ZelkorStaticClass()                                                                           \
    {                                                                                                                  \
        return ::zelkor::detail::ClassStorage<TYPE>::Get();                                                            \
    }                                                                                                                  \
    ZELKOR_DETAIL_DESCRIBE_AUTO(TYPE)                                                                                  \
    void TYPE::ZelkorDescribe([[maybe_unused]] ::zelkor::ClassBuilder<TYPE>& b)

// In the registering .cpp, at global scope; followed by the describing body
// (for enums: b.Value("Name", TYPE::Name) per value).
#define ZELKOR_REGISTER_VALUE_TYPE(TYPE, NAMESPACE, NAME, IMAGE)                                                       \
    static ::zelkor::detail::ClassRegistrar<TYPE> ZELKOR_DETAIL_CAT(s_ZelkorRegistrar, __LINE__)(NAMESPACE, NAME,      \
                                                                                                 IMAGE);               \
    ::ZelkorClass* zelkor::ClassHook<TYPE>::Get()                                                                      \
    {                                                                                                                  \
        return ::zelkor::detail::ClassStorage<TYPE>::Get();                                                            \
    }                                                                                                                  \
    void zelkor::ClassHook<TYPE>::ZelkorDescribe([[maybe_unused]] ::zelkor::ClassBuilder<TYPE>& b)
// Needs no code of its own: Setup recognizes an enum by its type and then sets the kind and the
// underlying type.
#define ZELKOR_REGISTER_ENUM(TYPE, NAMESPACE, NAME, IMAGE) ZELKOR_REGISTER_VALUE_TYPE(TYPE, NAMESPACE, NAME, IMAGE)

// Shorthands inside a registration body.
#define ZELKOR_FIELD(NAME, ACCESS) b.Field(#NAME, &ZelkorSelf::NAME, ::zelkor::ACCESS)
// Relies on the names b and ZelkorSelf being in scope, as the other shorthands do. The member's
// name in C++ also becomes its name in the metadata.
#define ZELKOR_STATIC_FIELD(NAME, ACCESS) b.StaticField(#NAME, &ZelkorSelf::NAME, ::zelkor::ACCESS)
// NAME must not be overloaded, since an auto template argument gives the compiler no type by which
// to choose one.
#define ZELKOR_METHOD(NAME) b.Method<&ZelkorSelf::NAME>(#NAME)
// An overloaded method: SIGNATURE is the member function type, e.g.
// ZELKOR_METHOD_OVERLOAD(Add, void(int32_t)).
#define ZELKOR_METHOD_OVERLOAD(NAME, SIGNATURE)                                                                        \
    b.Method<static_cast<::zelkor::detail::MemberFunction<ZelkorSelf, SIGNATURE>>(&ZelkorSelf::NAME)>(#NAME)

namespace zelkor::detail
{
// Left undefined, so a SIGNATURE that is not a function type stops the build.
template <class C, class Sig> struct MemberFunctionOf;
// Puts the class into a plain function type: for a class Player, void(int32_t) becomes void
// (Player::*)(int32_t), and the cast in ZELKOR_METHOD_OVERLOAD uses that type to select the
// overload.
template <class C, class R, class... A> struct MemberFunctionOf<C, R(A...)>
{
    using type = R (C::*)(A...);
};
// Chosen when SIGNATURE ends in const, for example int32_t() const; this is how the const one of
// two otherwise equal overloads is named.
template <class C, class R, class... A> struct MemberFunctionOf<C, R(A...) const>
{
    using type = R (C::*)(A...) const;
};
// May stand after the macro that uses it, because the macro is expanded in the registering .cpp,
// once this whole header has been read.
template <class C, class Sig> using MemberFunction = typename MemberFunctionOf<C, Sig>::type;
} // namespace zelkor::detail
