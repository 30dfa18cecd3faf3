/*
 * Stores a set of typed values as one separate list per type, sized from a constant that declares
 * the type of each value. Creation runs in two passes, first counting the declared types and then
 * allocating and filling the lists, so the counts must be final before any list is made. Copying
 * and destroying then work list by list on those same counts and pointers. Lookup by ID searches
 * the declaring constant and not the live values. The transfer functions fix the serialized order
 * of the fields for reading and writing alike.
 */
#include "Runtime/Animator/Runtime/ValueArray.h"

#include <cstring>

#include "Runtime/Animator/Runtime/BlobTransfer.h"

namespace animrt
{
template <class TransferFunction> void ValueConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ID);
    TRANSFER(m_TypeID);
    TRANSFER(m_Type);
    TRANSFER(m_Index);
}

// The count and the pointer go through one helper call, so the list is sized and placed together
// with its count. The last string is the error text for a list that cannot be placed.
template <class TransferFunction> void ValueArrayConstant::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_Count, m_ValueArray, "m_ValueArray", "ValueArrayConstant.m_ValueArray cannot be placed",
                       transfer);
}

template <class TransferFunction> void ValueArray::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_BoolCount, m_BoolValues, "m_BoolValues", "ValueArray.m_BoolValues cannot be placed", transfer);
    // Bools can end at any byte count, so the stream is realigned before the ints. Readers and
    // writers both run this line, so removing it would shift everything after the bools in
    // existing data.
    transfer.Align();
    TransferBlockArray(m_IntCount, m_IntValues, "m_IntValues", "ValueArray.m_IntValues cannot be placed", transfer);
    TransferBlockArray(m_FloatCount, m_FloatValues, "m_FloatValues", "ValueArray.m_FloatValues cannot be placed",
                       transfer);
    TransferBlockArray(m_PositionCount, m_PositionValues, "m_PositionValues",
                       "ValueArray.m_PositionValues cannot be placed", transfer);
    TransferBlockArray(m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues",
                       "ValueArray.m_QuaternionValues cannot be placed", transfer);
    TransferBlockArray(m_ScaleCount, m_ScaleValues, "m_ScaleValues", "ValueArray.m_ScaleValues cannot be placed",
                       transfer);
}

// The Transfer bodies are visible only in this source file, so each transfer type used elsewhere
// has to be instantiated here. Using a new one without adding it to this list ends in a link
// error.
#define ORVEX_VALUE_ARRAY_TRANSFERS(Record)                                                                            \
    template void Record::Transfer(TypeTreeTransfer&);                                                                 \
    template void Record::Transfer(TypeCheckedReadTransfer&);                                                          \
    template void Record::Transfer(StreamReadTransfer&);                                                               \
    template void Record::Transfer(SwappedStreamReadTransfer&);                                                        \
    template void Record::Transfer(StreamWriteTransfer&);
ORVEX_VALUE_ARRAY_TRANSFERS(ValueArrayConstant)
ORVEX_VALUE_ARRAY_TRANSFERS(ValueArray)
#undef ORVEX_VALUE_ARRAY_TRANSFERS

