#pragma once

#include "Runtime/ObjectModel/Maths/Vector3.h"

// Axis-aligned box as centre and half sizes.
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    static const AABB zero;

    static const char* GetTypeString() { return "AABB"; }
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kStoredAsMemory = true; // arrays of it move as one copy
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
};

inline constexpr AABB AABB::zero{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

// Axis-aligned box as two corners. Empty is min +inf, max -inf, so the first
// point encapsulated sets both. Corner order: 0 (min x, min y, min z),
// 1 (max x, min y, min z), 2 (max x, max y, min z), 3 (min x, max y, min z),
// then 4 to 7 the same at max z.
struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxAABB() = default;
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}

    void Init()
    {
        m_Min = Vector3f::infinityVec;
        m_Max = -Vector3f::infinityVec;
    }
    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }

    static const MinMaxAABB empty;
};

inline constexpr MinMaxAABB MinMaxAABB::empty{Vector3f(HUGE_VALF, HUGE_VALF, HUGE_VALF),
                                              Vector3f(-HUGE_VALF, -HUGE_VALF, -HUGE_VALF)};

static_assert(sizeof(AABB) == 24 && std::is_standard_layout_v<AABB> && std::is_trivially_copyable_v<AABB>);
static_assert(sizeof(MinMaxAABB) == 24 && std::is_standard_layout_v<MinMaxAABB> &&
              std::is_trivially_copyable_v<MinMaxAABB>);
