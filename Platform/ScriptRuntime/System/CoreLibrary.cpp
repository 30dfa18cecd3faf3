// The core library ("mscorlib"): its registrations, the root object's
// defaults, type objects, enums, the script iterator and the domain object.
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/AppDomain.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/Reflection.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"

using namespace System;
using namespace System::Collections;
using zelkor::detail::FormatText;

// Lets C-level code find the elements: sizes below are computed as this many header bytes followed
// by the elements.
const int32_t ZELKOR_ARRAY_DATA_OFFSET = ArrayBase::kDataOffset;

// ---- The script iterator -------------------------------------------------------

namespace zelkor
{

// The enumerator of every C++ coroutine iterator (Coroutine.h).
class Iterator final : public Object, public Collections::IEnumerator, public IDisposable
{
    ZELKOR_CLASS(Iterator, Object)

    bool MoveNext() override
    {
        // A finished or disposed iterator goes on answering false and does not touch its frame,
        // which has been destroyed by then.
        if (m_Done || !m_Frame)
            return false;
        // A body that calls MoveNext on its own iterator arrives here. Resuming a coroutine that
        // is not suspended is undefined, so it raises instead.
        if (m_Running)
            Raise<InvalidOperationException>("The iterator is already running");
        auto frame = std::coroutine_handle<detail::IteratorPromise>::from_address(m_Frame);
        m_Running = true;
        // Runs the body to its next suspension or its end. The flag is cleared by the line after,
        // which relies on the body's exceptions being kept in the promise and not thrown out of
        // resume.
        frame.resume();
        m_Running = false;
        // The promise lives inside the frame, so the current value and the exception are both
        // taken out before Finish destroys it.
        m_Current = frame.promise().m_Current;
        // Tested before done(): a coroutine whose body threw also ends at its final suspension, so
        // asking done() first would report a normal end and lose the exception.
        if (std::exception_ptr exception = std::move(frame.promise().m_Exception))
        {
            Finish();
            std::rethrow_exception(exception);
        }
        if (frame.done())
        {
            Finish();
            return false;
        }
        return true;
    }
    // No state check: after the end or a Dispose this still returns the value stored by the last
    // step, since Finish does not clear it.
    Object* get_Current() override { return m_Current; }
    void Reset() override { Raise<NotSupportedException>("Iterators cannot be reset"); }
    // Ends a suspended iterator; the destructors of the locals in scope run.
    void Dispose() override
    {
        // While a step is running the frame is not suspended and must not be destroyed, so a
        // Dispose from inside the body does nothing. A second Dispose does nothing either.
        if (!m_Done && !m_Running && m_Frame)
            Finish();
    }

    void SetFrame(void* frame) { m_Frame = frame; }

private:
    void Finish()
    {
        // Set before destroy() because that call runs the destructors of the body's locals. One
        // that calls back into this iterator then finds it done, and the frame is not destroyed
        // twice.
        m_Done = true;
        std::coroutine_handle<detail::IteratorPromise>::from_address(m_Frame).destroy();
        m_Frame = nullptr;
    }

    // Owned by the iterator from SetFrame until Finish, which destroys it and sets this to null.
    void* m_Frame;
    Object* m_Current;
    bool m_Done;
    // True just while resume() is on the stack; guards MoveNext and Dispose against calls from the
    // body.
    bool m_Running;
};

namespace detail
{

Collections::IEnumerator* MakeIterator(void* frame)
{
    // Nothing but the frame is set here. MoveNext reads m_Done and m_Running before writing them,
    // so it relies on both starting out false.
    auto* iterator = Allocate<Iterator>();
    iterator->SetFrame(frame);
    return iterator;
}

} // namespace detail
} // namespace zelkor

// ---- Runtime hooks ---------------------------------------------------------------

namespace
{
AppDomain* g_CurrentDomain = nullptr; // a global: the collector sees it
}

