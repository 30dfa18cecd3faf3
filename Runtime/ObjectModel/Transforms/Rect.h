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

    // Version 2: "x", "y", "width", "height".
    static const char* GetTypeString() { return "Rectf"; }
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kStoredAsMemory = true; // arrays of it move as one copy
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

inline bool operator==(const Rectf& a, const Rectf& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator!=(const Rectf& a, const Rectf& b)
{
    return !(a == b);
}

static_assert(sizeof(Rectf) == 16 && std::is_standard_layout_v<Rectf> && std::is_trivially_copyable_v<Rectf>);
