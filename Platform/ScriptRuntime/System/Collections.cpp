// The collection classes' run-time metadata, their enumerators and errors.
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <cstring>
#include <map>

using System::Object;
namespace Collections = System::Collections;
namespace Generic = System::Collections::Generic;

namespace zelkor::detail
{

// Null hashes to 0, so a caller need not test the reference first.
int32_t HashObject(Object* object)
{
    return object ? object->GetHashCode() : 0;
}

bool EqualObjects(Object* a, Object* b)
{
    return Object::Equals(a, b);
}

void RaiseNoDefaultOrder()
{
    Raise<System::InvalidOperationException>("The elements have no default order: give a comparison");
}

void RaiseDuplicateKey()
{
    Raise<System::ArgumentException>("An element with the same key is already present");
}

void RaiseKeyNotFound()
{
    Raise<Collections::Generic::KeyNotFoundException>();
}

void RaiseNullKey()
{
    RaiseArgumentNull("key");
}

// Both enumerators below end up here when the version they saved no longer matches their
// collection's.
void RaiseCollectionModified()
{
    Raise<System::InvalidOperationException>("The collection was changed while it was being enumerated");
}

namespace
{

// What every List<T> holds after the object header, whatever T: the methods
// reachable by name work on these fields with the element class taken from
// the list's class. A plain record over the fields, not a class derived from
// Object: the list is an object of its own List<T>, never of a view class.
struct ListView
{
    // The order and types of these fields must follow List<T>, since FieldsOf reinterprets the
    // list's own memory. The assertion below compares total size only and would not notice two
    // swapped fields of equal size.
    System::ArrayBase* m_Items;
    // Elements in use; slots from here up to the length of m_Items are spare capacity.
    int32_t m_Size;
    int32_t m_Version;
};
static_assert(sizeof(Generic::List<Object*>) == sizeof(Object) + sizeof(ListView),
              "the list's fields follow the header");

// Does not test the object's class, so the caller must pass a List<T> instance.
ListView* FieldsOf(Object* list)
{
    return reinterpret_cast<ListView*>(reinterpret_cast<char*>(list) + sizeof(Object));
}

// Metadata offsets count from the start of the object, whereas offsetof on ListView counts from
// the end of the header.
int32_t ListFieldOffset(size_t offsetInFields)
{
    return static_cast<int32_t>(sizeof(Object) + offsetInFields);
}

// A named object rather than a bare constant, because the DefaultCapacity field's metadata stores
// its address.
const int32_t kListDefaultCapacity = Generic::ListImpl<Object*>::kDefaultCapacity;

// Relies on ListClassOf having put the element class first in the generic arguments.
ZelkorClass* ElementOf(Object* list)
{
    return list->GetClass()->m_GenericArguments[0];
}

// Checks no bounds. ListAdd passes m_Size itself, one past the last element, which is valid only
// once there is room for it. The index is widened before multiplying so that the byte offset is
// not computed in 32 bits.
char* Slot(Object* self, int32_t index)
{
    return FieldsOf(self)->m_Items->RawData() + static_cast<size_t>(index) * ElementSize(ElementOf(self));
}

void CheckListIndex(ListView* list, void** arguments)
{
    int32_t index = *static_cast<int32_t*>(arguments[0]);
    // One unsigned comparison covers both ends: -1 turns into 4294967295, which is above any
    // possible m_Size.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(list->m_Size))
        RaiseArgumentOutOfRange("index");
}

void Store(ZelkorClass* element, char* slot, void* argument)
{
    // For a reference element the argument is the object pointer itself, so the pointer is stored;
    // for a value element it points at the value, whose bytes are copied.
    if (IsReferenceClass(element))
        std::memcpy(slot, &argument, sizeof(void*));
    else
        std::memcpy(slot, argument, static_cast<size_t>(element->m_ValueSize));
}

// Like the other functions here that have no result to give, returns null. The list starts with a
// zero-length array, and the first ListAdd replaces it.
Object* ListCtor(ZelkorMethod*, Object* self, void**)
{
    FieldsOf(self)->m_Items = NewArray(ArrayClassOf(ElementOf(self)), 0);
    return nullptr;
}

Object* ListAdd(ZelkorMethod*, Object* self, void** arguments)
{
    ListView* list = FieldsOf(self);
    ZelkorClass* element = ElementOf(self);
    // Also covers a list whose constructor has not supplied an array. A full array of 8 grows to
    // 16, while a missing or empty one goes to the default capacity.
    if (!list->m_Items || list->m_Size == list->m_Items->Length())
    {
        int32_t capacity =
            list->m_Items && list->m_Items->Length() ? list->m_Items->Length() * 2 : kListDefaultCapacity;
        System::ArrayBase* items = NewArray(ArrayClassOf(element), capacity);
        // Old and new arrays have the same element class, so a byte copy of the used part suffices
        // for references and values alike. The test also avoids reading a null m_Items, as an
        // empty list may have none.
        if (list->m_Size)
            std::memcpy(items->RawData(), list->m_Items->RawData(),
                        static_cast<size_t>(list->m_Size) * ElementSize(element));
        list->m_Items = items;
    }
    // Comes after any growth because Slot reads m_Items again, and before the count goes up
    // because the old m_Size is the free position.
    Store(element, Slot(self, list->m_Size), arguments[0]);
    ++list->m_Size;
    ++list->m_Version;
    return nullptr;
}

Object* ListGetCount(ZelkorMethod*, Object* self, void**)
{
    return BoxValue(corlib::Int32(), &FieldsOf(self)->m_Size);
}

Object* ListGetItem(ZelkorMethod*, Object* self, void** arguments)
{
    ListView* list = FieldsOf(self);
    CheckListIndex(list, arguments);
    ZelkorClass* element = ElementOf(self);
    char* slot = Slot(self, *static_cast<int32_t*>(arguments[0]));
    // A reference element is returned as it is, but a value has to be boxed to travel as an
    // Object*.
    if (IsReferenceClass(element))
        return *reinterpret_cast<Object**>(slot);
    return BoxValue(element, slot);
}

Object* ListSetItem(ZelkorMethod*, Object* self, void** arguments)
{
    ListView* list = FieldsOf(self);
    CheckListIndex(list, arguments);
    Store(ElementOf(self), Slot(self, *static_cast<int32_t*>(arguments[0])), arguments[1]);
    // Replacing an element counts as a change even though m_Size stays the same.
    ++list->m_Version;
    return nullptr;
}

Object* ListClear(ZelkorMethod*, Object* self, void**)
{
    ListView* list = FieldsOf(self);
    // Zeroes the used slots so that the array, which is kept with its capacity, no longer refers
    // to the removed objects.
    if (list->m_Size)
        std::memset(list->m_Items->RawData(), 0, static_cast<size_t>(list->m_Size) * ElementSize(ElementOf(self)));
    list->m_Size = 0;
    ++list->m_Version;
    return nullptr;
}

// Makes the open form of a generic class, with one null placeholder per type parameter: arity 2
// gives two empty slots.
ZelkorClass* GenericDefinition(const char* name, int32_t arity)
{
    ZelkorClass* klass = NewRuntimeClass();
    klass->m_Name = name;
    klass->m_Namespace = "System.Collections.Generic";
    klass->m_Image = CoreLibraryImage();
    klass->m_Parent = ObjectClass();
    klass->m_GenericDefinition = true;
    klass->m_Flags |= ZELKOR_TYPE_ATTR_ABSTRACT;
    klass->m_GenericArguments.assign(static_cast<size_t>(arity), nullptr);
    PublishRuntimeClass(klass);
    return klass;
}

// Copies the identity of the definition and binds the actual arguments. Size, constructor and
// members are left for the caller to fill in before publishing.
ZelkorClass* NewGenericInstance(ZelkorClass* definition, std::vector<ZelkorClass*> arguments)
{
    ZelkorClass* klass = NewRuntimeClass();
    klass->m_Name = definition->m_Name;
    klass->m_Namespace = definition->m_Namespace;
    klass->m_Image = definition->m_Image;
    klass->m_Parent = ObjectClass();
    klass->m_GenericDefinitionClass = definition;
    klass->m_GenericArguments = std::move(arguments);
    return klass;
}

} // namespace

ZelkorClass* ListClassOf(ZelkorClass* elementClass)
{
    // Held over lookup and construction together, so two threads asking for the same element class
    // get one class between them.
    std::lock_guard lock(MetadataMutex());
    static ZelkorClass* const s_Definition = GenericDefinition("List`1", 1);
    static auto* const s_Instances = new std::map<ZelkorClass*, ZelkorClass*>;
    if (auto found = s_Instances->find(elementClass); found != s_Instances->end())
        return found->second;
    EnsureDescribed(elementClass);
    ZelkorClass* klass = NewGenericInstance(s_Definition, {elementClass});
    using Typed = Generic::List<Object*>;
    // The layout of List<Object*> can stand for any element type, because the list object itself
    // holds only the array reference and two integers.
    klass->m_InstanceSize = static_cast<int32_t>(sizeof(Typed));
    klass->m_Construct = &ObjectAccess::Construct<Typed>;
    klass->m_Flags |= ZELKOR_TYPE_ATTR_SERIALIZABLE;
    ZelkorType* elementType = ClassType(elementClass);
    ZelkorType* int32Type = ClassType(corlib::Int32());
    ZelkorField* capacity = AddField(klass, "DefaultCapacity", int32Type, 0, sizeof(int32_t), alignof(int32_t),
                                     ZELKOR_FIELD_ATTR_PRIVATE | ZELKOR_FIELD_ATTR_STATIC | ZELKOR_FIELD_ATTR_LITERAL);
    // The const_cast only satisfies the pointer's type; the target is a constant and must not be
    // written through this address.
    capacity->m_StaticAddress = const_cast<int32_t*>(&kListDefaultCapacity);
    AddField(klass, "_items", ClassType(ArrayClassOf(elementClass)), ListFieldOffset(offsetof(ListView, m_Items)),
             sizeof(void*), alignof(void*), ZELKOR_FIELD_ATTR_PRIVATE);
    AddField(klass, "_size", int32Type, ListFieldOffset(offsetof(ListView, m_Size)), sizeof(int32_t), alignof(int32_t),
             ZELKOR_FIELD_ATTR_PRIVATE);
    AddField(klass, "_version", int32Type, ListFieldOffset(offsetof(ListView, m_Version)), sizeof(int32_t),
             alignof(int32_t), ZELKOR_FIELD_ATTR_PRIVATE);
    ZelkorType* voidType = ClassType(corlib::Void());
    // These entries find the element class at run time from the object, so the same six functions
    // serve all the list classes made here.
    AddMethod(klass, ".ctor", ZELKOR_METHOD_ATTR_PUBLIC, voidType, {}, &ListCtor);
    AddMethod(klass, "Add", ZELKOR_METHOD_ATTR_PUBLIC, voidType, {elementType}, &ListAdd);
    AddMethod(klass, "get_Count", ZELKOR_METHOD_ATTR_PUBLIC, int32Type, {}, &ListGetCount);
    AddMethod(klass, "get_Item", ZELKOR_METHOD_ATTR_PUBLIC, elementType, {int32Type}, &ListGetItem);
    AddMethod(klass, "set_Item", ZELKOR_METHOD_ATTR_PUBLIC, voidType, {int32Type, elementType}, &ListSetItem);
    AddMethod(klass, "Clear", ZELKOR_METHOD_ATTR_PUBLIC, voidType, {}, &ListClear);
    s_Instances->emplace(elementClass, klass);
    PublishRuntimeClass(klass);
    return klass;
}

ZelkorClass* DictionaryClassOf(ZelkorClass* keyClass, ZelkorClass* valueClass)
{
    std::lock_guard lock(MetadataMutex());
    static ZelkorClass* const s_Definition = GenericDefinition("Dictionary`2", 2);
    static auto* const s_Instances = new std::map<std::pair<ZelkorClass*, ZelkorClass*>, ZelkorClass*>;
    // The pair is ordered, so a dictionary from A to B and one from B to A are separate classes.
    if (auto found = s_Instances->find({keyClass, valueClass}); found != s_Instances->end())
        return found->second;
    ZelkorClass* klass = NewGenericInstance(s_Definition, {keyClass, valueClass});
    // The table's bookkeeping comes first and has the same shape for every K, V.
    using Typed = Generic::Dictionary<Object*, Object*>;
    klass->m_InstanceSize = static_cast<int32_t>(sizeof(Typed));
    klass->m_Construct = &ObjectAccess::Construct<Typed>;
    ZelkorType* voidType = ClassType(corlib::Void());
    // Only the constructor and the count are bound, through the Object* instantiation; neither
    // needs the actual key or value type.
    AddMethod(klass, ".ctor", ZELKOR_METHOD_ATTR_PUBLIC, voidType, {}, &InvokeCtor<Typed>);
    AddMethod(klass, "get_Count", ZELKOR_METHOD_ATTR_PUBLIC, ClassType(corlib::Int32()), {},
              &Invoke<&Typed::get_Count>);
    s_Instances->emplace(std::make_pair(keyClass, valueClass), klass);
    PublishRuntimeClass(klass);
    return klass;
}

} // namespace zelkor::detail