namespace zelkor::detail
{

ZelkorClass* ObjectClass()
{
    return ClassOf<Object>();
}

ZelkorClass* StringClass()
{
    return ClassOf<String>();
}

ZelkorClass* ArrayClass()
{
    // This is the common base, registered below as System.Array. Arrays of a given element type
    // have classes of their own, obtained through ArrayClassOf.
    return ClassOf<ArrayBase>();
}

ZelkorClass* ValueTypeClass()
{
    return ClassOf<ValueType>();
}

ZelkorClass* EnumClass()
{
    return ClassOf<Enum>();
}

ZelkorClass* ExceptionClass()
{
    return ClassOf<Exception>();
}

ZelkorClass* MulticastDelegateClass()
{
    return ClassOf<MulticastDelegate>();
}

ZelkorClass* AttributeClass()
{
    return ClassOf<Attribute>();
}

String* AttributeString(const char* text)
{
    return String::New(text);
}

Type* AttributeType(ZelkorClass* klass)
{
    return Type::Of(klass);
}

void InitializeCoreLibrary(const char* domainName)
{
    // The domain goes into the global before the name string is allocated, so the collector can
    // already see it if that allocation starts a collection.
    g_CurrentDomain = New<AppDomain>();
    g_CurrentDomain->SetFriendlyName(String::New(domainName));
}

AppDomain* CurrentDomain()
{
    // Null until InitializeCoreLibrary has run.
    return g_CurrentDomain;
}

ArrayBase* NewArray(ZelkorClass* arrayClass, intptr_t length, Object* (*construct)(void* place))
{
    if (length < 0)
        RaiseOverflow();
    // Keep this ahead of the reads below: the element size and the constructor pointer are taken
    // from the class once it has been finalized.
    FinalizeClass(arrayClass);
    int32_t elementSize = ElementSize(arrayClass->m_ElementClass);
    // Header and elements together must stay within INT32_MAX bytes. Dividing the limit avoids a
    // product that could overflow, and max() avoids a division by zero. With 8-byte elements the
    // length cannot exceed 268435455, so the later cast to int32_t loses nothing.
    if (length > (INT32_MAX - ArrayBase::kDataOffset) / std::max(elementSize, 1))
        Raise<OutOfMemoryException>("The array is too large");
    size_t size = ArrayBase::kDataOffset + static_cast<size_t>(length) * static_cast<size_t>(elementSize);
    bool references = HoldsReferences(arrayClass->m_ElementClass);
    // Arrays of plain values are not scanned: made like a reference-free box.
    void* memory = references ? AllocateMemory(size) : AllocateAtomic(size);
    // A caller may pass its own constructor; otherwise the class's is used. The acquire load makes
    // writes done before the pointer was published visible to this thread.
    if (!construct)
        construct = arrayClass->m_Construct.load(std::memory_order_acquire);
    auto* array = static_cast<ArrayBase*>(construct(memory));
    // The constructor receives bare memory and no length, so the class, the length and the element
    // size are filled in afterwards. The array is not usable until both calls are done.
    ObjectAccess::SetClass(array, arrayClass);
    array->SetLengthAndElementSize(static_cast<int32_t>(length), elementSize);
    return array;
}

} // namespace zelkor::detail

using namespace zelkor::detail;

// ---- The C-level array operations -------------------------------------------------

ZelkorArray* zelkor_array_new(ZelkorClass* elementClass, intptr_t length)
{
    // Bad arguments give null here, whereas NewArray raises for a negative length.
    if (!elementClass || length < 0)
        return nullptr;
    try
    {
        return NewArray(ArrayClassOf(elementClass), length);
    }
    catch (...)
    {
        // C callers cannot handle C++ exceptions, so a failure of whatever kind, including an
        // array that is too large, turns into null.
        return nullptr;
    }
}

ZelkorArray* zelkor_array_new_uncleared(ZelkorClass* elementClass, intptr_t length)
{
    if (!elementClass || length < 0)
        return nullptr;
    try
    {
        ZelkorClass* arrayClass = ArrayClassOf(elementClass);
        // Elements holding references take the ordinary route: leftover bytes in them could be
        // mistaken by the collector for pointers to objects.
        if (HoldsReferences(elementClass))
            return NewArray(arrayClass, length);
        FinalizeClass(arrayClass);
        const int32_t elementSize = ElementSize(elementClass);
        // Same limit as in NewArray, repeated because this path does its own allocation. Here the
        // failure is a plain null and no exception is raised.
        if (length > (INT32_MAX - ArrayBase::kDataOffset) / std::max(elementSize, 1))
            return nullptr;
        const size_t size = ArrayBase::kDataOffset + static_cast<size_t>(length) * static_cast<size_t>(elementSize);
        void* memory = AllocateAtomicUncleared(size);
        // The header is whole before the array is seen; the elements are the
        // caller's to write.
        std::memset(memory, 0, ArrayBase::kDataOffset);
        // The class's constructor is called without a fallback, after the header has been zeroed
        // and before the class and length are written.
        auto* array = static_cast<ArrayBase*>(arrayClass->m_Construct.load(std::memory_order_acquire)(memory));
        ObjectAccess::SetClass(array, arrayClass);
        array->SetLengthAndElementSize(static_cast<int32_t>(length), elementSize);
        return array;
    }
    catch (...)
    {
        return nullptr;
    }
}

intptr_t zelkor_array_length(ZelkorArray* array)
{
    // A null array counts as empty.
    return array ? array->Length() : 0;
}

int32_t zelkor_array_element_size(ZelkorClass* arrayClass)
{
    // Expects the class of the array, not of its elements. Null, or a class without an element
    // class, gives 0.
    return arrayClass && arrayClass->m_ElementClass ? ElementSize(arrayClass->m_ElementClass) : 0;
}

char* zelkor_array_addr(ZelkorArray* array, int32_t elementSize, intptr_t index)
{
    // Nothing but null is checked. The caller must pass the array's real element size and an index
    // inside it; size 4 and index 3 give the address 12 bytes past the first element.
    return array ? array->RawData() + elementSize * index : nullptr;
}

void zelkor_array_set_ref(ZelkorArray* array, intptr_t index, ZelkorObject* value)
{
    // A null array or an index out of range is ignored without a sign to the caller. The data is
    // treated as a row of object pointers, so the array must be one of references; the class of
    // value is not compared with the element class.
    if (array && index >= 0 && index < array->Length())
        reinterpret_cast<ZelkorObject**>(array->RawData())[index] = value;
}

ZelkorObject* zelkor_array_get_ref(ZelkorArray* array, intptr_t index)
{
    // An index out of range reads as null, which the caller cannot tell from a stored null.
    if (!array || index < 0 || index >= array->Length())
        return nullptr;
    return reinterpret_cast<ZelkorObject**>(array->RawData())[index];
}

