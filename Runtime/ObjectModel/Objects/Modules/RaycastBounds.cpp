#include "Runtime/ObjectModel/Objects/Modules/RaycastBounds.h"

#include "Runtime/ObjectModel/Maths/Intersection.h"

void UnionOfItemBounds(MinMaxAABB& out, std::span<const BoundsItem> items)
{
    out = MinMaxAABB::empty;
    for (const BoundsItem& item : items)
    {
        out.m_Min = Min(out.m_Min, item.minimum);
        out.m_Max = Max(out.m_Max, item.maximum);
    }
}

bool BoundsTouchAnyBox(const BoundsItem& item, const AABB* boxes, size_t count)
{
    const Vector3f size = item.maximum - item.minimum;
    const AABB box(item.minimum + size / 2.0f, Abs(size) / 2.0f);
    for (size_t i = 0; i < count; ++i)
    {
        if (IntersectAABBAABBInclusive(box, boxes[i]))
            return true;
    }
    return false;
}