using namespace zelkor::detail;

namespace System::Collections
{

// Enumerates a hash table's entries as DictionaryEntry values.
class HashtableEnumerator final : public Object, public IDictionaryEnumerator
{
    ZELKOR_CLASS(HashtableEnumerator, Object)

    void Ctor(Hashtable* table)
    {
        m_Table = table;
        // Remembers the table's version as of now; Check compares against it on later use.
        m_Version = table->Store().m_Version;
        m_Index = -1;
    }
    bool MoveNext() override
    {
        Check();
        // The search starts one past the current position, so the initial -1 begins at entry 0. An
        // index at or beyond m_Count means that nothing is left.
        m_Index = m_Table->Store().NextUsed(m_Index + 1);
        return m_Index < m_Table->Store().m_Count;
    }
    Object* get_Current() override
    {
        DictionaryEntry entry = get_Entry();
        // DictionaryEntry is a value, so each call makes a new box.
        return zelkor::Box(entry);
    }
    void Reset() override
    {
        Check();
        m_Index = -1;
    }
    // Key, value and current all go through get_Entry and so share its version and position
    // checks.
    Object* get_Key() override { return get_Entry().m_Key; }
    Object* get_Value() override { return get_Entry().m_Value; }
    DictionaryEntry get_Entry() override
    {
        Check();
        // Rejects the position before the first MoveNext (-1) as well as the one after the last
        // entry.
        if (m_Index < 0 || m_Index >= m_Table->Store().m_Count)
            zelkor::Raise<InvalidOperationException>("The enumerator is not on an entry");
        const auto& entry = m_Table->Store().m_Entries[m_Index];
        return {entry.m_Key, entry.m_Value};
    }

private:
    void Check() const
    {
        // Must come first, since the version test reads through m_Table.
        if (!m_Table)
            zelkor::Raise<InvalidOperationException>("The enumerator belongs to no table");
        if (m_Version != m_Table->Store().m_Version)
            RaiseCollectionModified();
    }
    Hashtable* m_Table;
    int32_t m_Index;
    int32_t m_Version;
};

// Enumerates an array list's elements.
class ArrayListEnumerator final : public Object, public IEnumerator
{
    ZELKOR_CLASS(ArrayListEnumerator, Object)

