/*
 * Builds, frees and edits one flag or weight for each int, float, position, quaternion and scale
 * value that a ValueArrayConstant declares. Creation counts the records by type, then places one
 * zeroed list per type. Copying, combining and inverting masks run through EachList, which applies
 * a small operation to every flag of the five lists. A record and its lists are separate
 * allocations, so they must go back through the matching destroy call with the allocator that made
 * them.
 */
#include "Runtime/Animator/Runtime/ValueArrayMask.h"

#include <cstring>

namespace animrt
{
namespace
{
// Leaves the count at 0 until the memory exists and is zeroed, so a nonzero count means there is a
// list behind it.
template <class T> void PlaceList(uint32_t count, uint32_t& listCount, OffsetPtr<T>& list, Allocator& allocator)
{
    listCount = 0;
    if (count == 0)
        return;
    T* values = static_cast<T*>(allocator.AllocatePiece(uint32_t(count * sizeof(T)), uint32_t(alignof(T))));
    list.Set(values);
    if (values == nullptr)
        return;
    // Zero bytes read as a clear flag and as a weight of 0.0f, so one call serves both records.
    std::memset(static_cast<void*>(values), 0, size_t(count) * sizeof(T));
    listCount = count;
}

// A null list is skipped, and resetting the pointer lets a second call do nothing.
template <class T> void FreeList(OffsetPtr<T>& list, Allocator& allocator)
{
    if (!list.IsNull())
        allocator.Deallocate(list.Get());
    list.Set(nullptr);
}

void Fill(uint32_t count, OffsetPtr<uint8_t>& list, uint8_t value)
{
    if (count != 0 && !list.IsNull())
        std::memset(list.Get(), value, count);
}

// Sizes both masks and weights, so a pair built from one constant lines up slot for slot.
struct TypeCounts
{
    uint32_t ints = 0, floats = 0, positions = 0, quaternions = 0, scales = 0;
};

TypeCounts CountTypes(const ValueArrayConstant* constant)
{
    TypeCounts counts;
    // A missing constant or list counts as no values, whatever m_Count says, and leads to a record
    // with empty lists.
    const uint32_t declared = constant != nullptr && !constant->m_ValueArray.IsNull() ? constant->m_Count : 0;
    for (uint32_t i = 0; i < declared; ++i)
    {
        switch (constant->m_ValueArray[i].m_Type)
        {
        case kFloatType:
            ++counts.floats;
            break;
        case kIntType:
            ++counts.ints;
            break;
        case kPositionType:
            ++counts.positions;
            break;
        case kQuaternionType:
            ++counts.quaternions;
            break;
        case kScaleType:
            ++counts.scales;
            break;
        // Bools, triggers and kLastType get no slot.
        default:
            break;
        }
    }
    return counts;
}

// Works for both records because they name these lists alike; a mask's m_BoolCount is left at its
// default 0.
template <class Record> void PlaceLists(Record& record, const TypeCounts& counts, Allocator& allocator)
{
    PlaceList(counts.ints, record.m_IntCount, record.m_IntValues, allocator);
    PlaceList(counts.floats, record.m_FloatCount, record.m_FloatValues, allocator);
    PlaceList(counts.positions, record.m_PositionCount, record.m_PositionValues, allocator);
    PlaceList(counts.quaternions, record.m_QuaternionCount, record.m_QuaternionValues, allocator);
    PlaceList(counts.scales, record.m_ScaleCount, record.m_ScaleValues, allocator);
}

// Op gets the flag and its counterpart, or 0 where the other side has none: with count 4 and
// otherCount 2, flags 2 and 3 are combined with 0.
template <class Op>
void EachFlag(uint32_t count, OffsetPtr<uint8_t>& flags, uint32_t otherCount, const OffsetPtr<uint8_t>* other, Op op)
{
    if (flags.IsNull())
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const bool has = other != nullptr && i < otherCount && !other->IsNull();
        flags[i] = op(flags[i], has ? (*other)[i] : uint8_t(0));
    }
}

// A null other hands 0 to op throughout, which suits operations on a single mask.
template <class Op> void EachList(ValueArrayMask& mask, const ValueArrayMask* other, Op op)
{
    EachFlag(mask.m_IntCount, mask.m_IntValues, other ? other->m_IntCount : 0, other ? &other->m_IntValues : nullptr,
             op);
    EachFlag(mask.m_FloatCount, mask.m_FloatValues, other ? other->m_FloatCount : 0,
             other ? &other->m_FloatValues : nullptr, op);
    EachFlag(mask.m_PositionCount, mask.m_PositionValues, other ? other->m_PositionCount : 0,
             other ? &other->m_PositionValues : nullptr, op);
    EachFlag(mask.m_QuaternionCount, mask.m_QuaternionValues, other ? other->m_QuaternionCount : 0,
             other ? &other->m_QuaternionValues : nullptr, op);
    EachFlag(mask.m_ScaleCount, mask.m_ScaleValues, other ? other->m_ScaleCount : 0,
             other ? &other->m_ScaleValues : nullptr, op);
}

// Written slot by slot, since memset can only repeat a single byte.
void FillWeights(uint32_t count, OffsetPtr<float>& list, float value)
{
    if (list.IsNull())
        return;
    for (uint32_t i = 0; i < count; ++i)
        list[i] = value;
}
} // namespace

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, Allocator& allocator)
{
    ValueArrayMask* mask = allocator.Construct<ValueArrayMask>();
    if (mask == nullptr)
        return nullptr;
    PlaceLists(*mask, CountTypes(constant), allocator);
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, Allocator& allocator)
{
    if (mask == nullptr)
        return;
    FreeList(mask->m_BoolValues, allocator);
    FreeList(mask->m_IntValues, allocator);
    FreeList(mask->m_FloatValues, allocator);
    FreeList(mask->m_PositionValues, allocator);
    FreeList(mask->m_QuaternionValues, allocator);
    FreeList(mask->m_ScaleValues, allocator);
    // The lists go first because their pointers live in the record.
    mask->~ValueArrayMask();
    allocator.Deallocate(mask);
}

