#include "Runtime/Animator/Runtime/ValueArrayMask.h"

#include <cstring>

namespace animrt
{
namespace
{
template <class T> void PlaceList(uint32_t count, uint32_t& listCount, OffsetPtr<T>& list, Allocator& allocator)
{
    listCount = 0;
    if (count == 0)
        return;
    T* values = static_cast<T*>(allocator.Allocate(uint32_t(count * sizeof(T)), uint32_t(alignof(T))));
    list.Set(values);
    if (values == nullptr)
        return;
    std::memset(static_cast<void*>(values), 0, size_t(count) * sizeof(T));
    listCount = count;
}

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
} // namespace

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, Allocator& allocator)
{
    ValueArrayMask* mask = allocator.Construct<ValueArrayMask>();
    if (mask == nullptr)
        return nullptr;
    uint32_t ints = 0, floats = 0, positions = 0, quaternions = 0, scales = 0;
    const uint32_t declared = constant != nullptr && !constant->m_ValueArray.IsNull() ? constant->m_Count : 0;
    for (uint32_t i = 0; i < declared; ++i)
    {
        switch (constant->m_ValueArray[i].m_Type)
        {
        case kFloatType:
            ++floats;
            break;
        case kIntType:
            ++ints;
            break;
        case kPositionType:
            ++positions;
            break;
        case kQuaternionType:
            ++quaternions;
            break;
        case kScaleType:
            ++scales;
            break;
        default:
            break;
        }
    }
    PlaceList(ints, mask->m_IntCount, mask->m_IntValues, allocator);
    PlaceList(floats, mask->m_FloatCount, mask->m_FloatValues, allocator);
    PlaceList(positions, mask->m_PositionCount, mask->m_PositionValues, allocator);
    PlaceList(quaternions, mask->m_QuaternionCount, mask->m_QuaternionValues, allocator);
    PlaceList(scales, mask->m_ScaleCount, mask->m_ScaleValues, allocator);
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
    mask->~ValueArrayMask();
    allocator.Deallocate(mask);
}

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
} // namespace animrt