// ---- Object, Type, Enum, Array --------------------------------------------------------

namespace System
{

Type* Object::GetType() const
{
    return Type::Of(m_Class);
}

String* Object::ToString()
{
    // The default text is the full name of the object's class; types with a text of their own
    // override this.
    return String::New(m_Class->m_FullName.c_str());
}

bool Object::Equals(Object* other)
{
    // Identity is the default. A class that overrides this to compare contents must override
    // GetHashCode too, or equal objects would hash differently.
    return this == other;
}

int32_t Object::GetHashCode()
{
    // The collector never moves objects, so the address is stable.
    auto address = reinterpret_cast<uintptr_t>(this) >> 4;
    // The shift above drops the low four bits, so addresses 0x1000 and 0x1010 enter as 0x100 and
    // 0x101. The product is then mixed with the upper half of the shifted address before it is cut
    // to 32 bits.
    return static_cast<int32_t>(address * 2654435761u ^ (address >> 32));
}

bool Object::Equals(Object* a, Object* b)
{
    // Two nulls are equal and a single null equals nothing. The override is called on a, and not
    // at all when both are the same object.
    return a == b || (a && b && a->Equals(b));
}

ZelkorClass* ArrayBase::ElementClass() const
{
    return GetClass()->m_ElementClass;
}

void ArrayBase::Copy(ArrayBase* source, int32_t sourceIndex, ArrayBase* destination, int32_t destinationIndex,
                     int32_t length)
{
    if (!source)
        RaiseArgumentNull("sourceArray");
    if (!destination)
        RaiseArgumentNull("destinationArray");
    // References copy into an array of any class they are (a base, an
    // interface, object); values only into an array of their own class.
    ZelkorClass* from = source->ElementClass();
    ZelkorClass* to = destination->ElementClass();
    // The test looks at element classes, not at the elements. Copying from a string array to an
    // object array passes; the other direction raises even if every element is a string.
    if (from != to && !(IsReferenceClass(from) && IsReferenceClass(to) && IsSubclass(from, to, true)))
        zelkor::Raise<ArgumentException>("The arrays have different element classes");
    // Written as a subtraction because sourceIndex + length could overflow. With 10 elements,
    // index 8 and length 3 give 8 > 7 and raise, while index 10 with length 0 passes. A negative
    // length is caught before the subtractions are evaluated.
    if (length < 0 || sourceIndex < 0 || destinationIndex < 0 || sourceIndex > source->m_Length - length ||
        destinationIndex > destination->m_Length - length)
        RaiseArgumentOutOfRange("length");
    // The source's element size fits both arrays: they share an element class, or both hold
    // references.
    size_t size = static_cast<size_t>(source->m_ElementSize);
    // memmove, not memcpy, because source and destination may be the same array with overlapping
    // ranges.
    std::memmove(destination->RawData() + size * destinationIndex, source->RawData() + size * sourceIndex,
                 size * length);
}

void ArrayBase::Copy(ArrayBase* source, ArrayBase* destination, int32_t length)
{
    Copy(source, 0, destination, 0, length);
}

void ArrayBase::Clear(ArrayBase* array, int32_t index, int32_t length)
{
    if (!array)
        RaiseArgumentNull("array");
    // A bad index is reported under the name "length" as well. As in Copy, an empty range at the
    // very end is allowed.
    if (index < 0 || length < 0 || index > array->m_Length - length)
        RaiseArgumentOutOfRange("length");
    // Zero bytes mean null for references and 0 for numbers, so one memset serves every element
    // class.
    std::memset(array->RawData() + static_cast<size_t>(array->m_ElementSize) * index, 0,
                static_cast<size_t>(array->m_ElementSize) * length);
}

ArrayBase* ArrayBase::Clone() const
{
    // The copy has the same array class and length but is shallow: references are copied, the
    // objects they point to are shared.
    ArrayBase* copy = NewArray(GetClass(), m_Length);
    std::memcpy(copy->RawData(), RawData(), static_cast<size_t>(m_ElementSize) * m_Length);
    return copy;
}

Type* Type::Of(ZelkorClass* klass)
{
    if (!klass)
        return nullptr;
    // Every call after the first one for a class only reads.
    if (Type* made = klass->m_TypeObject.load(std::memory_order_acquire))
        return made;
    std::lock_guard lock(MetadataMutex());
    // Looked up again under the lock, since another thread may have made the object after the
    // first check. Relaxed is enough, as the mutex gives the ordering. This keeps one Type per
    // class, so Types can be compared by pointer.
    Type* type = klass->m_TypeObject.load(std::memory_order_relaxed);
    if (!type)
    {
        type = zelkor::Allocate<Type>();
        type->m_Class = klass;
        // Stored last and with release order: a thread that takes the unlocked path above must
        // find m_Class already filled in.
        klass->m_TypeObject.store(type, std::memory_order_release);
    }
    return type;
}

Type* Type::GetType(String* fullName)
{
    if (!fullName)
        RaiseArgumentNull("typeName");
    // Of passes null through, so a lookup that finds no class yields a null Type and not an
    // exception.
    return Of(zelkor::FindClassByName(fullName));
}

String* Type::get_Name()
{
    return String::New(m_Class->m_Name.c_str());
}

String* Type::get_FullName()
{
    return String::New(m_Class->m_FullName.c_str());
}

String* Type::get_Namespace()
{
    return String::New(m_Class->m_Namespace.c_str());
}

Type* Type::get_BaseType()
{
    // A class without a parent gives null, which ends a walk up the base types.
    return Of(m_Class->m_Parent);
}

bool Type::get_IsValueType()
{
    // Defined as the opposite of a reference class, not by looking for ValueType among the
    // parents.
    return !IsReferenceClass(m_Class);
}

bool Type::get_IsEnum()
{
    return m_Class->m_Kind == ZelkorClassKind::Enum;
}

bool Type::get_IsAbstract()
{
    return (m_Class->m_Flags & ZELKOR_TYPE_ATTR_ABSTRACT) != 0;
}

bool Type::get_IsPrimitive()
{
    return zelkor::IsPrimitive(m_Class);
}

String* Type::get_AssemblyQualifiedName()
{
    return zelkor::AssemblyQualifiedName(m_Class);
}

bool Type::get_IsInterface()
{
    return m_Class->m_Kind == ZelkorClassKind::Interface;
}

bool Type::IsSubclassOf(Type* other)
{
    // A strict test: a type is no subclass of itself. The flag that IsAssignableFrom passes as
    // true is false here, so interfaces do not count.
    return other && other->m_Class != m_Class && IsSubclass(m_Class, other->m_Class, false);
}

bool Type::IsAssignableFrom(Type* other)
{
    // The direction is turned round: the question is whether other derives from this type or
    // implements it. A null other gives false.
    return other && IsSubclass(other->m_Class, m_Class, true);
}

bool Type::IsInstanceOfType(Object* object)
{
    // Null is an instance of no type.
    return object && IsInstance(object, m_Class);
}

Array<Object*>* Type::GetCustomAttributes(Type* attributeType)
{
    // A null attributeType is handed on as a null class, so no attribute type is named in the
    // request.
    return static_cast<Array<Object*>*>(
        zelkor_custom_attrs_class(m_Class, attributeType ? attributeType->m_Class : nullptr));
}

String* Enum::GetName(ZelkorClass* enumClass, int64_t value)
{
    // The first entry with the value wins, so when two names share a number the one registered
    // earlier is returned.
    if (enumClass)
        for (const ZelkorEnumValue& entry : enumClass->m_EnumValues)
            if (entry.m_Value == value)
                return String::New(entry.m_Name.c_str());
    // Without a class or a matching entry the number itself becomes the text: 42 gives "42".
    // Combined flag values are not split into names.
    return String::New(std::to_string(value).c_str());
}

bool Enum::TryParse(ZelkorClass* enumClass, String* text, int64_t& value)
{
    value = 0;
    if (!enumClass || !text)
        return false;
    // Names are compared trimmed but with their case: " Utc " matches the entry "Utc" while "utc"
    // does not.
    std::string name = text->Trim()->ToUtf8();
    for (const ZelkorEnumValue& entry : enumClass->m_EnumValues)
        if (entry.m_Name == name)
        {
            value = entry.m_Value;
            return true;
        }
    // Text that is no name may still be a number. That number need not belong to an entry, so
    // success does not mean the enum defines the value. The parser gets the untrimmed text.
    return Int64::TryParse(text, value);
}

int64_t Enum::Parse(ZelkorClass* enumClass, String* text)
{
    if (!text)
        RaiseArgumentNull("value");
    int64_t value = 0;
    // Null text has its own exception above; a null class makes TryParse fail and is reported here
    // as "(no enum)".
    if (!TryParse(enumClass, text, value))
        zelkor::Raise<ArgumentException>(FormatText("'%s' names no value of %s", text->ToUtf8().c_str(),
                                                    enumClass ? enumClass->m_FullName.c_str() : "(no enum)")
                                             .c_str());
    return value;
}

AppDomain* AppDomain::get_CurrentDomain()
{
    return CurrentDomain();
}

} // namespace System

