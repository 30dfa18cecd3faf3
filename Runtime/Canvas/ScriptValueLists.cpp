/*
 * Reads and fills a managed generic list of value types directly through its _items, _size and
 * _version fields. The constructor looks the fields up and checks the element size; after that,
 * writers call Reserve, fill the memory and then Commit, as Assign does.
 */
#include "Runtime/Canvas/ScriptValueLists.h"

#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"

#include <algorithm>
#include <cstring>

ScriptValueList::ScriptValueList(ScriptingObjectPtr list, int32_t elementSize, const char* nullMessage)
    : m_List(list), m_ElementSize(elementSize)
{
    if (list == nullptr)
        RaiseArgumentException("%s", nullMessage);
    ZelkorClass* listClass = ScriptingObjectGetClass(list);
    if (IsGenericList(listClass))
    {
        m_ElementClass = zelkor_class_get_generic_argument(listClass, 0);
        m_Items = zelkor_class_get_field_from_name(listClass, "_items");
        m_Size = zelkor_class_get_field_from_name(listClass, "_size");
        m_Version = zelkor_class_get_field_from_name(listClass, "_version");
    }
    // The byte size is all that is compared, so a different value type of equal size is accepted.
    if (m_ElementClass == nullptr || m_Items == nullptr || m_Size == nullptr || m_Version == nullptr ||
        !zelkor_class_is_valuetype(m_ElementClass) || zelkor_class_array_element_size(m_ElementClass) != elementSize)
        RaiseArgumentException("The list must be a System.Collections.Generic.List`1 of %d-byte values.",
                               int(elementSize));
}

ZelkorArray* ScriptValueList::Items() const
{
    ZelkorArray* items = nullptr;
    zelkor_field_get_value(ToZelkor(m_List), m_Items, &items);
    return items;
}

int32_t ScriptValueList::Count() const
{
    int32_t size = 0;
    zelkor_field_get_value(ToZelkor(m_List), m_Size, &size);
    const intptr_t length = ScriptingArrayLength(Items());
    // Limits the stored size to the array's real length: a size of 5 over 3 elements counts as 3.
    return int32_t(std::clamp<intptr_t>(size, 0, length));
}

const void* ScriptValueList::Data(int32_t& count) const
{
    count = Count();
    ZelkorArray* items = Items();
    return count > 0 ? ScriptingArrayElementAddress(items, 0, m_ElementSize) : nullptr;
}

// A new array has exactly n elements and the old contents are not copied, so the caller must write
// all n. Pointers from an earlier Data call may then refer to the replaced array.
void* ScriptValueList::Reserve(int32_t n)
{
    ZelkorArray* items = Items();
    if (items == nullptr || ScriptingArrayLength(items) < n)
    {
        items = ScriptingArrayNew(m_ElementClass, n);
        zelkor_field_set_value(ToZelkor(m_List), m_Items, &items);
    }
    return n > 0 ? ScriptingArrayElementAddress(items, 0, m_ElementSize) : nullptr;
}

void ScriptValueList::Commit(int32_t n)
{
    zelkor_field_set_value(ToZelkor(m_List), m_Size, &n);
    int32_t version = 0;
    zelkor_field_get_value(ToZelkor(m_List), m_Version, &version);
    // The version change tells running enumerators that the list was modified. Adding as unsigned
    // avoids signed overflow.
    version = int32_t(uint32_t(version) + 1u);
    zelkor_field_set_value(ToZelkor(m_List), m_Version, &version);
}

void ScriptValueList::Assign(const void* elements, int32_t n)
{
    void* out = Reserve(n);
    // For n of zero Reserve returns null, so the copy is skipped and only the size is reset.
    if (n > 0)
        std::memcpy(out, elements, size_t(n) * size_t(m_ElementSize));
    Commit(n);
}