    void Ctor(ArrayList* list)
    {
        m_List = list;
        m_Index = -1;
        m_Version = list->get_Version();
    }
    bool MoveNext() override
    {
        Check();
        // Stops at Count, so further calls after the end keep returning false. With two elements
        // the index goes from -1 to 0, 1 and 2, and then stays at 2.
        if (m_Index < m_List->Count())
            ++m_Index;
        return m_Index < m_List->Count();
    }
    Object* get_Current() override
    {
        Check();
        if (m_Index < 0 || m_Index >= m_List->Count())
            zelkor::Raise<InvalidOperationException>("The enumerator is not on an element");
        return (*m_List)[m_Index];
    }
    void Reset() override
    {
        // A changed list raises here too, so Reset cannot revive an outdated enumerator; a new one
        // is needed.
        Check();
        m_Index = -1;
    }

private:
    void Check() const
    {
        if (!m_List)
            zelkor::Raise<InvalidOperationException>("The enumerator belongs to no list");
        if (m_Version != m_List->get_Version())
            RaiseCollectionModified();
    }
    ArrayList* m_List;
    int32_t m_Index;
    int32_t m_Version;
};

IDictionaryEnumerator* Hashtable::GetEnumerator()
{
    // Passing the table to New runs Ctor, which ties the enumerator to the table's present
    // version.
    return zelkor::New<HashtableEnumerator>(this);
}

IEnumerator* ArrayList::GetEnumerator()
{
    return zelkor::New<ArrayListEnumerator>(this);
}

} // namespace System::Collections