// ---- Registrations -------------------------------------------------------------------

namespace
{

void Primitive(ZelkorClass* klass, int32_t code)
{
    // Shared by the primitive registrations below. The class is marked free of references, also
    // for void*, so an IntPtr counts as plain data and not as an object.
    klass->m_Kind = ZelkorClassKind::Primitive;
    klass->m_Type.m_Code = code;
    klass->m_HasReferences = false;
}

// System.Void has no C++ value: registered by hand.
struct VoidRegistration
{
    VoidRegistration()
    {
        // Runs while static objects are initialised, through the constructor of
        // s_VoidRegistration. The lambda captures nothing and gets the class to fill in as its
        // argument.
        AnnounceClass(ClassStorage<void>::Get(), "System", "Void", "mscorlib",
                      [](ZelkorClass* k)
                      {
                          Primitive(k, ZELKOR_TYPE_VOID);
                          k->m_Flags |= ZELKOR_TYPE_ATTR_SEALED;
                      });
    }
} s_VoidRegistration;

} // namespace

ZelkorClass* zelkor::corlib::Void()
{
    return ClassStorage<void>::Get();
}

// One line per primitive declares the value type, registers it and defines its zelkor::corlib
// accessor. NAME is used both as text and as the function's name, so the two cannot differ: SByte
// gives "SByte" and corlib::SByte(). Use it at global scope, as it defines functions qualified by
// their namespace.
#define ZELKOR_DETAIL_PRIMITIVE(TYPE, NAME, CODE)                                                                      \
    ZELKOR_VALUE_TYPE(TYPE);                                                                                           \
    ZELKOR_REGISTER_VALUE_TYPE(TYPE, "System", #NAME, "mscorlib")                                                      \
    {                                                                                                                  \
        Primitive(b.Class(), CODE);                                                                                    \
    }                                                                                                                  \
    ZelkorClass* zelkor::corlib::NAME()                                                                                \
    {                                                                                                                  \
        return ClassStorage<TYPE>::Get();                                                                              \
    }

// char16_t is a type of its own in C++, not an alias of uint16_t, so Char and UInt16 get separate
// classes. The conversions that tell a character from a number depend on that.
ZELKOR_DETAIL_PRIMITIVE(bool, Boolean, ZELKOR_TYPE_BOOLEAN)
ZELKOR_DETAIL_PRIMITIVE(char16_t, Char, ZELKOR_TYPE_CHAR)
ZELKOR_DETAIL_PRIMITIVE(int8_t, SByte, ZELKOR_TYPE_I1)
ZELKOR_DETAIL_PRIMITIVE(uint8_t, Byte, ZELKOR_TYPE_U1)
ZELKOR_DETAIL_PRIMITIVE(int16_t, Int16, ZELKOR_TYPE_I2)
ZELKOR_DETAIL_PRIMITIVE(uint16_t, UInt16, ZELKOR_TYPE_U2)
ZELKOR_DETAIL_PRIMITIVE(int32_t, Int32, ZELKOR_TYPE_I4)
ZELKOR_DETAIL_PRIMITIVE(uint32_t, UInt32, ZELKOR_TYPE_U4)
ZELKOR_DETAIL_PRIMITIVE(int64_t, Int64, ZELKOR_TYPE_I8)
ZELKOR_DETAIL_PRIMITIVE(uint64_t, UInt64, ZELKOR_TYPE_U8)
ZELKOR_DETAIL_PRIMITIVE(float, Single, ZELKOR_TYPE_R4)
ZELKOR_DETAIL_PRIMITIVE(double, Double, ZELKOR_TYPE_R8)
ZELKOR_DETAIL_PRIMITIVE(void*, IntPtr, ZELKOR_TYPE_I)
#undef ZELKOR_DETAIL_PRIMITIVE

ZELKOR_REGISTER_CLASS(Object, "System", "Object", "mscorlib")
{
    // The one-argument Equals is named by its signature because the static two-argument Equals
    // shares the name, and a bare member name would be ambiguous.
    b.Class()->m_Type.m_Code = ZELKOR_TYPE_OBJECT;
    ZELKOR_METHOD(ToString);
    ZELKOR_METHOD_OVERLOAD(Equals, bool(Object*));
    ZELKOR_METHOD(GetHashCode);
    ZELKOR_METHOD(GetType);
}

ZELKOR_REGISTER_CLASS(ValueType, "System", "ValueType", "mscorlib")
{
    b.Class()->m_Flags |= ZELKOR_TYPE_ATTR_ABSTRACT;
}

ZELKOR_REGISTER_CLASS(Enum, "System", "Enum", "mscorlib")
{
    b.Class()->m_Flags |= ZELKOR_TYPE_ATTR_ABSTRACT;
}

ZELKOR_REGISTER_CLASS(String, "System", "String", "mscorlib")
{
    // Trim and Substring are registered by signature, which selects a single overload of each for
    // callers by name.
    b.Class()->m_Type.m_Code = ZELKOR_TYPE_STRING;
    b.Sealed();
    ZELKOR_FIELD(m_Length, Private);
    ZELKOR_FIELD(m_FirstChar, Private);
    ZELKOR_METHOD(get_Length);
    ZELKOR_METHOD(get_Chars);
    ZELKOR_METHOD(ToString);
    ZELKOR_METHOD(ToLower);
    ZELKOR_METHOD(ToUpper);
    ZELKOR_METHOD_OVERLOAD(Trim, String * () const);
    ZELKOR_METHOD_OVERLOAD(Substring, String * (int32_t, int32_t) const);
    ZELKOR_METHOD(GetHashCode);
}

ZELKOR_REGISTER_CLASS(ArrayBase, "System", "Array", "mscorlib")
{
    // Marked abstract because this is the shared base; the arrays made by NewArray carry the class
    // for their element type.
    b.Class()->m_Flags |= ZELKOR_TYPE_ATTR_ABSTRACT | ZELKOR_TYPE_ATTR_SERIALIZABLE;
    ZELKOR_FIELD(m_Length, Private);
    ZELKOR_FIELD(m_ElementSize, Private);
    ZELKOR_METHOD(get_Length);
}

ZELKOR_REGISTER_CLASS(Type, "System", "Type", "mscorlib")
{
    // m_Class is a native class pointer, not a script value. It is passed without a name, unlike
    // the members given to ZELKOR_FIELD elsewhere.
    b.Hidden(&Type::m_Class);
    ZELKOR_METHOD(get_Name);
    ZELKOR_METHOD(get_FullName);
    ZELKOR_METHOD(get_Namespace);
    ZELKOR_METHOD(get_BaseType);
    ZELKOR_METHOD(get_IsValueType);
    ZELKOR_METHOD(get_IsEnum);
    ZELKOR_METHOD(IsSubclassOf);
    ZELKOR_METHOD(IsAssignableFrom);
    ZELKOR_METHOD(ToString);
}

ZELKOR_REGISTER_CLASS(Attribute, "System", "Attribute", "mscorlib")
{
    b.Class()->m_Flags |= ZELKOR_TYPE_ATTR_ABSTRACT | ZELKOR_TYPE_ATTR_SERIALIZABLE;
}

ZELKOR_REGISTER_CLASS(DelegateBase, "System", "Delegate", "mscorlib")
{
    // The C++ class is DelegateBase, but lookups by name must use System.Delegate.
    b.Class()->m_Flags |= ZELKOR_TYPE_ATTR_ABSTRACT;
}

ZELKOR_REGISTER_CLASS(MulticastDelegate, "System", "MulticastDelegate", "mscorlib")
{
    b.Class()->m_Flags |= ZELKOR_TYPE_ATTR_ABSTRACT;
    // The entry storage is declared as hidden, while m_Count is registered as an ordinary private
    // field.
    b.Hidden(&MulticastDelegate::m_Entries);
    ZELKOR_FIELD(m_Count, Private);
    ZELKOR_METHOD(get_Target);
}

ZELKOR_REGISTER_CLASS(EventArgs, "System", "EventArgs", "mscorlib") {}

ZELKOR_REGISTER_CLASS(UnhandledExceptionEventArgs, "System", "UnhandledExceptionEventArgs", "mscorlib")
{
    ZELKOR_FIELD(m_ExceptionObject, Private);
    ZELKOR_FIELD(m_IsTerminating, Private);
    // The constructor is registered by its argument types: the exception object first, then the
    // terminating flag.
    b.Constructor<Object*, bool>();
    ZELKOR_METHOD(get_ExceptionObject);
    ZELKOR_METHOD(get_IsTerminating);
}

ZELKOR_REGISTER_CLASS(AppDomain, "System", "AppDomain", "mscorlib")
{
    b.Sealed();
    // The event's storage is registered next to its add_ and remove_ methods, so it can be reached
    // as a field or through the accessors.
    ZELKOR_FIELD(UnhandledException, Public);
    ZELKOR_FIELD(m_FriendlyName, Private);
    ZELKOR_METHOD(get_CurrentDomain);
    ZELKOR_METHOD(get_FriendlyName);
    ZELKOR_METHOD(add_UnhandledException);
    ZELKOR_METHOD(remove_UnhandledException);
}

ZELKOR_REGISTER_CLASS(zelkor::Iterator, "Zelkor", "Iterator", "mscorlib")
{
    b.Sealed();
    // These repeat the interfaces in the C++ base list of Iterator. The two lists must agree,
    // since a cast made from the registered data ends up at the C++ object.
    b.Implements<Collections::IEnumerator>();
    b.Implements<IDisposable>();
    ZELKOR_FIELD(m_Frame, Private);
    ZELKOR_FIELD(m_Current, Private);
    ZELKOR_FIELD(m_Done, Private);
    ZELKOR_FIELD(m_Running, Private);
    ZELKOR_METHOD(MoveNext);
    ZELKOR_METHOD(get_Current);
    ZELKOR_METHOD(Reset);
    ZELKOR_METHOD(Dispose);
}

// Exceptions: every class has the message and the message-and-inner
// constructors, callable by name.
#define ZELKOR_DETAIL_EXCEPTION_CONSTRUCTORS                                                                           \
    b.Constructor<String*>();                                                                                          \
    b.Constructor<String*, Exception*>()

ZELKOR_REGISTER_CLASS(Exception, "System", "Exception", "mscorlib")
{
    b.Serializable();
    // The state common to exceptions is registered once, here. The macro registrations that follow
    // add constructors and no fields.
    ZELKOR_FIELD(m_Message, Private);
    ZELKOR_FIELD(m_InnerException, Private);
    ZELKOR_FIELD(m_StackTrace, Private);
    ZELKOR_FIELD(m_HResult, Private);
    ZELKOR_DETAIL_EXCEPTION_CONSTRUCTORS;
    ZELKOR_METHOD(get_Message);
    ZELKOR_METHOD(get_InnerException);
    ZELKOR_METHOD(get_StackTrace);
    ZELKOR_METHOD(GetBaseException);
    ZELKOR_METHOD(ToString);
}

// For exceptions that add neither fields nor methods. One that has more, such as ArgumentException
// with its m_ParamName, needs a registration written out in full.
#define ZELKOR_DETAIL_REGISTER_EXCEPTION(TYPE, NAMESPACE, NAME)                                                        \
    ZELKOR_REGISTER_CLASS(TYPE, NAMESPACE, NAME, "mscorlib")                                                           \
    {                                                                                                                  \
        ZELKOR_DETAIL_EXCEPTION_CONSTRUCTORS;                                                                          \
    }

ZELKOR_DETAIL_REGISTER_EXCEPTION(SystemException, "System", "SystemException")
ZELKOR_DETAIL_REGISTER_EXCEPTION(NullReferenceException, "System", "NullReferenceException")
ZELKOR_DETAIL_REGISTER_EXCEPTION(InvalidCastException, "System", "InvalidCastException")
ZELKOR_DETAIL_REGISTER_EXCEPTION(IndexOutOfRangeException, "System", "IndexOutOfRangeException")
ZELKOR_DETAIL_REGISTER_EXCEPTION(NotImplementedException, "System", "NotImplementedException")
ZELKOR_DETAIL_REGISTER_EXCEPTION(NotSupportedException, "System", "NotSupportedException")
ZELKOR_DETAIL_REGISTER_EXCEPTION(FormatException, "System", "FormatException")
ZELKOR_DETAIL_REGISTER_EXCEPTION(InvalidOperationException, "System", "InvalidOperationException")
ZELKOR_DETAIL_REGISTER_EXCEPTION(ArithmeticException, "System", "ArithmeticException")
ZELKOR_DETAIL_REGISTER_EXCEPTION(OverflowException, "System", "OverflowException")
ZELKOR_DETAIL_REGISTER_EXCEPTION(DivideByZeroException, "System", "DivideByZeroException")
ZELKOR_DETAIL_REGISTER_EXCEPTION(OutOfMemoryException, "System", "OutOfMemoryException")
ZELKOR_DETAIL_REGISTER_EXCEPTION(MissingMethodException, "System", "MissingMethodException")
ZELKOR_DETAIL_REGISTER_EXCEPTION(Collections::Generic::KeyNotFoundException, "System.Collections.Generic",
                                 "KeyNotFoundException")
ZELKOR_DETAIL_REGISTER_EXCEPTION(Security::SecurityException, "System.Security", "SecurityException")
#undef ZELKOR_DETAIL_REGISTER_EXCEPTION

ZELKOR_REGISTER_CLASS(ArgumentException, "System", "ArgumentException", "mscorlib")
{
    ZELKOR_FIELD(m_ParamName, Private);
    ZELKOR_DETAIL_EXCEPTION_CONSTRUCTORS;
    // Both two-argument constructors start with a String*, so the type of the second argument,
    // Exception* or String*, tells them apart.
    b.Constructor<String*, String*>();
    ZELKOR_METHOD(get_ParamName);
}

ZELKOR_REGISTER_CLASS(ArgumentNullException, "System", "ArgumentNullException", "mscorlib")
{
    ZELKOR_DETAIL_EXCEPTION_CONSTRUCTORS;
    // The two-string constructor is listed again for this class, as constructors are registered
    // per class.
    b.Constructor<String*, String*>();
}

ZELKOR_REGISTER_CLASS(ArgumentOutOfRangeException, "System", "ArgumentOutOfRangeException", "mscorlib")
{
    ZELKOR_DETAIL_EXCEPTION_CONSTRUCTORS;
    b.Constructor<String*, String*>();
}
#undef ZELKOR_DETAIL_EXCEPTION_CONSTRUCTORS

// Interfaces and collections.

ZELKOR_REGISTER_CLASS(IDisposable, "System", "IDisposable", "mscorlib")
{
    ZELKOR_METHOD(Dispose);
}

ZELKOR_REGISTER_CLASS(IEnumerator, "System.Collections", "IEnumerator", "mscorlib")
{
    ZELKOR_METHOD(MoveNext);
    ZELKOR_METHOD(get_Current);
    ZELKOR_METHOD(Reset);
}

ZELKOR_REGISTER_CLASS(IEnumerable, "System.Collections", "IEnumerable", "mscorlib")
{
    ZELKOR_METHOD(GetEnumerator);
}

ZELKOR_REGISTER_CLASS(ICollection, "System.Collections", "ICollection", "mscorlib")
{
    b.Implements<IEnumerable>();
    ZELKOR_METHOD(get_Count);
}

ZELKOR_REGISTER_CLASS(IList, "System.Collections", "IList", "mscorlib")
{
    // Just the direct parent is named; IEnumerable comes in through ICollection's own
    // registration.
    b.Implements<ICollection>();
    ZELKOR_METHOD(get_Item);
    ZELKOR_METHOD(set_Item);
    ZELKOR_METHOD(Add);
    ZELKOR_METHOD(Contains);
    ZELKOR_METHOD(IndexOf);
    ZELKOR_METHOD(Insert);
    ZELKOR_METHOD(Remove);
    ZELKOR_METHOD(RemoveAt);
    ZELKOR_METHOD(Clear);
}

ZELKOR_REGISTER_CLASS(IDictionaryEnumerator, "System.Collections", "IDictionaryEnumerator", "mscorlib")
{
    b.Implements<IEnumerator>();
    ZELKOR_METHOD(get_Key);
    ZELKOR_METHOD(get_Value);
    ZELKOR_METHOD(get_Entry);
}

ZELKOR_REGISTER_CLASS(IDictionary, "System.Collections", "IDictionary", "mscorlib")
{
    b.Implements<ICollection>();
    ZELKOR_METHOD(get_Item);
    ZELKOR_METHOD(set_Item);
    ZELKOR_METHOD(Add);
    ZELKOR_METHOD(Contains);
    ZELKOR_METHOD(Remove);
    ZELKOR_METHOD(Clear);
    // Registered here as well as on IEnumerable, so that a lookup on IDictionary finds the
    // dictionary's own version.
    ZELKOR_METHOD(GetEnumerator);
}

ZELKOR_REGISTER_VALUE_TYPE(DictionaryEntry, "System.Collections", "DictionaryEntry", "mscorlib")
{
    ZELKOR_FIELD(m_Key, Private);
    ZELKOR_FIELD(m_Value, Private);
    ZELKOR_METHOD(get_Key);
    ZELKOR_METHOD(get_Value);
}

ZELKOR_REGISTER_CLASS(ArrayList, "System.Collections", "ArrayList", "mscorlib")
{
    b.Implements<IList>();
    // The registered names differ from the C++ member names, so they are written by hand. Renaming
    // a member is harmless to lookups by name; changing one of these strings is not.
    b.Field("_items", &ArrayList::m_Items, zelkor::Private);
    b.Field("_size", &ArrayList::m_Size, zelkor::Private);
    b.Field("_version", &ArrayList::m_Version, zelkor::Private);
    ZELKOR_METHOD(Add);
    ZELKOR_METHOD(get_Count);
    ZELKOR_METHOD(get_Item);
    ZELKOR_METHOD(set_Item);
    ZELKOR_METHOD(Insert);
    ZELKOR_METHOD(Remove);
    ZELKOR_METHOD(RemoveAt);
    ZELKOR_METHOD(Clear);
    ZELKOR_METHOD(Contains);
    ZELKOR_METHOD(IndexOf);
    ZELKOR_METHOD(GetEnumerator);
}

ZELKOR_REGISTER_CLASS(Hashtable, "System.Collections", "Hashtable", "mscorlib")
{
    b.Implements<IDictionary>();
    // The store is declared hidden, so the contents are reached through the methods below and not
    // through a named field, unlike ArrayList's _items.
    b.Hidden(&Hashtable::m_Store);
    ZELKOR_METHOD(Add);
    ZELKOR_METHOD(get_Item);
    ZELKOR_METHOD(set_Item);
    ZELKOR_METHOD(get_Count);
    ZELKOR_METHOD(Contains);
    ZELKOR_METHOD(ContainsKey);
    ZELKOR_METHOD(Remove);
    ZELKOR_METHOD(Clear);
    ZELKOR_METHOD(GetEnumerator);
}

// Dates and small enums.

ZELKOR_REGISTER_VALUE_TYPE(TimeSpan, "System", "TimeSpan", "mscorlib")
{
    ZELKOR_FIELD(m_Ticks, Private);
    ZELKOR_METHOD(get_Ticks);
    ZELKOR_METHOD(get_TotalSeconds);
    ZELKOR_METHOD(get_TotalMilliseconds);
    // Selects the const overload without arguments, the one registered for a plain ToString call.
    ZELKOR_METHOD_OVERLOAD(ToString, String * () const);
}

ZELKOR_REGISTER_VALUE_TYPE(DateTime, "System", "DateTime", "mscorlib")
{
    ZELKOR_FIELD(m_Data, Private);
    ZELKOR_METHOD(get_Ticks);
    ZELKOR_METHOD(get_Kind);
    ZELKOR_METHOD(ToUniversalTime);
    ZELKOR_METHOD(ToLocalTime);
    ZELKOR_METHOD(ToBinary);
    ZELKOR_METHOD_OVERLOAD(ToString, String * () const);
}

ZELKOR_REGISTER_ENUM(DateTimeKind, "System", "DateTimeKind", "mscorlib")
{
    // The strings are what Enum::TryParse compares with, including their case, and what
    // Enum::GetName returns. The numbers come from the C++ enumerators, so they follow a change
    // there without an edit here.
    b.Value("Unspecified", DateTimeKind::Unspecified)
        .Value("Utc", DateTimeKind::Utc)
        .Value("Local", DateTimeKind::Local);
}

ZELKOR_REGISTER_ENUM(DayOfWeek, "System", "DayOfWeek", "mscorlib")
{
    // A new enumerator must be added by hand. Until then GetName shows its number and Parse does
    // not know its name.
    b.Value("Sunday", DayOfWeek::Sunday)
        .Value("Monday", DayOfWeek::Monday)
        .Value("Tuesday", DayOfWeek::Tuesday)
        .Value("Wednesday", DayOfWeek::Wednesday)
        .Value("Thursday", DayOfWeek::Thursday)
        .Value("Friday", DayOfWeek::Friday)
        .Value("Saturday", DayOfWeek::Saturday);
}

ZELKOR_REGISTER_ENUM(StringComparison, "System", "StringComparison", "mscorlib")
{
    // Entries are searched from the first to the last, so their order would matter if two of them
    // had the same number.
    b.Value("CurrentCulture", StringComparison::CurrentCulture)
        .Value("CurrentCultureIgnoreCase", StringComparison::CurrentCultureIgnoreCase)
        .Value("InvariantCulture", StringComparison::InvariantCulture)
        .Value("InvariantCultureIgnoreCase", StringComparison::InvariantCultureIgnoreCase)
        .Value("Ordinal", StringComparison::Ordinal)
        .Value("OrdinalIgnoreCase", StringComparison::OrdinalIgnoreCase);
}

ZELKOR_REGISTER_ENUM(StringSplitOptions, "System", "StringSplitOptions", "mscorlib")
{
    b.Value("None", StringSplitOptions::None).Value("RemoveEmptyEntries", StringSplitOptions::RemoveEmptyEntries);
}