namespace
{
// Allocates a list of count elements and sets each to initial. With a count of zero the pointer is
// left untouched. When the allocation fails the pointer is set to null while the caller's count
// stays as it was, so a nonzero count alone does not prove that the list exists.
template <class T> void Fill(uint32_t count, OffsetPtr<T>& list, Allocator& allocator, const T& initial)
{
    if (count == 0)
        return;
    T* values = static_cast<T*>(allocator.AllocatePiece(uint32_t(count * sizeof(T)), uint32_t(alignof(T))));
    list.Set(values);
    if (values == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
        values[i] = initial;
}

// Copies the shorter of the two lengths: with 5 source and 3 target elements the first 3 are
// copied, and with 3 and 5 the last 2 targets keep their values. The copy is bytewise, so T has to
// be a plain value type.
template <class T> void CopyList(uint32_t sourceCount, const OffsetPtr<T>& source, uint32_t count, OffsetPtr<T>& target)
{
    const uint32_t n = sourceCount < count ? sourceCount : count;
    if (n != 0 && !source.IsNull() && !target.IsNull())
        std::memcpy(static_cast<void*>(target.Get()), source.Get(), size_t(n) * sizeof(T));
}
} // namespace

// Returns null only when the array itself cannot be allocated. A null constant, or one without a
// list, gives a valid array with no values.
ValueArray* CreateValueArray(const ValueArrayConstant* constant, Allocator& allocator)
{
    ValueArray* array = allocator.Construct<ValueArray>();
    if (array == nullptr)
        return nullptr;
    const uint32_t declared = constant != nullptr && !constant->m_ValueArray.IsNull() ? constant->m_Count : 0;
    for (uint32_t i = 0; i < declared; ++i)
    {
        switch (constant->m_ValueArray[i].m_Type)
        {
        case kFloatType:
            ++array->m_FloatCount;
            break;
        case kIntType:
            ++array->m_IntCount;
            break;
        case kBoolType:
        // Triggers share the bool list, so declaring a float, a bool, a trigger and an int gives
        // one float, two bools and one int.
        case kTriggerType:
            ++array->m_BoolCount;
            break;
        case kPositionType:
            ++array->m_PositionCount;
            break;
        case kQuaternionType:
            ++array->m_QuaternionCount;
            break;
        case kScaleType:
            ++array->m_ScaleCount;
            break;
        // An unknown type adds to no count and so gets no storage.
        default:
            break;
        }
    }
    Fill(array->m_BoolCount, array->m_BoolValues, allocator, false);
    Fill(array->m_IntCount, array->m_IntValues, allocator, int32_t(0));
    Fill(array->m_FloatCount, array->m_FloatValues, allocator, 0.0f);
    Fill(array->m_PositionCount, array->m_PositionValues, allocator, MakeFloat4(0, 0, 0, 0));
    // Starting values are neutral for their type: the identity rotation here and a scale of one
    // below, where zeros would be no valid rotation and would collapse the scale.
    Fill(array->m_QuaternionCount, array->m_QuaternionValues, allocator, MakeFloat4(0, 0, 0, 1));
    Fill(array->m_ScaleCount, array->m_ScaleValues, allocator, MakeFloat4(1, 1, 1, 1));
    return array;
}

void DestroyValueArray(ValueArray* array, Allocator& allocator)
{
    if (array == nullptr)
        return;
    // The lists go first because their pointers are stored inside the array, which must still be
    // alive when they are read. The allocator has to be the one that created them.
    allocator.Deallocate(array->m_BoolValues.Get());
    allocator.Deallocate(array->m_IntValues.Get());
    allocator.Deallocate(array->m_FloatValues.Get());
    allocator.Deallocate(array->m_PositionValues.Get());
    allocator.Deallocate(array->m_QuaternionValues.Get());
    allocator.Deallocate(array->m_ScaleValues.Get());
    allocator.Deallocate(array);
}

// Never resizes the destination: each type is cut to what both sides hold, and extra destination
// values stay unchanged. Values are matched by position within their type and not by ID, so both
// arrays should come from matching declarations.
void CopyValueArray(const ValueArray& source, ValueArray& destination)
{
    CopyList(source.m_BoolCount, source.m_BoolValues, destination.m_BoolCount, destination.m_BoolValues);
    CopyList(source.m_IntCount, source.m_IntValues, destination.m_IntCount, destination.m_IntValues);
    CopyList(source.m_FloatCount, source.m_FloatValues, destination.m_FloatCount, destination.m_FloatValues);
    CopyList(source.m_PositionCount, source.m_PositionValues, destination.m_PositionCount,
             destination.m_PositionValues);
    CopyList(source.m_QuaternionCount, source.m_QuaternionValues, destination.m_QuaternionCount,
             destination.m_QuaternionValues);
    CopyList(source.m_ScaleCount, source.m_ScaleValues, destination.m_ScaleCount, destination.m_ScaleValues);
}

// Linear search in which the first match wins if an ID occurs twice. The result is the position in
// the constant's list across all types, not the entry's m_Index, and -1 means that there is no
// constant, no list or no match.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr || constant->m_ValueArray.IsNull())
        return -1;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        if (constant->m_ValueArray[i].m_ID == id)
            return int32_t(i);
    }
    return -1;
}
} // namespace animrt
