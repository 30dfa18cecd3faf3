#pragma once
// A rectangle as its lower-left corner and its size. Kept with the
// transforms while RectTransform is its only user; it moves next to the
// maths types when a second subsystem needs it.
#include <type_traits>

struct Rectf
{
    float x, y, width, height;

    Rectf() = default;
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight)
    {
    }
};

inline bool operator==(const Rectf& a, const Rectf& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator!=(const Rectf& a, const Rectf& b) { return !(a == b); }

static_assert(sizeof(Rectf) == 16 && std::is_standard_layout_v<Rectf> && std::is_trivially_copyable_v<Rectf>);