// Stores the byte as given; InvertValueArrayMask needs it to be 0 or 1.
void FillValueArrayMask(ValueArrayMask& mask, uint8_t value)
{
    Fill(mask.m_IntCount, mask.m_IntValues, value);
    Fill(mask.m_FloatCount, mask.m_FloatValues, value);
    Fill(mask.m_PositionCount, mask.m_PositionValues, value);
    Fill(mask.m_QuaternionCount, mask.m_QuaternionValues, value);
    Fill(mask.m_ScaleCount, mask.m_ScaleValues, value);
}

void ClearValueArrayMask(ValueArrayMask& mask)
{
    FillValueArrayMask(mask, 0);
}

// Destination flags past the end of the source list are cleared, not kept.
void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    EachList(destination, &source, [](uint8_t, uint8_t other) { return other; });
}

// Tests each side against 0, so flags 2 and 1 give 1 where a bitwise and would give 0.
void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& other)
{
    EachList(destination, &other, [](uint8_t flag, uint8_t o) { return uint8_t(flag != 0 && o != 0 ? 1 : 0); });
}

// Flips the lowest bit alone: 0 becomes 1 and 1 becomes 0, but 2 would become 3 and still count as
// set.
void InvertValueArrayMask(ValueArrayMask& mask)
{
    EachList(mask, nullptr, [](uint8_t flag, uint8_t) { return uint8_t(flag ^ 1u); });
}

ValueArrayWeights* CreateValueArrayWeights(const ValueArrayConstant* constant, Allocator& allocator)
{
    ValueArrayWeights* weights = allocator.Construct<ValueArrayWeights>();
    if (weights == nullptr)
        return nullptr;
    PlaceLists(*weights, CountTypes(constant), allocator);
    return weights;
}

void DestroyValueArrayWeights(ValueArrayWeights* weights, Allocator& allocator)
{
    if (weights == nullptr)
        return;
    FreeList(weights->m_IntValues, allocator);
    FreeList(weights->m_FloatValues, allocator);
    FreeList(weights->m_PositionValues, allocator);
    FreeList(weights->m_QuaternionValues, allocator);
    FreeList(weights->m_ScaleValues, allocator);
    weights->~ValueArrayWeights();
    allocator.Deallocate(weights);
}

void FillValueArrayWeights(ValueArrayWeights& weights, float value)
{
    FillWeights(weights.m_IntCount, weights.m_IntValues, value);
    FillWeights(weights.m_FloatCount, weights.m_FloatValues, value);
    FillWeights(weights.m_PositionCount, weights.m_PositionValues, value);
    FillWeights(weights.m_QuaternionCount, weights.m_QuaternionValues, value);
    FillWeights(weights.m_ScaleCount, weights.m_ScaleValues, value);
}
} // namespace animrt
