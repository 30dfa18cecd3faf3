// The runtime's metadata records. Included by the runtime itself and by the
// registration header; script code and the engine side see them only as
// opaque pointers.
//
// ZelkorClass records live in memory the collector scans (static storage for
// registered classes, uncollectable memory for the ones made at run time),
// so the few script references they hold (the type object) stay alive.
// Everything they own on the ordinary heap holds no script reference.
#pragma once

#include "Platform/ScriptRuntime/Core/ClassHead.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace System
{
class Object;
class Exception;
class Type;
} // namespace System

using ZelkorInvoker = System::Object* (*)(ZelkorMethod* method, System::Object* self, void** arguments);
// The same call with the result stored at result (a value, or the reference).
using ZelkorResultInvoker = void (*)(ZelkorMethod* method, System::Object* self, void** arguments, void* result);

struct ZelkorType
{
    ZelkorClass* m_Class = nullptr;
    int32_t m_Code = ZELKOR_TYPE_END;
    bool m_ByRef = false;
};

// An attribute as registered: its class and how to make its object.
struct ZelkorAttribute
{
    ZelkorClass* m_Class = nullptr;
    System::Object* (*m_Create)(const void* arguments) = nullptr;
    const void* m_Arguments = nullptr; // owned, never freed (metadata lives for the run)
};

struct ZelkorField
{
    std::string m_Name;
    ZelkorType* m_Type = nullptr;
    ZelkorClass* m_Parent = nullptr;
    int32_t m_Offset = 0; // from the object's start, header included
    int32_t m_Size = 0;
    int32_t m_Align = 1;
    uint32_t m_Flags = 0;
    void* m_StaticAddress = nullptr; // static fields
    std::vector<ZelkorAttribute> m_Attributes;
};

struct ZelkorMethod
{
    std::string m_Name;
    ZelkorClass* m_Class = nullptr;
    uint32_t m_Flags = 0;
    ZelkorType* m_Return = nullptr;
    std::vector<ZelkorType*> m_Params;
    ZelkorInvoker m_Invoke = nullptr;
    ZelkorResultInvoker m_InvokeInto = nullptr; // null: m_Invoke's boxed result is unboxed into the slot
    const void* m_Data = nullptr;               // for invokers shared by many methods
    std::vector<ZelkorAttribute> m_Attributes;
};

struct ZelkorImage
{
    std::string m_Name;     // "OrvexEngine"
    std::string m_FileName; // "OrvexEngine.dll"
    std::vector<ZelkorClass*> m_Classes;
};

struct ZelkorEnumValue
{
    std::string m_Name;
    int64_t m_Value = 0;
};

enum class ZelkorClassKind : uint8_t
{
    Class,
    Interface,
    ValueType,
    Enum,
    Primitive,
    Array,
};

// The head (the engine word) comes first: ClassHead.h.
struct ZelkorClass : ZelkorClassHead
{
    std::string m_Name;
    std::string m_Namespace;
    std::string m_FullName; // "Namespace.Outer+Name"
    ZelkorImage* m_Image = nullptr;
    ZelkorClass* m_Parent = nullptr;
    ZelkorClass* m_Nesting = nullptr;
    ZelkorClassKind m_Kind = ZelkorClassKind::Class;
    uint32_t m_Flags = ZELKOR_TYPE_ATTR_PUBLIC;
    bool m_Finalizable = false;
    bool m_HasReferences = true; // value types: whether a value can hold a script reference
    bool m_PointerFree = false;  // set when finalized: objects need no scanning (scanned until then)
    bool m_GenericDefinition = false;
    bool m_Described = false;
    bool m_Finalizing = false;
    std::atomic<bool> m_Finalized{false}; // set last: a finalized class is complete

    int32_t m_InstanceSize = 0; // bytes of an object (boxed value for value types)
    int32_t m_ValueSize = 0;    // value types: bytes of the value
    int32_t m_ValueAlign = 1;
    int32_t m_DataEnd = 0; // end of the last field, header included (the layout check)
    int32_t m_Align = 8;

    ZelkorType m_Type;
    ZelkorType m_ByRefType;

    ZelkorClass* m_ElementClass = nullptr; // arrays: element; enums: underlying primitive
    ZelkorClass* m_GenericDefinitionClass = nullptr;
    std::vector<ZelkorClass*> m_GenericArguments;

    std::vector<ZelkorField*> m_Fields;
    std::vector<ZelkorMethod*> m_Methods;
    std::vector<ZelkorAttribute> m_Attributes;
    std::vector<ZelkorClass*> m_Interfaces;    // as declared
    std::vector<ZelkorClass*> m_AllInterfaces; // with those of bases and of interfaces
    std::vector<std::pair<int32_t, int32_t>>
        m_OpaqueSlots;                      // offset and size of storage that is no field (interface parts, internals)
    std::vector<ZelkorClass*> m_Supertypes; // m_Supertypes[depth of a base] == that base
    std::vector<ZelkorEnumValue> m_EnumValues;

    // C++ construction in place; null: abstract. Atomic: a typed view (Array<T>,
    // Delegate<Sig>, List<T>) installs its own on first use while other
    // threads may be allocating objects of the class.
    std::atomic<System::Object* (*)(void* place)> m_Construct{nullptr};
    bool m_TypedConstruct = false; // a typed view's constructor is installed (the first one stays)
    void (*m_Throw)(System::Exception* exception) = nullptr; // throws zelkor::Thrown<the class>
    void (*m_StaticInit)() = nullptr;
    std::atomic<int32_t> m_StaticInitState{0}; // 0 not run, 1 running, 2 done
    std::atomic<ZelkorClass*> m_ArrayClass{nullptr};

    // Registration.
    void (*m_Describe)(ZelkorClass* klass) = nullptr;
    ZelkorClass* (*m_ParentGetter)() = nullptr;
    std::string m_ImageName;
    std::vector<std::string> m_Problems; // what the registration checks found

    // Made on first use and never replaced; kept alive by this record. Read
    // without the metadata lock, so it is published with release order.
    std::atomic<System::Type*> m_TypeObject{nullptr};
};

namespace zelkor::detail
{

// Registration: records a class for start-up, when describe runs (static
// initialisers call it, so it touches no collected memory).
void AnnounceClass(ZelkorClass* klass, const char* nameSpace, const char* name, const char* image,
                   void (*describe)(ZelkorClass*));
ZelkorImage* ImageNamed(const std::string& name, bool create);

// Completes a class once described: supertypes, interfaces, flags inherited
// from the base, the layout check. Idempotent.
void FinalizeClass(ZelkorClass* klass);

// Classes made at run time (arrays, generic instances, delegates).
ZelkorClass* NewRuntimeClass();
ZelkorField* AddField(ZelkorClass* klass, const char* name, ZelkorType* type, int32_t offset, int32_t size,
                      int32_t align, uint32_t flags);
ZelkorMethod* AddMethod(ZelkorClass* klass, const char* name, uint32_t flags, ZelkorType* result,
                        std::vector<ZelkorType*> params, ZelkorInvoker invoke, const void* data = nullptr);

void Log(int32_t level, const std::string& message);
// What the registration checks found over every class, as "<class>: <problem>"
// (empty when every registration is consistent); tests assert on it.
std::vector<std::string> RegistrationProblems();
bool IsSubclass(const ZelkorClass* klass, const ZelkorClass* base, bool checkInterfaces);
const ZelkorType* TypeOfClass(const ZelkorClass* klass);

} // namespace zelkor::detail
