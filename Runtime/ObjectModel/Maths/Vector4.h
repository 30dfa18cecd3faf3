/*
 * Holds a plain four-float vector with exact comparison and a serialization hook. Transfer passes
 * x, y, z and w by name to whatever transfer object the caller supplies, while GetPtr exposes the
 * same floats as an array. Both raw access and block copies rely on the packed 16-byte layout
 * asserted at the end.
 */
#pragma once

#include <type_traits>

struct Vector4f
{
    float x, y, z, w;

    Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    const float* GetPtr() const { return &x; }
    float* GetPtr() { return &x; }

    static const Vector4f zero;

    // Stored as "x", "y", "z", "w"; the node is marked 0x200000.
    static const char* GetTypeString() { return "Vector4f"; }
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kStoredAsMemory = true; // arrays of it move as one copy
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(0x200000);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

inline constexpr Vector4f Vector4f::zero{0.0f, 0.0f, 0.0f, 0.0f};

// Exact comparison without tolerance: -0 equals 0, and a vector holding a NaN differs even from
// itself.
inline bool operator==(const Vector4f& a, const Vector4f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator!=(const Vector4f& a, const Vector4f& b)
{
    return !(a == b);
}

static_assert(sizeof(Vector4f) == 16 && std::is_standard_layout_v<Vector4f> && std::is_trivially_copyable_v<Vector4f>);