using System::Collections::ArrayListEnumerator;
using System::Collections::HashtableEnumerator;

ZELKOR_REGISTER_CLASS(HashtableEnumerator, "System.Collections", "HashtableEnumerator", "mscorlib")
{
    // Names the dictionary interface, whose key, value and entry accessors are registered below
    // beside the plain enumeration methods.
    b.Implements<System::Collections::IDictionaryEnumerator>();
    ZELKOR_FIELD(m_Table, Private);
    ZELKOR_FIELD(m_Index, Private);
    ZELKOR_FIELD(m_Version, Private);
    ZELKOR_METHOD(MoveNext);
    ZELKOR_METHOD(get_Current);
    ZELKOR_METHOD(Reset);
    ZELKOR_METHOD(get_Key);
    ZELKOR_METHOD(get_Value);
    ZELKOR_METHOD(get_Entry);
}

ZELKOR_REGISTER_CLASS(ArrayListEnumerator, "System.Collections", "ArrayListEnumerator", "mscorlib")
{
    // A list has no keys, so the plain enumerator interface is enough.
    b.Implements<System::Collections::IEnumerator>();
    ZELKOR_FIELD(m_List, Private);
    ZELKOR_FIELD(m_Index, Private);
    ZELKOR_FIELD(m_Version, Private);
    ZELKOR_METHOD(MoveNext);
    ZELKOR_METHOD(get_Current);
    ZELKOR_METHOD(Reset);
}
