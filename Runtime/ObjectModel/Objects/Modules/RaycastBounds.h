#pragma once
// Two box helpers of the raycast interface.
#include "Runtime/ObjectModel/Maths/AABB.h"

#include <cstddef>
#include <cstdint>
#include <span>

struct BoundsItem
{
    int32_t identifier;
    Vector3f minimum;
    Vector3f maximum;
};

// The box covering every item's box; no items leave the inverted infinite
// box.
void UnionOfItemBounds(MinMaxAABB& out, std::span<const BoundsItem> items);

// Whether the item's box overlaps (touching counts) at least one of the
// count boxes, tested in order up to the first overlap.
bool BoundsTouchAnyBox(const BoundsItem& item, const AABB* boxes, size_t count);
