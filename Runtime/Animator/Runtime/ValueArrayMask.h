#pragma once
// Which values of a ValueArray a playable set (one byte per value), and the
// weights that reached each value while mixing. Bools have no flags: they are
// never blended nor written by clips.
#include "Runtime/Animator/Runtime/ValueArray.h"

namespace animrt
{
struct ValueArrayMask
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<uint8_t> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<uint8_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<uint8_t> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<uint8_t> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<uint8_t> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<uint8_t> m_ScaleValues;
};

// Per value, the weight that reached it while mixing (ints: the greatest).
struct ValueArrayWeights
{
    uint32_t m_IntCount = 0;
    OffsetPtr<float> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<float> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float> m_ScaleValues;
};

// Flags for the constant's int, float, position, quaternion and scale
// values, all clear. Null when the record cannot be allocated; a list that
// cannot be allocated has count 0.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, Allocator& allocator);
void FillValueArrayMask(ValueArrayMask& mask, uint8_t value);
void ClearValueArrayMask(ValueArrayMask& mask);
// For the destination's counts (as far as the source has flags).
void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& other);
void InvertValueArrayMask(ValueArrayMask& mask);

// Lists sized like a mask's, all 0.
ValueArrayWeights* CreateValueArrayWeights(const ValueArrayConstant* constant, Allocator& allocator);
void DestroyValueArrayWeights(ValueArrayWeights* weights, Allocator& allocator);
void FillValueArrayWeights(ValueArrayWeights& weights, float value);
} // namespace animrt
